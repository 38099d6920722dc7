/*
 * Applies changes that the service reports to the local store. A run asks for a list of changes,
 * first for books and then for notes, and works it off from the head: a table maps change types to
 * handlers that either apply the change at once or send a request and wait. Two tokens hold the
 * waiting state, one for the list and one for the head item's request, and a reply has to carry
 * the matching token to move the run on. A finished page or pass is confirmed with the id of its
 * last applied change; a lost reply ends the run without any further confirmation.
 */
#include "manager/CSynDataManager.h"

#include <algorithm>

#include "manager/CBookModelOps.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CBookViewHooks.h"
#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "manager/CJobNotifier.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"
#include "manager/CJobState.h"

#include <QDebug>

#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>

namespace {

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// The extra text of an item as a JSON object (empty when it is none).
QJsonObject extraObject(const QString &extra)
{
    if (extra.isEmpty())
        return QJsonObject();
    return QJsonDocument::fromJson(extra.toUtf8()).object();
}

// Service ids in a change list below 1 name nothing.
T_Chapter *chapterById(const T_Book *book, int chapterId)
{
    return chapterId < 1 || !book ? nullptr : book->getChapterById(chapterId);
}

T_Volume *volumeById(const T_Book *book, int volumeId)
{
    return volumeId < 1 || !book ? nullptr : book->getVolumeById(volumeId);
}

T_Outline *outlineById(const T_Book *book, int outlineId)
{
    return outlineId < 1 || !book ? nullptr : book->getOutlineById(outlineId);
}

// A change the service made, applied to the store only: the tag's syn flag
// tells the book manager to queue nothing and send nothing.
template<typename Request>
Request appliedChange(int localBookId, int jobType)
{
    Request request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = jobType;
    request.custom.syn = 1;
    request.update_time = now();
    return request;
}

// A request about a whole book, tagged with the book's ids.
template<typename Request>
Request bookRequest(int localBookId, int bookId, int jobType)
{
    // custom.syn stays as the constructor leaves it. A caller that wants the run to wait must put
    // the token of beginWait() there itself; without it the answer still reaches its owner but
    // does not move the run on.
    Request request;
    request.book_id = bookId;
    request.custom.localBookId = localBookId;
    request.custom.bookId = bookId;
    request.custom.jobType = jobType;
    return request;
}

TC_Chapter_Menu chapterListRequest(int localBookId, int bookId)
{
    TC_Chapter_Menu request = bookRequest<TC_Chapter_Menu>(localBookId, bookId, JobType::ChapterList);
    request.order = QStringLiteral("asc");
    return request;
}

TC_Volume_List volumeListRequest(const T_Book *book)
{
    TC_Volume_List request = bookRequest<TC_Volume_List>(book->localId, book->bookId, JobType::VolumeList);
    request.order = QStringLiteral("asc");
    return request;
}

TC_BookOutline_List outlineListRequest(const T_Book *book)
{
    return bookRequest<TC_BookOutline_List>(book->localId, book->bookId, JobType::OutlineList);
}

TC_Books_Info bookInfoRequest(const T_Book *book)
{
    return bookRequest<TC_Books_Info>(book->localId, book->bookId, JobType::BookInfo);
}

} // namespace

CSynDataManager *CSynDataManager::getInstance()
{
    static CSynDataManager *instance = nullptr;
    if (!instance) {
        // The pointer is set before attachTo runs, so a getInstance() call made while the hooks
        // are being installed gets this object and does not build a second one.
        instance = new CSynDataManager;
        instance->attachTo(CJobManager::getInstance());
    }
    return instance;
}

// Fills the manager pointers first, because attachTo connects to m_http and the installed
// callbacks use the others.
CSynDataManager::CSynDataManager()
{
    m_http = CInkfarnHttp::getInstance();
    m_publicManager = CPublicManager::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_bookJobs = CBookJobManager::getInstance();
}

// Installs the callbacks through which the job manager delivers change lists and note lists and
// starts, resumes or aborts a run. The lambdas capture this, so the object has to live as long as
// the job manager can call them.
void CSynDataManager::attachTo(CJobManager *jobs)
{
    // The second argument is the tag's local book id, which requestChangeList fills with the list
    // token: a list asked for with token 12 arrives here as listToken 12, and setSynData compares
    // it with m_listToken.
    jobs->setReplyHandler(kChangeListJob, kChangeListJob,
                          [this](int, int listToken, QByteArray &body) { setSynData(body, listToken); });
    jobs->setReplyHandler(JobType::MemoList, JobType::MemoList,
                          [this](int, int, QByteArray &body) { addLostMemos(body); });
    CJobManager::Hooks &hooks = jobs->hooks();
    hooks.startSynData = [this]() { getSynData(); };
    hooks.execSynData = [this]() { execSynData(); };
    hooks.abortSynData = [this]() {
        // An idle manager is left alone. Without the test, an abort between runs would report a
        // failed synchronisation and reset the books' state although nothing was running.
        if (m_pass != Ended || m_listToken != 0 || m_waitToken != 0)
            abortRun();
    };
    hooks.addSynItem = [this](int type, int bookId, int chapterId, int synId) {
        addSynItem(type, bookId, chapterId, synId);
    };
    // Connected after the job manager's router: a reply reaches this once
    // its owner has handled it.
    connect(m_http, &CHttpBase::sigGetAsynData, this, &CSynDataManager::onAsynReply);
}

// Decides whether a finished reply moves the run on, ends it or does not concern it. The tests
// build on each other: the session first, then failure, then the syn token, then the sign-in
// state.
void CSynDataManager::onAsynReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    // The run of an earlier session ended with it.
    const quint64 session = CHttpBase::sessionOf(reply);
    // A stamp of 0 passes this test; a reply is dropped here only when it has a stamp and that
    // stamp differs from the current session's.
    if (session != 0 && session != m_http->sessionStamp())
        return;
    T_Http_Custom tag;
    // The tag is read back from the header of the request, not from the answer, so it is also
    // there when the request failed and has no body.
    tag.setUserData(QString::fromLatin1(reply->request().rawHeader(QByteArrayLiteral("userdata"))));
    // Failures are looked at before the syn test below, because requestChangeList sets no syn: a
    // lost change list would otherwise be skipped there and the run would wait for it for good.
    if (reply->error() != QNetworkReply::NoError) {
        onSynReplyLost(tag);
        return;
    }
    if (tag.syn == 0)
        return;
    // The owner has already handled the answer at this point, so the sign-in state shows its
    // effect. Going on would send the next item's request for an author who is no longer signed
    // in.
    if (CJobState::instance()->signInState() != CJobState::SignedIn && tag.syn == m_waitToken) {
        abortRun();  // the answer signed the author out
        return;
    }
    onSynReply(tag);
}

// ---- the run ------------------------------------------------------------------

void CSynDataManager::getSynData()
{
    // Starts from a clean state whatever an earlier run left. Zeroing m_waitToken makes a late
    // reply of that run count as unrelated in onSynReply, and the new list token does the same for
    // its change list.
    m_pass = BookPass;
    m_lastSynId = 0;
    m_waitToken = 0;
    m_pageFull = false;
    m_nextPageDue = false;
    clearSynList();
    requestChangeList(false);
}

