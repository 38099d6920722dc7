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

// Path ids of the service's API (see CInkfarnUrl::getUrlPath).
enum PathId {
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
    MemoAdd = 63, MemoDel = 64, MemoEdit = 65, MemoDetail = 66,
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

const QString kWebWindows = QStringLiteral("web_windows");

QString compactJsonArrayOf(const QJsonObject &object)
{
    // QJsonObject keeps its members in ascending key order.
    return QString::fromUtf8(QJsonDocument(QJsonArray{object}).toJson(QJsonDocument::Compact));
}

// The extension of a downloaded picture's file name from the picture format
// its bytes are in; empty when they are no picture.
QString detectedPictureExtension(const QByteArray &bytes)
{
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
    if (bytes.startsWith("RIFF"))
        return QStringLiteral(".webp");
    return QStringLiteral(".ico");
}

} // namespace

// ---- set-up -----------------------------------------------------------------

CInkfarnHttp *CInkfarnHttp::getInstance()
{
    static CInkfarnHttp *instance = nullptr;
    if (!instance)
        instance = new CInkfarnHttp;
    return instance;
}

CInkfarnHttp::CInkfarnHttp()
{
    m_rawHeaders.insert(QByteArrayLiteral("source"), QByteArrayLiteral("windows"));
}

void CInkfarnHttp::setToken(const QString &token)
{
    m_rawHeaders.insert(QByteArrayLiteral("token"), token.toLatin1());
}

void CInkfarnHttp::setUniqueCode(const QString &uniqueCode)
{
    m_rawHeaders.insert(QByteArrayLiteral("uniquecode"), uniqueCode.toLatin1());
}

void CInkfarnHttp::setSessionCode(int uid, const QString &uniqueCode)
{
    m_sessionUid = uid;
    m_sessionCode = uniqueCode;
}

QString CInkfarnHttp::sessionCode()
{
    return m_sessionCode;
}

QString CInkfarnHttp::sessionCodeWithUid()
{
    return m_sessionCode + QString::number(m_sessionUid);
}

void CInkfarnHttp::beginParams()
{
    m_params.text.clear();
    m_params.appendQueryItem(QStringLiteral("unique_code"), sessionCode());
}

void CInkfarnHttp::beginParamsWithUid()
{
    m_params.text.clear();
    m_params.appendQueryItem(QStringLiteral("unique_code"), sessionCodeWithUid());
}

QString CInkfarnHttp::paramsForLog() const
{
    // The author's texts (notes, outline entries, chapters) are logged by
    // their size only.
    static const QStringList kTextKeys{QStringLiteral("content"), QStringLiteral("title")};
    QStringList pairs = m_params.text.split(QLatin1Char('&'));
    for (int i = pairs.size() - 1; i >= 0; --i) {
        const QString &pair = pairs.at(i);
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        if (key == QLatin1String("unique_code"))
            pairs.removeAt(i);
        else if (kTextKeys.contains(key))
            pairs[i] = key + QStringLiteral("=<%1 bytes>").arg(pair.size() - key.size() - 1);
    }
    return pairs.join(QLatin1Char('&'));
}

// ---- transport helpers ------------------------------------------------------

void CInkfarnHttp::getAsyn(int pathId, const T_Http_Custom &custom)
{
    httpGet_asyn(CInkfarnUrl::getUrl(pathId), m_params.text, custom.getUserData());
}

void CInkfarnHttp::postAsyn(int pathId, const T_Http_Custom &custom)
{
    httpPost_asyn(CInkfarnUrl::getUrl(pathId), m_params.text, custom.getUserData());
}

QNetworkReply::NetworkError CInkfarnHttp::getSync(int pathId, const T_Http_Custom &custom,
                                                  QByteArray &body)
{
    return httpGet(CInkfarnUrl::getUrl(pathId), m_params.text, body, custom.getUserData());
}

QNetworkReply::NetworkError CInkfarnHttp::postSync(int pathId, const T_Http_Custom &custom,
                                                   QByteArray &body)
{
    return httpPost(CInkfarnUrl::getUrl(pathId), m_params.text, body, custom.getUserData());
}

template<typename Reply, typename Parser>
QNetworkReply::NetworkError CInkfarnHttp::getAndParse(int pathId, const T_Http_Custom &custom,
                                                      Reply *reply, Parser parser)
{
    QByteArray body;
    const QNetworkReply::NetworkError result = getSync(pathId, custom, body);
    if (result == QNetworkReply::NoError)
        parser(body, reply);
    return result;
}

