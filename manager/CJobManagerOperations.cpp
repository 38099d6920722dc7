// The operations the windows call: each builds its request and job tag and
// hands it to the forwarder that checks and carries it out.
#include "manager/CJobManager.h"

#include <QDebug>

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "records/DbBookRecords.h"
#include "records/DbMemoRecords.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "records/DictionaryRecords.h"
#include "records/AuthorRecords.h"
#include "records/StatisticsRecords.h"
#include "manager/CUserJobManager.h"

namespace {

// The stamps of the requests here come from the server time helper rather than from the local
// clock directly, narrowed to the int the request fields hold.
int serverNow()
{
    return int(CCommonHelper::currentServerTime());
}

// The outline calls for creating, updating and deleting use this helper straight, so they do their
// own checks first. An unset operation gives false instead of the exception an empty std::function
// would throw.
template<typename Request>
bool forward(const std::function<bool(Request &)> &operation, Request &request)
{
    return operation ? operation(request) : false;
}

} // namespace

// ---- books ------------------------------------------------------------------

bool CJobManager::createBook(const QString &name, const QString &cover, int &localBookId)
{
    // Cleared first, so a caller who overlooks the false return finds 0 and not an old id.
    localBookId = 0;
    // One reading of the clock serves both time arguments, so they cannot differ by a tick.
    const int now = serverNow();
    TC_Books_AddBook request(name, now, now, cover);
    if (!books_add(request))
        return false;
    // The operation has written the new id into the request's tag; it is read only after success.
    localBookId = request.custom.localBookId;
    return true;
}

// The local id is the one value books_edit checks. The texts and category numbers travel as given,
// so a caller has to fill in the unchanged ones as well.
bool CJobManager::editBook(int localBookId, const QString &name, const QString &intro,
                           int channel, int cateId, int cateFid, const QString &cover)
{
    TC_Books_Edit request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookEdit;
    request.book_name = name;
    request.intro = intro;
    request.channel_type = channel;
    request.cate_id = cateId;
    request.cate_fid = cateFid;
    request.cover = cover;
    request.update_time = serverNow();
    return books_edit(request);
}

// Recycling can be undone with restoreBook, which sends the same request type under another job
// type. deleteBookForGood uses a request type of its own.
bool CJobManager::recycleBook(int localBookId)
{
    TC_Books_Delete request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookDelete;
    request.update_time = serverNow();
    return books_delete(request);
}

bool CJobManager::restoreBook(int localBookId)
{
    TC_Books_Delete request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookRestore;
    request.update_time = serverNow();
    return books_restore(request);
}

bool CJobManager::deleteBookForGood(int localBookId)
{
    TC_Books_Delete_Hard request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = JobType::BookDeleteHard;
    request.update_time = serverNow();
    return books_delete_hard(request);
}

bool CJobManager::importBook(const QString &path)
{
    TC_Books_AddBook request;
    // The path travels in the name field, because books_import hands that field to the import
    // operation. An empty path is refused there.
    request.book_name = path;
    request.custom.jobType = JobType::BookImport;
    request.create_time = serverNow();
    // Copied rather than read again, so both times are equal.
    request.update_time = request.create_time;
    // A true here means that the import was handed over, not that the book is ready.
    return books_import(request);
}

// ---- chapters -----------------------------------------------------------------

bool CJobManager::createChapter(int localBookId, int localVolumeId, int orderNum,
                                const QString &name, int &localChapterId)
{
    // As in createBook, the id is 0 unless the chapter was made.
    localChapterId = 0;
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    // A book that is not found gives no volume either. The call still goes on, with 0 as the
    // book's service id and -1 as the volume's, since chapter_create checks only the local ids.
    const T_Volume *volume = book ? book->getVolume(localVolumeId) : nullptr;
    // The request stamps the time plus the order number.
    TC_Chapter_Create request(localBookId, book ? book->bookId : 0, localVolumeId,
                              volume ? volume->volumeId : -1, serverNow(), orderNum, name);
    if (!chapter_create(request))
        return false;
    localChapterId = request.custom.localChapterId;
    return true;
}

// Neither the book nor the chapter is looked up here: the tag carries local ids, and
// chapter_edit_name refuses those below 1. An empty name is not stopped on this path.
bool CJobManager::renameChapter(int localBookId, int localChapterId, const QString &name)
{
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = localBookId;
    request.custom.localChapterId = localChapterId;
    request.custom.jobType = JobType::ChapterRename;
    request.chapter_name = name;
    request.update_time = serverNow();
    return chapter_edit_name(request);
}

