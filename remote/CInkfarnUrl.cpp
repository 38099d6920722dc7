/*
 * Turns the service's JSON replies into typed records, and path ids into full addresses. A reply
 * body goes through one route: it is parsed into an envelope, the code, message, server time and
 * job tag go into the record's head, and the "content" payload is copied field by field when the
 * code is Success and the payload is not empty. A refused payload leaves the record's other fields
 * as they were, so callers judge a reply by its head. Single-field readers leave a field alone
 * when its key is absent and give 0, false or empty text when the value has the wrong JSON type.
 */
#include "remote/CInkfarnUrl.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "records/DbJobRecords.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMap>

#include <climits>

namespace {

// Envelope key of the payload. Some payloads have an inner key of the same name, for example a
// chapter's text; the parsers that read it spell that key out themselves.
const QString kContent = QStringLiteral("content");

// Reads strictly by JSON type: the number 12 gives 12, while the text "12", null, true or a
// missing value gives 0. A fraction is cut toward zero, so 3.9 becomes 3.
int jsonToInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    // The clamp must come before the cast, because converting a double outside the range of int is
    // undefined in C++. A value of 3000000000 thus becomes 2147483647.
    return static_cast<int>(qBound(double(INT_MIN), value.toDouble(), double(INT_MAX)));
}

// Numbers are not turned into text: the number 5 gives an empty string, just as null does. A field
// that the service may send in either form therefore has to be read with the reader that matches
// it.
QString jsonToString(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// An absent key keeps the caller's value, but a key that is present with anything other than JSON
// true gives false; the number 1 and the text "true" both read as false.
void readJsonBool(const QJsonObject &object, const QString &key, bool &value)
{
    if (object.contains(key)) {
        const QJsonValue v = object.value(key);
        value = v.isBool() && v.toBool();
    }
}

// Envelope, head and object payload: false when the payload is not accepted.
bool readObjectReply(const QByteArray &body, T_Http_S &head, QJsonObject &content)
{
    // The order matters: the head has to be filled from this envelope first, because
    // getContentObject decides by head.code. When the result is false, the head is still up to
    // date and content is untouched.
    const QJsonObject envelope = CInkfarnUrl::parseEnvelope(body);
    CInkfarnUrl::setHttpBaseData(envelope, head);
    return CInkfarnUrl::getContentObject(envelope, content, head);
}

// Counterpart of readObjectReply for operations whose payload is a list. An object payload is
// refused here, so the choice between the two helpers has to follow the shape the service sends
// for that operation.
bool readArrayReply(const QByteArray &body, T_Http_S &head, QJsonArray &content)
{
    const QJsonObject envelope = CInkfarnUrl::parseEnvelope(body);
    CInkfarnUrl::setHttpBaseData(envelope, head);
    return CInkfarnUrl::getContentArray(envelope, content, head);
}

// Returns a map allocated with new, which the caller owns. The ids are the numbers that
// CInkfarnHttp's operations pass as pathId, so changing an id here sends its callers to a
// different path.
QMap<int, QString> *buildPathTable()
{
    auto *table = new QMap<int, QString>;
    // Each path starts with "/", since getUrl joins it directly to the base address. The ids run
    // from 1 to 5 and from 11 to 88; a number between the two ranges has no path.
    const std::pair<int, const char *> rows[] = {
        {1, "/author/register"}, {2, "/author/sendCode"}, {3, "/author/login"},
        {4, "/author/logOut"}, {5, "/author/info"}, {11, "/author/updateAuthor"},
        {12, "/author/uploadimg"}, {13, "/author/editPass"}, {14, "/author/changePhone"},
        {15, "/author/setNewPwd"}, {16, "/books/addBook"}, {17, "/newbooks/addBook"},
        {18, "/books/booksList"}, {19, "/books/bookinfo"}, {20, "/books/deleteBook"},
        {21, "/books/recycleBook"}, {22, "/books/getCate"}, {23, "/books/editBook"},
        {24, "/books/importBook"}, {25, "/volume/volumeList"}, {26, "/volume/addVolume"},
        {27, "/volume/editVolume"}, {28, "/volume/delVolume"}, {29, "/volume/move"},
        {30, "/chapter/createChapter"}, {31, "/newchapter/createChapter"},
        {32, "/chapter/batchCreateChapter"}, {33, "/newchapter/batchCreateChapter"},
        {34, "/chapter/recycle"}, {35, "/chapter/delChapter"},
        {36, "/newchapter/getChapterInfo"}, {37, "/chapter/chapterMenu"},
        {38, "/newchapter/chapterMenu"}, {39, "/chapter/chapter"},
        {40, "/chapter/getChapters"}, {41, "/chapter/newEditChapter"},
        {42, "/newchapter/newEditChapter"}, {43, "/chapter/moveChapter"},
        {44, "/newchapter/move"}, {45, "/chapter/contentBlade"},
        {46, "/chapter/timeMachine"}, {47, "/sensitive/editSensitive"},
        {48, "/sensitive/getSensitive"}, {49, "/sensitive/nameData"},
        {50, "/synchronization/synData"}, {51, "/synchronization/synBookData"},
        {52, "/synchronization/synAuthor"}, {53, "/authorcount/saveData"},
        {54, "/authorcount/memoCount"}, {55, "/authorcount/userData"},
        {56, "/author/delData"}, {57, "/author/bannerList"}, {58, "/author/wxCodeLogin"},
        {59, "/author/pollingWx"}, {60, "/author/wxBindPhone"}, {61, "/forum/htmlRed"},
        {62, "/author/checkin"}, {63, "/memo/addMemo"}, {64, "/memo/delMemo"},
        {65, "/memo/editMemo"}, {66, "/memo/memoDetail"}, {67, "/memo/memoList"},
        {68, "/synchronization/appVersion"}, {69, "/im/getSign"}, {70, "/im/imUser"},
        {71, "/im/matchRoom"}, {72, "/im/updateWordNum"}, {73, "/im/cancelMember"},
        {74, "/im/friendRoom"}, {75, "/im/isInRoom"}, {76, "/im/joinGame"},
        {77, "/im/leaveRoom"}, {78, "/im/startGame"}, {79, "/chapter/appMoveChapter"},
        {80, "/im/allLevels"}, {81, "/im/score"},
        {82, "/bookoutline/newCreateBookOutline"}, {83, "/bookoutline/editBookOutline"},
        {84, "/bookoutline/delBookOutline"}, {85, "/bookoutline/outlineDetail"},
        {86, "/bookoutline/outlineList"}, {87, "/bookoutline/moveBookOutline"},
        {88, "/authorcount/pvUv"},
    };
    // QMap::insert overwrites an existing key, so if an id were listed twice the later row would
    // silently win. A new row needs an id of its own.
    for (const auto &row : rows)
        table->insert(row.first, QString::fromLatin1(row.second));
    return table;
}

} // namespace

