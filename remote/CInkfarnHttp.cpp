/*
 * Turns operations on books, chapters, notes, the account and more into requests to the service. A
 * method lists its parameters as CHttpParams items in sending order; the send helpers write them
 * into the shared m_params and pass them on with the request's tag, an asynchronous answer
 * arriving later through sigGetAsynData. Blocking methods go through sendSync, mostly by way of
 * sendAndParse, which fills the reply only after a successful transfer. setToken, setUniqueCode
 * and setSessionCode supply the identity for headers and parameters, so they must run before the
 * requests that need it. Picture downloads call httpGet directly.
 */
#include "remote/CInkfarnHttp.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/JobType.h"
#include "remote/CInkfarnUrl.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

namespace {

using Param = CHttpParams;

// Path ids of the service's API (see CInkfarnUrl::getUrlPath).
enum PathId {
    // These numbers are handed to CInkfarnUrl::getUrl as they are, so changing one sends its
    // operation to a different path. The gaps in the sequence are therefore not to be closed by
    // renumbering.
    AuthorRegister = 1, AuthorSendCode = 2, AuthorLogin = 3, AuthorInfo = 5,
    AuthorUpdate = 11, AuthorUploadImg = 12, AuthorEditPass = 13, AuthorSetNewPwd = 15,
    BooksAdd = 17, BooksList = 18, BooksInfo = 19, BooksDelete = 20, BooksRecycle = 21,
    BooksCate = 22, BooksEdit = 23,
    VolumeList = 25, VolumeAdd = 26, VolumeEdit = 27, VolumeDelete = 28, VolumeMove = 29,
    ChapterCreate = 31, ChapterBatchCreate = 32, ChapterRecycle = 34, ChapterDelete = 35,
    ChapterInfo = 36, ChapterMenuSync = 37, ChapterMenuAsyn = 38, ChapterChapter = 39,
    ChapterGetChapters = 40, ChapterEdit = 41, ChapterMove = 44, ChapterBlade = 45,
    ChapterTimeMachine = 46,
    SensitiveEdit = 47, SensitiveGet = 48, SensitiveNameData = 49,
    SynData = 50, SynBookData = 51, SynAuthor = 52,
    CountSave = 53, CountMemo = 54, CountUserData = 55,
    AuthorDelData = 56, AuthorBanner = 57, AuthorWxCodeLogin = 58, AuthorPollingWx = 59,
    AuthorWxBindPhone = 60, ForumHtmlRed = 61,
    MemoAdd = 63, MemoDel = 64, MemoEdit = 65, MemoDetail = 66, MemoList = 67,
    AppVersion = 68,
    ImGetSign = 69, ImUser = 70, ImMatchRoom = 71, ImUpdateWordNum = 72,
    ImCancelMember = 73, ImFriendRoom = 74, ImIsInRoom = 75, ImJoinGame = 76,
    ImLeaveRoom = 77, ImStartGame = 78,
    ChapterAppMove = 79, ImAllLevels = 80, ImScore = 81,
    OutlineCreate = 82, OutlineUpdate = 83, OutlineDelete = 84, OutlineDetail = 85,
    OutlineList = 86, OutlineMove = 87,
    CountPvUv = 88,
};

// Note edits by the tag's job type.
constexpr int kMemoEditColor = JobType::MemoColor;
constexpr int kMemoEditContent = JobType::MemoContent;
constexpr int kMemoEditHold = JobType::MemoHold;
constexpr int kMemoEditFull = JobType::MemoEdit;

// Holds only letters and an underscore, so it can be sent through asItStands without encoding.
const QString kWebWindows = QStringLiteral("web_windows");

// Wraps the object in an array of one element, the form in which the move operations send their
// move_order. The text still holds quotes, braces and commas, so callers pass it through
// Param::encoded.
QString compactJsonArrayOf(const QJsonObject &object)
{
    // QJsonObject keeps its members in ascending key order.
    return QString::fromUtf8(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact));
}