bool CJobManager::recycleChapter(int localBookId, int localVolumeId, int localChapterId)
{
    // The fourth argument is the direction: 0 puts the chapter in the recycle bin, and
    // restoreChapter passes 1 through the same forwarder.
    TC_Chapter_Recycle request(localBookId, localVolumeId, localChapterId, 0, serverNow());
    return chapter_recycle(request);
}

bool CJobManager::restoreChapter(int localBookId, int localVolumeId, int localChapterId)
{
    TC_Chapter_Recycle request(localBookId, localVolumeId, localChapterId, 1, serverNow());
    return chapter_recycle(request);
}

// Needs no volume id, unlike recycling, and goes through a forwarder and job type of its own.
bool CJobManager::deleteChapter(int localBookId, int localChapterId)
{
    TC_Chapter_Del request;
    request.custom.localBookId = localBookId;
    request.custom.localChapterId = localChapterId;
    request.custom.jobType = JobType::ChapterDelete;
    request.update_time = serverNow();
    return chapter_del(request);
}

// Moves a chapter within a volume or into another one, placed by a reference chapter. chapter_move
// checks the book, the moved chapter and both volumes, but not localReferenceId, direction or the
// map.
bool CJobManager::moveChapter(int localBookId, int localChapterId, int localReferenceId,
                              int localFromVolumeId, int localToVolumeId, int direction,
                              const QMap<int, int> &orders)
{
    TC_Chapter_Move request(localBookId, localChapterId, localReferenceId, localFromVolumeId,
                            localToVolumeId, serverNow());
    // The constructor does not take the direction, so it has to be set before the request is
    // handed on.
    request.direction = direction;
    return chapter_move(request, orders);
}

// ---- volumes --------------------------------------------------------------------

namespace {

// The service ids the tag carries; the book jobs look them up again.
void fillVolumeIds(CPublicManager *model, T_Http_Custom &tag)
{
    const T_Book *book = model->getBookByLocalId(tag.localBookId);
    const T_Volume *volume = book ? book->getVolume(tag.localVolumeId) : nullptr;
    tag.bookId = book ? book->bookId : 0;
    tag.volumeId = volume ? volume->volumeId : 0;
}

} // namespace

bool CJobManager::deleteVolume(int localBookId, int localVolumeId)
{
    // The service ids go in as 0 and are filled by the next line. The fifth argument chooses the
    // action: 0 deletes, and restoreVolume passes 1.
    TC_Volume_Delete request(localBookId, 0, localVolumeId, 0, 0, serverNow());
    fillVolumeIds(m_publicManager, request.custom);
    return volume_del_restore(request);
}

bool CJobManager::restoreVolume(int localBookId, int localVolumeId)
{
    TC_Volume_Delete request(localBookId, 0, localVolumeId, 0, 1, serverNow());
    fillVolumeIds(m_publicManager, request.custom);
    return volume_del_restore(request);
}

bool CJobManager::renameVolume(int localBookId, int localVolumeId, const QString &name)
{
    TC_Volume_Edit request;
    request.custom.localBookId = localBookId;
    request.custom.localVolumeId = localVolumeId;
    // Must follow the two local ids above; called earlier, it would look up whatever ids the new
    // tag starts with.
    fillVolumeIds(m_publicManager, request.custom);
    request.custom.jobType = JobType::VolumeRename;
    request.volume_name = name;
    request.update_time = serverNow();
    return volume_edit(request);
}

// The two volumes travel in fields of their own and not in the tag. The map of order numbers must
// not be empty, or volume_move refuses the request.
bool CJobManager::moveVolume(int localBookId, int localFromVolumeId, int localToVolumeId,
                             const QMap<int, int> &orders)
{
    TC_Volume_Move request;
    request.custom.localBookId = localBookId;
    fillVolumeIds(m_publicManager, request.custom);
    request.custom.jobType = JobType::VolumeMove;
    request.localFromVolumeId = localFromVolumeId;
    // The service ids of both volumes stay at -1, which marks them as not looked up here; the
    // local ids identify the volumes.
    request.fromVolumeId = -1;
    request.localToVolumeId = localToVolumeId;
    request.toVolumeId = -1;
    request.update_time = serverNow();
    return volume_move(request, orders);
}

// ---- notes ------------------------------------------------------------------------