// ---- path table -------------------------------------------------------------

QString CInkfarnUrl::getUrlPath(int pathId)
{
    // Built on first use and kept for the life of the process.
    static QMap<int, QString> *table = nullptr;
    // The pointer is the "already built" mark: the first call fills it, and later calls go
    // straight to the lookup.
    if (!table)
        table = buildPathTable();
    // An id that is not in the table gives an empty string and no error.
    return table->value(pathId);
}

// Plain concatenation: id 3 gives the base followed by "/author/login". The base must therefore
// come without a trailing slash, or the address would contain two. For an unknown id the result is
// the bare base address.
QString CInkfarnUrl::getUrl(int pathId)
{
    return CDeploySettings::apiBaseUrl() + getUrlPath(pathId);
}

// ---- job tag ----------------------------------------------------------------

void CInkfarnUrl::setHttpCustom(const T_JobData &job, T_Http_Custom &custom, int runNext)
{
    // Copies the job's identity into the tag that travels with a request, so that the reply can be
    // matched to its job. Local and service ids are copied side by side, as one item may be known
    // by either.
    custom.uid = job.uid;
    custom.jobId = job.jobId;
    custom.jobType = job.jobType;
    custom.localBookId = job.localBookId;
    custom.bookId = job.bookId;
    custom.localVolumeId = job.localVolumeId;
    custom.volumeId = job.volumeId;
    custom.localChapterId = job.localChapterId;
    custom.chapterId = job.chapterId;
    custom.localMemoId = job.localMemoId;
    custom.memoId = job.memoId;
    custom.runNext = runNext;  // syn keeps its value
}

// ---- envelope ---------------------------------------------------------------

QJsonObject CInkfarnUrl::parseEnvelope(const QByteArray &body)
{
    // The parse error is not reported separately. An empty object, which also results from a
    // top-level array, has no "code" and no "content", so the readers that follow change nothing
    // and the payload checks refuse it.
    return QJsonDocument::fromJson(body).object();  // not JSON: empty object
}

// The lighter form of setHttpBaseData: it takes code, message and job tag, but neither stores
// server_time nor passes it to CCommonHelper. Use it where a reply's head is needed without
// touching the known server time.
void CInkfarnUrl::setHttpAsynBaseData(const QJsonObject &envelope, T_Http_S &head)
{
    readJsonInt(envelope, QStringLiteral("code"), head.code);
    readJsonString(envelope, QStringLiteral("msg"), head.msg);
    // The tag is replaced when the key is present, even if its value is not text, in which case
    // setUserData receives an empty string. Without the key the tag already in the head stays.
    if (envelope.contains(QStringLiteral("userdata")))
        head.custom.setUserData(jsonToString(envelope.value(QStringLiteral("userdata"))));
}

// Fills the head from whatever keys the envelope has; a missing key keeps the value the head held
// before the call. After a body that is not JSON, code and msg are therefore those the record
// started with, which is why a record should be new for each reply.
void CInkfarnUrl::setHttpBaseData(const QJsonObject &envelope, T_Http_S &head)
{
    readJsonInt(envelope, QStringLiteral("code"), head.code);
    readJsonString(envelope, QStringLiteral("msg"), head.msg);
    readJsonInt(envelope, QStringLiteral("server_time"), head.server_time);
    if (envelope.contains(QStringLiteral("userdata")))
        head.custom.setUserData(jsonToString(envelope.value(QStringLiteral("userdata"))));
    // This happens before the payload is looked at, so a reply with an error code passes on its
    // server time as well. Parsing a reply thus has an effect beyond the record it fills.
    CCommonHelper::setServerTime(qint64(head.server_time));
}

// For replies whose code and message are all that counts. The payload is examined and dropped, and
// the verdict on it is ignored, so a reply without any "content" is handled the same way as one
// with it.
void CInkfarnUrl::setHttpBase(const QByteArray &body, T_Http_S *head)
{
    if (!head)
        return;
    QJsonObject ignored;
    readObjectReply(body, *head, ignored);
}

// Expects a head already filled from the same envelope. It returns false for a code other than
// Success and for a payload that is missing, of another type or empty, and assigns content on
// success alone, so the caller's object is never half changed.
bool CInkfarnUrl::getContentObject(const QJsonObject &envelope, QJsonObject &content,
                                   const T_Http_S &head)
{
    if (head.code != HttpCode::Success || !envelope.contains(kContent))
        return false;
    const QJsonValue value = envelope.value(kContent);
    // An empty object counts as no payload: a Success reply with "content": {} returns false here.
    // The head then still says Success, so a caller that needs a certain field must check the
    // field too.
    if (!value.isObject() || value.toObject().isEmpty())
        return false;
    content = value.toObject();
    return true;
}

