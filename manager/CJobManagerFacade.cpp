// The job manager's forwarders for the windows: parameter checks, reply
// logging and the sign-out after an invalid session.
#include "manager/CJobManager.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "manager/CUserJobManager.h"
#include "remote/CInkfarnHttp.h"

#include <QDebug>

namespace {

// The text says that the parameters are insufficient. It travels back in the reply's head, so a
// window handles a call refused here just as it handles one the service answered.
const QString kMissingParameter = QStringLiteral("参数不足");

// True when every text is filled; otherwise the head reports the missing
// parameter and nothing may be sent.
bool requireTexts(T_Http_S &head, std::initializer_list<const QString *> texts)
{
    // The texts come as pointers, so none is copied, and they must not be null. The first empty
    // one ends the check: with a phone filled and a code empty, the second round sets the head and
    // returns false. When nothing is missing the head stays untouched for the real answer.
    for (const QString *text : texts) {
        if (text->isEmpty()) {
            head.code = HttpCode::MissingParameter;
            head.msg = kMissingParameter;
            return false;
        }
    }
    return true;
}

} // namespace

// ---- account ----------------------------------------------------------------

// A call a signed-in author made: its answer goes to the log, and a session
// the service no longer knows signs the author out, when the call carried
// the session that is still the current one.
void CJobManager::endSignedInCall(const T_Http_S &head, quint64 session)
{
    // The logging comes before the early returns, so an answer is logged whatever its code is.
    printSData(&head);
    if (head.code != HttpCode::SessionInvalid)
        return;
    // The caller reads the stamp before its call and it is compared with the present one here. If
    // the call left with stamp 5 and a new sign-in has made it 6 meanwhile, the late refusal
    // concerns the old session and must not end the new one. Stamp 0 counts as no session at all.
    if (session == 0 || session != m_http->sessionStamp()) {
        qInfo() << "a 300 to a call of no current session changes nothing";
        return;
    }
    signOutAfterInvalidSession(head.msg);
}

// Sending a code needs no session, so no stamp is taken and an invalid-session answer signs nobody
// out here. The same holds for registering and for signing in by password.
void CJobManager::author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply)
{
    if (!requireTexts(reply.head, {&request.phone}))
        return;
    m_userJobManager->author_sendCode(request, reply);
}

void CJobManager::author_register(TC_Author_Register &request, TS_Author_Register &reply)
{
    if (!requireTexts(reply.head, {&request.phone, &request.code, &request.password}))
        return;
    m_userJobManager->author_register(request, reply);
}

void CJobManager::author_login(TC_Author_Login &request, TS_Author_Login &reply, bool autoLogin)
{
    if (!requireTexts(reply.head, {&request.phone, &request.password}))
        return;
    // The choice goes into the shared author record before the call, and nothing here takes it
    // back when the sign-in fails. A request refused for a missing text leaves the record as it
    // was.
    m_publicManager->authorInfo().autoLogin = autoLogin;
    m_userJobManager->author_login(request, reply, autoLogin);
}

void CJobManager::author_editPass(TC_Author_EditPwd &request, TS_Author_EditPwd &reply)
{
    if (!requireTexts(reply.head, {&request.phone, &request.code, &request.password}))
        return;
    // The stamp has to be read before the call. Read afterwards, it would match whatever session
    // is current by then, and the comparison in endSignedInCall would prove nothing.
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_editPass(request, reply);
    endSignedInCall(reply.head, session);
}

void CJobManager::author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_EditPwd &reply)
{
    if (!requireTexts(reply.head, {&request.old_pwd, &request.new_pwd}))
        return;
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_setNewPwd(request, reply);
    endSignedInCall(reply.head, session);
}

// The stamp is taken although this is a sign-in: an author who is already signed in may ask for it
// too, and with stamp 0 endSignedInCall does nothing beyond logging.
void CJobManager::author_wxCodeLogin(TC_Author_WxCodeLogin &request,
                                     TS_Author_WxCodeLogin &reply, bool autoLogin)
{
    if (!requireTexts(reply.head, {&request.nonce_str}))
        return;
    m_publicManager->authorInfo().autoLogin = autoLogin;
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_wxCodeLogin(request, reply);
    endSignedInCall(reply.head, session);
}