// Asks for the next page of the books or the notes list. A non-zero m_listToken also stops the
// loop in runList, so no item is handled until setSynData has taken the answer.
void CSynDataManager::requestChangeList(bool memoPass)
{
    T_Http_Custom custom;
    custom.jobType = kChangeListJob;
    // The change-list answer is recognised by this token (carried where the
    // tag names a local book, which a change list has none of).
    m_listToken = ++m_tokenSeq;
    custom.localBookId = m_listToken;
    if (memoPass)
        m_http->syn_synBookData_memo_asyn(custom);
    else
        m_http->syn_synBookData_asyn(custom);
}

// Tells the service that everything up to m_lastSynId is applied. With a waitToken from
// beginWait() the run continues when the answer arrives; the calls in endPass pass none and do not
// wait.
void CSynDataManager::confirm(bool memoPass, int waitToken)
{
    // Nothing was applied, so there is nothing to confirm and no request leaves. A caller that
    // waits for the answer must rule this case out first, as pageAgain does.
    if (m_lastSynId <= 0)
        return;
    TC_SynchronizaTion_SynAuthor request;
    request.custom.jobType = kConfirmJob;
    request.custom.syn = waitToken;
    request.task_id = m_lastSynId;
    request.syn_type = kConfirmSynType;
    if (memoPass)
        m_http->syn_synAuthor_memo_asyn(request);
    else
        m_http->syn_synAuthor_asyn(request);
}

// Takes one page of changes: parses it, drops repeats, adds the run's own checks, counts the work
// per book and starts the loop. The counting comes before the loop because the loop takes items
// off the list.
void CSynDataManager::setSynData(const QByteArray &body, int listToken)
{
    // The token is used up by the first answer. A second delivery, or the list of a run that was
    // aborted or restarted, fails one of these tests and leaves m_list untouched.
    if (m_listToken == 0 || listToken != m_listToken || m_pass == Ended) {
        qWarning() << "change list ignored: no run waits for it";
        return;
    }
    m_listToken = 0;
    clearSynList();
    CInkfarnUrl::setHttpSynBookData(body, &m_reply);
    // m_nextPageDue is still set from pageAgain when this page follows a confirmed one. It has to
    // be read before it is cleared, because the repeat check and the extra checks below depend on
    // it.
    const bool firstPage = !m_nextPageDue;
    m_nextPageDue = false;
    // Measured on the page as the service sent it. After dropConfirmedChanges or the added checks
    // the size would no longer tell whether the service has more to list.
    m_pageFull = m_list.size() >= kChangePageSize;
    if (!firstPage)
        dropConfirmedChanges();
    // The checks are appended behind the service's changes, so those are applied first, and only
    // on the first page of a pass, so that paging does not queue them again.
    if (m_pass == BookPass && firstPage)
        addTextVersionChecks();
    else if (m_pass == MemoPass && firstPage)
        addMemoListCheck();
    for (const T_SynchronizaTion_SynBookDataItem &item : qAsConst(m_list))
        printSynType(item);
    countExpectedReplies();
    for (T_Book *book : qAsConst(m_publicManager->bookList())) {
        if (book->isSyncing)
            m_bookJobs->refreshBookItem(book);
    }
    execSynData();
    CJobManager::getInstance()->beginAutoSyn();
}

// Adds one count per list item to the book it is credited to, so the books' state reflects the
// length of the work ahead.
void CSynDataManager::countExpectedReplies()
{
    T_Book *current = nullptr;
    for (const T_SynchronizaTion_SynBookDataItem &item : qAsConst(m_list)) {
        // The book found last is kept for items without a book id and for types from 12 up, whose
        // bookId may be a note's id (15 to 17). With {4, book 7} followed by {13, 0}, both are
        // credited to book 7. The lookup is repeated only when the book id changes.
        if (item.bookId >= 1 && item.changeType < 12 && (!current || current->bookId != item.bookId))
            current = m_publicManager->getBookByBookId(item.bookId);
        m_publicManager->addBookSynCount(current);
    }
}

// Resumes the loop from outside. While a request or a list is outstanding the loop condition in
// runList fails at once, so calling this at such a time does nothing.
void CSynDataManager::execSynData()
{
    runList();
}

// Continues after an awaited answer. The head stayed in the list while its request was under way
// and is removed only now, so an aborted run has not counted it as applied.
void CSynDataManager::execNext()
{
    // The list is empty when the answer belongs to a page confirmation, which has no item of its
    // own; there is nothing to complete then.
    if (!m_list.isEmpty())
        completeHead();
    runList();
}

void CSynDataManager::onSynReply(const T_Http_Custom &tag)
{
    // Requests that only apply a change carry syn 1 and others an old token; neither may complete
    // the head item. With no wait open, m_waitToken is 0 and no reply is accepted.
    if (m_waitToken == 0 || tag.syn != m_waitToken) {
        qDebug() << "synchronisation reply" << tag.jobType << "does not answer the waiting item";
        return;
    }
    m_waitToken = 0;
    execNext();
}

// Ends the run if the failed request was the one it waits for. Other failures, such as a chapter
// info request sent alongside, leave the run going.
void CSynDataManager::onSynReplyLost(const T_Http_Custom &tag)
{
    const bool waitingItem = m_waitToken != 0 && tag.syn == m_waitToken;
    // A change list is recognised by its job type and by the token in localBookId, the same place
    // requestChangeList stored it.
    const bool changeList = tag.jobType == kChangeListJob && m_listToken != 0
                            && tag.localBookId == m_listToken;
    if (!waitingItem && !changeList)
        return;
    qWarning() << "synchronisation ended: request of job type" << tag.jobType << "failed";
    abortRun();
}

// A change handler whose store write or request was refused. The run goes
// on: a handler's false also stands for "nothing to do here" (an object
// already gone, a request for an id not known yet), which must not stop every
// later run at the same item. The refusal is in the log for the author's report.
void CSynDataManager::noteRefused(bool ok, const char *what)
{
    if (!ok)
        qWarning() << "synchronisation:" << what << "was not applied";
}

// A request the run waits for: one that never left gets no answer, so the
// run does not wait for it.
CSynDataManager::Step CSynDataManager::awaitAnswer(bool sent, const char *what)
{
    if (sent)
        return Step::Wait;
    noteRefused(false, what);
    // beginWait() was called while the request was being built, so the token is already set. Left
    // standing, it would keep the loop in runList from going on after this item.
    m_waitToken = 0;
    return Step::Advance;
}

// The run ends without confirming anything it has not applied.
void CSynDataManager::abortRun()
{
    // Everything is reset before the notifier is called, so a listener that looks at the run or
    // starts a new one finds it ended. The author is not marked in m_textVersionsChecked, so the
    // next run repeats the first-run checks.
    m_pageFull = false;
    m_nextPageDue = false;
    clearSynList();
    m_waitToken = 0;
    m_listToken = 0;
    m_lastSynId = 0;
    m_pass = Ended;
    CJobNotifier::instance()->reportSynEnded(false);
    m_publicManager->resetAllSynState();
}

