#ifndef CMEMOMANAGER_H
#define CMEMOMANAGER_H

#include <QByteArray>
#include <QObject>
#include <QSet>

#include <functional>

#include "records/DbJobRecords.h"
#include "records/DbMemoRecords.h"
#include "manager/CJobManager.h"
#include "records/RemoteRecords.h"

class CInkfarnDb;
class CInkfarnHttp;
class CPublicManager;

// The notes manager: every note change is written to the shared model and
// the store first, queued as a job, and sent at once when the note's service
// id is known. A tag whose syn field is set marks a change that comes from
// the download synchronisation: it is applied locally only.
class CMemoManager : public QObject
{
    Q_OBJECT
public:
    // What the note windows are told. The note windows' manager installs
    // its own; the default of a synchronised removal deletes the note
    // locally, the others do nothing.
    struct Views
    {
        std::function<void(int row)> memoAdded;
        std::function<void(int row, int localId, bool synced)> memoRemoved;
        std::function<void(int row, int localId, bool refresh)> memoUpdated;
    };

    static CMemoManager *getInstance();

    Views &views() { return m_views; }

    bool loadMemos();
    bool memoAdd(TC_Memo_Add &request);
    bool memoDel(TC_Memo_Del &request);
    bool memoDetail(TC_Memo_Detail &request);
    bool memoEditColor(TC_Memo_Edit &request);
    bool memoEditContent(TC_Memo_Edit &request);
    bool memoEditHold(TC_Memo_Edit &request);
    bool unbindChapter(int localBookId, int localChapterId);
    void refreshMemoView(int localMemoId, int jobType);

    CJobManager::Replay execUserJob(T_JobData &job);
    void execMemoAdd(T_JobData &job);
    void execMemoEdit(T_JobData &job);
    void onJobResult(int jobType, const QByteArray &body);

private:
    CMemoManager();
    void attachTo(CJobManager *jobs);

    int authorId() const;
    bool fromSync(const T_Http_Custom &custom) const { return custom.syn != 0; }
    bool queueEdit(TC_Memo_Edit &request, T_Memo *memo, int jobType, const QString &content);
    void sendEdit(TC_Memo_Edit &request, int jobType);
    static TC_Memo_Edit fullEdit(const T_JobData &job, int runNext);
    void keepPinDetails(int jobId, const TC_Memo_Edit &request);
    void sendDelete(int localMemoId, int memoId);
    void answerAdd(const QByteArray &body);
    void answerDetail(const QByteArray &body);

    CInkfarnDb *m_db = nullptr;
    CInkfarnHttp *m_http = nullptr;
    CPublicManager *m_publicManager = nullptr;
    Views m_views;
    // Notes deleted before the service named them: their delete goes out
    // when the answer to their create brings the service id.
    QSet<int> m_deletedBeforeCreate;
};

#endif // CMEMOMANAGER_H