// The extension of a downloaded picture's file name from the picture format
// its bytes are in; empty when they are no picture.
QString detectedPictureExtension(const QByteArray &bytes)
{
    // Runs before the signature tests, which only choose among formats already accepted as
    // pictures. That is why the last line can return ".ico" for whatever matched none of them.
    if (!CCommonHelper::isPictureData(bytes))
        return QString();
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral(".png");
    if (bytes.startsWith("\xff\xd8\xff"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral(".gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral(".bmp");
    // RIFF is a container that other media use as well, so this test tells WebP apart only because
    // isPictureData has accepted the bytes before.
    if (bytes.startsWith("RIFF"))
        return QStringLiteral(".webp");
    return QStringLiteral(".ico");
}

} // namespace

// ---- set-up -----------------------------------------------------------------

CInkfarnHttp *CInkfarnHttp::getInstance()
{
    // Created at the first call and not deleted here, so the object has no owner. Its shared
    // network manager is still deleted with the application object, through the routine
    // newLongLivedManager registers.
    static CInkfarnHttp *instance = nullptr;
    if (!instance)
        instance = new CInkfarnHttp;
    return instance;
}

CInkfarnHttp::CInkfarnHttp()
{
    // Goes out with downloads from other hosts too, since mayCarryHeader holds back only the token
    // and the unique code.
    m_rawHeaders.insert(QByteArrayLiteral("source"), QByteArrayLiteral("windows"));
}

void CInkfarnHttp::setToken(const QString &token)
{
    // The session is decided before the insert, because the comparison needs the token stored so
    // far. Setting the tokens A, A, empty, A on a new object gives the stamps 1, 1, 0, 2:
    // repeating A keeps the session, while A after the empty token starts a new one although the
    // text is the same.
    const QByteArray bytes = token.toLatin1();
    // A new token is a new session; the same one set again keeps it.
    if (bytes.isEmpty())
        endSession();
    else if (sessionStamp() == 0 || bytes != m_rawHeaders.value(QByteArrayLiteral("token")))
        beginSession();
    m_rawHeaders.insert(QByteArrayLiteral("token"), bytes);
}

void CInkfarnHttp::setUniqueCode(const QString &uniqueCode)
{
    // Sets the header only. The unique_code parameter comes from setSessionCode, so a change of
    // code has to go through both methods to reach both places.
    m_rawHeaders.insert(QByteArrayLiteral("uniquecode"), uniqueCode.toLatin1());
}

void CInkfarnHttp::setSessionCode(int uid, const QString &uniqueCode)
{
    // Both values are read when a request is built; requests already sent keep the old ones.
    m_sessionUid = uid;
    m_sessionCode = uniqueCode;
}

CHttpParams::Item CInkfarnHttp::uniqueCode() const
{
    // While no code is set the value is empty and encoded() drops the pair, so the parameter is
    // missing rather than blank.
    return Param::encoded("unique_code", m_sessionCode);
}

CHttpParams::Item CInkfarnHttp::uniqueCodeWithUid() const
{
    // The id follows the code without a separator: code "ab12" and id 7 give "ab127". As the id
    // always adds at least one digit, this pair is sent even when the code is empty.
    return Param::encoded("unique_code", m_sessionCode + QString::number(m_sessionUid));
}

QString CInkfarnHttp::paramsForLog() const
{
    // The author's texts (notes, outline entries, chapters) are logged by
    // their size only.
    static const QStringList kTextKeys{QStringLiteral("content"), QStringLiteral("title")};
    // Reads m_params, so it describes the request built last and has to be called after assign().
    // Encoded values hold no raw "&", so each piece is one whole pair.
    QStringList pairs = m_params.text.split(QLatin1Char('&'));
    // Runs from the end so that removing a pair does not shift those still to be visited.
    for (int i = pairs.size() - 1; i >= 0; --i) {
        const QString &pair = pairs.at(i);
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        // The session code is dropped from the log altogether. For a text key the size counts the
        // encoded characters: "content=%C3%A9" has 14, less 7 for the key and 1 for "=", and is
        // logged as "content=<6 bytes>", although the author typed one letter.
        if (key == QLatin1String("unique_code"))
            pairs.removeAt(i);
        else if (kTextKeys.contains(key))
            pairs[i] = key + QStringLiteral("=<%1 bytes>").arg(pair.size() - key.size() - 1);
    }
    return pairs.join(QLatin1Char('&'));
}

// ---- the one send path ------------------------------------------------------

void CInkfarnHttp::sendAsyn(Verb verb, int pathId, const T_Http_Custom &custom,
                            const Params &params)
{
    // assign() clears the text first, so no pair of the previous request can end up in this one.
    m_params.assign(params);
    sendBuiltAsyn(verb, pathId, custom);
}

void CInkfarnHttp::sendBuiltAsyn(Verb verb, int pathId, const T_Http_Custom &custom)
{
    // The tag is serialised here. It goes to the request gate and out as the userdata header,
    // where the receiver of the reply can read it back from the request.
    sendBuiltAsyn(verb, pathId, custom.getUserData());
}

void CInkfarnHttp::sendBuiltAsyn(Verb verb, int pathId, const QByteArray &userData)
{
    const QString url = CInkfarnUrl::getUrl(pathId);
    if (verb == Verb::Get)
        httpGet_asyn(url, m_params.text, userData);
    else
        httpPost_asyn(url, m_params.text, userData);
}

QNetworkReply::NetworkError CInkfarnHttp::sendSync(Verb verb, int pathId,
                                                   const T_Http_Custom &custom,
                                                   const Params &params, QByteArray &body)
{
    // m_params is shared with the asynchronous calls, and handlers may send some while the
    // blocking call waits. That does no harm to this request, because syncRequest has copied the
    // text into it before its event loop starts.
    m_params.assign(params);
    const QString url = CInkfarnUrl::getUrl(pathId);
    if (verb == Verb::Get)
        return httpGet(url, m_params.text, body, custom.getUserData());
    return httpPost(url, m_params.text, body, custom.getUserData());
}

template<typename Reply, typename Parser>
QNetworkReply::NetworkError CInkfarnHttp::sendAndParse(Verb verb, int pathId,
                                                       const T_Http_Custom &custom,
                                                       const Params &params, Reply *reply,
                                                       Parser parser)
{
    // Reply is deduced from the pointer passed in, so the parser has to accept that same type:
    // callers with a plain reply pass &reply.head together with a parser for the head.
    QByteArray body;
    const QNetworkReply::NetworkError result = sendSync(verb, pathId, custom, params, body);
    // On a failed transfer the parser does not run and the reply keeps what the caller had in it,
    // so callers must look at the returned error before using it.
    if (result == QNetworkReply::NoError)
        parser(body, reply);
    return result;
}

// ---- downloads --------------------------------------------------------------

bool CInkfarnHttp::isServiceAddress(const QUrl &url)
{
    // Scheme, host and port must agree; the path is not compared. A port left out counts as the
    // scheme's default, so an https address without a port matches a base that spells out 443. The
    // default taken from the one scheme fits both sides because the schemes are compared first.
    const QUrl base(CDeploySettings::apiBaseUrl());
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return base.isValid() && url.isValid() && scheme == base.scheme().toLower()
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
           && url.port(defaultPort) == base.port(defaultPort);
}

bool CInkfarnHttp::isDownloadAddress(const QString &url)
{
    // Relative paths have an empty scheme and are refused, as are file and resource addresses. The
    // scheme alone decides; the host plays no part.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool CInkfarnHttp::mayCarryHeader(const QByteArray &name, const QUrl &url) const
{
    // Keeps the author's identity to the service itself while downloads from other hosts go
    // through the same header map. The names must match the keys used in setToken and
    // setUniqueCode exactly, and a new header that identifies the author has to be added here.
    if (name == "token" || name == "uniquecode")
        return isServiceAddress(url);
    return true;
}

QByteArray CInkfarnHttp::getUrlData(const QString &url)
{
    if (url.isEmpty() || !isDownloadAddress(url))
        return QByteArray();
    QByteArray body;
    // Blocks until the answer or the time-out. The error is not passed on: a failed download
    // leaves the body empty, so callers see the same result as for an empty file. With no
    // parameters the address keeps its own query unchanged.
    httpGet(url, QString(), body, QByteArray());
    return body;
}

QString CInkfarnHttp::downloadImg(const QString &url, const QString &folder)
{
    if (url.isEmpty() || !isDownloadAddress(url))
        return QString();
    QByteArray bytes;
    httpGet(url, QString(), bytes, QByteArray());

    // Named from what arrived: the digest of the bytes and the picture format
    // read from them. Nothing from the address goes into the name, and a body
    // that is no picture is not stored.
    const QString extension = detectedPictureExtension(bytes);
    if (extension.isEmpty())
        return QString();
    // The folder is joined directly to the name, so it must end with a separator. Equal bytes
    // always give the same name, which means a picture fetched twice is stored once and the
    // existing file is returned without writing.
    const QString path = folder + CCommonHelper::byteArrayMd5(bytes) + extension;
    if (QFile::exists(path))
        return path;
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a write that
    // breaks off leaves no partial picture that the exists() test would later accept.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QString();
    return path;
}

QString CInkfarnHttp::downloadImage(const QString &url, const QString &folder)
{
    // The order of the tests matters: the folder is created only when both arguments are filled.
    // downloadImg then checks the address, so a refused one may still leave a new folder behind.
    if (url.isEmpty() || folder.isEmpty() || !CCommonHelper::makePath(folder))
        return QString();
    return downloadImg(url, folder);
}

// ---- books ------------------------------------------------------------------

void CInkfarnHttp::books_addBook_asyn(TC_Books_AddBook &request)
{
    // An import state above 0 adds two more pairs, the second even when it is 0: state 2 with no
    // chapters gives "import=1&import_state=2&import_chapters=0". With state 0 only "import=1"
    // goes out.
    const bool imported = request.import_state > 0;
    sendAsyn(Verb::Post, BooksAdd, request.custom,
             {uniqueCode(), Param::encoded("book_name", request.book_name),
              Param::number("local_id", request.custom.localBookId),
              Param::number("update_time", request.update_time), Param::number("import", 1),
              Param::only(imported, Param::number("import_state", request.import_state)),
              Param::only(imported, Param::keptNumber("import_chapters", request.import_chapters))});
}

QNetworkReply::NetworkError CInkfarnHttp::books_booksList(T_Http_Custom &custom,
                                                          TS_Books_List &reply)
{
    return sendAndParse(Verb::Get, BooksList, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpBookList);
}

void CInkfarnHttp::books_booksList_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, BooksList, custom, {uniqueCode()});
}

void CInkfarnHttp::books_bookinfo_asyn(TC_Books_Info &request)
{
    sendAsyn(Verb::Get, BooksInfo, request.custom,
             {uniqueCode(), Param::number("book_id", request.book_id)});
}

void CInkfarnHttp::books_deleteBook_asyn(TC_Books_Delete &request)
{
    sendBookStatus(request, 0);  // a status of 0 is never sent
}

void CInkfarnHttp::books_restoreBook_asyn(TC_Books_Delete &request)
{
    sendBookStatus(request, 1);
}

// Deleting and restoring differ only in the status pair. number() drops a 0, so book 12 goes out
// with "book_id=12" and no status when deleted, and with "status=1" as well when restored. Using
// keptNumber here would change what a deletion sends.
void CInkfarnHttp::sendBookStatus(const TC_Books_Delete &request, int status)
{
    sendAsyn(Verb::Post, BooksDelete, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("status", status), Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::books_recycleBook_asyn(TC_Books_Delete_Hard &request)
{
    // Takes the book id from the tag, not from a field of the request, so the tag must be filled
    // before the call.
    sendAsyn(Verb::Post, BooksRecycle, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::books_getCate_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, BooksCate, custom, {uniqueCode()});
}

// Empty texts and zeros produce no pair, so the body carries only the fields that hold a value. An
// edit with just a new name consists of the session code, the book id, book_name and the time.
void CInkfarnHttp::books_editBook_asyn(TC_Books_Edit &request)
{
    // The cover is encoded although it is an address: one with "&" or "="
    // must not add or change a parameter.
    sendAsyn(Verb::Post, BooksEdit, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::encoded("book_name", request.book_name), Param::encoded("intro", request.intro),
              Param::number("channel_type", request.channel_type),
              Param::number("cate_id", request.cate_id), Param::encoded("cover", request.cover),
              Param::number("update_time", request.update_time)});
}

// ---- chapters ---------------------------------------------------------------

void CInkfarnHttp::chapter_createChapter_asyn(TC_Chapter_Create &request)
{
    // Sends the local chapter id along with the service's ids of book and volume, as the chapter
    // has no service id yet. An id that is still 0 is left out.
    sendAsyn(Verb::Post, ChapterCreate, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("volume_id", request.custom.volumeId),
              Param::number("local_id", request.custom.localChapterId),
              Param::encoded("chapter_name", request.chapter_name),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_batchCreateChapter_asyn(TC_Chapter_BatchCreate &request)
{
    // The whole batch travels in one encoded parameter whose text the caller has prepared; an
    // empty list drops the pair.
    sendAsyn(Verb::Post, ChapterBatchCreate, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::encoded("list", request.list), Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_recycle_asyn(TC_Chapter_Recycle &request)
{
    // A status of 0 is left out, just as sendBookStatus does for books, so only a nonzero state
    // appears in the body.
    sendAsyn(Verb::Post, ChapterRecycle, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("volume_id", request.custom.volumeId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::number("status", request.status),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_delChapter_asyn(TC_Chapter_Del &request)
{
    sendAsyn(Verb::Post, ChapterDelete, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_getChapterInfo_asyn(TC_Chapter_Info &request)
{
    sendAsyn(Verb::Get, ChapterInfo, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId)});
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_chapterMenu(TC_Chapter_Menu &request,
                                                              TS_Chapter_Menu &reply)
{
    // The blocking and the asynchronous menu use different path ids, 37 and 38, but share
    // chapterMenuParams, so a change to the parameters reaches both.
    return sendAndParse(Verb::Get, ChapterMenuSync, request.custom, chapterMenuParams(request),
                        &reply, &CInkfarnUrl::setHttpChapterMenu);
}

void CInkfarnHttp::chapter_chapterMenu_asyn(TC_Chapter_Menu &request)
{
    sendAsyn(Verb::Get, ChapterMenuAsyn, request.custom, chapterMenuParams(request));
}

CInkfarnHttp::Params CInkfarnHttp::chapterMenuParams(const TC_Chapter_Menu &request) const
{
    // Reads book_id from the request itself, whereas the chapter edits read it from the tag; a
    // caller has to fill the right one.
    return {uniqueCode(), Param::number("book_id", request.book_id),
            Param::encoded("order", request.order)};
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_chapter(TC_Chapter_Chapter &request,
                                                          TS_Chapter_Chapter &reply)
{
    return sendAndParse(Verb::Get, ChapterChapter, request.custom,
                        chapterParams(request.book_id, request.chapter_id), &reply,
                        &CInkfarnUrl::setHttpChapterChapter);
}

void CInkfarnHttp::chapter_chapter_asyn(TC_Chapter_Chapter &request)
{
    sendAsyn(Verb::Get, ChapterChapter, request.custom,
             chapterParams(request.book_id, request.chapter_id));
}

CInkfarnHttp::Params CInkfarnHttp::chapterParams(int bookId, int chapterId) const
{
    // Shared by the chapter and the time machine requests, blocking and asynchronous alike; only
    // the path id tells them apart.
    return {uniqueCode(), Param::number("book_id", bookId), Param::number("chapter_id", chapterId)};
}

void CInkfarnHttp::chapter_getChapters_asyn(TC_Chapter_GetChapters &request)
{
    // Each filter is optional: an order_num or limit of 0 and an empty c_ids are left out of the
    // query.
    sendAsyn(Verb::Get, ChapterGetChapters, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("order_num", request.order_num), Param::number("limit", request.limit),
              Param::encoded("c_ids", request.c_ids)});
}

void CInkfarnHttp::chapter_newEditChapter_asyn(TC_Chapter_Edit &request)
{
    // Only what changed is sent. Content is kept even when empty, since a chapter cleared by the
    // author would otherwise look like one without a change. A negative base_version means none is
    // known, while 0 is a real value: content "" with base_version 0 gives
    // "content=&base_version=0", and with -1 just "content=". The save tokens belong to the
    // content and stay out of a pure rename.
    const bool content = request.contentChanged;
    sendAsyn(Verb::Post, ChapterEdit, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::number("update_time", request.update_time),
              Param::only(request.nameChanged, Param::encoded("chapter_name", request.chapter_name)),
              Param::only(content, Param::keptEncoded("content", request.content)),
              Param::only(content && request.base_version >= 0,
                          Param::keptNumber("base_version", request.base_version)),
              Param::only(content, Param::encoded("save_tokens", request.save_tokens))});
}

void CInkfarnHttp::chapter_edit_content_asyn(TC_Chapter_Edit_Content &request)
{
    qDebug() << "CInkfarnHttp::chapter_edit_content_asyn";
    // Uses the same path as chapter_newEditChapter_asyn, but the content is sent unconditionally,
    // so a caller uses it only when the text is to be replaced. The base_version rule is the same:
    // negative is left out, 0 is sent.
    sendAsyn(Verb::Post, ChapterEdit, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::keptEncoded("content", request.content),
              Param::number("update_time", request.update_time),
              Param::only(request.base_version >= 0,
                          Param::keptNumber("base_version", request.base_version)),
              Param::encoded("save_tokens", request.save_tokens)});
}

void CInkfarnHttp::chapter_edit_name_asyn(TC_Chapter_Edit_Name &request)
{
    // Sends no content pair, so this edit concerns the name alone. The name goes out even when it
    // is empty.
    sendAsyn(Verb::Post, ChapterEdit, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::keptEncoded("chapter_name", request.chapter_name),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_move_asyn(TC_Chapter_Move &request)
{
    // The keys come out in alphabetical order, whatever the order here. Moving chapter 5 to 9 in
    // volume 3 with direction 1 gives
    // [{"direction":1,"from_chapter_id":5,"to_chapter_id":9,"to_volume_id":3}] before encoding. A
    // 0 stays in the JSON, unlike in a number() pair.
    const QJsonObject move{{QStringLiteral("from_chapter_id"), request.fromChapterId},
                           {QStringLiteral("to_chapter_id"), request.toChapterId},
                           {QStringLiteral("to_volume_id"), request.toVolumeId},
                           {QStringLiteral("direction"), request.direction}};
    qDebug() << "chapter move: from" << request.fromChapterId << "to" << request.toChapterId
             << "volume" << request.toVolumeId << "direction" << request.direction;
    sendAsyn(Verb::Post, ChapterMove, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::encoded("move_order", compactJsonArrayOf(move)),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::chapter_contentBlade_asyn(TC_Chapter_ContentBlade &request)
{
    // create_time fills both time parameters, so the two are always equal. Content and name are
    // sent even when empty.
    sendAsyn(Verb::Post, ChapterBlade, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("chapter_id", request.custom.chapterId),
              Param::keptEncoded("content", request.content),
              Param::keptEncoded("chapter_name", request.chapter_name),
              Param::number("create_time", request.create_time),
              Param::number("update_time", request.create_time)});
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_timeMachine(TC_Chapter_TimeMachine &request,
                                                              TS_Chapter_TimeMachine &reply)
{
    return sendAndParse(Verb::Get, ChapterTimeMachine, request.custom,
                        chapterParams(request.book_id, request.chapter_id), &reply,
                        &CInkfarnUrl::setHttpChapterTimeMachine);
}

void CInkfarnHttp::chapter_timeMachine_asyn(TC_Chapter_TimeMachine &request)
{
    sendAsyn(Verb::Get, ChapterTimeMachine, request.custom,
             chapterParams(request.book_id, request.chapter_id));
}

void CInkfarnHttp::chapter_appMoveChapter_asyn(TC_Chapter_AppMove &request)
{
    // The caller supplies move_order as finished text; unlike chapter_move_asyn, nothing is
    // assembled here and the book id comes from the request.
    sendAsyn(Verb::Post, ChapterAppMove, request.custom,
             {uniqueCode(), Param::number("book_id", request.book_id),
              Param::number("update_time", request.update_time),
              Param::encoded("move_order", request.move_order)});
}

// ---- volumes and outline ----------------------------------------------------

void CInkfarnHttp::volume_volumeList_asyn(TC_Volume_List &request)
{
    sendAsyn(Verb::Get, VolumeList, request.custom,
             {uniqueCode(), Param::number("book_id", request.book_id),
              Param::encoded("order", request.order)});
}

void CInkfarnHttp::volume_addVolume_asyn(TC_Volume_Add &request)
{
    // A create sent again (its answer was lost) is recognised by its local id.
    sendAsyn(Verb::Post, VolumeAdd, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::encoded("volume_name", request.volume_name),
              Param::number("update_time", request.update_time),
              Param::number("local_id", request.custom.localVolumeId)});
}

void CInkfarnHttp::volume_editVolume_asyn(TC_Volume_Edit &request)
{
    // On this path the parameter "id" means the volume's service id, which is taken from the tag.
    sendAsyn(Verb::Post, VolumeEdit, request.custom,
             {uniqueCode(), Param::number("book_id", request.custom.bookId),
              Param::number("id", request.custom.volumeId),
              Param::encoded("volume_name", request.volume_name),
              Param::number("update_time", request.update_time)});
}

void CInkfarnHttp::volume_del_restore_asyn(TC_Volume_Delete &request)
{
    // Built with assign() and sent with sendBuiltAsyn, because paramsForLog needs the finished
    // text in between. Calling sendAsyn instead would build the list a second time. The type is
    // kept at 0, as 0 is one of the states a volume can be set to. No book id is sent.
    m_params.assign({uniqueCode(), Param::number("id", request.custom.volumeId),
                     Param::keptNumber("type", request.type),
                     Param::number("update_time", request.update_time)});
    qDebug() << "volume_del_restore_asyn ==" << paramsForLog();
    sendBuiltAsyn(Verb::Post, VolumeDelete, request.custom);
}

void CInkfarnHttp::volume_move_asyn(TC_Volume_Move &request)
{
    // Only the service ids go out; the local ids of the request stay behind. Volume 4 moved to 6
    // becomes [{"from_volume_id":4,"to_volume_id":6}] before encoding.
    const QJsonObject move{{QStringLiteral("from_volume_id"), request.fromVolumeId},
                           {QStringLiteral("to_volume_id"), request.toVolumeId}};
    m_params.assign({uniqueCode(), Param::number("book_id", request.custom.bookId),
                     Param::encoded("move_order", compactJsonArrayOf(move)),
                     Param::number("update_time", request.update_time)});
    qDebug() << "volume_move_asyn ==" << paramsForLog();
    sendBuiltAsyn(Verb::Post, VolumeMove, request.custom);
}

void CInkfarnHttp::outlineCreate_asyn(TC_BookOutline_Create &request)
{
    // The outline id is not sent for a new entry, so local_id is what links the entry to the
    // author's copy. Title and text reach the log by size only, through paramsForLog.
    m_params.assign({uniqueCode(), Param::number("local_id", request.local_id),
                     Param::number("update_time", request.update_time),
                     Param::number("book_id", request.book_id), Param::number("type", request.type),
                     Param::encoded("title", request.title), Param::encoded("content", request.content)});
    qDebug() << "outlineCreate_asyn == " << paramsForLog();
    sendBuiltAsyn(Verb::Post, OutlineCreate, request.custom);
}

void CInkfarnHttp::outlineUpdate_asyn(TC_BookOutline_Update &request)
{
    // The entry's type is named outline_type here but "type" when it is created, so the two
    // parameter lists cannot be merged as they stand.
    m_params.assign({uniqueCode(), Param::number("local_id", request.local_id),
                     Param::number("outline_type", request.outline_type),
                     Param::number("update_time", request.update_time),
                     Param::number("book_id", request.book_id),
                     Param::number("outline_id", request.outline_id),
                     Param::encoded("title", request.title), Param::encoded("content", request.content)});
    qDebug() << "outlineUpdate_asyn ==" << paramsForLog();
    sendBuiltAsyn(Verb::Post, OutlineUpdate, request.custom);
}

void CInkfarnHttp::outlineDelete_asyn(TC_BookOutline_Delete &request)
{
    sendAsyn(Verb::Post, OutlineDelete, request.custom,
             {uniqueCode(), Param::number("update_time", request.update_time),
              Param::number("book_id", request.book_id), Param::number("local_id", request.local_id),
              Param::number("outline_id", request.outline_id)});
}

void CInkfarnHttp::outlineDetail_asyn(TC_BookOutline_Detail &request)
{
    // Sends both ids of the entry; one that is still 0 is simply missing from the query.
    sendAsyn(Verb::Get, OutlineDetail, request.custom,
             {uniqueCode(), Param::number("local_id", request.local_id),
              Param::number("book_id", request.book_id),
              Param::number("outline_id", request.outline_id)});
}

void CInkfarnHttp::outlineList_asyn(TC_BookOutline_List &request)
{
    sendAsyn(Verb::Get, OutlineList, request.custom,
             {uniqueCode(), Param::number("book_id", request.book_id)});
}

void CInkfarnHttp::outlineMove_asyn(TC_BookOutline_Move &request)
{
    // Both ids are the service's, so the two entries must already exist there. The JSON keeps an
    // id of 0 where a number() pair would drop it.
    const QJsonObject move{{QStringLiteral("from_outline_id"), request.from_outline_id},
                           {QStringLiteral("to_outline_id"), request.to_outline_id}};
    m_params.assign({uniqueCode(), Param::number("book_id", request.book_id),
                     Param::number("update_time", request.update_time),
                     Param::encoded("move_order", compactJsonArrayOf(move))});
    qDebug() << "outlineMove_asyn: from" << request.from_outline_id << "to"
             << request.to_outline_id << paramsForLog();
    sendBuiltAsyn(Verb::Post, OutlineMove, request.custom);
}

// ---- account ----------------------------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::author_register(TC_Author_Register &request,
                                                          TS_Author_Register &reply)
{
    return sendAndParse(Verb::Post, AuthorRegister, request.custom,
                        {uniqueCode(), Param::encoded("phone", request.phone),
                         Param::encoded("code", request.code),
                         Param::encoded("password", request.password),
                         Param::asItStands("source", kWebWindows)},
                        &reply, &CInkfarnUrl::setHttpAuthorRegister);
}

QNetworkReply::NetworkError CInkfarnHttp::author_sendCode(TC_Author_SendCode &request,
                                                          TS_Author_SendCode &reply)
{
    // Passes the head alone, because the parser for this answer fills a T_Http_S; anything else in
    // the reply stays as the caller left it.
    return sendAndParse(Verb::Post, AuthorSendCode, request.custom,
                        {uniqueCode(), Param::encoded("phone", request.phone)}, &reply.head,
                        &CInkfarnUrl::setHttpAuthorSendCode);
}

QNetworkReply::NetworkError CInkfarnHttp::author_login(TC_Author_Login &request,
                                                       TS_Author_Login &reply)
{
    return sendAndParse(Verb::Post, AuthorLogin, request.custom,
                        {uniqueCode(), Param::encoded("phone", request.phone),
                         Param::encoded("password", request.password)},
                        &reply, &CInkfarnUrl::setHttpAuthorLogin);
}

// The author's identity travels in the headers only.
QNetworkReply::NetworkError CInkfarnHttp::author_info(TC_Author_Info &request,
                                                      TS_Author_Info &reply)
{
    // With an empty list no "?" is added to the address. The token and unique code headers must
    // therefore be set before this call.
    return sendAndParse(Verb::Get, AuthorInfo, request.custom, {}, &reply,
                        &CInkfarnUrl::setHttpAuthorInfo);
}

void CInkfarnHttp::author_info_asyn(TC_Author_Info &request)
{
    sendAsyn(Verb::Get, AuthorInfo, request.custom, {});
}

QNetworkReply::NetworkError CInkfarnHttp::author_updateAuthor(TC_Author_Update &request,
                                                              TS_Author_Update &reply)
{
    // Fields left empty are not sent, so a caller can fill just those it wants to change; phone
    // and code go out only when given.
    return sendAndParse(Verb::Post, AuthorUpdate, request.custom,
                        {uniqueCode(), Param::encoded("author_name", request.author_name),
                         Param::encoded("sex", request.sex), Param::encoded("sign", request.sign),
                         Param::encoded("birthday", request.birthday),
                         Param::encoded("phone", request.phone), Param::encoded("code", request.code),
                         Param::number("update_time", request.update_time)},
                        &reply, &CInkfarnUrl::setHttpAuthorUpdate);
}

// In "data:image/png;base64,ab%2B" the colon, slash, semicolon and comma are escaped while "%2B"
// stays, which gives "data%3Aimage%2Fpng%3Bbase64%2Cab%2B". Using encoded() would turn "%2B" into
// "%252B".
QNetworkReply::NetworkError CInkfarnHttp::author_uploadimg(TC_Author_UploadImg &request,
                                                           T_Author_uoloadImg &reply)
{
    // The data URI arrives with its Base64 already escaped; escaping what is
    // left keeps that text as it is while no raw separator gets through.
    return sendAndParse(Verb::Post, AuthorUploadImg, request.custom,
                        {uniqueCode(), Param::escaped("img", request.img),
                         Param::number("update_time", request.update_time)},
                        &reply, &CInkfarnUrl::setHttpAuthorUploadImg);
}

QNetworkReply::NetworkError CInkfarnHttp::author_editPass(TC_Author_EditPwd &request,
                                                          TS_Author_EditPwd &reply)
{
    // Identified by phone and code, whereas author_setNewPwd proves itself with the old password.
    // Both read only the head of the answer.
    return sendAndParse(Verb::Post, AuthorEditPass, request.custom,
                        {uniqueCode(), Param::encoded("phone", request.phone),
                         Param::encoded("code", request.code),
                         Param::encoded("password", request.password)},
                        &reply.head, &CInkfarnUrl::setHttpBase);
}

QNetworkReply::NetworkError CInkfarnHttp::author_setNewPwd(TC_Author_SetNewPwd &request,
                                                           TS_Author_EditPwd &reply)
{
    return sendAndParse(Verb::Post, AuthorSetNewPwd, request.custom,
                        {uniqueCode(), Param::encoded("old_pwd", request.old_pwd),
                         Param::encoded("new_pwd", request.new_pwd)},
                        &reply.head, &CInkfarnUrl::setHttpBase);
}

QNetworkReply::NetworkError CInkfarnHttp::author_delData(T_Http_Custom &custom,
                                                         T_Http_S &reply)
{
    // Shares the parser with author_sendCode, as both expect an answer that fits a bare T_Http_S.
    return sendAndParse(Verb::Post, AuthorDelData, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpAuthorSendCode);
}

QNetworkReply::NetworkError CInkfarnHttp::author_wxCodeLogin(TC_Author_WxCodeLogin &request,
                                                             TS_Author_WxCodeLogin &reply)
{
    // The bind pair is either "bind=1" or missing; a false flag is never written as 0.
    return sendAndParse(Verb::Post, AuthorWxCodeLogin, request.custom,
                        {uniqueCode(), Param::encoded("nonce_str", request.nonce_str),
                         Param::only(request.bind, Param::encoded("bind", QStringLiteral("1")))},
                        &reply, &CInkfarnUrl::setHttpAuthorWxCodeLogin);
}

void CInkfarnHttp::author_pollingWx_asyn(TC_Author_PollingWx &request)
{
    // One call asks once. The nonce_str must be the one given to author_wxCodeLogin for the two to
    // concern the same login.
    sendAsyn(Verb::Get, AuthorPollingWx, request.custom,
             {uniqueCode(), Param::encoded("nonce_str", request.nonce_str)});
}

QNetworkReply::NetworkError CInkfarnHttp::author_wxBindPhone(TC_Author_WxBindPhone &request,
                                                             TS_Author_Login &reply)
{
    // Fills a TS_Author_Login through the login parser, so the caller can go on exactly as after
    // author_login.
    return sendAndParse(Verb::Post, AuthorWxBindPhone, request.custom,
                        {uniqueCode(), Param::encoded("phone", request.phone),
                         Param::encoded("code", request.code), Param::asItStands("source", kWebWindows)},
                        &reply, &CInkfarnUrl::setHttpAuthorLogin);
}

// ---- statistics, banner, points, page usage ---------------------------------

QNetworkReply::NetworkError CInkfarnHttp::authorCount_saveData(TC_AuthorCount_Save &request,
                                                               TS_AuthorCount_Save &reply)
{
    // Sends four counters and drops those at 0. The asynchronous form below sends more fields and
    // keeps zeros, so the two bodies are not interchangeable.
    return sendAndParse(Verb::Post, CountSave, request.custom,
                        {uniqueCode(), Param::number("pc_word", request.pc_word),
                         Param::number("all_word", request.all_word),
                         Param::number("write_time", request.write_time),
                         Param::number("speed", request.speed)},
                        &reply.head, &CInkfarnUrl::setHttpBase);
}

void CInkfarnHttp::authorCount_saveData_asyn(TC_AuthorCount_Save &request)
{
    // The four counters are sent even at 0, so a day without writing is still reported as such.
    // Channel, update_time and netIncrease are left out at 0; a negative netIncrease is sent, for
    // example "netIncrease=-120".
    sendAsyn(Verb::Post, CountSave, request.custom,
             {uniqueCode(), Param::keptNumber("pc_word", request.pc_word),
              Param::keptNumber("all_word", request.all_word),
              Param::keptNumber("write_time", request.write_time),
              Param::keptNumber("speed", request.speed), Param::number("channel", request.channel),
              Param::number("update_time", request.update_time), Param::encoded("date", request.date),
              Param::number("netIncrease", request.netIncrease)});
}

void CInkfarnHttp::authorCount_memoCount_asyn(TC_AuthorCount_Save &request)
{
    // Uses the same request type as the writing statistics but reads only the date and the two
    // word counts, each left out at 0.
    sendAsyn(Verb::Post, CountMemo, request.custom,
             {uniqueCode(), Param::encoded("date", request.date),
              Param::number("outline_word_num", request.outline_word_num),
              Param::number("memo_word_num", request.memo_word_num)});
}

QNetworkReply::NetworkError
CInkfarnHttp::authorCount_userData(TC_AuthorCount_UserData &request,
                                   TS_AuthorCount_UserData &reply)
{
    // Written out instead of using sendAndParse so that the body can be logged before it is
    // parsed. Channel 0 is a value of its own and is sent.
    QByteArray body;
    const QNetworkReply::NetworkError result =
        sendSync(Verb::Get, CountUserData, request.custom,
                 {uniqueCode(), Param::keptNumber("channel", request.channel)}, body);
    if (result == QNetworkReply::NoError) {
        qDebug() << "authorCount_userData == " << body;
        CInkfarnUrl::setHttpAuthorCountUserData(body, &reply);
    }
    return result;
}

void CInkfarnHttp::authorCount_userData_asyn(TC_AuthorCount_UserData &request)
{
    sendAsyn(Verb::Get, CountUserData, request.custom,
             {uniqueCode(), Param::keptNumber("channel", request.channel)});
}

QNetworkReply::NetworkError CInkfarnHttp::author_bannerList(TC_Author_BannerList &request,
                                                            TS_Author_BannerList &reply)
{
    // Follows the same steps as authorCount_userData: on an error the reply stays untouched and
    // nothing is logged.
    QByteArray body;
    const QNetworkReply::NetworkError result =
        sendSync(Verb::Get, AuthorBanner, request.custom, {uniqueCode()}, body);
    if (result == QNetworkReply::NoError) {
        qDebug() << body;
        CInkfarnUrl::setHttpAuthorBannerList(body, &reply);
    }
    return result;
}

void CInkfarnHttp::forum_htmlRed_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ForumHtmlRed, custom, {uniqueCode()});
}

void CInkfarnHttp::im_score_asyn(TC_Im_Score &request)
{
    // A score of 0 is dropped, leaving only the session code in the body.
    sendAsyn(Verb::Post, ImScore, request.custom,
             {uniqueCode(), Param::number("score", request.score)});
}

// Page usage goes without session code and without a job tag.
void CInkfarnHttp::authorCount_pvUv_asyn(int type, int page_id)
{
    // The empty tag means that no userdata header is set and the request gate is asked with empty
    // data, so the answer cannot be matched to a job. A type or page id of 0 is left out.
    m_params.assign({Param::number("type", type), Param::number("page_id", page_id)});
    sendBuiltAsyn(Verb::Post, CountPvUv, QByteArray());
}

// ---- instant messaging and competition --------------------------------------

void CInkfarnHttp::im_allLevels_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImAllLevels, custom, {uniqueCode()});
}

void CInkfarnHttp::im_getSign_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImGetSign, custom, {uniqueCode()});
}

void CInkfarnHttp::im_imUser_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImUser, custom, {uniqueCode()});
}

void CInkfarnHttp::im_matchRoom_asyn(TC_Im_Room &request)
{
    sendAsyn(Verb::Post, ImMatchRoom, request.custom, roomParams(request));
}

void CInkfarnHttp::im_updateWordNum_asyn(TC_Im_UpdateWordNum &request)
{
    // A word count of 0 is left out of the body.
    sendAsyn(Verb::Post, ImUpdateWordNum, request.custom,
             {uniqueCode(), Param::number("word_num", request.word_num)});
}

void CInkfarnHttp::im_cancelMember_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImCancelMember, custom, {uniqueCode()});
}