template<typename Reply, typename Parser>
QNetworkReply::NetworkError CInkfarnHttp::postAndParse(int pathId, const T_Http_Custom &custom,
                                                       Reply *reply, Parser parser)
{
    QByteArray body;
    const QNetworkReply::NetworkError result = postSync(pathId, custom, body);
    if (result == QNetworkReply::NoError)
        parser(body, reply);
    return result;
}

// ---- downloads --------------------------------------------------------------

bool CInkfarnHttp::isServiceAddress(const QUrl &url)
{
    const QUrl base(CDeploySettings::apiBaseUrl());
    const QString scheme = url.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return base.isValid() && url.isValid() && scheme == base.scheme().toLower()
           && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
           && url.port(defaultPort) == base.port(defaultPort);
}

bool CInkfarnHttp::isDownloadAddress(const QString &url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool CInkfarnHttp::mayCarryHeader(const QByteArray &name, const QUrl &url) const
{
    if (name == "token" || name == "uniquecode")
        return isServiceAddress(url);
    return true;
}

QByteArray CInkfarnHttp::getUrlData(const QString &url)
{
    if (url.isEmpty() || !isDownloadAddress(url))
        return QByteArray();
    QByteArray body;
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
    const QString path = folder + CCommonHelper::byteArrayMd5(bytes) + extension;
    if (QFile::exists(path))
        return path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QString();
    return path;
}

QString CInkfarnHttp::downloadImage(const QString &url, const QString &folder)
{
    if (url.isEmpty() || folder.isEmpty() || !CCommonHelper::makePath(folder))
        return QString();
    return downloadImg(url, folder);
}

// ---- books ------------------------------------------------------------------

void CInkfarnHttp::books_addBook_asyn(TC_Books_AddBook &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("book_name"), request.book_name);
    m_params.appendQueryInt(QStringLiteral("local_id"), request.custom.localBookId);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("import"), 1);
    if (request.import_state > 0) {
        m_params.appendQueryInt(QStringLiteral("import_state"), request.import_state);
        m_params.appendQueryInt(QStringLiteral("import_chapters"), request.import_chapters, true);
    }
    postAsyn(BooksAdd, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::books_booksList(T_Http_Custom &custom,
                                                          TS_Books_List &reply)
{
    beginParams();
    return getAndParse(BooksList, custom, &reply, &CInkfarnUrl::setHttpBookList);
}

void CInkfarnHttp::books_bookinfo_asyn(TC_Books_Info &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    getAsyn(BooksInfo, request.custom);
}

void CInkfarnHttp::books_deleteBook_asyn(TC_Books_Delete &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("status"), 0);  // 0 is never sent
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(BooksDelete, request.custom);
}

void CInkfarnHttp::books_restoreBook_asyn(TC_Books_Delete &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("status"), 1);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(BooksDelete, request.custom);
}

void CInkfarnHttp::books_recycleBook_asyn(TC_Books_Delete_Hard &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(BooksRecycle, request.custom);
}

void CInkfarnHttp::books_getCate_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(BooksCate, custom);
}

void CInkfarnHttp::books_editBook_asyn(TC_Books_Edit &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryItem(QStringLiteral("book_name"), request.book_name);
    m_params.appendQueryItem(QStringLiteral("intro"), request.intro);
    m_params.appendQueryInt(QStringLiteral("channel_type"), request.channel_type);
    m_params.appendQueryInt(QStringLiteral("cate_id"), request.cate_id);
    // Encoded although it is an address: a cover address with "&" or "="
    // must not add or change a parameter.
    m_params.appendQueryItem(QStringLiteral("cover"), request.cover);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(BooksEdit, request.custom);
}

// ---- chapters ---------------------------------------------------------------

void CInkfarnHttp::chapter_createChapter_asyn(TC_Chapter_Create &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("volume_id"), request.custom.volumeId);
    m_params.appendQueryInt(QStringLiteral("local_id"), request.custom.localChapterId);
    m_params.appendQueryItem(QStringLiteral("chapter_name"), request.chapter_name);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterCreate, request.custom);
}

void CInkfarnHttp::chapter_batchCreateChapter_asyn(TC_Chapter_BatchCreate &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryItem(QStringLiteral("list"), request.list);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterBatchCreate, request.custom);
}