// Same rules as getContentObject, for a list. An empty list returns false although the reply
// succeeded, so "no items" and "refused" both leave the record's list as it was; head.code tells
// them apart.
bool CInkfarnUrl::getContentArray(const QJsonObject &envelope, QJsonArray &content,
                                  const T_Http_S &head)
{
    if (head.code != HttpCode::Success || !envelope.contains(kContent))
        return false;
    const QJsonValue value = envelope.value(kContent);
    if (!value.isArray() || value.toArray().isEmpty())
        return false;
    content = value.toArray();
    return true;
}

// Separates "not sent" from "sent but unusable": with value at 7, an object without the key leaves
// 7, while the key holding null or a text sets 0. Parsers rely on this to keep a record's defaults
// for missing keys.
void CInkfarnUrl::readJsonInt(const QJsonObject &object, const QString &key, int &value)
{
    if (object.contains(key))
        value = jsonToInt(object.value(key));
}

// Follows the rule of readJsonInt: a missing key keeps the current text, and a present value that
// is not text empties it.
void CInkfarnUrl::readJsonString(const QJsonObject &object, const QString &key,
                                 QString &value)
{
    if (object.contains(key))
        value = jsonToString(object.value(key));
}

// ---- books ------------------------------------------------------------------

void CInkfarnUrl::setHttpBookAdd(const QByteArray &body, TS_Books_AddBook *reply)
{
    // The pattern shared by most parsers below. The null test comes first so that reply->head is
    // not touched through a null pointer; with a null record the body is not parsed at all, and
    // the server time is not passed on either. When readObjectReply returns false, the head is
    // filled and the early return leaves the remaining fields alone.
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("local_id"), reply->local_id);
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
}

void CInkfarnUrl::setHttpBookEdit(const QByteArray &body, TS_Books_Edit *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // cate_id and channel_type are read as text here, whereas setHttpBookInfo reads the same keys
    // as numbers. The readers do not convert, so the record's field types have to match the form
    // this operation sends.
    readJsonString(content, QStringLiteral("cover"), reply->cover);
    readJsonString(content, QStringLiteral("intro"), reply->intro);
    readJsonString(content, QStringLiteral("cate_id"), reply->cate_id);
    readJsonString(content, QStringLiteral("book_name"), reply->book_name);
    readJsonString(content, QStringLiteral("channel_type"), reply->channel_type);
}

void CInkfarnUrl::setHttpBookInfo(const QByteArray &body, TS_Books_Info *reply)
{
    // Logged before anything is checked, so the raw body is visible even when it is not JSON or
    // the payload is refused.
    qDebug() << "bookinfo reply:" << body;
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("author_id"), reply->author_id);
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonString(content, QStringLiteral("book_name"), reply->book_name);
    readJsonInt(content, QStringLiteral("cate_id"), reply->cate_id);
    readJsonInt(content, QStringLiteral("channel_type"), reply->channel_type);
    readJsonInt(content, QStringLiteral("chapter_count"), reply->chapter_count);
    readJsonString(content, QStringLiteral("cover"), reply->cover);
    readJsonInt(content, QStringLiteral("create_time"), reply->create_time);
    readJsonInt(content, QStringLiteral("first_cate_id"), reply->first_cate_id);
    readJsonString(content, QStringLiteral("intro"), reply->intro);
    readJsonInt(content, QStringLiteral("update_time"), reply->update_time);
    readJsonInt(content, QStringLiteral("del_time"), reply->del_time);
    readJsonInt(content, QStringLiteral("word_num"), reply->word_num);
    readJsonInt(content, QStringLiteral("import_state"), reply->import_state);
}

void CInkfarnUrl::setHttpBookList(const QByteArray &body, TS_Books_List *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Reached with at least one element, because readArrayReply refuses an empty list. The count
    // and the array are set together; the loop and later readers index the array by count, so the
    // two must always agree.
    reply->count = content.size();
    reply->items = makeSharedArray<TS_Books_ListItem>(reply->count);
    for (int i = 0; i < reply->count; ++i) {
        // An element that is not an object becomes an empty one. Its item keeps its default fields
        // but still takes its place, so positions match those in the reply.
        const QJsonObject element = content.at(i).toObject();
        TS_Books_ListItem &item = reply->items.data()[i];
        readJsonInt(element, QStringLiteral("book_id"), item.book_id);
        readJsonString(element, QStringLiteral("book_name"), item.book_name);
        readJsonString(element, QStringLiteral("cover"), item.cover);
        readJsonInt(element, QStringLiteral("word_num"), item.word_num);
    }
}

void CInkfarnUrl::setHttpBookCate(const QByteArray &body, TS_Books_Cate *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Both lists of an earlier reply are dropped once the new payload is accepted; a refused reply
    // returns above and keeps them.
    reply->female.reset();
    reply->male.reset();
    readJsonInt(content, QStringLiteral("version"), reply->version);
    const QJsonArray female = content.value(QStringLiteral("female")).toArray();
    const QJsonArray male = content.value(QStringLiteral("male")).toArray();
    // Both lists are created whether or not their keys were sent, so after an accepted reply
    // neither pointer is null. A missing or empty "female" shows as a count of 0.
    reply->female.reset(new TS_Books_CateList);
    reply->male.reset(new TS_Books_CateList);
    reply->female->count = female.size();
    reply->male->count = male.size();
    // The top level has no parent category, so its parent_id is the channel number itself: 2 for
    // the female tree and 1 for the male one. These roots can be found by that value.
    setHttpBookCateList(female, 2, 2, reply->female->items);
    setHttpBookCateList(male, 1, 1, reply->male->items);
}