void CJobManager::author_wxCodeBind(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply)
{
    if (!requireTexts(reply.head, {&request.nonce_str}))
        return;
    // Binding and signing in share one call of the user job manager, and this flag tells them
    // apart. It is set on the caller's own request and stays set after the return.
    request.bind = true;
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_wxCodeLogin(request, reply);
    endSignedInCall(reply.head, session);
}

// There is no reply to carry an error, so a poll without a nonce is dropped silently.
void CJobManager::author_pollingWx(TC_Author_PollingWx &request)
{
    if (request.nonce_str.isEmpty())
        return;
    m_userJobManager->author_pollingWx(request);
}

void CJobManager::author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply)
{
    if (!requireTexts(reply.head, {&request.phone, &request.code}))
        return;
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_wxBindPhone(request, reply);
    endSignedInCall(reply.head, session);
}

// No text is required here, so the request goes out as it is, and the outcome is found in the
// reply's head.
void CJobManager::author_info(TC_Author_Info &request, TS_Author_Info &reply)
{
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_info(request, reply);
    qDebug() << "userInfo:";
    endSignedInCall(reply.head, session);
}

void CJobManager::author_updateAuthor(TC_Author_Update &request, TS_Author_Update &reply)
{
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_updateAuthor(request, reply);
    endSignedInCall(reply.head, session);
}

void CJobManager::author_uploadimg(TC_Author_UploadImg &request, T_Author_uoloadImg &reply)
{
    // Both the picture data and its path must be filled. A picture that could not be turned into
    // data therefore ends here with the missing-parameter code if its text is still empty.
    if (!requireTexts(reply.head, {&request.img, &request.imgPath}))
        return;
    const quint64 session = m_http->sessionStamp();
    m_userJobManager->author_uploadimg(request, reply);
    endSignedInCall(reply.head, session);
}

// The number returned is the user job manager's own. The reply is neither logged nor checked for
// an invalid session here.
int CJobManager::author_bannerList(TC_Author_BannerList &request, TS_Author_BannerList &reply)
{
    return m_userJobManager->author_bannerList(request, reply);
}

void CJobManager::author_htmlRed(T_Http_Custom &custom)
{
    m_userJobManager->author_htmlRed(custom);
}

// ---- store ------------------------------------------------------------------

bool CJobManager::updateCreationConf(const T_CreationConf &conf, int uid)
{
    // User ids start at 1; with 0 or less the store is not touched and the caller gets false.
    // updateSystemConf keeps the same rule.
    if (uid < 1)
        return false;
    return m_db->updateCreationConf(conf, uid);
}

bool CJobManager::updateSystemConf(const T_SystemConf &conf, int uid)
{
    if (uid <= 0)
        return false;
    return m_db->updateSystemConf(conf, uid);
}

bool CJobManager::updateWriteLock(const T_LockConf &lock, int uid)
{
    // The store takes the user id first and the lock second, the reverse of this method's order.
    return m_db->updateLockConf(uid, lock);
}

bool CJobManager::books_setLastEditChapter(int localBookId, int localChapterId)
{
    return m_db->updateBookLastEdit(localBookId, localChapterId);
}

bool CJobManager::updateBookMoney(int localBookId, double money)
{
    return m_db->updateBookMoney(localBookId, money);
}

bool CJobManager::getChapterContent(T_Chapter *chapter)
{
    // A null chapter gives false before the store is asked. The chapter is the caller's object and
    // is handed on as a pointer, not as a copy.
    return chapter && m_db->getChapterContent(chapter);
}

bool CJobManager::getChapterList(T_Book *book)
{
    return book && m_db->getChapterList(book);
}

bool CJobManager::getChapterBlades(int localChapterId, QList<T_ContentBlade *> &list)
{
    return m_db->getContentBladeList(localChapterId, list);
}

// Moves a book to the head of the shared list and stamps it with the server's time, in memory
// first and then in the store. Passing false for toTop does nothing; it does not move the book
// back down.
void CJobManager::setBookToTop(T_Book *book, bool toTop)
{
    if (!toTop || !book)
        return;
    // This must stay a reference, since the move has to change the shared list itself and not a
    // copy.
    QList<T_Book *> &books = m_publicManager->bookList();
    const int row = books.indexOf(book);
    // A book that is not in the list gives -1, which would be an invalid index for the move.
    if (row < 0)
        return;
    // With A, B, C in the list and C chosen, row is 2 and the list becomes C, A, B. A book already
    // at row 0 stays there but still gets a new time.
    books.move(row, 0);
    book->updateTime = int(CCommonHelper::currentServerTime());
    m_db->requireWrite(m_db->updateBookTime(book->localId), "updateBookTime");
}