void CInkfarnHttp::chapter_recycle_asyn(TC_Chapter_Recycle &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("volume_id"), request.custom.volumeId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryInt(QStringLiteral("status"), request.status);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterRecycle, request.custom);
}

void CInkfarnHttp::chapter_delChapter_asyn(TC_Chapter_Del &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterDelete, request.custom);
}

void CInkfarnHttp::chapter_getChapterInfo_asyn(TC_Chapter_Info &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    getAsyn(ChapterInfo, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_chapterMenu(TC_Chapter_Menu &request,
                                                              TS_Chapter_Menu &reply)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryItem(QStringLiteral("order"), request.order);
    return getAndParse(ChapterMenuSync, request.custom, &reply,
                       &CInkfarnUrl::setHttpChapterMenu);
}

void CInkfarnHttp::chapter_chapterMenu_asyn(TC_Chapter_Menu &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryItem(QStringLiteral("order"), request.order);
    getAsyn(ChapterMenuAsyn, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_chapter(TC_Chapter_Chapter &request,
                                                          TS_Chapter_Chapter &reply)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.chapter_id);
    return getAndParse(ChapterChapter, request.custom, &reply,
                       &CInkfarnUrl::setHttpChapterChapter);
}

void CInkfarnHttp::chapter_chapter_asyn(TC_Chapter_Chapter &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.chapter_id);
    getAsyn(ChapterChapter, request.custom);
}

void CInkfarnHttp::chapter_getChapters_asyn(TC_Chapter_GetChapters &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("order_num"), request.order_num);
    m_params.appendQueryInt(QStringLiteral("limit"), request.limit);
    m_params.appendQueryItem(QStringLiteral("c_ids"), request.c_ids);
    getAsyn(ChapterGetChapters, request.custom);
}

void CInkfarnHttp::chapter_newEditChapter_asyn(TC_Chapter_Edit &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    if (request.nameChanged)
        m_params.appendQueryItem(QStringLiteral("chapter_name"), request.chapter_name);
    if (request.contentChanged)
        m_params.appendQueryItem(QStringLiteral("content"), request.content, true, true);
    if (request.contentChanged && request.base_version >= 0)
        m_params.appendQueryInt(QStringLiteral("base_version"), request.base_version, true);
    if (request.contentChanged && !request.save_tokens.isEmpty())
        m_params.appendQueryItem(QStringLiteral("save_tokens"), request.save_tokens);
    postAsyn(ChapterEdit, request.custom);
}

void CInkfarnHttp::chapter_edit_content_asyn(TC_Chapter_Edit_Content &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryItem(QStringLiteral("content"), request.content, true, true);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    if (request.base_version >= 0)
        m_params.appendQueryInt(QStringLiteral("base_version"), request.base_version, true);
    if (!request.save_tokens.isEmpty())
        m_params.appendQueryItem(QStringLiteral("save_tokens"), request.save_tokens);
    qDebug() << "CInkfarnHttp::chapter_edit_content_asyn";
    postAsyn(ChapterEdit, request.custom);
}

void CInkfarnHttp::chapter_edit_name_asyn(TC_Chapter_Edit_Name &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryItem(QStringLiteral("chapter_name"), request.chapter_name, true, true);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterEdit, request.custom);
}

void CInkfarnHttp::chapter_move_asyn(TC_Chapter_Move &request)
{
    const QJsonObject move{{QStringLiteral("from_chapter_id"), request.fromChapterId},
                           {QStringLiteral("to_chapter_id"), request.toChapterId},
                           {QStringLiteral("to_volume_id"), request.toVolumeId},
                           {QStringLiteral("direction"), request.direction}};
    qDebug() << "chapter move: from" << request.fromChapterId << "to" << request.toChapterId
             << "volume" << request.toVolumeId << "direction" << request.direction;
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryItem(QStringLiteral("move_order"), compactJsonArrayOf(move));
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(ChapterMove, request.custom);
}