// Builds one level of the category tree and calls itself for each child list. The channel is
// passed down unchanged, while parentId becomes the id of the enclosing category. A female
// category with cate_id 10 gets channel 2 and parent 2; its child with cate_id 31 gets channel 2
// and parent 10.
void CInkfarnUrl::setHttpBookCateList(const QJsonArray &array, int channel, int parentId,
                                      QSharedPointer<T_Books_CateItem> &items)
{
    // With nothing to add, items stays as the caller passed it and no array is allocated.
    if (array.isEmpty())
        return;
    items = makeSharedArray<T_Books_CateItem>(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject element = array.at(i).toObject();
        T_Books_CateItem &item = items.data()[i];
        item.parent_id = parentId;
        item.channel = channel;
        // Has to be read before the children are handled, because the recursive call below passes
        // item.cate_id on as their parent.
        readJsonInt(element, QStringLiteral("cate_id"), item.cate_id);
        readJsonString(element, QStringLiteral("cate_name"), item.cate_name);
        const QJsonValue children = element.value(QStringLiteral("children"));
        if (children.isArray() && !children.toArray().isEmpty()) {
            // childCount is the only record of how long the children array is. A category without
            // children skips this block and keeps the default count and pointer.
            item.childCount = children.toArray().size();
            setHttpBookCateList(children.toArray(), channel, item.cate_id, item.children);
        }
    }
}

// ---- chapters ---------------------------------------------------------------

void CInkfarnUrl::setHttpChapterCreate(const QByteArray &body, TS_Chapter_Create *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Both the service's chapter_id and the local_id are taken, which lets the caller tie the new
    // service id to its own chapter.
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("chapter_id"), reply->chapter_id);
    readJsonInt(content, QStringLiteral("local_id"), reply->local_id);
    readJsonString(content, QStringLiteral("chapter_name"), reply->chapter_name);
}

void CInkfarnUrl::setHttpChapterBatchCreate(const QByteArray &body,
                                            TS_Chapter_BatchCreate *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Cleared after the payload is accepted, so a reused record does not mix two replies, while a
    // refused reply keeps the former list.
    reply->list.clear();
    for (const QJsonValue &element : content)
        reply->list.append(element.toObject());  // not an object: empty object
}

void CInkfarnUrl::setHttpChapterChapter(const QByteArray &body, TS_Chapter_Chapter *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // This is the inner "content", the chapter's text, inside the envelope's payload of the same
    // name: {"content": {"content": "text"}}.
    readJsonString(content, QStringLiteral("content"), reply->content);
    readJsonString(content, QStringLiteral("chapter_name"), reply->chapter_name);
    readJsonInt(content, QStringLiteral("word_count"), reply->word_count);
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("chapter_id"), reply->chapter_id);
    readJsonInt(content, QStringLiteral("order_num"), reply->order_num);
    readJsonInt(content, QStringLiteral("status"), reply->status);
    readJsonInt(content, QStringLiteral("create_time"), reply->create_time);
    readJsonInt(content, QStringLiteral("update_time"), reply->update_time);
    readJsonInt(content, QStringLiteral("version"), reply->version);
}

void CInkfarnUrl::setHttpChapterEditContent(const QByteArray &body,
                                            TS_Chapter_Edit_Content *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("chapter_id"), reply->chapter_id);
    readJsonInt(content, QStringLiteral("volume_id"), reply->volume_id);
    readJsonInt(content, QStringLiteral("version"), reply->version);
    // The array is kept as raw JSON for the caller to interpret. If the key is present but holds
    // no array, toArray gives an empty one, which replaces the earlier value; if the key is
    // missing, the earlier value stays.
    if (content.contains(QStringLiteral("chapter_copy")))
        reply->chapter_copy = content.value(QStringLiteral("chapter_copy")).toArray();
}

void CInkfarnUrl::setHttpChapterInfo(const QByteArray &body, TS_Chapter_Info *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Every element goes into the same fields: the last one stands.
    for (const QJsonValue &value : content) {
        // The fields are overwritten key by key, not reset between elements. From [{"chapter_id":
        // 7, "status": 1}, {"chapter_id": 8}] the record ends with chapter_id 8 and status 1, the
        // latter left from the first element.
        const QJsonObject element = value.toObject();
        readJsonInt(element, QStringLiteral("book_id"), reply->book_id);
        readJsonInt(element, QStringLiteral("chapter_id"), reply->chapter_id);
        readJsonInt(element, QStringLiteral("order_num"), reply->order_num);
        readJsonString(element, QStringLiteral("chapter_name"), reply->chapter_name);
        readJsonInt(element, QStringLiteral("status"), reply->status);
        readJsonInt(element, QStringLiteral("volume_id"), reply->volume_id);
        readJsonInt(element, QStringLiteral("del_time"), reply->del_time);
    }
}