namespace {

// An edit of the note as the shared note holds it; colour and pin may differ.
TC_Memo_Edit memoEdit(const T_Memo &memo, int jobType, const QString &color, int localBookId,
                      int localChapterId, float x, float y, int pinned, int width, int height)
{
    // The text is taken from the shared note and cannot be passed in, so a caller who wants new
    // text stored has to change the note first. Position, size and colour come from the arguments.
    TC_Memo_Edit request(memo.localId, memo.memoId, serverNow(), memo.content, color, localBookId,
                         localChapterId, x, y, pinned, width, height);
    request.custom.jobType = jobType;
    return request;
}

} // namespace

// The text is not checked, so an empty note is accepted here. The new local id is handed out on
// success and is 0 otherwise.
bool CJobManager::addMemo(const QString &text, const QString &color, int &localMemoId)
{
    localMemoId = 0;
    TC_Memo_Add request;
    request.custom.jobType = JobType::MemoAdd;
    request.content = text;
    request.update_time = serverNow();
    request.color = color;
    if (!memoAdd(request))
        return false;
    localMemoId = request.custom.localMemoId;
    return true;
}

bool CJobManager::deleteMemo(int localMemoId, bool fromSync)
{
    // A note missing from the shared list does not stop the deletion: memoId becomes 0 and the
    // local id alone names the note. Only a local id of 0 or less is refused, in memoDel.
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    TC_Memo_Del request;
    request.custom.jobType = JobType::MemoDelete;
    // Tells the operation whether the deletion comes from a sync (1) or from the author (0).
    request.custom.syn = fromSync ? 1 : 0;
    request.custom.localMemoId = localMemoId;
    request.custom.memoId = memo ? memo->memoId : 0;
    request.update_time = serverNow();
    return memoDel(request);
}

// Stores the text the shared note holds at this moment, so the note must be updated before the
// call. The other values are repeated unchanged so that the edit does not alter them.
bool CJobManager::storeMemoText(int localMemoId, bool send)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoContent, memo->color, memo->localBookId, memo->localChapterId,
                 memo->x, memo->y, memo->isHold ? 1 : 0, memo->width, memo->height);
    // Lets the caller store the text without asking for it to be sent.
    request.isSendToSrv = send;
    return memoEditContent(request);
}

// The new colour goes into the request alone; the shared note is not changed in this method. An
// unknown note gives false.
bool CJobManager::recolourMemo(int localMemoId, const QString &color)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoColor, color, memo->localBookId, memo->localChapterId,
                 memo->x, memo->y, memo->isHold ? 1 : 0, memo->width, memo->height);
    return memoEditColor(request);
}

// The book, chapter and position come from the caller, while the text and colour stay those of the
// shared note.
bool CJobManager::pinMemo(int localMemoId, int localBookId, int localChapterId, float x, float y)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoHold, memo->color, localBookId, localChapterId, x, y, 0, 0, 0);
    return memoEditHold(request);
}

bool CJobManager::unpinMemo(int localMemoId)
{
    const T_Memo *memo = m_publicManager->getMemoByLocalId(localMemoId);
    if (!memo)
        return false;
    // The note keeps its book but gives up its chapter and position, which go out as 0.
    TC_Memo_Edit request =
        memoEdit(*memo, JobType::MemoHold, memo->color, memo->localBookId, 0, 0, 0, 0, 0, 0);
    return memoEditHold(request);
}

// ---- chapter versions -------------------------------------------------------------

bool CJobManager::keepChapterVersion(int localBookId, int localChapterId, const QString &text,
                                     int createTime)
{
    // An unknown book or chapter does not stop the call. The service ids become 0 and the name
    // empty, while chapter_contentBlade still insists on local ids of at least 1.
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    const T_Chapter *chapter = book ? book->getChapter(localChapterId) : nullptr;
    TC_Chapter_ContentBlade request;
    request.custom.localBookId = localBookId;
    request.custom.bookId = book ? book->bookId : 0;
    request.custom.localChapterId = localChapterId;
    request.custom.chapterId = chapter ? chapter->chapterId : 0;
    request.custom.jobType = JobType::ChapterVersionSave;
    request.content = text;
    request.chapter_name = chapter ? chapter->name : QString();
    // The time is the caller's and not the present one, so a version can carry the moment its text
    // belongs to.
    request.create_time = createTime;
    // After a false, the reason is in m_lastError.
    return chapter_contentBlade(request);
}

// ---- outline ----------------------------------------------------------------------