void CInkfarnHttp::im_friendRoom_asyn(TC_Im_Room &request)
{
    sendAsyn(Verb::Post, ImFriendRoom, request.custom, roomParams(request));
}

CInkfarnHttp::Params CInkfarnHttp::roomParams(const TC_Im_Room &request) const
{
    // Serves both matching and friend rooms, which differ only in their path. The picture address
    // is encoded, so an "&" in it cannot start another parameter.
    return {uniqueCode(), Param::encoded("nicker", request.nicker), Param::encoded("img", request.img)};
}

QNetworkReply::NetworkError CInkfarnHttp::im_isInRoom(T_Http_Custom &custom,
                                                      TS_Im_IsInRoom &reply)
{
    // Has an asynchronous twin on the same path; this one blocks and fills the reply before it
    // returns.
    return sendAndParse(Verb::Get, ImIsInRoom, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpImIsInRoom);
}

void CInkfarnHttp::im_isInRoom_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImIsInRoom, custom, {uniqueCode()});
}

void CInkfarnHttp::im_joinGame_asyn(TC_Im_JoinGame &request)
{
    sendAsyn(Verb::Post, ImJoinGame, request.custom,
             {uniqueCode(), Param::encoded("img", request.img), Param::encoded("nicker", request.nicker),
              Param::encoded("room_id", request.room_id)});
}

