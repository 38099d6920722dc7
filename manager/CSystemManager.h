#ifndef CSYSTEMMANAGER_H
#define CSYSTEMMANAGER_H

#include <QByteArray>
#include <QHostInfo>
#include <QMap>
#include <QObject>
#include <QString>

#include <QStringList>
#include <functional>

#include "records/DbLevelRecords.h"
#include "manager/CJobManager.h"
#include "records/RemoteRecords.h"

class QTimer;
class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;

// The system manager: the data the service publishes for every author (book
// categories, sensitive words, random-name tables, levels, the update offer),
// the answers and replays of the system job types (2002 to 2009), the network
// state, and the system row's first-use flags.
class CSystemManager : public QObject
{
    Q_OBJECT
public:
    enum NetWorkState { kUnknownNetwork = 0, kNoNetwork = 1, kOnline = 2 };
    static constexpr int kNetworkCheckMs = 3000;
    static constexpr int kNetworkWaitStepMs = 200;
    static constexpr int kNetworkWaitSteps = 50;
    static constexpr int kNetworkTipMs = 1000;

    static CSystemManager *getInstance();
    ~CSystemManager() override;

    // Set when the system row is read: true only for a stored first-run 1.
    bool isFirstRun = false;
    // Progress of the first-use guide.
    int userGuide = 0;

    void setFirstRun(bool firstRun);
    void setUserGuide(int step);

    // ---- dictionaries -------------------------------------------------------
    int initSysData(TS_SynchronizaTion_SynData &stored);
    // The author's own word list needs the author's session: when the start
    // found the service's lists newer, it is asked for once the signed-in
    // author's session is installed (tagged with that author).
    void requestOwnWordsIfDue();
    void initCateTree();
    // False: nothing stored (nobody signed in, or the store refused).
    bool sensitive_edit(TC_Sensitive_Edit &request);
    void sensitive_get(TC_Sensitive_Get &request);

    // ---- writing statistics (CSystemManagerStatistics.cpp) ------------------
    void authorCount_save(TC_AuthorCount_Save &request, int type);
    void authorCount_userData(TC_AuthorCount_UserData &request);

    // ---- system job types ---------------------------------------------------
    void asynBack(int jobType, QByteArray &body);
    CJobManager::Replay execUserJob(T_JobData &job);

    // ---- online update ------------------------------------------------------
    void updateOnline(TC_UpdateOnline &request);
    bool updateOffered() const { return m_updateOffered != 0; }
    // Shows the update offer over the current main window (modal). Installed
    // by the window that owns the update dialog; tests install their own.
    using UpdateDialog = std::function<void(TS_UpdateOnline &offer)>;
    void setUpdateDialog(UpdateDialog dialog) { m_updateDialog = std::move(dialog); }
    static void clearUpdateFiles();

    // ---- levels -------------------------------------------------------------
    void clearLevelMap();
    QString getLevelName(int levelId) const;
    int getLevelScore(int levelId) const;
    QString getLevelImg(int levelId, int kind) const;
    const QMap<int, T_LevelItem *> &levelMap() const { return m_levels; }

    // ---- random names (CSystemManagerNames.cpp) -------------------------------
    // Kind bits: 1 Chinese, 2 Japanese, 4 Western (place names: 1 Chinese,
    // 2 Western, 4 fantasy; techniques: 1, 2, 4 the three kinds). Each entry
    // clears names and appends count results.
    void getPersonName(int kinds, int genders, int surnameKinds, int lengths, QStringList &names,
                       int count, const QString &surname);
    void getRandomSurname(int kinds, int surnameKinds, QStringList &names, int count);
    void getToponym(int kinds, QStringList &names, int count, const QString &suffix);
    void getToponymSuffix(int kinds, QStringList &names, int count);
    void getGongName(int kinds, QStringList &names, int count);
    // Draws count names from the tables of the given types, every name of
    // every table equally likely; joinMode 0 puts the fixed text (or
    // second[i]) before the name, 1 after it with a middle dot, 2 after it.
    void makeRandomNames(QStringList &names, int count, const QList<int> &types,
                         const QString &fixed, const QStringList *second = nullptr,
                         int joinMode = 0);
    // A number below bound (bound >= 1). Tests install a scripted source;
    // an empty function restores the program's generator.
    using RandomSource = std::function<quint32(quint32 bound)>;
    static void setRandomSource(RandomSource source);

    // ---- network ------------------------------------------------------------
    void checkNetWork();
    int getNetWorkState();
    void setNetWorkState(int state) { m_netWorkState = state; }
    // The host looked up to tell whether the network works: the service's own.
    static QString networkCheckHost();

public slots:
    void onLookupHost(const QHostInfo &info);
    void onCheckNetWorkTimeOut();

private:
    CSystemManager();

    void answerCategories(QByteArray &body);
    void answerSensitiveWords(QByteArray &body);
    void answerNameData(QByteArray &body);
    void asynBackAuthorCount(QByteArray &body);
    void answerStatisticsUpload(QByteArray &body);
    void asynBackUpdateOnline(QByteArray &body);
    void answerLevels(QByteArray &body);
    CJobManager::Replay replayStatistics(const T_JobData &job);
    const QStringList &nameTable(int type);
    static quint32 randomBelow(quint32 bound);
    void reloadLevels();

    CInkfarnHttp *m_http = nullptr;
    CInkfarnDb *m_db = nullptr;
    CPublicManager *m_publicManager = nullptr;
    int m_updateOffered = 0;
    bool m_ownWordsDue = false;
    QMap<int, T_LevelItem *> m_levels;
    QTimer *m_netWorkTimer = nullptr;
    int m_netWorkState = kUnknownNetwork;
    UpdateDialog m_updateDialog;
};

#endif // CSYSTEMMANAGER_H