void CInkfarnUrl::setHttpChapterMenu(const QByteArray &body, TS_Chapter_Menu *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The totals are read before the menu is checked, so a book without chapters still delivers
    // its order and word_num.
    readJsonString(content, QStringLiteral("order"), reply->order);
    readJsonInt(content, QStringLiteral("word_num"), reply->word_num);
    const QJsonValue menu = content.value(QStringLiteral("menu"));
    // A missing, empty or wrongly typed menu leaves count and items as they were. In a new record
    // that means its defaults, so callers should go by count before using items.
    if (!menu.isArray() || menu.toArray().isEmpty())
        return;
    const QJsonArray array = menu.toArray();
    reply->count = array.size();
    reply->items = makeSharedArray<T_Chapter_MenuItem>(reply->count);
    for (int i = 0; i < reply->count; ++i) {
        // A non-object entry yields an item with default fields instead of being skipped, which
        // keeps item i equal to entry i of the menu.
        const QJsonObject element = array.at(i).toObject();
        T_Chapter_MenuItem &item = reply->items.data()[i];
        readJsonInt(element, QStringLiteral("book_id"), item.book_id);
        readJsonInt(element, QStringLiteral("chapter_id"), item.chapter_id);
        readJsonInt(element, QStringLiteral("order_num"), item.order_num);
        readJsonString(element, QStringLiteral("chapter_name"), item.chapter_name);
        readJsonInt(element, QStringLiteral("status"), item.status);
        readJsonInt(element, QStringLiteral("volume_id"), item.volume_id);
        readJsonInt(element, QStringLiteral("del_time"), item.del_time);
        readJsonInt(element, QStringLiteral("version"), item.version);
    }
}

void CInkfarnUrl::setHttpChapterTimeMachine(const QByteArray &body,
                                            TS_Chapter_TimeMachine *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // "origin" and "blade" are independent: either may be missing without affecting the other. The
    // origin goes into the record's own fields and the blades into its array.
    const QJsonValue originValue = content.value(QStringLiteral("origin"));
    const QJsonObject origin = originValue.toObject();
    if (originValue.isObject() && !origin.isEmpty()) {
        readJsonInt(origin, QStringLiteral("book_id"), reply->book_id);
        readJsonInt(origin, QStringLiteral("chapter_id"), reply->chapter_id);
        readJsonString(origin, QStringLiteral("content"), reply->content);
        // The origin uses "createTime" and "word_count", both as text, while the blade entries
        // below use "create_time" and "word_num" as numbers. The spelling and the types differ on
        // purpose of the reader calls, so the two blocks cannot share one helper as they stand.
        readJsonString(origin, QStringLiteral("createTime"), reply->createTime);
        readJsonString(origin, QStringLiteral("word_count"), reply->word_count);
    }
    const QJsonArray blade = content.value(QStringLiteral("blade")).toArray();
    if (blade.isEmpty())
        return;
    // As with the other arrays, count and items are set as a pair, and count is the bound for
    // indexing items.
    reply->count = blade.size();
    reply->items = makeSharedArray<T_Chapter_TimeMachineItem>(reply->count);
    for (int i = 0; i < reply->count; ++i) {
        const QJsonObject element = blade.at(i).toObject();
        T_Chapter_TimeMachineItem &item = reply->items.data()[i];
        readJsonInt(element, QStringLiteral("id"), item.id);
        readJsonString(element, QStringLiteral("content"), item.content);
        readJsonInt(element, QStringLiteral("create_time"), item.create_time);
        readJsonInt(element, QStringLiteral("word_num"), item.word_num);
    }
}

// ---- volumes and outline ----------------------------------------------------

void CInkfarnUrl::setHttpVolumeAdd(const QByteArray &body, TS_Volume_Add *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The one field taken from the payload; without the key, volume_id keeps the value it had
    // before the call.
    readJsonInt(content, QStringLiteral("volume_id"), reply->volume_id);
}

void CInkfarnUrl::setHttpVolumeList(const QByteArray &body, TS_Volume_List *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Entries are appended to the list without clearing it first, so the caller has to pass a new
    // record; parsing two replies of three volumes into one record would give six entries.
    for (const QJsonValue &value : content) {
        const QJsonObject element = value.toObject();
        // Every key is read whether present or not: a missing one gives 0.
        TS_Volume_ListItem item;
        item.id = jsonToInt(element.value(QStringLiteral("id")));
        item.book_id = jsonToInt(element.value(QStringLiteral("book_id")));
        item.order_num = jsonToInt(element.value(QStringLiteral("order_num")));
        item.status = jsonToInt(element.value(QStringLiteral("status")));
        item.volume_name = jsonToString(element.value(QStringLiteral("volume_name")));
        // Set again for each element, so the record ends with the book_id of the last volume, or 0
        // if that volume has none.
        reply->book_id = item.book_id;
        reply->list.append(item);
    }
}

void CInkfarnUrl::setHttpOutlineCreate(const QByteArray &body, TS_BookOutline_Create *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Carries both local_id and outline_id, so the caller can link its local entry to the one the
    // service created.
    readJsonInt(content, QStringLiteral("local_id"), reply->local_id);
    readJsonInt(content, QStringLiteral("type"), reply->type);
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("outline_id"), reply->outline_id);
}

void CInkfarnUrl::setHttpOutlineDetail(const QByteArray &body, TS_BookOutline_Detail *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Fills the same record type that setHttpOutlineList uses for its entries, but does not read
    // "order_num"; that field keeps its former value here.
    readJsonInt(content, QStringLiteral("local_id"), reply->local_id);
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("outline_id"), reply->outline_id);
    readJsonInt(content, QStringLiteral("type"), reply->type);
    readJsonInt(content, QStringLiteral("create_time"), reply->create_time);
    readJsonString(content, QStringLiteral("title"), reply->title);
    readJsonString(content, QStringLiteral("content"), reply->content);
}