// ---- system -----------------------------------------------------------------

void CJobManager::sensitive_edit(TC_Sensitive_Edit &request)
{
    // The system manager's result is dropped here. saveOwnWords needs it and so calls the system
    // manager directly.
    m_systemManager->sensitive_edit(request);
}

void CJobManager::sensitive_get(TC_Sensitive_Get &request)
{
    m_systemManager->sensitive_get(request);
}

void CJobManager::getPersonName(int kinds, int genders, int surnameKinds, int lengths,
                                QStringList &names, int count, const QString &surname)
{
    m_systemManager->getPersonName(kinds, genders, surnameKinds, lengths, names, count, surname);
}

void CJobManager::getRandomSurname(int kinds, int surnameKinds, QStringList &names, int count)
{
    m_systemManager->getRandomSurname(kinds, surnameKinds, names, count);
}

void CJobManager::getToponym(int kinds, QStringList &names, int count, const QString &suffix)
{
    m_systemManager->getToponym(kinds, names, count, suffix);
}

void CJobManager::getToponymSuffix(int kinds, QStringList &names, int count)
{
    m_systemManager->getToponymSuffix(kinds, names, count);
}

void CJobManager::getGongName(int kinds, QStringList &names, int count)
{
    m_systemManager->getGongName(kinds, names, count);
}

// ---- books, volumes, chapters and notes ---------------------------------------

namespace {

// Runs an operation if one has been set. Calling an empty std::function would throw, so an unset
// operation counts as a failure and gives false. The request goes by reference, which lets the
// operation write new ids into it for the caller to read.
template<typename Request>
bool forward(const std::function<bool(Request &)> &operation, Request &request)
{
    return operation ? operation(request) : false;
}

} // namespace

bool CJobManager::books_add(TC_Books_AddBook &request)
{
    // On success createBook reads the new local id from this same request, so it must be passed on
    // by reference.
    return !request.book_name.isEmpty() && m_operations.books_add && m_operations.books_add(request);
}

bool CJobManager::books_edit(TC_Books_Edit &request)
{
    // The id is tested first, so a request with local id 0 never reaches the operation. The other
    // book and chapter calls rely on the same left-to-right order.
    return request.custom.localBookId >= 1 && forward(m_operations.books_edit, request);
}

bool CJobManager::books_delete(TC_Books_Delete &request)
{
    return request.custom.localBookId >= 1 && forward(m_operations.books_delete, request);
}

// Restoring uses the same request type as deleting; what sets the two apart is the operation
// chosen here and the job type in the tag.
bool CJobManager::books_restore(TC_Books_Delete &request)
{
    return request.custom.localBookId >= 1 && forward(m_operations.books_restore, request);
}

bool CJobManager::books_delete_hard(TC_Books_Delete_Hard &request)
{
    return request.custom.localBookId >= 1 && forward(m_operations.books_delete_hard, request);
}

bool CJobManager::books_delete_local(T_Book *book)
{
    return book && book->localId >= 1 && m_operations.books_delete_local
           && m_operations.books_delete_local(book);
}

T_BookExportResult CJobManager::books_export(T_Book *book, const QString &path)
{
    // A missing book or an unset operation gives a failed result with an empty text.
    if (!book || !m_operations.books_export)
        return {false, QString()};
    return m_operations.books_export(book, path);
}

// The request's book_name holds the path of the file to import, not a title. True means that the
// import was handed over; it says nothing about how the import went.
bool CJobManager::books_import(TC_Books_AddBook &request)
{
    if (request.book_name.isEmpty() || !m_operations.books_import)
        return false;
    m_operations.books_import(request.book_name);
    return true;
}

bool CJobManager::chapter_create(TC_Chapter_Create &request)
{
    return request.custom.localBookId >= 1 && request.custom.localVolumeId >= 1
           && forward(m_operations.chapter_create, request);
}

bool CJobManager::chapter_edit_name(TC_Chapter_Edit_Name &request)
{
    return request.custom.localBookId >= 1 && request.custom.localChapterId >= 1
           && forward(m_operations.chapter_edit_name, request);
}

bool CJobManager::chapter_edit_content(TC_Chapter_Edit_Content &request)
{
    return request.custom.localBookId >= 1 && request.custom.localChapterId >= 1
           && forward(m_operations.chapter_edit_content, request);
}