void CInkfarnHttp::chapter_contentBlade_asyn(TC_Chapter_ContentBlade &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.custom.chapterId);
    m_params.appendQueryItem(QStringLiteral("content"), request.content, true, true);
    m_params.appendQueryItem(QStringLiteral("chapter_name"), request.chapter_name, true, true);
    m_params.appendQueryInt(QStringLiteral("create_time"), request.create_time);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.create_time);
    postAsyn(ChapterBlade, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::chapter_timeMachine(TC_Chapter_TimeMachine &request,
                                                              TS_Chapter_TimeMachine &reply)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.chapter_id);
    return getAndParse(ChapterTimeMachine, request.custom, &reply,
                       &CInkfarnUrl::setHttpChapterTimeMachine);
}

void CInkfarnHttp::chapter_timeMachine_asyn(TC_Chapter_TimeMachine &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("chapter_id"), request.chapter_id);
    getAsyn(ChapterTimeMachine, request.custom);
}

void CInkfarnHttp::chapter_appMoveChapter_asyn(TC_Chapter_AppMove &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryItem(QStringLiteral("move_order"), request.move_order);
    postAsyn(ChapterAppMove, request.custom);
}

// ---- volumes and outline ----------------------------------------------------

void CInkfarnHttp::volume_volumeList_asyn(TC_Volume_List &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryItem(QStringLiteral("order"), request.order);
    getAsyn(VolumeList, request.custom);
}

void CInkfarnHttp::volume_addVolume_asyn(TC_Volume_Add &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryItem(QStringLiteral("volume_name"), request.volume_name);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    // A create sent again (its answer was lost) is recognised by it.
    m_params.appendQueryInt(QStringLiteral("local_id"), request.custom.localVolumeId);
    postAsyn(VolumeAdd, request.custom);
}

void CInkfarnHttp::volume_editVolume_asyn(TC_Volume_Edit &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryInt(QStringLiteral("id"), request.custom.volumeId);
    m_params.appendQueryItem(QStringLiteral("volume_name"), request.volume_name);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(VolumeEdit, request.custom);
}

void CInkfarnHttp::volume_del_restore_asyn(TC_Volume_Delete &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("id"), request.custom.volumeId);
    m_params.appendQueryInt(QStringLiteral("type"), request.type, true);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    qDebug() << "volume_del_restore_asyn ==" << paramsForLog();
    postAsyn(VolumeDelete, request.custom);
}

void CInkfarnHttp::volume_move_asyn(TC_Volume_Move &request)
{
    const QJsonObject move{{QStringLiteral("from_volume_id"), request.fromVolumeId},
                           {QStringLiteral("to_volume_id"), request.toVolumeId}};
    const QString moveOrder = compactJsonArrayOf(move);
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.custom.bookId);
    m_params.appendQueryItem(QStringLiteral("move_order"), moveOrder);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    qDebug() << "volume_move_asyn ==" << paramsForLog();
    postAsyn(VolumeMove, request.custom);
}

void CInkfarnHttp::outlineCreate_asyn(TC_BookOutline_Create &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("local_id"), request.local_id);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("type"), request.type);
    m_params.appendQueryItem(QStringLiteral("title"), request.title);
    m_params.appendQueryItem(QStringLiteral("content"), request.content);
    qDebug() << "outlineCreate_asyn == " << paramsForLog();
    postAsyn(OutlineCreate, request.custom);
}

void CInkfarnHttp::outlineUpdate_asyn(TC_BookOutline_Update &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("local_id"), request.local_id);
    m_params.appendQueryInt(QStringLiteral("outline_type"), request.outline_type);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("outline_id"), request.outline_id);
    qDebug() << "outlineUpdate_asyn ==" << paramsForLog();
    m_params.appendQueryItem(QStringLiteral("title"), request.title);
    m_params.appendQueryItem(QStringLiteral("content"), request.content);
    postAsyn(OutlineUpdate, request.custom);
}

void CInkfarnHttp::outlineDelete_asyn(TC_BookOutline_Delete &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("local_id"), request.local_id);
    m_params.appendQueryInt(QStringLiteral("outline_id"), request.outline_id);
    postAsyn(OutlineDelete, request.custom);
}

void CInkfarnHttp::outlineDetail_asyn(TC_BookOutline_Detail &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("local_id"), request.local_id);
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("outline_id"), request.outline_id);
    getAsyn(OutlineDetail, request.custom);
}

void CInkfarnHttp::outlineList_asyn(TC_BookOutline_List &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    getAsyn(OutlineList, request.custom);
}