void CInkfarnUrl::setHttpOutlineList(const QByteArray &body, TS_BookOutline_List *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // A payload without "all_outline", or with something other than an array there, gives an empty
    // array, and the loop adds nothing.
    const QJsonArray outline = content.value(QStringLiteral("all_outline")).toArray();
    for (const QJsonValue &value : outline) {
        const QJsonObject element = value.toObject();
        // Each entry is assigned in all the fields below, so a missing key ends as 0 or empty
        // text, not as the record's default. The entries are appended, so the list should be empty
        // before the call.
        TS_BookOutline_Detail item;
        item.local_id = jsonToInt(element.value(QStringLiteral("local_id")));
        item.book_id = jsonToInt(element.value(QStringLiteral("book_id")));
        item.outline_id = jsonToInt(element.value(QStringLiteral("outline_id")));
        item.order_num = jsonToInt(element.value(QStringLiteral("order_num")));
        item.type = jsonToInt(element.value(QStringLiteral("type")));
        item.create_time = jsonToInt(element.value(QStringLiteral("create_time")));
        item.title = jsonToString(element.value(QStringLiteral("title")));
        item.content = jsonToString(element.value(QStringLiteral("content")));
        reply->list.append(item);
    }
}

// ---- account ----------------------------------------------------------------

void CInkfarnUrl::setHttpAuthorRegister(const QByteArray &body, TS_Author_Register *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
}

// Takes a bare head because no payload is read for this operation: success or failure is in the
// code and message alone. With a null head nothing is parsed and the server time is not passed on.
void CInkfarnUrl::setHttpAuthorSendCode(const QByteArray &body, T_Http_S *head)
{
    if (head)
        setHttpBaseData(parseEnvelope(body), *head);
}

void CInkfarnUrl::setHttpAuthorLogin(const QByteArray &body, TS_Author_Login *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The token is only stored in the record. It takes effect for later requests when the caller
    // hands it to CInkfarnHttp::setToken.
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
    readJsonString(content, QStringLiteral("token"), reply->token);
}

void CInkfarnUrl::setHttpAuthorInfo(const QByteArray &body, TS_Author_Info *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Several record fields have names unlike their keys: headimg goes to headImgUrl, level_id to
    // userLevel and score to userScore.
    readJsonString(content, QStringLiteral("author_name"), reply->authorName);
    readJsonString(content, QStringLiteral("headimg"), reply->headImgUrl);
    readJsonString(content, QStringLiteral("sex"), reply->sex);
    readJsonString(content, QStringLiteral("sign"), reply->sign);
    readJsonString(content, QStringLiteral("birthday"), reply->birthday);
    // The two binding flags need real JSON booleans: true sets them, while 1 or "1" clears them. A
    // missing key leaves them as they are.
    readJsonBool(content, QStringLiteral("isBindWx"), reply->isBindWx);
    readJsonBool(content, QStringLiteral("isBindPhone"), reply->isBindPhone);
    readJsonInt(content, QStringLiteral("level_id"), reply->userLevel);
    readJsonInt(content, QStringLiteral("score"), reply->userScore);
}

void CInkfarnUrl::setHttpAuthorUpdate(const QByteArray &body, TS_Author_Update *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Each value is taken only if the reply names it, so profile fields the service leaves out
    // keep what the record held.
    readJsonString(content, QStringLiteral("author_name"), reply->author_name);
    readJsonString(content, QStringLiteral("sex"), reply->sex);
    readJsonString(content, QStringLiteral("sign"), reply->sign);
    readJsonString(content, QStringLiteral("birthday"), reply->birthday);
    readJsonString(content, QStringLiteral("phone"), reply->phone);
}

void CInkfarnUrl::setHttpAuthorUploadImg(const QByteArray &body, T_Author_uoloadImg *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonString(content, QStringLiteral("headimg"), reply->headimg);
}

void CInkfarnUrl::setHttpAuthorWxCodeLogin(const QByteArray &body,
                                           TS_Author_WxCodeLogin *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonString(content, QStringLiteral("url"), reply->url);
}

void CInkfarnUrl::setHttpAuthorPollingWx(const QByteArray &body, TS_Author_PollingWx *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Read as a number here, while setHttpAuthorInfo reads a key of the same name as a boolean.
    // JSON true would give 0 in this reader, so the two are not interchangeable.
    readJsonInt(content, QStringLiteral("isBindPhone"), reply->isBindPhone);
    readJsonInt(content, QStringLiteral("status"), reply->status);
    readJsonString(content, QStringLiteral("token"), reply->token);
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
}

void CInkfarnUrl::setHttpAuthorSign(const QByteArray &body, TS_Author_Sign *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Kept as a number, so a JSON boolean under this key would read as 0.
    readJsonInt(content, QStringLiteral("is_checkin_today"), reply->is_checkin_today);
}

// ---- statistics, banner, points, forum --------------------------------------

namespace {
// Adds to the end of the list and does not clear it. An element that is not a number still takes a
// place as 0: [120, "x", 80] appends 120, 0, 80, so positions stay those of the reply. A value
// that is not an array appends nothing.
void appendInts(const QJsonObject &content, const QString &key, QList<int> &list)
{
    if (!content.contains(key))
        return;
    for (const QJsonValue &value : content.value(key).toArray())
        list.append(jsonToInt(value));
}
} // namespace

void CInkfarnUrl::setHttpAuthorCountUserData(const QByteArray &body,
                                             TS_AuthorCount_UserData *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The series are independent, and a missing one leaves its list unchanged. As they are
    // appended, a record used for a second reply would hold both replies' values one after the
    // other.
    appendInts(content, QStringLiteral("speedData"), reply->speedData);
    if (content.contains(QStringLiteral("timeData"))) {
        // The text counterpart of appendInts: an element that is not text is added as an empty
        // string, so later entries do not shift.
        for (const QJsonValue &value : content.value(QStringLiteral("timeData")).toArray())
            reply->timeData.append(jsonToString(value));
    }
    appendInts(content, QStringLiteral("wordData"), reply->wordData);
    appendInts(content, QStringLiteral("writeTimeData"), reply->writeTimeData);
    appendInts(content, QStringLiteral("increaseData"), reply->increaseData);

    // The totals are optional. Returning here keeps the series already read above, so a reply
    // without history is still usable.
    if (!content.contains(QStringLiteral("historyData")))
        return;
    // If "historyData" is not an object this is empty, and the five totals below keep their
    // values.
    const QJsonObject history = content.value(QStringLiteral("historyData")).toObject();
    qDebug() << "qJsonHistory = " << history;
    readJsonInt(history, QStringLiteral("max_word"), reply->max_word);
    readJsonInt(history, QStringLiteral("sum_word"), reply->sum_word);
    readJsonInt(history, QStringLiteral("max_speed"), reply->max_speed);
    readJsonInt(history, QStringLiteral("max_write_time"), reply->max_write_time);
    readJsonInt(history, QStringLiteral("sum_write_time"), reply->sum_write_time);
}