bool CJobManager::chapter_del(TC_Chapter_Del &request)
{
    return request.custom.localBookId >= 1 && request.custom.localChapterId >= 1
           && forward(m_operations.chapter_del, request);
}

// Serves recycling and restoring alike; the request says which. Unlike deleting for good, it needs
// the volume's local id as well.
bool CJobManager::chapter_recycle(TC_Chapter_Recycle &request)
{
    const T_Http_Custom &tag = request.custom;
    return tag.localBookId >= 1 && tag.localVolumeId >= 1 && tag.localChapterId >= 1
           && forward(m_operations.chapter_recycle, request);
}

bool CJobManager::chapter_move(TC_Chapter_Move &request, QMap<int, int> orders)
{
    // The chapter is checked through localFromChapterId and not through the tag. The order map may
    // be empty here, while volume_move refuses an empty one.
    return request.custom.localBookId >= 1 && request.localFromChapterId >= 1
           && request.localFromVolumeId >= 1 && request.localToVolumeId >= 1
           && m_operations.chapter_move && m_operations.chapter_move(request, orders);
}

// Besides returning false, a failure leaves its reason in m_lastError. Success does not clear that
// text, so it means something only right after a false.
bool CJobManager::chapter_contentBlade(TC_Chapter_ContentBlade &request)
{
    const T_Http_Custom &tag = request.custom;
    if (tag.localBookId < 1 || tag.localChapterId < 1) {
        qWarning() << "Blade ids" << tag.localBookId << tag.localChapterId;
        m_lastError = QStringLiteral("Blade localBookId localChapterId error");
        return false;
    }
    QString error;
    if (m_operations.chapter_contentBlade && m_operations.chapter_contentBlade(request, error))
        return true;
    // When no operation is set, error is still empty and overwrites the earlier reason.
    m_lastError = error;
    return false;
}

bool CJobManager::volume_add(TC_Volume_Add &request)
{
    // The volume calls refuse negative ids only, so a local id of 0 passes here although the
    // chapter calls stop it.
    return request.custom.localBookId >= 0 && forward(m_operations.volume_add, request);
}

bool CJobManager::volume_edit(TC_Volume_Edit &request)
{
    return request.custom.localBookId >= 0 && request.custom.localVolumeId >= 0
           && forward(m_operations.volume_edit, request);
}

bool CJobManager::volume_del_restore(TC_Volume_Delete &request)
{
    return request.custom.localBookId >= 0 && request.custom.localVolumeId >= 0
           && forward(m_operations.volume_del_restore, request);
}

bool CJobManager::volume_move(TC_Volume_Move &request, QMap<int, int> orders)
{
    // A move without new order numbers is refused, since the map is what the operation receives
    // besides the request.
    return request.custom.localBookId >= 0 && request.localToVolumeId >= 0
           && request.localFromVolumeId >= 0 && !orders.isEmpty() && m_operations.volume_move
           && m_operations.volume_move(request, orders);
}

bool CJobManager::memoAdd(TC_Memo_Add &request)
{
    return forward(m_operations.memoAdd, request);
}

bool CJobManager::memoDel(TC_Memo_Del &request)
{
    // A note without a local id is refused and leaves a trace in the log; the other note calls
    // refuse without one.
    if (request.custom.localMemoId <= 0) {
        qWarning() << "memoDel localMemoId = 0";
        return false;
    }
    return forward(m_operations.memoDel, request);
}

bool CJobManager::memoDetail(TC_Memo_Detail &request)
{
    // Both ids are needed, so a note whose memoId is still 0 is refused even when its local id is
    // valid.
    return request.custom.memoId >= 1 && request.custom.localMemoId >= 1
           && forward(m_operations.memoDetail, request);
}

// Colour, content and pin edits share one request type and one check. The operation picked by the
// method decides which change is carried out.
bool CJobManager::memoEditColor(TC_Memo_Edit &request)
{
    return request.custom.localMemoId >= 1 && forward(m_operations.memoEditColor, request);
}

bool CJobManager::memoEditContent(TC_Memo_Edit &request)
{
    return request.custom.localMemoId >= 1 && forward(m_operations.memoEditContent, request);
}

bool CJobManager::memoEditHold(TC_Memo_Edit &request)
{
    return request.custom.localMemoId >= 1 && forward(m_operations.memoEditHold, request);
}