void CInkfarnHttp::outlineMove_asyn(TC_BookOutline_Move &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    const QJsonObject move{{QStringLiteral("from_outline_id"), request.from_outline_id},
                           {QStringLiteral("to_outline_id"), request.to_outline_id}};
    m_params.appendQueryItem(QStringLiteral("move_order"), compactJsonArrayOf(move));
    qDebug() << "outlineMove_asyn: from" << request.from_outline_id << "to"
             << request.to_outline_id << paramsForLog();
    postAsyn(OutlineMove, request.custom);
}

// ---- account ----------------------------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::author_register(TC_Author_Register &request,
                                                          TS_Author_Register &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    m_params.appendQueryItem(QStringLiteral("code"), request.code);
    m_params.appendQueryItem(QStringLiteral("password"), request.password);
    m_params.appendQueryItem(QStringLiteral("source"), kWebWindows, false);
    return postAndParse(AuthorRegister, request.custom, &reply,
                        &CInkfarnUrl::setHttpAuthorRegister);
}

QNetworkReply::NetworkError CInkfarnHttp::author_sendCode(TC_Author_SendCode &request,
                                                          TS_Author_SendCode &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    return postAndParse(AuthorSendCode, request.custom, &reply.head,
                        &CInkfarnUrl::setHttpAuthorSendCode);
}

QNetworkReply::NetworkError CInkfarnHttp::author_login(TC_Author_Login &request,
                                                       TS_Author_Login &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    m_params.appendQueryItem(QStringLiteral("password"), request.password);
    return postAndParse(AuthorLogin, request.custom, &reply, &CInkfarnUrl::setHttpAuthorLogin);
}

QNetworkReply::NetworkError CInkfarnHttp::author_info(TC_Author_Info &request,
                                                      TS_Author_Info &reply)
{
    m_params.text.clear();  // identity travels in the headers only
    return getAndParse(AuthorInfo, request.custom, &reply, &CInkfarnUrl::setHttpAuthorInfo);
}

void CInkfarnHttp::author_info_asyn(TC_Author_Info &request)
{
    m_params.text.clear();
    getAsyn(AuthorInfo, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::author_updateAuthor(TC_Author_Update &request,
                                                              TS_Author_Update &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("author_name"), request.author_name);
    m_params.appendQueryItem(QStringLiteral("sex"), request.sex);
    m_params.appendQueryItem(QStringLiteral("sign"), request.sign);
    m_params.appendQueryItem(QStringLiteral("birthday"), request.birthday);
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    m_params.appendQueryItem(QStringLiteral("code"), request.code);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    return postAndParse(AuthorUpdate, request.custom, &reply,
                        &CInkfarnUrl::setHttpAuthorUpdate);
}

QNetworkReply::NetworkError CInkfarnHttp::author_uploadimg(TC_Author_UploadImg &request,
                                                           T_Author_uoloadImg &reply)
{
    beginParams();
    // The data URI arrives with its Base64 already escaped; escaping what is
    // left keeps that text as it is while no raw separator gets through.
    m_params.appendEscapedItem(QStringLiteral("img"), request.img);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    return postAndParse(AuthorUploadImg, request.custom, &reply,
                        &CInkfarnUrl::setHttpAuthorUploadImg);
}

QNetworkReply::NetworkError CInkfarnHttp::author_editPass(TC_Author_EditPwd &request,
                                                          TS_Author_EditPwd &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    m_params.appendQueryItem(QStringLiteral("code"), request.code);
    m_params.appendQueryItem(QStringLiteral("password"), request.password);
    return postAndParse(AuthorEditPass, request.custom, &reply.head, &CInkfarnUrl::setHttpBase);
}

QNetworkReply::NetworkError CInkfarnHttp::author_setNewPwd(TC_Author_SetNewPwd &request,
                                                           TS_Author_EditPwd &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("old_pwd"), request.old_pwd);
    m_params.appendQueryItem(QStringLiteral("new_pwd"), request.new_pwd);
    return postAndParse(AuthorSetNewPwd, request.custom, &reply.head,
                        &CInkfarnUrl::setHttpBase);
}

QNetworkReply::NetworkError CInkfarnHttp::author_delData(T_Http_Custom &custom,
                                                         T_Http_S &reply)
{
    beginParams();
    return postAndParse(AuthorDelData, custom, &reply, &CInkfarnUrl::setHttpAuthorSendCode);
}