void CInkfarnHttp::im_leaveRoom_asyn(TC_Im_LeaveRoom &request)
{
    sendAsyn(Verb::Post, ImLeaveRoom, request.custom,
             {uniqueCode(), Param::encoded("room_id", request.room_id)});
}

QNetworkReply::NetworkError CInkfarnHttp::im_leaveRoom(TC_Im_LeaveRoom &request, QByteArray &body,
                                                      int timeoutMs)
{
    // Must be set directly before the send, because syncRequest uses it for the next blocking call
    // and then resets it to 0. A timeoutMs of 0 or less falls back to the setting. The body is
    // handed over unparsed and stays as it was on failure.
    m_nextSyncTimeoutMs = timeoutMs;
    return sendSync(Verb::Post, ImLeaveRoom, request.custom,
                    {uniqueCode(), Param::encoded("room_id", request.room_id)}, body);
}

void CInkfarnHttp::im_startGame_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, ImStartGame, custom, {uniqueCode()});
}

// ---- notes: the session code followed by the author's id ---------------------

void CInkfarnHttp::memoAdd_asyn(TC_Memo_Add &request)
{
    // The local note id comes from the tag, as a new note has no service id yet. The text is
    // logged by its size only.
    m_params.assign({uniqueCodeWithUid(), Param::encoded("content", request.content),
                     Param::encoded("color", request.color),
                     Param::number("update_time", request.update_time),
                     Param::number("local_id", request.custom.localMemoId)});
    qDebug() << "memoAdd_asyn ==" << paramsForLog();
    sendBuiltAsyn(Verb::Post, MemoAdd, request.custom);
}