// Removes the head item; a change of the service counts as applied from now.
void CSynDataManager::completeHead()
{
    const T_SynchronizaTion_SynBookDataItem head = m_list.takeFirst();
    // Items the run appended have synId 0 and do not move the confirmation mark. After changes 41
    // and 42 and an appended item, m_lastSynId is still 42.
    if (head.synId > 0)
        m_lastSynId = head.synId;
}

// Works through the list until an item waits, a list is requested or the run ends. Handlers may
// call back into this method, directly or through a reply, so the loop guards itself instead of
// recursing.
void CSynDataManager::runList()
{
    // A nested call only leaves a mark. The outer call finishes its current step and then goes
    // round again, so two loops cannot take items off the same list.
    if (m_looping) {
        m_loopAgain = true;
        return;
    }
    m_looping = true;
    do {
        m_loopAgain = false;
        // An empty list goes to endPass, which requests a list, starts a wait or ends the run;
        // each of these makes this condition false, so the continue below does not spin.
        while (m_waitToken == 0 && m_listToken == 0 && m_pass != Ended) {
            if (m_list.isEmpty()) {
                endPass();
                continue;
            }
            // A copy, because handlers append to m_list and a reference into it could be left
            // dangling. Handlers may append but must not remove or insert in front: completeHead
            // takes whatever stands first.
            const T_SynchronizaTion_SynBookDataItem head = m_list.first();
            // Wait leaves the head in the list for execNext. If the answer was already handled
            // during the call, the nested runList set m_loopAgain and the outer loop picks up the
            // next item.
            if (handle(head) == Step::Wait)
                break;
            completeHead();
        }
    } while (m_loopAgain);
    m_looping = false;
}

// A full page is confirmed and its answer awaited before the next page is
// asked for, so the service lists from behind what was applied.
bool CSynDataManager::pageAgain(bool memoPass)
{
    // Second step: the confirmation has been answered, so the next page can be requested.
    // m_nextPageDue stays set until setSynData reads it, which is how that method knows the page
    // is not the first.
    if (m_nextPageDue) {
        m_lastSynId = 0;
        clearSynList();
        requestChangeList(memoPass);
        return true;
    }
    // First step, for a full page only. The test on m_lastSynId must come before beginWait():
    // confirm sends nothing for 0, and the run would wait for an answer that cannot come.
    if (!m_pageFull || m_lastSynId <= 0)
        return false;
    m_pageFull = false;
    m_nextPageDue = true;
    // The floor for spotting repeats. If the page ended with change 340, then 340 is confirmed,
    // the floor is 340, and changes up to 340 in the next page are dropped.
    m_pageFloor = m_lastSynId;
    confirm(memoPass, beginWait());
    return true;
}

// A next page that lists again what the previous one confirmed (the service
// did not take the confirmation) is not applied twice, and ends the paging.
void CSynDataManager::dropConfirmedChanges()
{
    const int before = m_list.size();
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(),
                                [this](const T_SynchronizaTion_SynBookDataItem &item) {
                                    // With a floor of 340, a page listing 339, 340 and 341 keeps
                                    // only 341. The test on synId > 0 keeps entries without a
                                    // change id, which cannot be compared with the floor.
                                    return item.synId > 0 && item.synId <= m_pageFloor;
                                }),
                 m_list.end());
    if (m_list.size() != before) {
        qWarning() << "synchronisation: the next page repeated" << before - m_list.size()
                   << "confirmed changes";
        // Asking once more could bring the same page again and again, so this page is treated as
        // the last one of the pass.
        m_pageFull = false;
    }
}

// Called by runList when the list is empty. It asks for a further page if one is due, otherwise it
// confirms the pass and moves from books to notes, or from notes to the end of the run.
void CSynDataManager::endPass()
{
    if (m_pass != Ended && pageAgain(m_pass == MemoPass))
        return;
    if (m_pass == BookPass) {
        confirm(false);
        // The notes pass confirms its own changes through a different request, so the books' last
        // id must not carry over into it.
        m_lastSynId = 0;
        m_pass = MemoPass;
        clearSynList();
        requestChangeList(true);
    } else if (m_pass == MemoPass) {
        confirm(true);
        m_lastSynId = 0;
        // Set before endRun, which calls into other managers. Nothing here writes m_pass
        // afterwards, so a run started from there keeps its own pass.
        m_pass = Ended;
        endRun();
    }
}

// The first run of a signed-in author in this process compares the
// service's books, each book's volumes and chapter versions with what this
// store holds: the download sends no computer its own changes, so a store
// that went back (a crash of the machine) learns only so of the books,
// volumes and texts it lost. The lists' answers queue what it lacks.
void CSynDataManager::addTextVersionChecks()
{
    const int uid = m_publicManager->authorInfo().uid;
    if (uid < 1 || m_textVersionsChecked.contains(uid))
        return;
    for (const T_Book *book : qAsConst(m_publicManager->bookList())) {
        // Books without a service id cannot be asked about, and the notebook is left out. The
        // volume list is queued before the chapter list, so a book's volumes are answered for
        // before the chapters that refer to them.
        if (book->bookId >= 1 && book->bookId != CBookJobManager::kNotebookBookId) {
            addSynItem(LoadVolumeList, book->bookId, 0, 0);
            addSynItem(LoadChapterList, book->bookId, 0, 0);
        }
    }
}

// The same for the books and the notes, in the first run's notes pass: the
// books pass has brought every book of another computer by then, so a book
// the list names that the store lacks is one the store lost.
void CSynDataManager::addMemoListCheck()
{
    // The author is added to m_textVersionsChecked only in endRun, so this test still passes in
    // the notes pass of the run whose books pass queued the other checks.
    const int uid = m_publicManager->authorInfo().uid;
    if (uid < 1 || m_textVersionsChecked.contains(uid))
        return;
    addSynItem(LoadBookList, 0, 0, 0);
    addSynItem(LoadMemoList, 0, 0, 0);
}

// The service's notes this store lacks come back as notes of another
// computer do. While a note of this store waits for its service id, a
// listed note may be that one (its create's answer was lost): the create's
// answer links them, so none is added then.
void CSynDataManager::addLostMemos(const QByteArray &body)
{
    // Runs as the reply handler of the note list, before onAsynReply sees the same reply. The
    // items added here are therefore in the list when the run moves on, and are handled in the
    // same pass.
    TS_Memo_List reply;
    CInkfarnUrl::setHttpMemoList(body, &reply);
    if (reply.head.code != 200)
        return;
    const QList<T_Memo *> &memos = m_publicManager->memoList();
    if (std::any_of(memos.cbegin(), memos.cend(), [](const T_Memo *memo) { return memo->memoId < 1; })) {
        qDebug() << "note list: a note still waits for its service id; none added";
        return;
    }
    constexpr int kSynMemoAdd = 15;
    for (const int memoId : qAsConst(reply.ids)) {
        // With ids 0, 31 and 32 and note 31 in the store, only 32 is queued. hasSynItem also stops
        // an id that is listed twice or that the service already reported as a new note.
        if (memoId < 1 || m_publicManager->getMemoByMemoId(memoId) || hasSynItem(kSynMemoAdd, memoId, 0))
            continue;
        qDebug() << "note list: the store lacks note" << memoId;
        addSynItem(kSynMemoAdd, memoId, 0, 0);
    }
}