QNetworkReply::NetworkError CInkfarnHttp::author_wxCodeLogin(TC_Author_WxCodeLogin &request,
                                                             TS_Author_WxCodeLogin &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("nonce_str"), request.nonce_str);
    if (request.bind)
        m_params.appendQueryItem(QStringLiteral("bind"), QStringLiteral("1"));
    return postAndParse(AuthorWxCodeLogin, request.custom, &reply,
                        &CInkfarnUrl::setHttpAuthorWxCodeLogin);
}

void CInkfarnHttp::author_pollingWx_asyn(TC_Author_PollingWx &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("nonce_str"), request.nonce_str);
    getAsyn(AuthorPollingWx, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::author_wxBindPhone(TC_Author_WxBindPhone &request,
                                                             TS_Author_Login &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone"), request.phone);
    m_params.appendQueryItem(QStringLiteral("code"), request.code);
    m_params.appendQueryItem(QStringLiteral("source"), kWebWindows, false);
    return postAndParse(AuthorWxBindPhone, request.custom, &reply,
                        &CInkfarnUrl::setHttpAuthorLogin);
}

// ---- statistics, banner, points, page usage ---------------------------------

QNetworkReply::NetworkError CInkfarnHttp::authorCount_saveData(TC_AuthorCount_Save &request,
                                                               TS_AuthorCount_Save &reply)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("pc_word"), request.pc_word);
    m_params.appendQueryInt(QStringLiteral("all_word"), request.all_word);
    m_params.appendQueryInt(QStringLiteral("write_time"), request.write_time);
    m_params.appendQueryInt(QStringLiteral("speed"), request.speed);
    return postAndParse(CountSave, request.custom, &reply.head, &CInkfarnUrl::setHttpBase);
}

void CInkfarnHttp::authorCount_saveData_asyn(TC_AuthorCount_Save &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("pc_word"), request.pc_word, true);
    m_params.appendQueryInt(QStringLiteral("all_word"), request.all_word, true);
    m_params.appendQueryInt(QStringLiteral("write_time"), request.write_time, true);
    m_params.appendQueryInt(QStringLiteral("speed"), request.speed, true);
    m_params.appendQueryInt(QStringLiteral("channel"), request.channel);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryItem(QStringLiteral("date"), request.date);
    m_params.appendQueryInt(QStringLiteral("netIncrease"), request.netIncrease);
    postAsyn(CountSave, request.custom);
}

void CInkfarnHttp::authorCount_memoCount_asyn(TC_AuthorCount_Save &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("date"), request.date);
    m_params.appendQueryInt(QStringLiteral("outline_word_num"), request.outline_word_num);
    m_params.appendQueryInt(QStringLiteral("memo_word_num"), request.memo_word_num);
    postAsyn(CountMemo, request.custom);
}

QNetworkReply::NetworkError
CInkfarnHttp::authorCount_userData(TC_AuthorCount_UserData &request,
                                   TS_AuthorCount_UserData &reply)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("channel"), request.channel, true);
    QByteArray body;
    const QNetworkReply::NetworkError result = getSync(CountUserData, request.custom, body);
    if (result == QNetworkReply::NoError) {
        qDebug() << "authorCount_userData == " << body;
        CInkfarnUrl::setHttpAuthorCountUserData(body, &reply);
    }
    return result;
}

void CInkfarnHttp::authorCount_userData_asyn(TC_AuthorCount_UserData &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("channel"), request.channel, true);
    getAsyn(CountUserData, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::author_bannerList(TC_Author_BannerList &request,
                                                            TS_Author_BannerList &reply)
{
    beginParams();
    QByteArray body;
    const QNetworkReply::NetworkError result = getSync(AuthorBanner, request.custom, body);
    if (result == QNetworkReply::NoError) {
        qDebug() << body;
        CInkfarnUrl::setHttpAuthorBannerList(body, &reply);
    }
    return result;
}

void CInkfarnHttp::forum_htmlRed_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ForumHtmlRed, custom);
}

void CInkfarnHttp::im_score_asyn(TC_Im_Score &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("score"), request.score);
    postAsyn(ImScore, request.custom);
}

void CInkfarnHttp::authorCount_pvUv_asyn(int type, int page_id)
{
    m_params.text.clear();
    m_params.appendQueryInt(QStringLiteral("type"), type);
    m_params.appendQueryInt(QStringLiteral("page_id"), page_id);
    httpPost_asyn(CInkfarnUrl::getUrl(CountPvUv), m_params.text, QByteArray());
}