bool CJobManager::createOutline(int localBookId, int type, int orderNum, const QString &text)
{
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    // The request needs the book's service id, so a book that is not in the shared list ends the
    // call.
    if (!book)
        return false;
    TC_BookOutline_Create request(book->bookId, localBookId, 0, 0, type, orderNum, serverNow(),
                                  QString(), text);
    return forward(m_operations.outline_create, request);
}

bool CJobManager::updateOutline(int localBookId, int localOutlineId, int type, const QString &text)
{
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    // An entry can be found only through a book, so the one check of entry below also covers the
    // book pointer used afterwards.
    const T_Outline *entry = book ? book->getOutline(localOutlineId) : nullptr;
    if (!entry)
        return false;
    TC_BookOutline_Update request;
    request.local_id = entry->localId;
    request.outline_id = entry->outlineId;
    request.localBookId = localBookId;
    request.book_id = book->bookId;
    request.update_time = serverNow();
    request.outline_type = type;
    request.content = text;
    // The book's ids stand both in the request and in its tag; keep the two pairs equal when
    // changing either.
    request.custom.localBookId = localBookId;
    request.custom.bookId = book->bookId;
    return forward(m_operations.outline_update, request);
}

bool CJobManager::deleteOutline(int localBookId, int localOutlineId)
{
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    const T_Outline *entry = book ? book->getOutline(localOutlineId) : nullptr;
    if (!entry)
        return false;
    TC_BookOutline_Delete request;
    request.local_id = entry->localId;
    request.outline_id = entry->outlineId;
    // The type is taken from the entry itself, so the caller cannot name a wrong one.
    request.type = entry->type;
    request.localBookId = localBookId;
    request.book_id = book->bookId;
    request.update_time = serverNow();
    request.custom.localBookId = localBookId;
    request.custom.bookId = book->bookId;
    return forward(m_operations.outline_delete, request);
}

// Rows are positions in the book's outline list, counted from 0, and they must belong to the list
// as it stands now. Both the rows and the ids of the two entries reach the operation. Equal rows
// are not refused here.
bool CJobManager::moveOutline(int localBookId, int fromRow, int toRow)
{
    const T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    if (!book)
        return false;
    const QList<T_Outline *> &items = book->outlineList.items;
    // The bounds come before the at() calls, which must not get an invalid index. With 3 entries,
    // rows 0 to 2 pass and 3 is refused; an empty list refuses every row.
    if (fromRow < 0 || toRow < 0 || fromRow >= items.size() || toRow >= items.size()
        || !m_operations.outline_move)
        return false;
    const T_Outline *from = items.at(fromRow);
    const T_Outline *to = items.at(toRow);
    TC_BookOutline_Move request;
    request.book_id = book->bookId;
    request.localBookId = localBookId;
    request.from_localId = from->localId;
    request.to_localId = to->localId;
    request.from_outline_id = from->outlineId;
    request.to_outline_id = to->outlineId;
    request.update_time = serverNow();
    request.custom.localBookId = localBookId;
    request.custom.bookId = book->bookId;
    return m_operations.outline_move(request, fromRow, toRow);
}

// ---- sensitive words -----------------------------------------------------------------

bool CJobManager::saveOwnWords(const QString &words)
{
    TC_Sensitive_Edit request;
    request.custom.jobType = JobType::OwnWords;
    request.words = words;
    request.update_time = serverNow();
    // Goes past the class's own sensitive_edit, which returns nothing, because the caller needs
    // the result.
    return m_systemManager->sensitive_edit(request);
}

// ---- account ---------------------------------------------------------------------------

T_Http_S CJobManager::requestCode(const QString &phone)
{
    // The account calls here follow one pattern: fill a request, let the forwarder check and send
    // it, and return the head. A missing text comes back in that head too, so the caller has one
    // place to look.
    TC_Author_SendCode request;
    request.phone = phone;
    TS_Author_SendCode reply;
    author_sendCode(request, reply);
    return reply.head;
}

T_Http_S CJobManager::registerAuthor(const QString &phone, const QString &code,
                                     const QString &passwordDigest)
{
    TC_Author_Register request;
    request.phone = phone;
    request.code = code;
    // No digest is made here: the password goes on exactly as the caller gives it, here and in the
    // other password calls.
    request.password = passwordDigest;
    TS_Author_Register reply;
    author_register(request, reply);
    return reply.head;
}

