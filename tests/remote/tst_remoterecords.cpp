// Job tag text, parameter text, path table, envelope readers and every reply
// parser of the service client, without a network.

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "records/DbJobRecords.h"
#include "remote/CHttpParams.h"
#include "remote/CInkfarnUrl.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <QUrl>

#include <functional>

using ParseDump = std::function<QString(const QByteArray &)>;
using ParamsBuild = std::function<void(CHttpParams &)>;
// QtTest keeps row values by meta type, so a std::function type needs this declaration before
// addColumn and QFETCH can carry it. Each row can then bring its own piece of code.
Q_DECLARE_METATYPE(ParseDump)
Q_DECLARE_METATYPE(ParamsBuild)

namespace {

// Flattens an envelope into one line so that a single string comparison covers code, message,
// server time and the thirteen-number tag. The chained arg calls fill the lowest marker left, so a
// row's message must not itself contain a marker such as %3.
QString head(const T_Http_S &h)
{
    return QStringLiteral("code=%1 msg=%2 time=%3 tag=%4")
        .arg(h.code)
        .arg(h.msg)
        .arg(h.server_time)
        .arg(QString::fromLatin1(h.custom.getUserData()));
}

QByteArray json(const char *text)
{
    return QByteArray(text);
}

// Every payload field of a record, in a line, after a " | ".
template<typename R, typename Fields>
ParseDump parser(void (*parse)(const QByteArray &, R *), Fields fields)
{
    // The lambda takes the parse function and the field printer by value, because it is stored in
    // a test row and runs after the function that built it has returned.
    return [parse, fields](const QByteArray &body) {
        // A fresh record per call means a field the parser leaves alone prints the record's own
        // default. Rows rely on that, for example the -1 of is_in_game.
        R reply;
        parse(body, &reply);
        return head(reply.head) + QStringLiteral(" | ") + fields(reply);
    };
}

// Joins with commas and no spaces, so {55, 3, 7} gives "55,3,7". A bool converts to 1 or 0, which
// is how the flags of the author record are printed.
QString ints(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

} // namespace

// QtTest pairs slots by name: X_data runs first and fills a table, then X runs once for each row
// of it. The slots run in declaration order within one process, so global state such as the server
// clock passes from one test to the next unless a test resets it.
class TestRemoteRecords : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot by its name, once, before the other tests.
    void initTestCase();

    void tagText_data();
    void tagText();
    void tagRead_data();
    void tagRead();
    void tagFromQueuedJob();

    void params_data();
    void params();

    void pathTable_data();
    void pathTable();

    void envelopeHead_data();
    void envelopeHead();
    void envelopeFeedsClockOnlyForParsers();
    void payloadAccess_data();
    void payloadAccess();

    void parsers_data();
    void parsers();

    void categoryTreeNestsChildren();
    void categoryTreeUntouchedOnRefusal();
    void listArraysAreSharedByCopies();
    void recordConstructors();
    void memoLocation_data();
    void memoLocation();

private:
    // Belongs to the test object, so the directory exists for the whole run and is removed when
    // that object is destroyed.
    QTemporaryDir m_root;
};

void TestRemoteRecords::initTestCase()
{
    // QVERIFY returns from the slot on failure, so the data root is not set from a directory that
    // could not be created.
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
}

// ---- job tag --------------------------------------------------------------

void TestRemoteRecords::tagText_data()
{
    // Rows give the fields in one order and the text in another: uid and jobType lead the text,
    // then the remaining fields follow in their memory order.
    QTest::addColumn<QList<int>>("fields");  // the 13 fields in memory order
    QTest::addColumn<QByteArray>("text");

    // The detour through QVector gives a size-and-value constructor, and toList then matches the
    // declared column type.
    QTest::newRow("never filled") << QVector<int>(13, 0).toList() << QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0");
    // localBookId, bookId, localChapterId, chapterId, jobId, jobType, runNext,
    // uid, syn, localMemoId, memoId, localVolumeId, volumeId
    QTest::newRow("chapter edit")
        << QList<int>{0, 0, 12, 345, 0, 1016, 0, 7, 0, 0, 0, 0, 0}
        << QByteArray("7,1016,0,0,12,345,0,0,0,0,0,0,0");
    // Each field holds a different number, so two swapped fields cannot go unnoticed. The uid is 8
    // in eighth place in memory and comes first in the text, and the jobType, 6, comes second.
    QTest::newRow("every field, text order")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}
        << QByteArray("8,6,1,2,3,4,5,7,9,10,11,12,13");
    // Signs must survive both directions, for ids as well as for the uid.
    QTest::newRow("negative") << QList<int>{-1, 0, 0, 0, 0, 0, 0, -20, 0, 0, 0, 0, -3}
                              << QByteArray("-20,0,-1,0,0,0,0,0,0,0,0,0,-3");
}

// Sets a tag from a plain list so that rows can be written as numbers. The list must hold at least
// thirteen entries, because at() does not accept an index past the end.
static void fillTag(T_Http_Custom &tag, const QList<int> &f)
{
    // The order here must stay the same as in tagFields and in the row data. If one of them is
    // changed alone, values land in the wrong field and the comparisons lose their meaning.
    int *fields[] = {&tag.localBookId, &tag.bookId, &tag.localChapterId, &tag.chapterId,
                     &tag.jobId, &tag.jobType, &tag.runNext, &tag.uid, &tag.syn,
                     &tag.localMemoId, &tag.memoId, &tag.localVolumeId, &tag.volumeId};
    for (int i = 0; i < 13; ++i)
        *fields[i] = f.at(i);
}

// The reverse of fillTag, in the same order, so a tag can be compared as a list and a failure does
// not depend on the text form.
static QList<int> tagFields(const T_Http_Custom &tag)
{
    return {tag.localBookId, tag.bookId,  tag.localChapterId, tag.chapterId, tag.jobId,
            tag.jobType,     tag.runNext, tag.uid,            tag.syn,       tag.localMemoId,
            tag.memoId,      tag.localVolumeId, tag.volumeId};
}

void TestRemoteRecords::tagText()
{
    QFETCH(QList<int>, fields);
    QFETCH(QByteArray, text);
    T_Http_Custom tag;
    fillTag(tag, fields);
    // Checking against fixed text pins the order itself. A round trip alone would still pass if
    // writer and reader were both changed to the same wrong order.
    QCOMPARE(tag.getUserData(), text);

    // A second tag is used so that what is read back can come from the text and not from the
    // values filled in above.
    T_Http_Custom back;
    back.setUserData(QString::fromLatin1(text));
    QCOMPARE(tagFields(back), fields);
}

void TestRemoteRecords::tagRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");

    // Nine is a marker that differs from zero, so a field left alone can be told from one that was
    // read as 0.
    const QList<int> untouched{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Extra parts at the end do not make the text invalid: the first thirteen are taken and the 99
    // is dropped.
    QTest::newRow("fourteenth part ignored")
        << "7,1016,0,0,12,345,0,0,0,0,0,0,0,99"
        << QList<int>{0, 0, 12, 345, 0, 1016, 0, 7, 0, 0, 0, 0, 0};
    // Reading is all or nothing. With fewer than thirteen parts even the leading ones, here 7 and
    // 1016, are not stored.
    QTest::newRow("two parts change nothing") << "7,1016" << untouched;
    QTest::newRow("twelve parts change nothing") << "1,2,3,4,5,6,7,8,9,10,11,12" << untouched;
    QTest::newRow("empty text changes nothing") << "" << untouched;
    // Empty parts count towards the thirteen, so the text is accepted. Each part that is no number
    // then overwrites the 9 with 0, and 1016 still reaches jobType.
    QTest::newRow("letter and empty parts read 0")
        << "x,1016,,,,,,,,,,," << QList<int>{0, 0, 0, 0, 0, 1016, 0, 0, 0, 0, 0, 0, 0};
}