void CSynDataManager::endRun()
{
    // Checked once the run applied the versions' answers.
    m_textVersionsChecked.insert(m_publicManager->authorInfo().uid);
    CJobNotifier::instance()->reportSynEnded(true);
    qDebug() << "syn end ======";
    // The state is reset before the books are refreshed, so that the refreshed items no longer
    // show a synchronisation in progress.
    m_publicManager->resetAllSynState();
    for (T_Book *book : qAsConst(m_publicManager->bookList()))
        m_bookJobs->refreshBookItem(book);
    completeOldData();

    TC_UpdateOnline request;
    request.custom.jobType = JobType::ProgramUpdate;
    request.phone_type = m_publicManager->updateType;
    request.channel = m_publicManager->updateChannel;
    request.version_code = m_publicManager->updateVersion;
    CSystemManager::getInstance()->updateOnline(request);
}

// Once per signed-in author and process.
void CSynDataManager::completeOldData()
{
    const int uid = m_publicManager->authorInfo().uid;
    if (uid < 1 || m_oldDataDone.contains(uid))
        return;
    // Marked before the work starts, so a further run in this process does not send the requests
    // again, whether or not they succeed.
    m_oldDataDone.insert(uid);
    // The lists are copied, because the calls made for each book may change the manager's own list
    // while this loop goes over it.
    const QList<T_Book *> books = m_publicManager->bookList();
    for (T_Book *book : books)
        initBookOldData(book);
    const QList<T_Book *> recycled = m_publicManager->recycledBookList();
    for (T_Book *book : recycled)
        initBookOldData(book);
}

// Opens the wait for the head item and returns the token to put into custom.syn. List and wait
// tokens come from one counter, so a new token differs from the earlier ones and late replies do
// not match it.
int CSynDataManager::beginWait()
{
    m_waitToken = ++m_tokenSeq;
    return m_waitToken;
}

// ---- the list -------------------------------------------------------------------

void CSynDataManager::addSynItem(int changeType, int bookId, int chapterId, int synId,
                                 const QString &extra)
{
    T_SynchronizaTion_SynBookDataItem item;
    item.changeType = changeType;
    item.bookId = bookId;
    item.chapterId = chapterId;
    item.synId = synId;
    item.extra = extra;
    // Appended at the end: the item is handled after everything already listed. Code that calls
    // this while the loop runs relies on the loop reaching the new item in the same pass.
    m_list.append(item);
}

bool CSynDataManager::hasSynItem(int changeType, int bookId, int chapterId) const
{
    for (const T_SynchronizaTion_SynBookDataItem &item : m_list) {
        if (item.changeType == changeType && item.bookId == bookId && item.chapterId == chapterId)
            return true;
    }
    return false;
}

void CSynDataManager::clearSynList()
{
    m_list.clear();
}

void CSynDataManager::setBookSynCount(T_Book *book)
{
    if (!book)
        return;
    for (const T_SynchronizaTion_SynBookDataItem &item : qAsConst(m_list)) {
        if (item.bookId == book->bookId)
            m_publicManager->addBookSynCount(book);
    }
    // One count is taken off again once there are at least two, so a book with a single counted
    // item keeps its count of 1.
    if (book->synCount >= 2)
        --book->synCount;
}

void CSynDataManager::initBookOldData(T_Book *book)
{
    if (!book)
        return;
    // The notebook is repaired locally, without a request: if it has no volume, one is created and
    // its chapters are moved into it and stored. A notebook that already has a volume is left as
    // it is.
    if (book->bookId == kNotebookBookId) {
        if (!book->volumeList.isEmpty())
            return;
        T_Volume *volume = m_bookJobs->createVolume(book, true);
        if (!volume)
            return;
        for (T_Chapter *chapter : qAsConst(book->chapterList)) {
            chapter->localVolumeId = volume->localId;
            m_db->requireWrite(m_db->updateChapterState(chapter), "updateChapterState");
        }
        return;
    }
    if (m_bookJobs->hasUnorderedOutline(book->bookId)) {
        TC_BookOutline_List request = outlineListRequest(book);
        noteRefused(m_bookJobs->outline_list(request), "outline_list");
    }
    // A book with another status or with a recycle time gets no info request, but the checks on
    // its outline and chapters still apply.
    if (book->status == 0 && book->recyleTime <= 0) {
        qDebug() << "bookInfo" << book->bookId << book->bookName;
        TC_Books_Info request = bookInfoRequest(book);
        noteRefused(m_bookJobs->books_info(request), "books_info");
    }
    if (book->chapterList.isEmpty() && book->recycleChapterList.isEmpty())
        return;
    // A chapter lacks its volume if either link is missing: volumeId 0 on the service's side or
    // localVolumeId below 1 in the store. One such chapter is enough to have the book's lists
    // loaded again.
    auto lacksVolume = [](const QList<T_Chapter *> &chapters) {
        for (const T_Chapter *chapter : chapters) {
            if (chapter->volumeId == 0 || chapter->localVolumeId < 1)
                return true;
        }
        return false;
    };
    if (!lacksVolume(book->chapterList) && !lacksVolume(book->recycleChapterList))
        return;
    TC_Volume_List volumes = volumeListRequest(book);
    noteRefused(m_bookJobs->volume_menu(volumes), "volume_menu");
    qDebug() << "getVolumeMenu:" << book->bookId << book->bookName;
    // The ids are copied for the timer, because the book object may be gone when it fires. The
    // chapter list is requested after the volume list, with kChapterListDelayMs between them.
    const int localBookId = book->localId;
    const int bookId = book->bookId;
    QTimer::singleShot(kChapterListDelayMs, this, [this, localBookId, bookId]() {
        TC_Chapter_Menu chapters = chapterListRequest(localBookId, bookId);
        noteRefused(m_bookJobs->chapter_menu(chapters), "chapter_menu");
    });
}

// ---- log lines --------------------------------------------------------------------

QString CSynDataManager::synTypeName(int changeType)
{
    // Indexed by the change type itself, hence the empty entry at 0. Type 20 has no name either;
    // 14 has one for the log although changeSteps has no step for it. A new type belongs in both
    // tables, and the upper bound below has to follow.
    static const char *const names[] = {
        nullptr,
        "新建书籍", "书籍信息更新", "删除书籍", "新建章节", "章节移动", "章节软删除", "章节硬删除",
        "章节恢复", "章节内容更新", "书籍导入", "时光机更新", "统计数据更新", "用户信息更新",
        "快捷输入", "新建便签", "便签内容更新", "便签删除", "私有敏感词更新", "批量获取章节数据",
        nullptr, "新建大纲", "修改大纲", "删除大纲", "移动大纲", "新建分卷", "编辑卷", "移动卷",
        "删除卷", "恢复卷", "书籍硬删除", "书籍还原"};
    if (changeType < 1 || changeType > 31 || !names[changeType])
        return QString();
    return QString::fromUtf8(names[changeType]);
}