T_Http_S CJobManager::signIn(const QString &phone, const QString &passwordDigest, bool autoLogin)
{
    TC_Author_Login request;
    request.phone = phone;
    request.password = passwordDigest;
    TS_Author_Login reply;
    // The autoLogin choice is written to the shared author record by the forwarder, before the
    // service is asked.
    author_login(request, reply, autoLogin);
    return reply.head;
}

T_Http_S CJobManager::resetPassword(const QString &phone, const QString &code,
                                    const QString &passwordDigest)
{
    TC_Author_EditPwd request;
    request.phone = phone;
    request.code = code;
    request.password = passwordDigest;
    TS_Author_EditPwd reply;
    // This works without a session, as the phone and code are what the forwarder requires. If an
    // author is signed in, an invalid-session answer can still sign that author out.
    author_editPass(request, reply);
    return reply.head;
}

T_Http_S CJobManager::changePassword(const QString &oldDigest, const QString &newDigest)
{
    TC_Author_SetNewPwd request;
    request.old_pwd = oldDigest;
    request.new_pwd = newDigest;
    TS_Author_EditPwd reply;
    // Both digests must be filled; an empty one ends in the missing-parameter code without a call
    // to the service.
    author_setNewPwd(request, reply);
    return reply.head;
}

T_Http_S CJobManager::bindPhone(const QString &phone, const QString &code)
{
    TC_Author_WxBindPhone request;
    request.phone = phone;
    request.code = code;
    // The reply is of the sign-in type, but only its head is passed back from here.
    TS_Author_Login reply;
    author_wxBindPhone(request, reply);
    return reply.head;
}

T_Http_S CJobManager::weChatAddress(const QString &nonce, bool bind, QString &url)
{
    TC_Author_WxCodeLogin request;
    request.nonce_str = nonce;
    TS_Author_WxCodeLogin reply;
    if (bind)
        author_wxCodeBind(request, reply);
    else
        author_wxCodeLogin(request, reply, true);
    // Copied after a failure as well, so check the returned head before using the address.
    url = reply.url;
    return reply.head;
}

void CJobManager::pollWeChat(const QString &nonce, bool bind)
{
    TC_Author_PollingWx request;
    // The job type is what tells a sign-in poll from a binding poll. Nothing is returned, and an
    // empty nonce ends the poll unnoticed in author_pollingWx.
    request.custom.jobType = bind ? JobType::WeChatBindPoll : JobType::WeChatLoginPoll;
    request.nonce_str = nonce;
    author_pollingWx(request);
}

T_Http_S CJobManager::uploadHeadPicture(const QString &path)
{
    TC_Author_UploadImg request;
    // Fills request.img from the picture file. The result is not looked at here; if the text is
    // still empty, author_uploadimg answers with the missing-parameter code and sends nothing.
    CCommonHelper::imageToDataUri(path, request.img);
    request.imgPath = path;
    request.update_time = serverNow();
    T_Author_uoloadImg reply;
    author_uploadimg(request, reply);
    qDebug() << "headimg" << reply.headimg;
    return reply.head;
}

// Neither text is required by the forwarder, so an empty name or sex is passed on as it is.
T_Http_S CJobManager::updateProfile(const QString &name, const QString &sex)
{
    TC_Author_Update request;
    request.author_name = name;
    request.sex = sex;
    request.update_time = serverNow();
    TS_Author_Update reply;
    author_updateAuthor(request, reply);
    return reply.head;
}

void CJobManager::refreshProfile()
{
    TC_Author_Info request;
    request.custom.jobType = JobType::UserEdit;
    // Calls the asynchronous variant directly and not author_info, so no reply is available when
    // this returns, and the logging and sign-out check of endSignedInCall are not run here.
    m_userJobManager->author_info_asyn(request);
}

// The job type is all the request carries, and no answer is returned to the caller.
void CJobManager::askForumNotice()
{
    T_Http_Custom custom;
    custom.jobType = JobType::ForumNotice;
    author_htmlRed(custom);
}

// The number is the user job manager's result, passed through unchanged; the banners themselves
// come back in reply.
int CJobManager::fetchBanners(TS_Author_BannerList &reply)
{
    TC_Author_BannerList request;
    return author_bannerList(request, reply);
}

// The points go on unchecked, zero and negative numbers included, and no result comes back to the
// caller.
void CJobManager::addPoints(int points)
{
    TC_Im_Score request;
    request.score = points;
    m_userJobManager->author_addScore(request);
}