void TestRemoteRecords::tagRead()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    T_Http_Custom tag;
    // Filled before reading, since a fresh tag holds zeros and could not show whether the reader
    // had written anything.
    fillTag(tag, QVector<int>(13, 9).toList());
    tag.setUserData(text);
    QCOMPARE(tagFields(tag), expected);
}

void TestRemoteRecords::tagFromQueuedJob()
{
    // The ids differ from one another so that a mixed-up copy shows. The volume ids 3 and 4 are
    // set before the chapter ids 5 and 6 but come last in the tag text.
    T_JobData job;
    job.uid = 7;
    job.jobId = 41;
    job.jobType = JobType::ChapterEdit;
    job.localBookId = 1;
    job.bookId = 2;
    job.localVolumeId = 3;
    job.volumeId = 4;
    job.localChapterId = 5;
    job.chapterId = 6;
    job.localMemoId = 8;
    job.memoId = 9;
    // The content, the creation time and ext1 have no place in the tag; they are set to make sure
    // that they do not turn up in the text.
    job.content = QStringLiteral("{}");
    job.createTime = 100;
    job.ext1 = 11;

    T_Http_Custom tag;
    // Both values are set beforehand to show what the copy does to them: syn stays 1, while the 5
    // in runNext becomes 0, the value passed as the last argument.
    tag.syn = 1;
    tag.runNext = 5;
    CInkfarnUrl::setHttpCustom(job, tag, 0);
    // uid, jobType, localBookId, bookId, localChapterId, chapterId, jobId,
    // runNext, syn, localMemoId, memoId, localVolumeId, volumeId
    QCOMPARE(tag.getUserData(), QByteArray("7,1017,1,2,5,6,41,0,1,8,9,3,4"));
}

// ---- parameter text ---------------------------------------------------------

void TestRemoteRecords::params_data()
{
    // The column holds code instead of data, so each row can make its own sequence of append calls
    // on an empty parameter object.
    QTest::addColumn<ParamsBuild>("build");
    QTest::addColumn<QString>("text");

    using B = ParamsBuild;
    QTest::newRow("nothing") << B([](CHttpParams &) {}) << "";
    // A space becomes %20 and not a plus sign, and the slash is encoded as well.
    QTest::newRow("encoded value") << B([](CHttpParams &p) {
        p.appendQueryItem("k", "a b/c");
    }) << "k=a%20b%2Fc";
    // With false as the third argument the value is written as it stands, so the caller answers
    // for any character that has a meaning in a query.
    QTest::newRow("raw value") << B([](CHttpParams &p) {
        p.appendQueryItem("k", "a b/c", false);
    }) << "k=a b/c";
    // Letters, digits and the four marks - . _ ~ pass through. The last character becomes its
    // three UTF-8 bytes E7 AB A0, each as an escape with capital hex digits.
    QTest::newRow("unreserved kept, utf-8 upper hex") << B([](CHttpParams &p) {
        p.appendQueryItem("k", QStringLiteral("aZ09-._~+&=%\u7AE0"));
    }) << "k=aZ09-._~%2B%26%3D%25%E7%AB%A0";
    // An empty value drops its whole pair, key included, unless the fourth argument asks to keep
    // it. So "a" vanishes, "b=" is written, and "c" follows after an ampersand.
    QTest::newRow("empty text skipped, kept one written") << B([](CHttpParams &p) {
        p.appendQueryItem("a", "");
        p.appendQueryItem("b", "", true, true);
        p.appendQueryItem("c", "1");
    }) << "b=&c=1";
    // The separator has to depend on what has been written and not on how many calls were made,
    // otherwise a skipped first pair would leave "&b=5".
    QTest::newRow("zero skipped then first pair has no &") << B([](CHttpParams &p) {
        p.appendQueryInt("a", 0);
        p.appendQueryInt("b", 5);
    }) << "b=5";
    // Zero needs the third argument to be written, a negative number does not. The last value is
    // above 2147483647, the largest signed 32-bit number, so it must be carried in a wider type.
    QTest::newRow("kept zero and negative") << B([](CHttpParams &p) {
        p.appendQueryInt("a", 0, true);
        p.appendQueryInt("b", -42);
        p.appendQueryInt("c", 4102444800LL);
    }) << "a=0&b=-42&c=4102444800";
    // Pairs stay in call order and a repeated key does not replace the earlier one, so the text is
    // neither sorted nor merged like a map.
    QTest::newRow("repeated key and order kept") << B([](CHttpParams &p) {
        p.appendQueryItem("z", "1");
        p.appendQueryItem("a", "2");
        p.appendQueryItem("z", "3");
    }) << "z=1&a=2&z=3";
    // Encoding applies to the value alone. Keys have to be given in a form that can stand in a
    // query as they are.
    QTest::newRow("key never encoded") << B([](CHttpParams &p) {
        p.appendQueryItem("a b", "c");
    }) << "a b=c";
    // Every ASCII character, text of two to four UTF-8 bytes and a lone
    // surrogate: the bytes the service decodes are Qt's own encoding's.
    QString everything;
    // Starts at 1, so the zero character is left out of the sample.
    for (int c = 1; c < 0x80; ++c)
        everything += QChar(c);
    // The three characters take two, three and four bytes in UTF-8. The lone surrogate is followed
    // by a plain letter so that it cannot pair up with what comes next.
    everything += QStringLiteral("\u00E9\u7AE0\U0001F600") + QChar(0xD800) + QStringLiteral("x");
    // The string is captured by value because the builder runs later, when this function's locals
    // are gone. The expected text is computed by Qt here, so the row compares two encoders, while
    // the other rows compare with text written by hand.
    QTest::newRow("every ASCII byte, multi-byte and broken text") << B([everything](CHttpParams &p) {
        p.appendQueryItem("k", everything);
    }) << QStringLiteral("k=") + QString::fromLatin1(QUrl::toPercentEncoding(everything));
    // An escape already present, %20, stays as it is and is not turned into %2520. The bare space,
    // the colon and the reserved characters are encoded as usual.
    QTest::newRow("escaped value keeps its escapes only") << B([](CHttpParams &p) {
        p.appendEscapedItem("d", QStringLiteral("data:a%20b c&=+\u7AE0"));
    }) << "d=data%3Aa%20b%20c%26%3D%2B%E7%AB%A0";
}

void TestRemoteRecords::params()
{
    QFETCH(ParamsBuild, build);
    QFETCH(QString, text);
    CHttpParams params;
    // The row's code starts from an object without text, so the result holds nothing but what that
    // row appended.
    build(params);
    QCOMPARE(params.text, text);
}

// ---- path table ---------------------------------------------------------------

void TestRemoteRecords::pathTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("path");

    // Some paths differ only in their first part: 41 and 42 both end in newEditChapter, 37 and 38
    // both in chapterMenu. Fixing each pair guards against swapping them.
    QTest::newRow("41") << 41 << "/chapter/newEditChapter";
    QTest::newRow("38") << 38 << "/newchapter/chapterMenu";
    QTest::newRow("37") << 37 << "/chapter/chapterMenu";
    QTest::newRow("1") << 1 << "/author/register";
    QTest::newRow("88") << 88 << "/authorcount/pvUv";
    // Ids just outside the resolved ends 1 and 88, and a negative one, must give an empty path and
    // must not read past the table.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("89") << 89 << "";
    QTest::newRow("-1") << -1 << "";
    // An unused number inside the range behaves like one outside it: an empty path, not the path
    // of a neighbour.
    QTest::newRow("6 is a gap") << 6 << "";
    // ids that no operation sends still resolve
    QTest::newRow("4") << 4 << "/author/logOut";
    QTest::newRow("14") << 14 << "/author/changePhone";
    QTest::newRow("16") << 16 << "/books/addBook";
    QTest::newRow("24") << 24 << "/books/importBook";
    QTest::newRow("30") << 30 << "/chapter/createChapter";
    QTest::newRow("33") << 33 << "/newchapter/batchCreateChapter";
    QTest::newRow("42") << 42 << "/newchapter/newEditChapter";
    QTest::newRow("43") << 43 << "/chapter/moveChapter";
    QTest::newRow("62") << 62 << "/author/checkin";
    QTest::newRow("67") << 67 << "/memo/memoList";
    QTest::newRow("80") << 80 << "/im/allLevels";
}