void CInkfarnHttp::memoDel_asyn(TC_Memo_Del &request)
{
    sendAsyn(Verb::Post, MemoDel, request.custom,
             {uniqueCodeWithUid(), Param::number("update_time", request.update_time),
              Param::number("memo_id", request.custom.memoId)});
}

// What an edit sends follows the tag's job type: the colour, the text, the
// place the note is pinned to, or all of them that changed.
void CInkfarnHttp::memoEdit_asyn(TC_Memo_Edit &request)
{
    // A colour, content or hold edit sends just its own group, while a full edit may send all
    // three. Any other job type leaves only memo_id and update_time beside the session code.
    const int type = request.custom.jobType;
    const bool full = type == kMemoEditFull;
    const bool color = type == kMemoEditColor || full;
    // A full edit sends non-empty text even if it is not marked as changed, but empty text only
    // when marked: "" with contentChanged gives "content=", without it no pair. A content edit
    // always sends the text, so a note can be cleared.
    const bool content = type == kMemoEditContent
                         || (full && (!request.content.isEmpty() || request.contentChanged));
    // The three place values go together and are kept when empty, so unpinning a note sends
    // "book_id=0&chapter_id=0&location=" instead of nothing.
    const bool hold = type == kMemoEditHold || (full && request.holdChanged);
    m_params.assign({uniqueCodeWithUid(), Param::number("memo_id", request.custom.memoId),
                     Param::only(color, Param::encoded("color", request.color)),
                     Param::only(content, Param::keptEncoded("content", request.content)),
                     Param::only(hold, Param::keptNumber("book_id", request.book_id)),
                     Param::only(hold, Param::keptNumber("chapter_id", request.chapter_id)),
                     Param::only(hold, Param::keptEncoded("location", request.location)),
                     Param::number("update_time", request.update_time)});
    if (full)
        qDebug() << "memoEdit_asyn ==" << paramsForLog();
    sendBuiltAsyn(Verb::Post, MemoEdit, request.custom);
}