void CSynDataManager::printSynType(const T_SynchronizaTion_SynBookDataItem &item)
{
    const QString name = synTypeName(item.changeType);
    if (name.isEmpty()) {
        qDebug().noquote() << item.changeType
                           << QStringLiteral("无效同步类型[%1,%2,%3]")
                                  .arg(item.bookId)
                                  .arg(item.chapterId)
                                  .arg(item.synId);
        return;
    }
    qDebug().noquote() << name + QStringLiteral("[bookId:%1 chapterId:%2 synId:%3]")
                                     .arg(item.bookId)
                                     .arg(item.chapterId)
                                     .arg(item.synId);
}

QString CSynDataManager::synItemToString(const T_SynchronizaTion_SynBookDataItem &item)
{
    return QStringLiteral("changeType=%1,bookId=%2,chapterId=%3,synId=%4,extra=%5")
        .arg(item.changeType)
        .arg(item.bookId)
        .arg(item.chapterId)
        .arg(item.synId)
        .arg(item.extra);
}

// The editor's text of a chapter of this book is stored before a change of
// the service moves it away or replaces it.
void CSynDataManager::saveOpenChapterOf(const T_Book *book)
{
    if (!book)
        return;
    // The editor stores the typing of the chapter it holds when asked about
    // it. A refused text stays in the editor, unsaved and told; what the
    // service sends is applied to the chapter, not to the editor's text.
    const auto &isOpen = CBookViewHooks::hooks().isChapterOpen;
    for (const QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (T_Chapter *chapter : *list) {
            // Asking is what makes the editor store its text, so the call must not be skipped or
            // cached. The search stops at the first open chapter.
            if (isOpen(chapter))
                return;
        }
    }
}

// ---- dispatch -------------------------------------------------------------------

const QHash<int, CSynDataManager::ChangeStep> &CSynDataManager::changeSteps()
{
    // 14, 20, the placeholder and unknown types have no step.
    static const QHash<int, ChangeStep> steps{
        {1, {Subject::None, &CSynDataManager::execBookAdd}},
        {2, {Subject::Book, &CSynDataManager::execBookData}},
        {3, {Subject::Book, &CSynDataManager::execBookRecycle}},
        {4, {Subject::Book, &CSynDataManager::execChapterAdd}},
        {5, {Subject::Book, &CSynDataManager::execChapterMove}},
        {6, {Subject::Book, [](CSynDataManager *self, const SynItem &item, T_Book *book) {
                 return self->execChapterRecycle(item, book, 0);
             }}},
        {7, {Subject::Book, &CSynDataManager::execChapterDelete}},
        {8, {Subject::Book, [](CSynDataManager *self, const SynItem &item, T_Book *book) {
                 return self->execChapterRecycle(item, book, 1);
             }}},
        {9, {Subject::None, &CSynDataManager::execChapterContent}},
        // An imported book is loaded as a new one.
        {10, {Subject::None, [](CSynDataManager *self, const SynItem &item, T_Book *) {
                  // Import of book 88 continues as a chain of appended items: {1, 88} adds the
                  // book, its handler appends {2, 88}, and that one appends the chapter list load.
                  // All of them have synId 0, which is how the handlers know the chain.
                  self->addSynItem(1, item.bookId, 0, 0);
                  return Step::Advance;
              }}},
        {11, {Subject::Book, &CSynDataManager::execChapterVersions}},
        {12, {Subject::None, &CSynDataManager::execStatistics}},
        {13, {Subject::None, &CSynDataManager::execProfile}},
        {15, {Subject::None, &CSynDataManager::execMemoAdd}},
        {16, {Subject::None, &CSynDataManager::execMemoEdit}},
        {17, {Subject::None, &CSynDataManager::execMemoDelete}},
        {18, {Subject::None, &CSynDataManager::execOwnWords}},
        {19, {Subject::Book, &CSynDataManager::execGetChapters}},
        {21, {Subject::Book, &CSynDataManager::execOutlineAdd}},
        {22, {Subject::None, &CSynDataManager::execOutlineEdit}},
        {23, {Subject::Book, &CSynDataManager::execOutlineDelete}},
        {24, {Subject::Book, &CSynDataManager::execOutlineMove}},
        {25, {Subject::Book, &CSynDataManager::execVolumeAdd}},
        {26, {Subject::Book, &CSynDataManager::execVolumeEidt}},
        {27, {Subject::Book, &CSynDataManager::execVolumeMove}},
        {28, {Subject::Book, [](CSynDataManager *self, const SynItem &item, T_Book *book) {
                  return self->execVolumeState(item, book, 0);
              }}},
        {29, {Subject::Book, [](CSynDataManager *self, const SynItem &item, T_Book *book) {
                  return self->execVolumeState(item, book, 1);
              }}},
        {30, {Subject::RecycledBook, &CSynDataManager::execBookHardDelete}},
        {31, {Subject::RecycledBook, &CSynDataManager::execBookRestore}},
        {LoadChapterList, {Subject::Book, &CSynDataManager::execLoadChapterList}},
        {LoadBookList, {Subject::None, &CSynDataManager::execLoadBookList}},
        {LoadVolumeList, {Subject::Book, &CSynDataManager::execLoadVolumeList}},
        {LoadMemoList, {Subject::None, &CSynDataManager::execLoadMemoList}},
    };
    return steps;
}

// Finds the book a handler needs. Types 30 and 31 look among the recycled books only, so a hard
// deletion or restoration of a book that is not there has no subject.
T_Book *CSynDataManager::subjectOf(Subject subject, int bookId) const
{
    switch (subject) {
    case Subject::Book:
        return m_publicManager->getBookByBookId(bookId);
    case Subject::RecycledBook:
        return m_publicManager->getRecycledBookByBookId(bookId);
    case Subject::None:
        break;
    }
    return nullptr;
}

// A change of a book this store does not hold (any more) has nothing to
// apply to and is passed over.
CSynDataManager::Step CSynDataManager::handle(const SynItem &item)
{
    // An unknown type is skipped with Advance, and completeHead then counts it as applied. Without
    // that, one unknown change would be listed again in every run.
    const auto step = changeSteps().constFind(item.changeType);
    if (step == changeSteps().constEnd())
        return Step::Advance;
    T_Book *book = subjectOf(step->subject, item.bookId);
    // Handlers registered with a subject can rely on a non-null book. Those registered with None
    // receive null and have to look up what they need themselves.
    if (step->subject != Subject::None && !book)
        return Step::Advance;
    return step->apply(this, item, book);
}

// ---- books ----------------------------------------------------------------------