void TestRemoteRecords::pathTable()
{
    QFETCH(int, id);
    QFETCH(QString, path);
    QCOMPARE(CInkfarnUrl::getUrlPath(id), path);
    // The full address is the base followed by the path, so for an unknown id such as 89 it is the
    // bare base address. A caller who needs to detect an unknown id should look at the path.
    QCOMPARE(CInkfarnUrl::getUrl(id), CDeploySettings::apiBaseUrl() + path);
}

// ---- envelope -----------------------------------------------------------------

void TestRemoteRecords::envelopeHead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // The reference case: each of the four members is present with the right type and replaces the
    // value set beforehand.
    QTest::newRow("full") << json(R"({"code":200,"msg":"ok","server_time":1700000000,"userdata":"7,1016,0,0,12,345,0,0,0,0,0,0,0"})")
                          << "code=200 msg=ok time=1700000000 tag=7,1016,0,0,12,345,0,0,0,0,0,0,0";
    // A key that is present with the wrong type still overwrites: the code goes from -1 to 0 and
    // is not converted from its text. The server time is absent, so it keeps -1.
    QTest::newRow("code as text is 0") << json(R"({"code":"200","msg":"x"})")
                                       << "code=0 msg=x time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
    // Same rule for text: a number in msg clears the earlier "keep" instead of leaving it.
    QTest::newRow("msg as number is empty") << json(R"({"code":300,"msg":5})")
                                            << "code=300 msg= time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
    // A body that cannot be parsed yields an envelope without keys, so nothing is overwritten and
    // the caller's starting values remain.
    QTest::newRow("not json") << json("<html>502</html>")
                              << "code=-1 msg=keep time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
    // Valid JSON whose root is not an object is handled like a body that cannot be parsed.
    QTest::newRow("json array root") << json("[1,2]")
                                     << "code=-1 msg=keep time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
    // The tag text differs from code and msg in that a wrong type is passed over, leaving the tag
    // as it was.
    QTest::newRow("userdata as number ignored") << json(R"({"code":400,"userdata":5})")
                                                << "code=400 msg=keep time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
    // Two parts are fewer than the tag reader needs, so the tag stays as it was although the
    // member is proper text.
    QTest::newRow("short userdata leaves tag") << json(R"({"code":400,"userdata":"1,2"})")
                                               << "code=400 msg=keep time=-1 tag=0,0,0,0,0,0,0,0,0,0,0,0,0";
}

void TestRemoteRecords::envelopeHead()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    T_Http_S h;
    // Starting values that differ from the record's own defaults make "kept" and "reset" look
    // different in the printed line.
    h.code = -1;
    h.msg = QStringLiteral("keep");
    h.server_time = -1;
    CInkfarnUrl::setHttpBaseData(CInkfarnUrl::parseEnvelope(body), h);
    QCOMPARE(head(h), expected);
}

// A constant local time makes the offset to the server predictable, so the clock test can compare
// exact numbers.
static qint64 fixedLocalClock()
{
    return 2000000000;
}

// Checks which of the two envelope readers may set the server clock. With the local clock held at
// 2000000000, taking 1999998000 gives an offset of -2000. Had the first reply been used, the
// offset would be -1000 and the final comparison would fail by a thousand.
void TestRemoteRecords::envelopeFeedsClockOnlyForParsers()
{
    CCommonHelper::setLocalClock(&fixedLocalClock);
    // Needed because the envelope rows above have already parsed a reply with a server time in
    // this same process, and an offset left from there would decide the result.
    CCommonHelper::resetServerClock();

    // The router's reader neither keeps server_time nor fixes the offset...
    T_Http_S asynHead;
    CInkfarnUrl::setHttpAsynBaseData(
        CInkfarnUrl::parseEnvelope(R"({"code":200,"server_time":1999999000})"), asynHead);
    QCOMPARE(asynHead.code, 200);
    // Zero is the record's default: the reader took the code from this body but left its server
    // time out of the head.
    QCOMPARE(asynHead.server_time, 0);

    // ...so the first parsed reply still does.
    T_Http_S parsed;
    CInkfarnUrl::setHttpBaseData(
        CInkfarnUrl::parseEnvelope(R"({"code":200,"server_time":1999998000})"), parsed);
    QCOMPARE(parsed.server_time, 1999998000);
    // The local 2000000000 plus the offset of -2000 gives back the server's own time.
    QCOMPARE(CCommonHelper::currentServerTime(), qint64(1999998000));

    // Clock source and offset are shared by the whole process, so both are put back before later
    // tests parse replies.
    CCommonHelper::setLocalClock(nullptr);
    CCommonHelper::resetServerClock();
}

void TestRemoteRecords::payloadAccess_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("object");
    QTest::addColumn<bool>("array");

    // The flags are the expected return values of the object getter and the array getter. No row
    // has both true, since one content value cannot be both.
    QTest::newRow("object") << json(R"({"code":200,"content":{"a":1}})") << true << false;
    // Empty content counts as no content, even though the code is 200 and the type is right.
    QTest::newRow("empty object") << json(R"({"code":200,"content":{}})") << false << false;
    // Only 200 lets content through; another code in the two hundreds does not.
    QTest::newRow("code 201") << json(R"({"code":201,"content":{"a":1}})") << false << false;
    // The head reads a code given as text as 0, so this reply counts as refused although its text
    // says 200.
    QTest::newRow("code as text") << json(R"({"code":"200","content":{"a":1}})") << false << false;
    QTest::newRow("array") << json(R"({"code":200,"content":[1]})") << false << true;
    QTest::newRow("empty array") << json(R"({"code":200,"content":[]})") << false << false;
    QTest::newRow("no content") << json(R"({"code":200})") << false << false;
    QTest::newRow("content text") << json(R"({"code":200,"content":"a"})") << false << false;
}

void TestRemoteRecords::payloadAccess()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, object);
    QFETCH(bool, array);
    const QJsonObject envelope = CInkfarnUrl::parseEnvelope(body);
    T_Http_S h;
    // Runs before the getters because they are handed this head, and a head that had not been
    // filled would not carry the reply's code.
    CInkfarnUrl::setHttpBaseData(envelope, h);
    // Marked contents show whether a getter wrote to its output. An empty object or array could
    // not tell "cleared" from "left alone".
    QJsonObject o{{"untouched", 1}};
    QJsonArray a{QStringLiteral("untouched")};
    QCOMPARE(CInkfarnUrl::getContentObject(envelope, o, h), object);
    QCOMPARE(CInkfarnUrl::getContentArray(envelope, a, h), array);
    // A false result promises that the output was not touched, so callers may put defaults in it
    // beforehand.
    if (!object)
        QCOMPARE(o, (QJsonObject{{"untouched", 1}}));
    if (!array)
        QCOMPARE(a, (QJsonArray{QStringLiteral("untouched")}));
}

// ---- parsers ------------------------------------------------------------------