void CInkfarnHttp::memoDetail_asyn(TC_Memo_Detail &request)
{
    sendAsyn(Verb::Get, MemoDetail, request.custom,
             {uniqueCodeWithUid(), Param::number("memo_id", request.custom.memoId)});
}

void CInkfarnHttp::memoList_asyn(T_Http_Custom &custom)
{
    // Like the other note requests it uses the code with the author's id appended; uniqueCode()
    // would send a different value.
    sendAsyn(Verb::Get, MemoList, custom, {uniqueCodeWithUid()});
}

// ---- dictionaries -----------------------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::sensitive_editSensitive(TC_Sensitive_Edit &request,
                                                                  TS_Sensitive_Edit &reply)
{
    return sendAndParse(Verb::Post, SensitiveEdit, request.custom, sensitiveEditParams(request),
                        &reply.head, &CInkfarnUrl::setHttpBase);
}

void CInkfarnHttp::sensitive_editSensitive_asyn(TC_Sensitive_Edit &request)
{
    sendAsyn(Verb::Post, SensitiveEdit, request.custom, sensitiveEditParams(request));
}

CInkfarnHttp::Params CInkfarnHttp::sensitiveEditParams(const TC_Sensitive_Edit &request) const
{
    // The words are sent even when empty, so an emptied list goes out as "words=" and differs from
    // a request without one.
    return {uniqueCode(), Param::keptEncoded("words", request.words),
            Param::number("update_time", request.update_time)};
}