CSynDataManager::Step CSynDataManager::execBookAdd(const SynItem &item, T_Book *)
{
    // An empty name, never a missing one: the store keeps no book without.
    QString name = QLatin1String("");
    int createTime = now();
    const QJsonObject extra = extraObject(item.extra);
    if (!extra.isEmpty()) {
        name = extra.value(QStringLiteral("book_name")).toString(QLatin1String(""));
        createTime = extra.value(QStringLiteral("create_time")).toInt(createTime);
    }
    TC_Books_AddBook request(name, createTime, createTime, QString());
    request.custom.bookId = item.bookId;
    request.custom.jobType = JobType::BookCreate;
    request.custom.runNext = 1;
    request.custom.syn = 1;
    noteRefused(m_bookJobs->books_add(request, true) != nullptr, "books_add");
    // Looked up by service id instead of taking the result of books_add, so a book that was
    // already in the store gets its import state as well.
    if (T_Book *book = m_publicManager->getBookByBookId(item.bookId)) {
        book->isChapterLoaded = true;
        m_bookJobs->applyServiceImportState(book, extra.value(QStringLiteral("import_state")).toInt(0));
    }
    // An item the run or a hook appended brings no further changes for the book, so its info and
    // chapter list have to be queued here.
    if (item.synId < 1)
        addSynItem(2, item.bookId, 0, 0);
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execBookData(const SynItem &item, T_Book *book)
{
    // Separates a change from the service, which waits for the book's info, from an item of the
    // run's own, which sends the request without a token and queues the chapter list load.
    const bool appended = item.synId < 1 && item.bookId >= 1;
    TC_Books_Info request = bookInfoRequest(book);
    // An item the run appended completes at once: its request must not wait.
    request.custom.syn = appended ? 0 : beginWait();
    const bool sent = m_bookJobs->books_info(request);
    if (!appended)
        return awaitAnswer(sent, "books_info");
    noteRefused(sent, "books_info");
    addSynItem(LoadChapterList, item.bookId, 0, 0);
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execBookRecycle(const SynItem &item, T_Book *book)
{
    // The editor's text has to be stored while the book is still in place, so this comes before
    // the deletion.
    saveOpenChapterOf(book);
    TC_Books_Delete request = appliedChange<TC_Books_Delete>(book->localId, JobType::BookDelete);
    noteRefused(m_bookJobs->books_delete(request, true), "books_delete");

    // Sent without a token, so the run does not wait for the answer. The book's ids are read after
    // books_delete, which must therefore leave the object alive.
    TC_Books_Info info = bookInfoRequest(book);
    noteRefused(m_bookJobs->books_info(info), "books_info");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execBookRestore(const SynItem &, T_Book *book)
{
    TC_Books_Delete request = appliedChange<TC_Books_Delete>(book->localId, JobType::BookRestore);
    noteRefused(m_bookJobs->books_restore(request, true), "books_restore");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execBookHardDelete(const SynItem &, T_Book *book)
{
    TC_Books_Delete_Hard request = appliedChange<TC_Books_Delete_Hard>(book->localId, JobType::BookDeleteHard);
    noteRefused(m_bookJobs->books_delete_hard(request, true), "books_delete_hard");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execLoadChapterList(const SynItem &item, T_Book *book)
{
    // Goes straight to the HTTP layer, which reports no refusal, so the handler always waits; a
    // failed request ends the run through onSynReplyLost.
    TC_Chapter_Menu request = chapterListRequest(book->localId, book->bookId);
    request.custom.syn = beginWait();
    request.custom.uid = m_publicManager->authorInfo().uid;
    m_http->chapter_chapterMenu_asyn(request);
    // The placeholder has no step and a synId of 0: the loop takes it off the list without any
    // effect on the store or on the confirmation.
    addSynItem(Placeholder, item.bookId, 0, 0);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execLoadBookList(const SynItem &, T_Book *)
{
    T_Http_Custom request;
    request.jobType = JobType::BookList;
    request.uid = m_publicManager->authorInfo().uid;
    request.syn = beginWait();
    m_http->books_booksList_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execLoadVolumeList(const SynItem &, T_Book *book)
{
    TC_Volume_List request = volumeListRequest(book);
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    m_http->volume_volumeList_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execLoadMemoList(const SynItem &, T_Book *)
{
    T_Http_Custom request;
    request.jobType = JobType::MemoList;
    request.uid = m_publicManager->authorInfo().uid;
    request.syn = beginWait();
    m_http->memoList_asyn(request);
    return Step::Wait;
}

// ---- chapters -------------------------------------------------------------------

CSynDataManager::Step CSynDataManager::execChapterAdd(const SynItem &item, T_Book *book)
{
    qDebug().noquote() << item.extra;
    QString name;
    int orderNum = 0;
    int createTime = 0;
    int volumeId = 0;
    const QJsonObject extra = extraObject(item.extra);
    if (!extra.isEmpty()) {
        name = extra.value(QStringLiteral("chapter_name")).toString();
        orderNum = extra.value(QStringLiteral("order_num")).toInt();
        createTime = extra.value(QStringLiteral("create_time")).toInt();
        volumeId = extra.value(QStringLiteral("volume_id")).toInt();
    }
    int localVolumeId = 0;
    // The chapter is created even if its volume is not known yet, with local volume 0. The
    // chapter's info is requested alongside, without a token, so the run goes on meanwhile.
    if (const T_Volume *volume = volumeById(book, volumeId)) {
        localVolumeId = volume->localId;
    } else {
        qDebug() << "chapter without a known volume" << book->bookId << item.chapterId;
        TC_Chapter_Info info;
        info.custom.bookId = book->bookId;
        info.custom.chapterId = item.chapterId;
        info.custom.jobType = JobType::ChapterInfo;
        info.custom.uid = m_publicManager->authorInfo().uid;
        m_http->chapter_getChapterInfo_asyn(info);
    }
    TC_Chapter_Create request(book->localId, book->bookId, localVolumeId, volumeId, createTime,
                              orderNum, name);
    request.custom.chapterId = item.chapterId;
    request.custom.jobType = JobType::ChapterCreate;
    request.custom.syn = 1;
    const bool created = m_bookJobs->chapter_create(request);
    noteRefused(created, "chapter_create");
    // Only a chapter that was really created is reported. A missing conflict_copy key reads as 0
    // and reports nothing.
    if (created && extra.value(QStringLiteral("conflict_copy")).toInt() == 1)
        m_bookJobs->reportConflictCopies(book->localId, {name});
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execChapterMove(const SynItem &item, T_Book *book)
{
    // A move is not applied by itself. The whole chapter list is loaded again and the run waits
    // for it, so later changes meet the new order.
    saveOpenChapterOf(book);
    TC_Chapter_Menu request = chapterListRequest(book->localId, book->bookId);
    request.custom.syn = beginWait();
    return awaitAnswer(m_bookJobs->chapter_menu(request), "chapter_menu");
}

// Serves two change types: status 0 puts the chapter into the recycle bin (type 6) and status 1
// brings it back (type 8). The chapter must be known by its service id, otherwise the change is
// passed over.
CSynDataManager::Step CSynDataManager::execChapterRecycle(const SynItem &item, T_Book *book,
                                                          int status)
{
    T_Chapter *chapter = chapterById(book, item.chapterId);
    if (!chapter)
        return Step::Advance;
    saveOpenChapterOf(book);
    TC_Chapter_Recycle request(book->localId, chapter->localVolumeId, chapter->localId, status,
                               now());
    request.custom.syn = 1;
    noteRefused(m_bookJobs->chapter_recycle(request, true), "chapter_recycle");
    if (status == 0) {
        // After recycling, the chapter's info is requested without a token. Restoring sends no
        // such request.
        TC_Chapter_Info info;
        info.custom.bookId = book->bookId;
        info.custom.chapterId = item.chapterId;
        info.custom.localBookId = book->localId;
        info.custom.jobType = JobType::ChapterInfo;
        info.custom.uid = m_publicManager->authorInfo().uid;
        m_http->chapter_getChapterInfo_asyn(info);
    }
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execChapterDelete(const SynItem &item, T_Book *book)
{
    T_Chapter *chapter = chapterById(book, item.chapterId);
    if (!chapter)
        return Step::Advance;
    saveOpenChapterOf(book);
    TC_Chapter_Del request = appliedChange<TC_Chapter_Del>(chapter->localBookId, JobType::ChapterDelete);
    request.custom.localChapterId = chapter->localId;
    noteRefused(m_bookJobs->chapter_del(request), "chapter_del");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execChapterContent(const SynItem &item, T_Book *)
{
    // This step has no subject, so the book may be missing. saveOpenChapterOf accepts null, and
    // the text is requested by service ids alone in either case.
    saveOpenChapterOf(m_publicManager->getBookByBookId(item.bookId));
    TC_Chapter_Chapter request;
    request.book_id = item.bookId;
    request.chapter_id = item.chapterId;
    request.custom.bookId = item.bookId;
    request.custom.chapterId = item.chapterId;
    request.custom.jobType = JobType::ChapterText;
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    qDebug() << "execChapterContent" << item.bookId << item.chapterId;
    m_http->chapter_chapter_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execChapterVersions(const SynItem &item, T_Book *book)
{
    T_Chapter *chapter = chapterById(book, item.chapterId);
    // The answer is tied to the chapter through its local ids, so versions of a chapter the store
    // does not hold are not requested.
    if (!chapter)
        return Step::Advance;
    TC_Chapter_TimeMachine request;
    request.book_id = item.bookId;
    request.chapter_id = item.chapterId;
    request.custom.bookId = item.bookId;
    request.custom.chapterId = item.chapterId;
    request.custom.localBookId = chapter->localBookId;
    request.custom.localChapterId = chapter->localId;
    request.custom.jobType = JobType::ChapterVersions;
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    m_http->chapter_timeMachine_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execGetChapters(const SynItem &item, T_Book *book)
{
    const QJsonObject extra = extraObject(item.extra);
    if (!extra.contains(QStringLiteral("cids")))
        return Step::Advance;
    const QJsonValue cids = extra.value(QStringLiteral("cids"));
    // The ids may come as text or as a single number. The text "501,502" is passed on unchanged,
    // while the number 501 becomes "501".
    const QString ids = cids.isString() ? cids.toString()
                                        : QString::number(cids.toVariant().toLongLong());
    saveOpenChapterOf(book);

    // The chapter list is requested first and the texts after kBatchTextDelayMs, which gives
    // chapters not yet in the store time to be added before their texts arrive.
    TC_Chapter_Menu menu = chapterListRequest(book->localId, book->bookId);
    noteRefused(m_bookJobs->chapter_menu(menu), "chapter_menu");

    // The wait starts now, although the request leaves later, so the loop stands still during the
    // delay. The token and ids are copied into the timer because the book may be gone by then.
    const int token = beginWait();
    const int localBookId = book->localId;
    const int bookId = book->bookId;
    QTimer::singleShot(kBatchTextDelayMs, this, [this, token, localBookId, bookId, ids]() {
        // An aborted or restarted run has another token or none. Sending anyway would fetch texts
        // for a run that no longer expects them.
        if (m_waitToken != token)
            return;  // the run ended meanwhile
        TC_Chapter_GetChapters request;
        request.custom.localBookId = localBookId;
        request.custom.bookId = bookId;
        request.custom.jobType = JobType::ChapterTexts;
        request.custom.uid = m_publicManager->authorInfo().uid;
        request.custom.syn = token;
        request.order_num = 0;
        request.limit = 0;
        request.c_ids = ids;
        m_http->chapter_getChapters_asyn(request);
    });
    return Step::Wait;
}

// ---- author ---------------------------------------------------------------------

CSynDataManager::Step CSynDataManager::execStatistics(const SynItem &, T_Book *)
{
    TC_AuthorCount_UserData request;
    request.channel = 1;
    request.custom.jobType = JobType::DayStatistics;
    request.custom.syn = beginWait();
    CSystemManager::getInstance()->authorCount_userData(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execProfile(const SynItem &, T_Book *)
{
    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    m_http->author_info_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execOwnWords(const SynItem &, T_Book *)
{
    TC_Sensitive_Get request;
    request.sensitive_type = 2;
    request.custom.jobType = JobType::SensitiveWords;
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    // Returns no result that could be checked, so the handler waits in any case, as with the
    // requests that go straight to m_http.
    CJobManager::getInstance()->sensitive_get(request);
    return Step::Wait;
}

// ---- notes (the item's bookId holds the note's service id) -----------------------

CSynDataManager::Step CSynDataManager::execMemoAdd(const SynItem &item, T_Book *)
{
    qDebug().noquote() << "execMemoAdd" << item.bookId << item.extra;
    if (item.bookId < 1)
        return Step::Advance;
    CMemoManager *memos = CMemoManager::getInstance();
    int localId = 0;
    // A note that is already here is not added twice; only its content is fetched again. This
    // makes a repeated "new note" change end like an edit.
    if (const T_Memo *memo = m_publicManager->getMemoByMemoId(item.bookId)) {
        localId = memo->localId;
    } else {
        TC_Memo_Add add;
        add.custom.memoId = item.bookId;
        add.custom.jobType = JobType::MemoAdd;
        add.custom.syn = 1;
        // memoAdd writes the new note's local id back into the request. If it fails, localId stays
        // 0 and the change is passed over below.
        if (memos->memoAdd(add))
            localId = add.custom.localMemoId;
    }
    if (localId < 1)
        return Step::Advance;
    // A new note starts without its content. The detail request fills it and needs both ids: the
    // local one to find the note here and the service one to ask for it.
    TC_Memo_Detail detail;
    detail.custom.localMemoId = localId;
    detail.custom.memoId = item.bookId;
    detail.custom.jobType = JobType::MemoDetail;
    detail.custom.syn = beginWait();
    return awaitAnswer(memos->memoDetail(detail), "memoDetail");
}

CSynDataManager::Step CSynDataManager::execMemoEdit(const SynItem &item, T_Book *)
{
    const T_Memo *memo = m_publicManager->getMemoByMemoId(item.bookId);
    if (!memo || item.bookId < 1)
        return Step::Advance;
    TC_Memo_Detail detail;
    detail.custom.localMemoId = memo->localId;
    detail.custom.memoId = memo->memoId;
    detail.custom.jobType = JobType::MemoDetail;
    detail.custom.syn = beginWait();
    return awaitAnswer(CMemoManager::getInstance()->memoDetail(detail), "memoDetail");
}

CSynDataManager::Step CSynDataManager::execMemoDelete(const SynItem &item, T_Book *)
{
    const T_Memo *memo = m_publicManager->getMemoByMemoId(item.bookId);
    if (!memo || item.bookId < 1)
        return Step::Advance;
    const int localId = memo->localId;
    const int row = m_publicManager->getMemoRow(localId);
    // The row is needed to remove the note from the view, so a note without one is passed over.
    if (row >= 0)
        CMemoManager::getInstance()->views().memoRemoved(row, localId, true);
    return Step::Advance;
}

// ---- outline (the item's chapterId holds the entry's service id) ------------------

CSynDataManager::Step CSynDataManager::execOutlineAdd(const SynItem &item, T_Book *book)
{
    qDebug().noquote() << "CSynDataManager::execOutlineAdd ====== " << synItemToString(item);
    qDebug().noquote() << QStringLiteral("bookId:%1 is exist").arg(item.bookId);
    const QJsonObject extra = extraObject(item.extra);
    // The new entry's id and type come from the extra text, not from the item's chapterId. Without
    // both keys no entry can be built.
    if (!extra.contains(QStringLiteral("outline_id")) || !extra.contains(QStringLiteral("type")))
        return Step::Advance;
    const int outlineId = extra.value(QStringLiteral("outline_id")).toInt();
    const int type = extra.value(QStringLiteral("type")).toInt();
    // An entry that is already known is left as it is, so a change that arrives twice does not
    // create a second one.
    if (const T_Outline *existing = outlineById(book, outlineId)) {
        qDebug() << "isExist:" << existing->bookId << existing->localId << existing->outlineId
                 << existing->type;
        return Step::Advance;
    }
    qDebug().noquote() << QStringLiteral("OutlineId:%1 is not exist").arg(outlineId);
    TC_BookOutline_Create request;
    request.local_id = 0;
    request.localBookId = book->localId;
    request.book_id = item.bookId;
    request.type = type;
    request.order_num = extra.value(QStringLiteral("order_num")).toInt();
    request.outline_id = outlineId;
    request.title = extra.value(QStringLiteral("title")).toString();
    request.content = extra.value(QStringLiteral("content")).toString();
    request.update_time = now();
    request.custom.localBookId = book->localId;
    request.custom.bookId = item.bookId;
    request.custom.jobType = JobType::OutlineCreate;
    request.custom.syn = 1;
    noteRefused(m_bookJobs->outline_create(request), "outline_create");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execOutlineEdit(const SynItem &item, T_Book *)
{
    TC_BookOutline_Detail request;
    request.book_id = item.bookId;
    // Asks by service ids only, with local id 0. No book is looked up here, so the request is sent
    // whether or not the store holds the entry.
    request.outline_id = item.chapterId;
    request.local_id = 0;
    request.custom.bookId = item.bookId;
    request.custom.jobType = JobType::OutlineDetail;
    request.custom.uid = m_publicManager->authorInfo().uid;
    request.custom.syn = beginWait();
    m_http->outlineDetail_asyn(request);
    return Step::Wait;
}

CSynDataManager::Step CSynDataManager::execOutlineDelete(const SynItem &item, T_Book *book)
{
    const T_Outline *entry = outlineById(book, item.chapterId);
    if (!entry)
        return Step::Advance;
    TC_BookOutline_Delete request;
    request.local_id = entry->localId;
    request.outline_id = entry->outlineId;
    request.type = entry->type;
    request.localBookId = book->localId;
    request.book_id = book->bookId;
    request.update_time = now();
    request.custom.localBookId = book->localId;
    request.custom.bookId = book->bookId;
    request.custom.jobType = JobType::OutlineDelete;
    request.custom.syn = 1;
    qDebug() << "execOutlineDelete = " << request.local_id;
    noteRefused(m_bookJobs->outline_delete(request), "outline_delete");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execOutlineMove(const SynItem &item, T_Book *book)
{
    qDebug().noquote() << "execOutlineMove" << synItemToString(item);
    // The whole outline list is loaded again instead of moving one entry. The request has no
    // token, so the run goes on without waiting, unlike after a chapter move.
    TC_BookOutline_List request = outlineListRequest(book);
    noteRefused(m_bookJobs->outline_list(request), "outline_list");
    return Step::Advance;
}

// ---- volumes (the item's chapterId holds the volume's service id) -----------------

CSynDataManager::Step CSynDataManager::execVolumeAdd(const SynItem &item, T_Book *book)
{
    qDebug() << "execVolumeAdd" << item.bookId;
    const QJsonObject extra = extraObject(item.extra);
    qDebug().noquote() << item.extra << item.chapterId;
    // The volume goes behind the existing ones: the search starts at -1, so a book without volumes
    // gives 0, and volumes with orders 0, 1 and 4 give 5.
    int orderNum = -1;
    for (const T_Volume *volume : qAsConst(book->volumeList))
        orderNum = qMax(orderNum, volume->orderNum);
    TC_Volume_Add request(book->localId, book->bookId, 0, orderNum + 1, now(),
                          extra.value(QStringLiteral("volume_name")).toString(), 1);
    // The service id travels in the tag, so later changes can find the new volume through
    // volumeById.
    request.custom.volumeId = item.chapterId;
    request.custom.jobType = JobType::VolumeCreate;
    request.custom.syn = 1;
    noteRefused(m_bookJobs->volume_add(request), "volume_add");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execVolumeEidt(const SynItem &item, T_Book *book)
{
    qDebug().noquote() << synItemToString(item);
    const QJsonObject extra = extraObject(item.extra);
    const T_Volume *volume = volumeById(book, item.chapterId);
    if (!volume)
        return Step::Advance;
    TC_Volume_Edit request;
    request.custom.localBookId = book->localId;
    request.custom.bookId = book->bookId;
    request.custom.localVolumeId = volume->localId;
    request.custom.volumeId = volume->volumeId;
    request.custom.jobType = JobType::VolumeRename;
    request.custom.syn = 1;
    // The new name comes from the change itself, so no request to the service and no wait are
    // needed.
    request.volume_name = extra.value(QStringLiteral("volume_name")).toString();
    request.update_time = now();
    noteRefused(m_bookJobs->volume_edit(request), "volume_edit");
    return Step::Advance;
}

CSynDataManager::Step CSynDataManager::execVolumeMove(const SynItem &item, T_Book *book)
{
    // As with outline moves, the new order is taken from a freshly loaded volume list, and the run
    // does not wait for it.
    TC_Volume_List request = volumeListRequest(book);
    noteRefused(m_bookJobs->volume_menu(request), "volume_menu");
    return Step::Advance;
}

// A deletion or restoration made on the service is applied here only: the
// tag's syn flag tells the book manager to queue nothing and send nothing.
CSynDataManager::Step CSynDataManager::execVolumeState(const SynItem &item, T_Book *book,
                                                       int type)
{
    const T_Volume *volume = volumeById(book, item.chapterId);
    if (!volume)
        return Step::Advance;
    // A restoration is applied only to a volume with status 0; with any other status the volume is
    // left unchanged.
    if (type == 1 && volume->status != 0)
        return Step::Advance;
    // Deleting can move the volume's chapters away from under the editor, so its text is stored
    // first. A restoration replaces no text and skips this.
    if (type == 0)
        saveOpenChapterOf(book);
    TC_Volume_Delete request(book->localId, book->bookId, volume->localId, volume->volumeId, type,
                             now());
    request.custom.jobType = JobType::VolumeDeleteRestore;
    request.custom.syn = 1;
    noteRefused(m_bookJobs->volume_del_restore(request), "volume_del_restore");
    return Step::Advance;
}