// ---- instant messaging and competition --------------------------------------

void CInkfarnHttp::im_allLevels_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImAllLevels, custom);
}

void CInkfarnHttp::im_getSign_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImGetSign, custom);
}

void CInkfarnHttp::im_imUser_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImUser, custom);
}

void CInkfarnHttp::im_matchRoom_asyn(TC_Im_Room &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("nicker"), request.nicker);
    m_params.appendQueryItem(QStringLiteral("img"), request.img);
    postAsyn(ImMatchRoom, request.custom);
}

void CInkfarnHttp::im_updateWordNum_asyn(TC_Im_UpdateWordNum &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("word_num"), request.word_num);
    postAsyn(ImUpdateWordNum, request.custom);
}

void CInkfarnHttp::im_cancelMember_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImCancelMember, custom);
}

void CInkfarnHttp::im_friendRoom_asyn(TC_Im_Room &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("nicker"), request.nicker);
    m_params.appendQueryItem(QStringLiteral("img"), request.img);
    postAsyn(ImFriendRoom, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::im_isInRoom(T_Http_Custom &custom,
                                                      TS_Im_IsInRoom &reply)
{
    beginParams();
    return getAndParse(ImIsInRoom, custom, &reply, &CInkfarnUrl::setHttpImIsInRoom);
}

void CInkfarnHttp::im_isInRoom_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImIsInRoom, custom);
}

void CInkfarnHttp::im_joinGame_asyn(TC_Im_JoinGame &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("img"), request.img);
    m_params.appendQueryItem(QStringLiteral("nicker"), request.nicker);
    m_params.appendQueryItem(QStringLiteral("room_id"), request.room_id);
    postAsyn(ImJoinGame, request.custom);
}

void CInkfarnHttp::im_leaveRoom_asyn(TC_Im_LeaveRoom &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("room_id"), request.room_id);
    postAsyn(ImLeaveRoom, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::im_leaveRoom(TC_Im_LeaveRoom &request, QByteArray &body,
                                                      int timeoutMs)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("room_id"), request.room_id);
    m_nextSyncTimeoutMs = timeoutMs;
    return postSync(ImLeaveRoom, request.custom, body);
}

void CInkfarnHttp::im_startGame_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(ImStartGame, custom);
}

// ---- notes ------------------------------------------------------------------

void CInkfarnHttp::memoAdd_asyn(TC_Memo_Add &request)
{
    beginParamsWithUid();
    m_params.appendQueryItem(QStringLiteral("content"), request.content);
    m_params.appendQueryItem(QStringLiteral("color"), request.color);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("local_id"), request.custom.localMemoId);
    qDebug() << "memoAdd_asyn ==" << paramsForLog();
    postAsyn(MemoAdd, request.custom);
}

void CInkfarnHttp::memoDel_asyn(TC_Memo_Del &request)
{
    beginParamsWithUid();
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    m_params.appendQueryInt(QStringLiteral("memo_id"), request.custom.memoId);
    postAsyn(MemoDel, request.custom);
}

void CInkfarnHttp::memoEdit_asyn(TC_Memo_Edit &request)
{
    beginParamsWithUid();
    m_params.appendQueryInt(QStringLiteral("memo_id"), request.custom.memoId);
    const auto appendHold = [this, &request]() {
        m_params.appendQueryInt(QStringLiteral("book_id"), request.book_id, true);
        m_params.appendQueryInt(QStringLiteral("chapter_id"), request.chapter_id, true);
        m_params.appendQueryItem(QStringLiteral("location"), request.location, true, true);
    };
    switch (request.custom.jobType) {
    case kMemoEditColor:
        m_params.appendQueryItem(QStringLiteral("color"), request.color);
        break;
    case kMemoEditContent:
        m_params.appendQueryItem(QStringLiteral("content"), request.content, true, true);
        break;
    case kMemoEditHold:
        appendHold();
        break;
    case kMemoEditFull:
        m_params.appendQueryItem(QStringLiteral("color"), request.color);
        if (!request.content.isEmpty() || request.contentChanged)
            m_params.appendQueryItem(QStringLiteral("content"), request.content, true, true);
        if (request.holdChanged)
            appendHold();
        break;
    default:
        break;
    }
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    if (request.custom.jobType == kMemoEditFull)
        qDebug() << "memoEdit_asyn ==" << paramsForLog();
    postAsyn(MemoEdit, request.custom);
}