QNetworkReply::NetworkError CInkfarnHttp::sensitive_getSensitive(T_Http_Custom &custom,
                                                                 TS_Sensitive_Get &reply)
{
    // Blocking, this path is called with POST and no type; sensitive_getSensitive_asyn calls the
    // same path with GET and a sensitive_type.
    return sendAndParse(Verb::Post, SensitiveGet, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpSensitiveGet);
}

void CInkfarnHttp::sensitive_getSensitive_asyn(TC_Sensitive_Get &request)
{
    sendAsyn(Verb::Get, SensitiveGet, request.custom,
             {uniqueCode(), Param::number("sensitive_type", request.sensitive_type)});
}

QNetworkReply::NetworkError CInkfarnHttp::sensitive_nameData(T_Http_Custom &custom,
                                                             TS_Sensitive_NameData &reply)
{
    return sendAndParse(Verb::Get, SensitiveNameData, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpSensitiveNameData);
}

void CInkfarnHttp::sensitive_nameData_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Get, SensitiveNameData, custom, {uniqueCode()});
}

// ---- synchronisation and update ---------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::syn_synData(T_Http_Custom &custom,
                                                      TS_SynchronizaTion_SynData &reply)
{
    // Fetches the version numbers that the reply's fields hold, so that a caller can compare them
    // with its own before loading a dictionary or the level table.
    return sendAndParse(Verb::Get, SynData, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpSynData);
}

