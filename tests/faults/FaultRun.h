#ifndef FAULTRUN_H
#define FAULTRUN_H

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "../localservice/CLocalServiceProcess.h"

// One fault run's world: the local service with its own data folder, an
// author registered on it, and the client's data folder and save journal.
// The driver program is the client; it is started, ended and started again.
class FaultRun
{
public:
    bool setUp(const QString &phone);

    // Runs the driver to its end (or for at most timeoutMs); its exit code,
    // -1 when it had to be ended.
    int runDriver(const QStringList &modeArguments, int timeoutMs = 120000,
                  const QByteArray &faultPoint = QByteArray());
    // Starts the driver and ends it hard after delayMs; true when it was
    // ended (it had not finished by itself).
    bool runDriverAndKill(const QStringList &modeArguments, int delayMs);
    // A crash of the machine: the driver keeps its store as it stood at
    // each disk sync of the log and is ended hard after delayMs; the store
    // then goes back to its last synced state and the journal notes the
    // time between that sync and the crash. False when the driver ended by
    // itself or no sync came before the crash. With freezeServiceAtMs the
    // service stops answering from then on (thawed after the crash).
    bool crashMachineDuring(const QStringList &modeArguments, int delayMs, int freezeServiceAtMs = -1);
    QJsonObject figures();
    // The figures of the second computer's store.
    QJsonObject secondFigures();
    // Copies the client's store (the database file with its log) into the
    // folder, or puts such a copy back over the client's store: the store
    // going back to an earlier state, as a crash of the machine or a copy
    // from a backup does.
    bool copyStoreTo(const QString &folder) const;
    bool restoreStoreFrom(const QString &folder) const;
    // How many of the texts this computer's store and the service lack;
    // -1 when the driver failed.
    int missingTexts(const QStringList &texts) { return missingTexts(false, texts); }

    // The same author on a second computer: the driver over its own data
    // folder. Its exit code as runDriver's.
    int runSecondDriver(const QStringList &modeArguments, int timeoutMs = 120000);
    // Two computers save one chapter on the same version, in the given
    // order (true: this computer first), each drained and synchronised
    // afterwards. Returns the number of the two texts that some store or
    // the service no longer holds; -1 when a step failed.
    int twoComputersSaveOneChapter(const QString &chapterName, bool thisFirst);
    // Starts the driver in the given process, its errors forwarded; false
    // when it did not start.
    bool startDriver(QProcess &driver, const QStringList &modeArguments) const;

    // Later driver runs keep the session the store holds, as the program
    // does with automatic sign-in (off: every run signs in anew).
    void setResumeSession(bool resume) { m_resumeSession = resume; }

    CLocalServiceProcess &service() { return m_service; }
    QString journal() const { return m_client.filePath(QStringLiteral("journal.txt")); }
    QString clientData() const { return m_client.path(); }
    QString serviceData() const { return m_serviceData.path(); }
    QString storePath() const;
    QString lastOutput() const { return m_lastOutput; }
    // Keeps the run's folders (the stores, the service's data, the
    // journal and the driver's log) for reading after a failed run.
    void keepFolders();

private:
    QStringList driverArguments(const QStringList &modeArguments) const;
    int runDriverIn(const QString &clientData, const QStringList &modeArguments, int timeoutMs,
                    const QByteArray &faultPoint);
    QJsonObject figuresOf(bool second);
    int missingTexts(bool second, const QStringList &texts);

    QTemporaryDir m_serviceData;
    QTemporaryDir m_client;
    QTemporaryDir m_secondClient;
    int m_twinSaves = 0;
    bool m_resumeSession = false;
    CLocalServiceProcess m_service;
    QString m_phone;
    QString m_password;
    QString m_lastOutput;
};

#endif // FAULTRUN_H