void CInkfarnHttp::memoDetail_asyn(TC_Memo_Detail &request)
{
    beginParamsWithUid();
    m_params.appendQueryInt(QStringLiteral("memo_id"), request.custom.memoId);
    getAsyn(MemoDetail, request.custom);
}

// ---- dictionaries -----------------------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::sensitive_editSensitive(TC_Sensitive_Edit &request,
                                                                  TS_Sensitive_Edit &reply)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("words"), request.words, true, true);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    return postAndParse(SensitiveEdit, request.custom, &reply.head, &CInkfarnUrl::setHttpBase);
}

void CInkfarnHttp::sensitive_editSensitive_asyn(TC_Sensitive_Edit &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("words"), request.words, true, true);
    m_params.appendQueryInt(QStringLiteral("update_time"), request.update_time);
    postAsyn(SensitiveEdit, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::sensitive_getSensitive(T_Http_Custom &custom,
                                                                 TS_Sensitive_Get &reply)
{
    beginParams();
    return postAndParse(SensitiveGet, custom, &reply, &CInkfarnUrl::setHttpSensitiveGet);
}

void CInkfarnHttp::sensitive_getSensitive_asyn(TC_Sensitive_Get &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("sensitive_type"), request.sensitive_type);
    getAsyn(SensitiveGet, request.custom);
}

QNetworkReply::NetworkError CInkfarnHttp::sensitive_nameData(T_Http_Custom &custom,
                                                             TS_Sensitive_NameData &reply)
{
    beginParams();
    return getAndParse(SensitiveNameData, custom, &reply,
                       &CInkfarnUrl::setHttpSensitiveNameData);
}

void CInkfarnHttp::sensitive_nameData_asyn(T_Http_Custom &custom)
{
    beginParams();
    getAsyn(SensitiveNameData, custom);
}

// ---- synchronisation and update ---------------------------------------------

QNetworkReply::NetworkError CInkfarnHttp::syn_synData(T_Http_Custom &custom,
                                                      TS_SynchronizaTion_SynData &reply)
{
    beginParams();
    return getAndParse(SynData, custom, &reply, &CInkfarnUrl::setHttpSynData);
}

QNetworkReply::NetworkError
CInkfarnHttp::syn_synBookData(T_Http_Custom &custom, TS_SynchronizaTion_SynBookData &reply)
{
    beginParams();
    return postAndParse(SynBookData, custom, &reply, &CInkfarnUrl::setHttpSynBookData);
}

void CInkfarnHttp::syn_synBookData_asyn(T_Http_Custom &custom)
{
    beginParams();
    postAsyn(SynBookData, custom);
}

void CInkfarnHttp::syn_synBookData_memo_asyn(T_Http_Custom &custom)
{
    beginParamsWithUid();
    m_params.appendQueryItem(QStringLiteral("type"), QStringLiteral("synMemo"), false, true);
    postAsyn(SynBookData, custom);
}

void CInkfarnHttp::syn_synAuthor_asyn(TC_SynchronizaTion_SynAuthor &request)
{
    beginParams();
    m_params.appendQueryInt(QStringLiteral("task_id"), request.task_id);
    m_params.appendQueryInt(QStringLiteral("syn_type"), request.syn_type);
    postAsyn(SynAuthor, request.custom);
}

void CInkfarnHttp::syn_synAuthor_memo_asyn(TC_SynchronizaTion_SynAuthor &request)
{
    m_params.text.clear();
    m_params.appendQueryInt(QStringLiteral("task_id"), request.task_id);
    m_params.appendQueryInt(QStringLiteral("syn_type"), request.syn_type);
    m_params.appendQueryItem(QStringLiteral("unique_code"), sessionCodeWithUid());
    postAsyn(SynAuthor, request.custom);
}

void CInkfarnHttp::updateOnline_asyn(TC_UpdateOnline &request)
{
    beginParams();
    m_params.appendQueryItem(QStringLiteral("phone_type"), request.phone_type);
    m_params.appendQueryItem(QStringLiteral("channel"), request.channel);
    m_params.appendQueryInt(QStringLiteral("version_code"), request.version_code);
    qDebug() << "updateOnline_asyn: phone_type" << request.phone_type << "channel"
             << request.channel << "version_code" << request.version_code;
    getAsyn(AppVersion, request.custom);
}