QNetworkReply::NetworkError
CInkfarnHttp::syn_synBookData(T_Http_Custom &custom, TS_SynchronizaTion_SynBookData &reply)
{
    // A POST although it carries no more than the session code; the same path serves the
    // asynchronous calls for books and notes.
    return sendAndParse(Verb::Post, SynBookData, custom, {uniqueCode()}, &reply,
                        &CInkfarnUrl::setHttpSynBookData);
}

void CInkfarnHttp::syn_synBookData_asyn(T_Http_Custom &custom)
{
    sendAsyn(Verb::Post, SynBookData, custom, {uniqueCode()});
}

void CInkfarnHttp::syn_synBookData_memo_asyn(T_Http_Custom &custom)
{
    // The same path as for the books; the type pair and the code with the author's id mark it as
    // the notes' request. "synMemo" needs no encoding.
    sendAsyn(Verb::Post, SynBookData, custom,
             {uniqueCodeWithUid(), Param::keptAsItStands("type", QStringLiteral("synMemo"))});
}

void CInkfarnHttp::syn_synAuthor_asyn(TC_SynchronizaTion_SynAuthor &request)
{
    // task_id names the change being confirmed. A value of 0 is left out, so the request then
    // confirms no particular change.
    sendAsyn(Verb::Post, SynAuthor, request.custom,
             {uniqueCode(), Param::number("task_id", request.task_id),
              Param::number("syn_type", request.syn_type)});
}

// The notes' confirmation carries its session code last.
void CInkfarnHttp::syn_synAuthor_memo_asyn(TC_SynchronizaTion_SynAuthor &request)
{
    // The list order is the sending order, so moving the code to the front, as in the other
    // requests, would change the text that goes out.
    sendAsyn(Verb::Post, SynAuthor, request.custom,
             {Param::number("task_id", request.task_id),
              Param::number("syn_type", request.syn_type), uniqueCodeWithUid()});
}

void CInkfarnHttp::updateOnline_asyn(TC_UpdateOnline &request)
{
    // Logs the three fields one by one instead of the whole parameter text, which keeps the
    // session code out of the log.
    qDebug() << "updateOnline_asyn: phone_type" << request.phone_type << "channel"
             << request.channel << "version_code" << request.version_code;
    sendAsyn(Verb::Get, AppVersion, request.custom,
             {uniqueCode(), Param::encoded("phone_type", request.phone_type),
              Param::encoded("channel", request.channel),
              Param::number("version_code", request.version_code)});
}