void CInkfarnUrl::setHttpAuthorBannerList(const QByteArray &body, TS_Author_BannerList *reply)
{
    // Only a successful reply's banners are taken, as for every other reply.
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    const QJsonArray banners = content.value(QStringLiteral("bannerList")).toArray();
    // Without banners the record's count and items are left alone, so a new record simply keeps
    // its defaults.
    if (banners.isEmpty())
        return;
    reply->count = banners.size();
    reply->items = makeSharedArray<T_Author_BannerListItem>(reply->count);
    for (int i = 0; i < reply->count; ++i) {
        // A malformed entry becomes a banner with default fields and is still counted; users of
        // the list should expect an empty pic_url or link_url.
        const QJsonObject element = banners.at(i).toObject();
        T_Author_BannerListItem &item = reply->items.data()[i];
        readJsonString(element, QStringLiteral("pic_url"), item.pic_url);
        readJsonString(element, QStringLiteral("link_url"), item.link_url);
    }
}

void CInkfarnUrl::setHttpAuthorAddScore(const QByteArray &body, TS_Author_AddScore *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Gives the resulting level and score as the service reports them; nothing is added up on this
    // side.
    readJsonInt(content, QStringLiteral("level_id"), reply->level_id);
    readJsonInt(content, QStringLiteral("score"), reply->score);
}

void CInkfarnUrl::setHttpForumHtmlRed(const QByteArray &body, TS_Forum_HtmlRed *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Both values are plain numbers here, so a JSON boolean in "is_red" would read as 0.
    readJsonInt(content, QStringLiteral("is_red"), reply->is_red);
    readJsonInt(content, QStringLiteral("num"), reply->num);
}

// ---- instant messaging and competition --------------------------------------

void CInkfarnUrl::setHttpImGetSign(const QByteArray &body, TS_Im_GetSign *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The sign is stored together with the uid from the same reply, so the caller can keep the two
    // as a pair.
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
    readJsonString(content, QStringLiteral("sign"), reply->sign);
}

void CInkfarnUrl::setHttpImMatchRoom(const QByteArray &body, TS_Im_MatchRoom *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // This is the "msg" inside the payload and is separate from the envelope's msg, which is
    // already in reply->head.msg.
    readJsonString(content, QStringLiteral("msg"), reply->msg);
    readJsonInt(content, QStringLiteral("over_word"), reply->over_word);
    readJsonString(content, QStringLiteral("roomid"), reply->roomid);
    readJsonInt(content, QStringLiteral("is_in_game"), reply->is_in_game);
}

void CInkfarnUrl::setHttpImFriendRoom(const QByteArray &body, TS_Im_FriendRoom *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // An accepted payload may still lack "roomid", in which case the record keeps its previous
    // text.
    readJsonString(content, QStringLiteral("roomid"), reply->roomid);
}

void CInkfarnUrl::setHttpImIsInRoom(const QByteArray &body, TS_Im_IsInRoom *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // An accepted payload does not by itself prove that there is a room; the answer lies in roomid
    // and is_in_game, which the caller has to look at.
    readJsonString(content, QStringLiteral("roomid"), reply->roomid);
    readJsonInt(content, QStringLiteral("is_in_game"), reply->is_in_game);
    readJsonInt(content, QStringLiteral("room_type"), reply->room_type);
    readJsonInt(content, QStringLiteral("over_word"), reply->over_word);
    readJsonInt(content, QStringLiteral("match_size"), reply->match_size);
    readJsonInt(content, QStringLiteral("time_limit"), reply->time_limit);
}

void CInkfarnUrl::setHttpImJoinGame(const QByteArray &body, TS_Im_JoinGame *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Reads a subset of the keys that setHttpImIsInRoom takes; match_size and time_limit are not
    // read from a join reply.
    readJsonString(content, QStringLiteral("roomid"), reply->roomid);
    readJsonInt(content, QStringLiteral("is_in_game"), reply->is_in_game);
    readJsonInt(content, QStringLiteral("over_word"), reply->over_word);
    readJsonInt(content, QStringLiteral("room_type"), reply->room_type);
}

// ---- notes ------------------------------------------------------------------

void CInkfarnUrl::setHttpMemoAdd(const QByteArray &body, TS_Memo_Add *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // memo_id is the service's id for the note. The payload's other keys are not read, so the link
    // to the local note has to come from the job tag in the head.
    readJsonInt(content, QStringLiteral("memo_id"), reply->memo_id);
}

void CInkfarnUrl::setHttpMemoList(const QByteArray &body, TS_Memo_List *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Only the ids are kept, appended in the reply's order; a note's text comes from
    // setHttpMemoDetail. An entry without a numeric "id" is added as 0, so callers have to expect
    // that value, and the list should be empty before the call.
    for (const QJsonValue &value : content)
        reply->ids.append(jsonToInt(value.toObject().value(QStringLiteral("id"))));
}