void TestRemoteRecords::parsers_data()
{
    // Each parser is wrapped into a function from body to text, which lets one table and one
    // comparison serve reply records of many different types.
    QTest::addColumn<ParseDump>("parse");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // The printed head of an accepted reply with an empty msg. Time is 0 and the tag is all zeros
    // because these bodies carry neither, so the defaults show.
    const QString ok = QStringLiteral("code=200 msg= time=0 tag=0,0,0,0,0,0,0,0,0,0,0,0,0 | ");
    // The head is filled for a refused reply too; what must stay at its defaults is the part after
    // the bar.
    const QString refused = QStringLiteral("code=400 msg=no time=0 tag=0,0,0,0,0,0,0,0,0,0,0,0,0 | ");

    // books
    const auto bookAdd = parser(&CInkfarnUrl::setHttpBookAdd, [](const TS_Books_AddBook &r) {
        return ints({r.book_id, r.local_id, r.uid});
    });
    QTest::newRow("book add") << bookAdd << json(R"({"code":200,"msg":"","content":{"book_id":55,"local_id":3,"uid":7}})") << ok + "55,3,7";
    // The body does carry a book_id of 55, yet it prints as 0: content of a refused reply is not
    // read.
    QTest::newRow("book add refused") << bookAdd << json(R"({"code":400,"msg":"no","content":{"book_id":55}})") << refused + "0,0,0";
    // Numbers are not converted from text. The bad id gives 0 and does not stop the uid after it
    // from being read.
    QTest::newRow("book add id as text") << bookAdd << json(R"({"code":200,"msg":"","content":{"book_id":"55","uid":7}})") << ok + "0,0,7";

    const auto bookEdit = parser(&CInkfarnUrl::setHttpBookEdit, [](const TS_Books_Edit &r) {
        return QStringList{r.book_name, r.cate_id, r.channel_type, r.cover, r.intro}.join('/');
    });
    // The reverse holds for text fields: cate_id is the number 12 in the body, so the text field
    // is empty and two slashes meet.
    QTest::newRow("book edit numbers read empty") << bookEdit << json(R"({"code":200,"msg":"","content":{"book_name":"B","cate_id":12,"channel_type":"1","cover":"c.png","intro":"i"}})") << ok + "B//1/c.png/i";

    const auto bookInfo = parser(&CInkfarnUrl::setHttpBookInfo, [](const TS_Books_Info &r) {
        return ints({r.author_id, r.book_id, r.cate_id, r.channel_type, r.chapter_count,
                     r.create_time, r.first_cate_id, r.update_time, r.del_time, r.word_num})
               + "/" + r.book_name + "/" + r.cover + "/" + r.intro;
    });
    // The numbers 1 to 10 are spread over the ten number fields, so a key read into the wrong
    // field breaks the sequence.
    QTest::newRow("book info") << bookInfo << json(R"({"code":200,"msg":"","content":{"author_id":1,"book_id":2,"book_name":"N","cate_id":3,"channel_type":4,"chapter_count":5,"cover":"C","create_time":6,"first_cate_id":7,"intro":"I","update_time":8,"del_time":9,"word_num":10}})") << ok + "1,2,3,4,5,6,7,8,9,10/N/C/I";

    const auto bookList = parser(&CInkfarnUrl::setHttpBookList, [](const TS_Books_List &r) {
        QStringList items;
        for (int i = 0; i < r.count; ++i)
            items << QStringLiteral("%1:%2:%3:%4").arg(r.items.data()[i].book_id).arg(r.items.data()[i].book_name, r.items.data()[i].cover).arg(r.items.data()[i].word_num);
        // The bracket tells whether an array was allocated: "[" when the pointer is set, "(" when
        // it is null. Count alone would not show the difference.
        return QString::number(r.count) + (r.items ? "[" : "(") + items.join(';');
    });
    // The second element lacks name and cover and has text for word_num. It keeps its place in the
    // list and prints as "2:::0".
    QTest::newRow("book list") << bookList << json(R"({"code":200,"msg":"","content":[{"book_id":1,"book_name":"A","cover":"a","word_num":10},{"book_id":2,"word_num":"x"}]})") << ok + "2[1:A:a:10;2:::0";
    // No elements means no array at all, so code that walks the list must go by count and not
    // expect a pointer.
    QTest::newRow("book list empty") << bookList << json(R"({"code":200,"msg":"","content":[]})") << ok + "0(";
    // An object where a list belongs gives an empty list; it is not treated as a list of one.
    QTest::newRow("book list object payload") << bookList << json(R"({"code":200,"msg":"","content":{"book_id":1}})") << ok + "0(";

    // chapters
    const auto chapterCreate = parser(&CInkfarnUrl::setHttpChapterCreate, [](const TS_Chapter_Create &r) {
        return ints({r.book_id, r.local_id, r.chapter_id}) + "/" + r.chapter_name;
    });
    // The dump prints local_id before chapter_id, so the body's 1, 2, 3 come out as 1,3,2.
    QTest::newRow("chapter create") << chapterCreate << json(R"({"code":200,"msg":"","content":{"book_id":1,"chapter_id":2,"local_id":3,"chapter_name":"N"}})") << ok + "1,3,2/N";

    const auto batch = parser(&CInkfarnUrl::setHttpChapterBatchCreate, [](const TS_Chapter_BatchCreate &r) {
        QStringList items;
        for (const QJsonObject &o : r.list)
            items << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        return items.join(';');
    });
    // The 5 becomes an empty object instead of being dropped, which keeps later elements at the
    // same index as in the reply.
    QTest::newRow("batch create, non-object element empty") << batch << json(R"({"code":200,"msg":"","content":[{"a":1},5]})") << ok + "{\"a\":1};{}";

    const auto chapter = parser(&CInkfarnUrl::setHttpChapterChapter, [](const TS_Chapter_Chapter &r) {
        return ints({r.word_count, r.book_id, r.chapter_id, r.order_num, r.status, r.create_time, r.update_time}) + "/" + r.content + "/" + r.chapter_name;
    });
    QTest::newRow("chapter") << chapter << json(R"({"code":200,"msg":"","content":{"content":"T","chapter_name":"N","word_count":1,"book_id":2,"chapter_id":3,"order_num":4,"status":5,"create_time":6,"update_time":7}})") << ok + "1,2,3,4,5,6,7/T/N";

    const auto editContent = parser(&CInkfarnUrl::setHttpChapterEditContent, [](const TS_Chapter_Edit_Content &r) {
        // For the copies just their number is printed, so these rows say nothing about what each
        // copy contains.
        return ints({r.book_id, r.chapter_id, r.volume_id}) + "/" + QString::number(r.chapter_copy.size());
    });
    QTest::newRow("edit content with copies") << editContent << json(R"({"code":200,"msg":"","content":{"book_id":1,"chapter_id":2,"volume_id":3,"chapter_copy":[{"a":1},{"b":2}]}})") << ok + "1,2,3/2";

    const auto info = parser(&CInkfarnUrl::setHttpChapterInfo, [](const TS_Chapter_Info &r) {
        return ints({r.book_id, r.chapter_id, r.order_num, r.status, r.volume_id, r.del_time}) + "/" + r.chapter_name;
    });
    // The elements are read one after another into the same record. The second one overwrites the
    // ids and the name but has no status, so the 9 from the first remains: the result is a mixture
    // and not a clean copy of the last element.
    QTest::newRow("chapter info keeps the last element") << info << json(R"({"code":200,"msg":"","content":[{"book_id":1,"chapter_id":2,"status":9,"chapter_name":"A"},{"book_id":5,"chapter_id":6,"chapter_name":"B"}]})") << ok + "5,6,0,9,0,0/B";

    const auto menu = parser(&CInkfarnUrl::setHttpChapterMenu, [](const TS_Chapter_Menu &r) {
        QStringList items;
        for (int i = 0; i < r.count; ++i) {
            const T_Chapter_MenuItem &m = r.items.data()[i];
            items << ints({m.book_id, m.chapter_id, m.order_num, m.status, m.volume_id, m.del_time}) + ":" + m.chapter_name;
        }
        return r.order + "/" + QString::number(r.word_num) + "/" + QString::number(r.count) + (r.items ? "[" : "(") + items.join(';');
    });
    // Three different elements fix the order and show that a key missing in one is not filled from
    // the element before it, unlike in the chapter info record.
    QTest::newRow("menu of three in order") << menu << json(R"({"code":200,"msg":"","content":{"order":"asc","word_num":9,"menu":[{"chapter_id":1,"chapter_name":"a"},{"chapter_id":2},{"chapter_id":3,"book_id":4,"order_num":5,"status":6,"volume_id":7,"del_time":8}]}})") << ok + "asc/9/3[0,1,0,0,0,0:a;0,2,0,0,0,0:;4,3,5,6,7,8:";
    // The order is still read when the menu is missing, and the list is empty with a null pointer.
    QTest::newRow("menu missing") << menu << json(R"({"code":200,"msg":"","content":{"order":"asc"}})") << ok + "asc/0/0(";
    // Content itself is not empty here, since it has a key, so it is accepted; the empty menu
    // inside it then allocates no array.
    QTest::newRow("menu empty") << menu << json(R"({"code":200,"msg":"","content":{"menu":[]}})") << ok + "/0/0(";

    const auto timeMachine = parser(&CInkfarnUrl::setHttpChapterTimeMachine, [](const TS_Chapter_TimeMachine &r) {
        QStringList items;
        for (int i = 0; i < r.count; ++i) {
            const T_Chapter_TimeMachineItem &t = r.items.data()[i];
            items << ints({t.id, t.create_time, t.word_num}) + ":" + t.content;
        }
        return ints({r.book_id, r.chapter_id}) + "/" + r.content + "/" + r.createTime + "/" + r.word_count + "/" + items.join(';');
    });
    // Two spellings and types meet in one reply: the origin has createTime and word_count as text,
    // while the entries under blade have create_time and word_num as numbers.
    QTest::newRow("time machine") << timeMachine << json(R"({"code":200,"msg":"","content":{"origin":{"book_id":1,"chapter_id":2,"content":"now","createTime":"2024","word_count":"3"},"blade":[{"id":9,"content":"old","create_time":5,"word_num":3}]}})") << ok + "1,2/now/2024/3/9,5,3:old";
    // Numbers in the two text fields read as empty and are not turned into text. With the content
    // missing as well, nothing but separators follows the ids.
    QTest::newRow("time machine numbers as texts read empty") << timeMachine << json(R"({"code":200,"msg":"","content":{"origin":{"createTime":1700000000,"word_count":3}}})") << ok + "0,0////";

    // volumes and outline
    const auto volumeList = parser(&CInkfarnUrl::setHttpVolumeList, [](const TS_Volume_List &r) {
        QStringList items;
        for (const TS_Volume_ListItem &v : r.list)
            items << ints({v.id, v.book_id, v.order_num, v.status}) + ":" + v.volume_name;
        return QString::number(r.book_id) + "/" + items.join(';');
    });
    // The payload is a bare list without a book id of its own, so the 7 at the front of the dump
    // has to come from the elements.
    QTest::newRow("volume list, missing status is 0") << volumeList << json(R"({"code":200,"msg":"","content":[{"id":1,"book_id":7,"order_num":1,"status":1,"volume_name":"V1"},{"id":2,"book_id":7,"order_num":2}]})") << ok + "7/1,7,1,1:V1;2,7,2,0:";
    QTest::newRow("volume list refused") << volumeList << json(R"({"code":400,"msg":"no","content":[{"id":1}]})") << refused + "0/";

    const auto volumeAdd = parser(&CInkfarnUrl::setHttpVolumeAdd, [](const TS_Volume_Add &r) { return QString::number(r.volume_id); });
    QTest::newRow("volume add") << volumeAdd << json(R"({"code":200,"msg":"","content":{"volume_id":31}})") << ok + "31";

    const auto outlineCreate = parser(&CInkfarnUrl::setHttpOutlineCreate, [](const TS_BookOutline_Create &r) {
        return ints({r.local_id, r.book_id, r.outline_id, r.type});
    });
    // The dump order is local_id, book_id, outline_id, type, which turns the body's values into
    // 1,3,4,2.
    QTest::newRow("outline create") << outlineCreate << json(R"({"code":200,"msg":"","content":{"local_id":1,"type":2,"book_id":3,"outline_id":4}})") << ok + "1,3,4,2";

    const auto outlineDetail = parser(&CInkfarnUrl::setHttpOutlineDetail, [](const TS_BookOutline_Detail &r) {
        return ints({r.book_id, r.local_id, r.outline_id, r.order_num, r.type, r.create_time}) + "/" + r.title + "/" + r.content;
    });
    // The body says order_num 6 and the record keeps 0. The outline list fills the same record
    // type but does read that key.
    QTest::newRow("outline detail ignores order_num") << outlineDetail << json(R"({"code":200,"msg":"","content":{"local_id":1,"book_id":2,"outline_id":3,"type":4,"create_time":5,"order_num":6,"title":"T","content":"C"}})") << ok + "2,1,3,0,4,5/T/C";

    const auto outlineList = parser(&CInkfarnUrl::setHttpOutlineList, [](const TS_BookOutline_List &r) {
        QStringList items;
        for (const TS_BookOutline_Detail &d : r.list)
            items << ints({d.book_id, d.local_id, d.outline_id, d.order_num, d.type, d.create_time}) + ":" + d.title + ":" + d.content;
        return QString::number(r.list.size()) + "/" + items.join(';');
    });
    // The second element has just a title, so its numbers stay 0. The 4 in the first shows that
    // order_num is read here.
    QTest::newRow("outline list") << outlineList << json(R"({"code":200,"msg":"","content":{"all_outline":[{"local_id":1,"book_id":2,"outline_id":3,"order_num":4,"type":5,"create_time":6,"title":"T","content":"C"},{"title":"U"}]}})") << ok + "2/2,1,3,4,5,6:T:C;0,0,0,0,0,0:U:";
    // Content is present but lacks the key, which gives an empty list and leaves the accepted code
    // in the head.
    QTest::newRow("outline list without all_outline") << outlineList << json(R"({"code":200,"msg":"","content":{"other":1}})") << ok + "0/";

    // account
    const auto login = parser(&CInkfarnUrl::setHttpAuthorLogin, [](const TS_Author_Login &r) {
        return QString::number(r.uid) + "/" + r.token;
    });
    QTest::newRow("login") << login << json(R"({"code":200,"msg":"","content":{"uid":12,"token":"tk"}})") << ok + "12/tk";
    // A code of 300 is refused just like 400: uid and token are in the body and must not reach the
    // record.
    QTest::newRow("login refused 300") << login << json(R"({"code":300,"msg":"no","content":{"uid":12,"token":"tk"}})") << "code=300 msg=no time=0 tag=0,0,0,0,0,0,0,0,0,0,0,0,0 | 0/";
    QTest::newRow("login content array") << login << json(R"({"code":200,"msg":"","content":[{"uid":12}]})") << ok + "0/";

    const auto reg = parser(&CInkfarnUrl::setHttpAuthorRegister, [](const TS_Author_Register &r) { return QString::number(r.uid); });
    QTest::newRow("register") << reg << json(R"({"code":200,"msg":"","content":{"uid":3}})") << ok + "3";

    const auto info2 = parser(&CInkfarnUrl::setHttpAuthorInfo, [](const TS_Author_Info &r) {
        return QStringList{r.authorName, r.headImgUrl, r.sex, r.sign, r.birthday}.join('/') + "/"
               + ints({r.isBindWx, r.isBindPhone, r.userLevel, r.userScore, r.uid});
    });
    // The flags come as JSON booleans. level_id and score fill userLevel and userScore, and uid
    // prints 0 because the body has none.
    QTest::newRow("author info") << info2 << json(R"({"code":200,"msg":"","content":{"author_name":"A","headimg":"h","sex":"1","sign":"s","birthday":"b","isBindWx":true,"isBindPhone":false,"level_id":3,"score":40}})") << ok + "A/h/1/s/b/1,0,3,40,0";
    // Missing keys keep the record's defaults: sex "0", isBindPhone true and level 1. isBindWx is
    // present but is the number 1, which is no JSON boolean, so it reads as false.
    QTest::newRow("author info: number for a boolean is false, missing keeps") << info2 << json(R"({"code":200,"msg":"","content":{"isBindWx":1}})") << ok + "//0///0,1,1,0,0";

    const auto update = parser(&CInkfarnUrl::setHttpAuthorUpdate, [](const TS_Author_Update &r) {
        return QStringList{r.author_name, r.sex, r.sign, r.birthday, r.phone}.join('/');
    });
    QTest::newRow("author update") << update << json(R"({"code":200,"msg":"","content":{"author_name":"A","sex":"1","sign":"s","birthday":"b","phone":"p"}})") << ok + "A/1/s/b/p";

    const auto upload = parser(&CInkfarnUrl::setHttpAuthorUploadImg, [](const T_Author_uoloadImg &r) { return r.headimg; });
    QTest::newRow("upload") << upload << json(R"({"code":200,"msg":"","content":{"headimg":"http://h/1.png"}})") << ok + "http://h/1.png";

    const auto wx = parser(&CInkfarnUrl::setHttpAuthorWxCodeLogin, [](const TS_Author_WxCodeLogin &r) { return r.url; });
    QTest::newRow("wx code") << wx << json(R"({"code":200,"msg":"","content":{"url":"http://q"}})") << ok + "http://q";

    const auto poll = parser(&CInkfarnUrl::setHttpAuthorPollingWx, [](const TS_Author_PollingWx &r) {
        return ints({r.isBindPhone, r.status, r.uid}) + "/" + r.token;
    });
    // In this record isBindPhone is a number and not a flag, so the 2 must come through unchanged.
    QTest::newRow("poll") << poll << json(R"({"code":200,"msg":"","content":{"isBindPhone":2,"status":1,"token":"t","uid":4}})") << ok + "2,1,4/t";

    const auto sign = parser(&CInkfarnUrl::setHttpAuthorSign, [](const TS_Author_Sign &r) { return QString::number(r.is_checkin_today); });
    QTest::newRow("check-in") << sign << json(R"({"code":200,"msg":"","content":{"is_checkin_today":1}})") << ok + "1";

    // statistics
    const auto userData = parser(&CInkfarnUrl::setHttpAuthorCountUserData, [](const TS_AuthorCount_UserData &r) {
        auto list = [](const QList<int> &l) { QStringList s; for (int v : l) s << QString::number(v); return s.join(','); };
        return list(r.wordData) + "/" + list(r.increaseData) + "/" + r.timeData.join(',') + "/" + list(r.speedData) + "/" + list(r.writeTimeData) + "/"
               + ints({r.max_word, r.max_write_time, r.max_speed, r.sum_word, r.sum_write_time});
    });
    // The lists keep their own lengths of 3, 2, 2, 1 and 0; none is padded to match another, so
    // code that pairs them by index must check each length. The "x" becomes 0 in its place. The
    // totals come from the nested historyData object.
    QTest::newRow("user data, uneven lists kept") << userData << json(R"({"code":200,"msg":"","content":{"wordData":[1,2,3],"increaseData":[-1,"x"],"timeData":["2024-01-01","2024-01-02"],"speedData":[5],"writeTimeData":[],"historyData":{"max_word":9,"max_write_time":8,"max_speed":7,"sum_word":6,"sum_write_time":5}}})") << ok + "1,2,3/-1,0/2024-01-01,2024-01-02/5//9,8,7,6,5";
    QTest::newRow("user data refused") << userData << json(R"({"code":400,"msg":"no","content":{"wordData":[1]}})") << refused + "/////0,0,0,0,0";

    const auto banner = parser(&CInkfarnUrl::setHttpAuthorBannerList, [](const TS_Author_BannerList &r) {
        QStringList items;
        for (int i = 0; i < r.count; ++i)
            items << r.items.data()[i].pic_url + ">" + r.items.data()[i].link_url + ">" + r.items.data()[i].localPath;
        // localPath is printed although the body does not supply it, so each item ends with a bare
        // ">" as long as the parser leaves it empty.
        return QString::number(r.count) + "/" + items.join(';');
    });
    QTest::newRow("banner, missing pic_url empty") << banner << json(R"({"code":200,"msg":"","content":{"bannerList":[{"pic_url":"p1","link_url":"l1"},{"link_url":"l2"}]}})") << ok + "2/p1>l1>;>l2>";
    QTest::newRow("banner without list") << banner << json(R"({"code":200,"msg":"","content":{"x":1}})") << ok + "0/";
    // The list is well formed, so the refused code alone is what keeps it out of the record.
    QTest::newRow("banner of a refused reply not taken") << banner << json(R"({"code":400,"msg":"no","content":{"bannerList":[{"pic_url":"p1"}]}})") << refused + "0/";

    const auto score = parser(&CInkfarnUrl::setHttpAuthorAddScore, [](const TS_Author_AddScore &r) { return ints({r.level_id, r.score}); });
    QTest::newRow("score") << score << json(R"({"code":200,"msg":"","content":{"level_id":2,"score":120}})") << ok + "2,120";

    const auto red = parser(&CInkfarnUrl::setHttpForumHtmlRed, [](const TS_Forum_HtmlRed &r) { return ints({r.is_red, r.num}); });
    QTest::newRow("forum red") << red << json(R"({"code":200,"msg":"","content":{"is_red":1,"num":4}})") << ok + "1,4";

    // instant messaging
    const auto getSign = parser(&CInkfarnUrl::setHttpImGetSign, [](const TS_Im_GetSign &r) { return QString::number(r.uid) + "/" + r.sign; });
    QTest::newRow("im sign") << getSign << json(R"({"code":200,"msg":"","content":{"uid":5,"sign":"sg"}})") << ok + "5/sg";

    const auto match = parser(&CInkfarnUrl::setHttpImMatchRoom, [](const TS_Im_MatchRoom &r) {
        return r.msg + "/" + QString::number(r.over_word) + "/" + r.roomid + "/" + QString::number(r.is_in_game);
    });
    // Content has its own msg, which must not overwrite the one in the head or be overwritten by
    // it. The head is written out in full because the shared prefix expects an empty msg.
    QTest::newRow("match: content msg apart from head msg") << match << json(R"({"code":200,"msg":"head","content":{"msg":"inner","over_word":500,"roomid":"r1","is_in_game":0}})") << "code=200 msg=head time=0 tag=0,0,0,0,0,0,0,0,0,0,0,0,0 | inner/500/r1/0";

    const auto friendRoom = parser(&CInkfarnUrl::setHttpImFriendRoom, [](const TS_Im_FriendRoom &r) { return r.roomid; });
    QTest::newRow("friend room") << friendRoom << json(R"({"code":200,"msg":"","content":{"roomid":"r2"}})") << ok + "r2";

    const auto inRoom = parser(&CInkfarnUrl::setHttpImIsInRoom, [](const TS_Im_IsInRoom &r) {
        return r.roomid + "/" + ints({r.is_in_game, r.room_type, r.over_word});
    });
    // The default of -1 keeps "the service did not say" apart from a real 0. The other missing
    // number, over_word, defaults to 0.
    QTest::newRow("in room, is_in_game missing stays -1") << inRoom << json(R"({"code":200,"msg":"","content":{"roomid":"r","room_type":2}})") << ok + "r/-1,2,0";
    QTest::newRow("in room refused") << inRoom << json(R"({"code":400,"msg":"no"})") << refused + "/-1,0,0";

    const auto join = parser(&CInkfarnUrl::setHttpImJoinGame, [](const TS_Im_JoinGame &r) {
        return r.roomid + "/" + ints({r.is_in_game, r.over_word, r.room_type});
    });
    QTest::newRow("join") << join << json(R"({"code":200,"msg":"","content":{"roomid":"r","is_in_game":1,"over_word":3,"room_type":1}})") << ok + "r/1,3,1";

    // notes
    const auto memoAdd = parser(&CInkfarnUrl::setHttpMemoAdd, [](const TS_Memo_Add &r) { return QString::number(r.memo_id); });
    QTest::newRow("memo add") << memoAdd << json(R"({"code":200,"msg":"","content":{"memo_id":77}})") << ok + "77";
    QTest::newRow("memo add without id") << memoAdd << json(R"({"code":200,"msg":"","content":{"other":1}})") << ok + "0";

    const auto memoDetail = parser(&CInkfarnUrl::setHttpMemoDetail, [](const TS_Memo_Detail &r) {
        return ints({r.id, r.uid, r.update_time, r.color_update_time, r.book_id, r.chapter_id}) + "/" + r.color + "/" + r.content + "/" + r.location;
    });
    // A note without a location is a normal reply: the text is empty, which leaves the dump ending
    // in a slash.
    QTest::newRow("memo detail without location") << memoDetail << json(R"({"code":200,"msg":"","content":{"id":1,"uid":2,"color":"#ffffff","content":"c","update_time":3,"color_update_time":4,"book_id":5,"chapter_id":6}})") << ok + "1,2,3,4,5,6/#ffffff/c/";

    // dictionaries
    const auto sensitive = parser(&CInkfarnUrl::setHttpSensitiveGet, [](const TS_Sensitive_Get &r) {
        return r.words + "/" + ints({r.type, r.version});
    });
    // The bytes E3 80 81 are the UTF-8 form of U+3001. The literal is split after them because a
    // hex escape takes in each hex digit that follows, and the letter b is one.
    QTest::newRow("sensitive") << sensitive << json("{\"code\":200,\"msg\":\"\",\"content\":{\"version\":4,\"sensitiveWords\":\"a\xe3\x80\x81" "b\",\"sensitive_type\":1}}") << ok + QStringLiteral("a\u3001b/1,4");
    QTest::newRow("sensitive without type") << sensitive << json(R"({"code":200,"msg":"","content":{"sensitiveWords":"w"}})") << ok + "w/0,0";

    const auto names = parser(&CInkfarnUrl::setHttpSensitiveNameData, [](const TS_Sensitive_NameData &r) {
        QStringList items;
        for (auto it = r.listMap.constBegin(); it != r.listMap.constEnd(); ++it)
            items << QString::number(it.key()) + "=" + it.value().join('|') + "#" + QString::number(it.value().size());
        // The printed number of parts is needed because joining hides them: an empty list and a
        // list with one empty text would both print as nothing.
        return QString::number(r.version) + "/" + QString::number(r.textMap.size()) + "/" + items.join(';');
    });
    // Type "1" is first "a,b," and then "c", which replaces it. The number 5 is not text and gives
    // key 0; "q" is no number and also gives 0, so "y" replaces "x". Type "2" has empty content,
    // which splits into one empty part. Three keys remain.
    QTest::newRow("names: number type is 0, later text wins, empty parts kept") << names
        << json(R"({"code":200,"msg":"","content":{"version":3,"data":[{"type":"1","content":"a,b,"},{"type":5,"content":"x"},{"type":"1","content":"c"},{"type":"2","content":""},{"type":"q","content":"y"}]}})")
        << ok + "3/3/0=y#1;1=c#1;2=#1";
    // Splitting "a,b," at the commas gives three parts, the last one empty, so whoever walks the
    // list has to expect empty names.
    QTest::newRow("names: trailing comma") << names << json(R"({"code":200,"msg":"","content":{"data":[{"type":"7","content":"a,b,"}]}})") << ok + "0/1/7=a|b|#3";

    // synchronisation
    const auto synBook = parser(&CInkfarnUrl::setHttpSynBookData, [](const TS_SynchronizaTion_SynBookData &r) {
        QStringList items;
        for (const auto &i : r.list)
            items << ints({i.bookId, i.chapterId, i.changeType, i.synId}) + ":" + i.extra;
        return items.join(';');
    });
    QTest::newRow("change list, second without extra") << synBook << json(R"({"code":200,"msg":"","content":[{"book_id":1,"chapter_id":2,"change_type":3,"id":4,"extra":"e"},{"book_id":5,"id":6}]})") << ok + "1,2,3,4:e;5,0,0,6:";

    const auto synData = parser(&CInkfarnUrl::setHttpSynData, [](const TS_SynchronizaTion_SynData &r) {
        return ints({r.cateVersion, r.sensitiveVersion, r.peopleNameDataVersion, r.levelVersion, r.maleCateCount, r.femaleCateCount});
    });
    // The body has a maleCateCount of 9 and the record still shows 0: the parser takes the four
    // versions from the reply and not the counts.
    QTest::newRow("versions") << synData << json(R"({"code":200,"msg":"","content":{"cateVersion":1,"sensitiveVersion":2,"peopleNameDataVersion":3,"levelVersion":4,"maleCateCount":9}})") << ok + "1,2,3,4,0,0";

    const auto levels = parser(&CInkfarnUrl::setHttpAllLevels, [](const TS_Im_AllLevels &r) {
        return QString::number(r.version) + "/" + QString::fromUtf8(QJsonDocument(r.data).toJson(QJsonDocument::Compact));
    });
    // The elements under data are kept as raw JSON, so their keys pass through without being
    // checked here.
    QTest::newRow("levels") << levels << json(R"({"code":200,"msg":"","content":{"version":2,"data":[{"id":1}]}})") << ok + "2/[{\"id\":1}]";

    const auto update2 = parser(&CInkfarnUrl::setHttpUpdateOnline, [](const TS_UpdateOnline &r) {
        return ints({r.status, r.version_code}) + "/" + QStringList{r.name, r.url, r.update_log, r.channel}.join('/');
    });
    QTest::newRow("update") << update2 << json(R"({"code":200,"msg":"","content":{"status":1,"name":"1.2","version_code":12,"url":"http://u","update_log":"l","channel":"0"}})") << ok + "1,12/1.2/http://u/l/0";
    // The code prints 0 and not -1 because this wrapper starts from a default record. A caller
    // sees a head that is simply not 200.
    QTest::newRow("update not json") << update2 << json("oops") << "code=0 msg= time=0 tag=0,0,0,0,0,0,0,0,0,0,0,0,0 | 0,0////";
}

void TestRemoteRecords::parsers()
{
    QFETCH(ParseDump, parse);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QCOMPARE(parse(body), expected);
}

// Each level takes its parent_id from the level above, and the top level takes the channel number
// instead. Here F (10) has parent 2, F1 (11) has parent 10, and F11 (12) has parent 11.
void TestRemoteRecords::categoryTreeNestsChildren()
{
    TS_Books_Cate cate;
    CInkfarnUrl::setHttpBookCate(json(R"({"code":200,"content":{"version":6,"female":[{"cate_id":10,"cate_name":"F","children":[{"cate_id":11,"cate_name":"F1","children":[{"cate_id":12,"cate_name":"F11"}]}]},{"cate_id":20,"cate_name":"G","children":[]}]}})"), &cate);
    QCOMPARE(cate.version, 6);
    // The list object exists even though the reply has no "male" key, so a reader may use its
    // count without a null check; the array inside it is null.
    QVERIFY(cate.male);
    QCOMPARE(cate.male->count, 0);  // missing "male": an empty list
    QVERIFY(!cate.male->items);
    QVERIFY(cate.female);
    QCOMPARE(cate.female->count, 2);
    const T_Books_CateItem &top = cate.female->items.data()[0];
    QCOMPARE(top.cate_id, 10);
    QCOMPARE(top.parent_id, 2);
    QCOMPARE(top.channel, 2);
    QCOMPARE(top.childCount, 1);
    const T_Books_CateItem &child = top.children.data()[0];
    QCOMPARE(child.cate_name, QStringLiteral("F1"));
    QCOMPARE(child.parent_id, 10);
    // The channel is handed down from the top of the tree and does not come from the body, which
    // has no such key.
    QCOMPARE(child.channel, 2);
    QCOMPARE(child.childCount, 1);
    QCOMPARE(child.children.data()[0].cate_id, 12);
    QCOMPARE(child.children.data()[0].parent_id, 11);
    const T_Books_CateItem &second = cate.female->items.data()[1];
    QCOMPARE(second.childCount, 0);
    // An empty "children" list allocates nothing, the same as for the top lists, so a walk must
    // stop on childCount.
    QVERIFY(!second.children);
}

void TestRemoteRecords::categoryTreeUntouchedOnRefusal()
{
    TS_Books_Cate cate;
    CInkfarnUrl::setHttpBookCate(json(R"({"code":200,"content":{"version":1,"male":[{"cate_id":3}]}})"), &cate);
    // Holding a second reference keeps the first list alive, so its address cannot be reused by a
    // new list and the comparison below truly shows that it was not replaced.
    const QSharedPointer<TS_Books_CateList> male = cate.male;
    CInkfarnUrl::setHttpBookCate(json(R"({"code":400,"content":{"version":9,"male":[]}})"), &cate);
    // The refused reply carries version 9 and an empty list. Neither may reach the record, which
    // still holds the tree read before.
    QCOMPARE(cate.version, 1);
    QCOMPARE(cate.male, male);
    QCOMPARE(cate.male->items.data()[0].cate_id, 3);
    // A top entry of the male list gets 1 as its parent, where the female list uses 2.
    QCOMPARE(cate.male->items.data()[0].parent_id, 1);
}

void TestRemoteRecords::listArraysAreSharedByCopies()
{
    TS_Books_List list;
    CInkfarnUrl::setHttpBookList(json(R"({"code":200,"content":[{"book_id":1},{"book_id":2}]})"), &list);
    TS_Books_List copy = list;
    // Equal addresses show that copying a record copies the pointer and not the elements, so a
    // change made through one copy is visible in the other.
    QCOMPARE(copy.items.data(), list.items.data());
    // Drops the first owner. If the copy did not share ownership, the read on the next line would
    // touch freed memory.
    list = TS_Books_List();
    QCOMPARE(copy.items.data()[1].book_id, 2);  // the array lives on with the copy
}

void TestRemoteRecords::recordConstructors()
{
    // The arguments of these constructors are mostly bare ints that are easy to swap, so different
    // numbers are used and the tag text shows where each one went. Here 3 and 4 are the volume
    // ids; the chapter ids stay 0.
    const TC_Chapter_Create create(1, 2, 3, 4, 1000, 5, QStringLiteral("C"));
    QCOMPARE(create.custom.getUserData(), QByteArray("0,1008,1,2,0,0,0,0,0,0,0,3,4"));
    // The update time is the fifth argument plus the order number: 1000 + 5. Chapters made with
    // the same base time therefore still differ.
    QCOMPARE(create.update_time, 1005);
    QCOMPARE(create.order_num, 5);

    const TC_Books_AddBook add(QStringLiteral("B"), 10, 11, QStringLiteral("c.png"));
    QCOMPARE(add.custom.jobType, 1002);
    QCOMPARE(add.custom.runNext, 1);
    QCOMPARE(int(add.isImport), 0);

    // The constructor takes local ids and the time. The fields for the service's chapter id and
    // the direction are not arguments and start at 0.
    const TC_Chapter_Move move(1, 2, 3, 4, 5, 6);
    QCOMPARE(QList<int>({move.custom.localBookId, move.localFromChapterId, move.localToChapterId,
                         move.localFromVolumeId, move.localToVolumeId, move.update_time,
                         move.custom.jobType, move.fromChapterId, move.direction}),
             QList<int>({1, 2, 3, 4, 5, 6, 1018, 0, 0}));

    // The second argument is the local volume id and the third the local chapter id, so 2 appears
    // near the end of the text and 3 in fifth place. The service ids remain 0.
    const TC_Chapter_Recycle recycle(1, 2, 3, 4, 5);
    QCOMPARE(recycle.custom.getUserData(), QByteArray("0,1010,1,0,3,0,0,0,0,0,0,2,0"));
    QCOMPARE(recycle.status, 4);

    // The local volume id is in the tag but the service's volume id is 0, unlike in the delete
    // record below, which is given both.
    const TC_Volume_Add volume(1, 2, 3, 4, 5, QStringLiteral("V"), 1);
    QCOMPARE(volume.custom.getUserData(), QByteArray("0,1031,1,2,0,0,0,0,0,0,0,3,0"));
    QCOMPARE(volume.update_time, 5);

    const TC_Volume_Delete del(1, 2, 3, 4, 0, 9);
    QCOMPARE(del.custom.getUserData(), QByteArray("0,1033,1,2,0,0,0,0,0,0,0,3,4"));

    // The first two arguments are in the opposite order to the volume records: book id 2 first,
    // then local book id 1. The tag text puts the local one first again. The third argument goes
    // to local_id and has no place in the tag.
    const TC_BookOutline_Create outline(2, 1, 3, 0, 4, 5, 6, QStringLiteral("T"), QStringLiteral("C"));
    QCOMPARE(outline.custom.getUserData(), QByteArray("0,1022,1,2,0,0,0,0,0,0,0,0,0"));
    QCOMPARE(outline.local_id, 3);
    QCOMPARE(outline.book_id, 2);

    // Default paging values: a request built without arguments asks with order number 1 and a
    // limit of 20.
    const TC_Chapter_GetChapters chapters;
    QCOMPARE(chapters.order_num, 1);
    QCOMPARE(chapters.limit, 20);

    // These defaults show through when a reply leaves keys out, as the author info row with a
    // single key relies on.
    const TS_Author_Info author;
    QCOMPARE(author.sex, QStringLiteral("0"));
    QVERIFY(author.isBindPhone);
    QVERIFY(author.autoLogin);
    QCOMPARE(author.style, 1);
    QCOMPARE(author.userLevel, 1);
}

void TestRemoteRecords::memoLocation_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("location");

    // Two zeros mean no position, so the text is empty even though the width 240 and height 160
    // are passed.
    QTest::newRow("both zero") << 0.f << 0.f << "";
    QTest::newRow("fraction and whole") << 120.5f << 48.f << "120.5,48,240,160";
    // One coordinate other than zero is enough to write the text, and the zero is then written out
    // as "0".
    QTest::newRow("only y") << 0.f << 300.f << "0,300,240,160";
    // Numbers are written with six significant digits, so 1234567 turns into 1.23457e+06 and loses
    // its last digit, while -2.25 stays exact.
    QTest::newRow("six digits") << 1234567.f << -2.25f << "1.23457e+06,-2.25,240,160";
}

void TestRemoteRecords::memoLocation()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, location);
    const TC_Memo_Edit edit(5, 6, 7, QStringLiteral("t"), QStringLiteral("#fff000"), 1, 2, x, y, 1, 240, 160);
    QCOMPARE(edit.location, location);
    // The first two arguments, 5 and 6, are the local and service note ids. They sit in the tenth
    // and eleventh places of the tag text, and the book and chapter places stay 0.
    QCOMPARE(edit.custom.getUserData(), QByteArray("0,3007,0,0,0,0,0,0,0,5,6,0,0"));
    QCOMPARE(edit.book_id, 0);
    // Both change flags start out false, so code that builds an edit has to set them itself.
    QVERIFY(!edit.contentChanged);
    QVERIFY(!edit.holdChanged);
}

// Builds a main function with a core application and no GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRemoteRecords)
#include "tst_remoterecords.moc"