void CInkfarnUrl::setHttpMemoDetail(const QByteArray &body, TS_Memo_Detail *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("id"), reply->id);
    readJsonInt(content, QStringLiteral("uid"), reply->uid);
    readJsonString(content, QStringLiteral("color"), reply->color);
    readJsonString(content, QStringLiteral("content"), reply->content);
    // The text and the colour carry separate times, update_time and color_update_time, so a caller
    // can compare each of them on its own.
    readJsonInt(content, QStringLiteral("update_time"), reply->update_time);
    readJsonInt(content, QStringLiteral("color_update_time"), reply->color_update_time);
    readJsonInt(content, QStringLiteral("book_id"), reply->book_id);
    readJsonInt(content, QStringLiteral("chapter_id"), reply->chapter_id);
    readJsonString(content, QStringLiteral("location"), reply->location);
}

// ---- dictionaries -----------------------------------------------------------

void CInkfarnUrl::setHttpSensitiveGet(const QByteArray &body, TS_Sensitive_Get *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // The words are kept as one text exactly as received and are not split here, unlike the lists
    // of setHttpSensitiveNameData.
    readJsonInt(content, QStringLiteral("version"), reply->version);
    readJsonString(content, QStringLiteral("sensitiveWords"), reply->words);
    readJsonInt(content, QStringLiteral("sensitive_type"), reply->type);
}

void CInkfarnUrl::setHttpSensitiveNameData(const QByteArray &body,
                                           TS_Sensitive_NameData *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Both maps are emptied together once the payload is accepted, so they never hold data of two
    // versions. A refused reply keeps the previous pair.
    reply->textMap.clear();
    reply->listMap.clear();
    readJsonInt(content, QStringLiteral("version"), reply->version);
    for (const QJsonValue &value : content.value(QStringLiteral("data")).toArray()) {
        const QJsonObject element = value.toObject();
        // The type travels as a decimal text; a number or other text gives 0.
        const int type = jsonToString(element.value(QStringLiteral("type"))).toInt();
        reply->textMap.insert(type, jsonToString(element.value(QStringLiteral("content"))));
    }
    // The lists are derived from the finished textMap, so both maps have the same keys. Empty
    // parts are kept: "a,,b" gives three entries with an empty one in the middle, and an empty
    // text gives one empty entry, not an empty list.
    for (auto it = reply->textMap.constBegin(); it != reply->textMap.constEnd(); ++it)
        reply->listMap.insert(it.key(),
                              it.value().split(QLatin1Char(','), Qt::KeepEmptyParts));
}

// ---- synchronisation, levels, update ----------------------------------------

void CInkfarnUrl::setHttpSynBookData(const QByteArray &body,
                                     TS_SynchronizaTion_SynBookData *reply)
{
    QJsonArray content;
    if (!reply || !readArrayReply(body, reply->head, content))
        return;
    // Clearing after acceptance keeps a refused reply from wiping the list, and a reused record
    // from repeating changes that were already handled.
    reply->list.clear();
    for (const QJsonValue &value : content) {
        const QJsonObject element = value.toObject();
        // A new item for each element, so a key missing from one change keeps the item's default
        // and cannot inherit the value of the change before it.
        T_SynchronizaTion_SynBookDataItem item;
        readJsonInt(element, QStringLiteral("book_id"), item.bookId);
        readJsonInt(element, QStringLiteral("change_type"), item.changeType);
        readJsonInt(element, QStringLiteral("chapter_id"), item.chapterId);
        // The wire name "id" is the id of the change entry itself and is stored as synId, apart
        // from the book and chapter ids above.
        readJsonInt(element, QStringLiteral("id"), item.synId);
        readJsonString(element, QStringLiteral("extra"), item.extra);
        reply->list.append(item);
    }
}

void CInkfarnUrl::setHttpSynData(const QByteArray &body, TS_SynchronizaTion_SynData *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Version numbers of the shared tables, not the tables themselves. A missing key keeps the
    // record's value, so the caller sees no new version for that table.
    readJsonInt(content, QStringLiteral("cateVersion"), reply->cateVersion);
    readJsonInt(content, QStringLiteral("peopleNameDataVersion"),
                reply->peopleNameDataVersion);
    readJsonInt(content, QStringLiteral("sensitiveVersion"), reply->sensitiveVersion);
    readJsonInt(content, QStringLiteral("levelVersion"), reply->levelVersion);
}

void CInkfarnUrl::setHttpAllLevels(const QByteArray &body, TS_Im_AllLevels *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    readJsonInt(content, QStringLiteral("version"), reply->version);
    // The level rows stay raw JSON. A present key that is not an array replaces the old rows with
    // an empty array, while a missing key keeps them, even though version may already have
    // changed.
    if (content.contains(QStringLiteral("data")))
        reply->data = content.value(QStringLiteral("data")).toArray();
}

void CInkfarnUrl::setHttpUpdateOnline(const QByteArray &body, TS_UpdateOnline *reply)
{
    QJsonObject content;
    if (!reply || !readObjectReply(body, reply->head, content))
        return;
    // Copies the update's description and does nothing with it: no download starts here, and url
    // and sha256 are passed on as the service sent them for the caller to use.
    readJsonInt(content, QStringLiteral("status"), reply->status);
    readJsonInt(content, QStringLiteral("version_code"), reply->version_code);
    readJsonString(content, QStringLiteral("name"), reply->name);
    readJsonString(content, QStringLiteral("url"), reply->url);
    readJsonString(content, QStringLiteral("update_log"), reply->update_log);
    readJsonString(content, QStringLiteral("channel"), reply->channel);
    readJsonString(content, QStringLiteral("sha256"), reply->sha256);
}
