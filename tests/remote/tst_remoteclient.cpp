// Every service operation against a scripted loopback server: the request
// as it goes over the wire (method, path, query or form body byte for byte,
// headers) and the reply parsed into its record; then the transport's time-
// out, failures and downloads.

#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "common/JobType.h"
#include "remote/CInkfarnHttp.h"
#include "remote/CInkfarnUrl.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Goes out as unique_code in the requests of a signed-in author. It is distinct enough for
// secretsNeverLogged() to search the log for it.
const QString kSession = QStringLiteral("sess01");
// Follows the session code without a separator in the note requests: sess01 and 1234 give
// sess011234.
const int kUid = 1234;

// Collects the replies of asynchronous requests and deletes them, as the
// job router does.
class AsynWaiter : public QObject
{
public:
    // One reply, copied out before the QNetworkReply is deleted. requestUserData comes from the
    // request's own header and not from the server, so it is there even when no answer came.
    struct Result
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QByteArray requestUserData;
    };

    // The waiter is the context object of the connection, so deleting it ends the delivery. It
    // gets the replies of all asynchronous requests of this client: a test that sends one and does
    // not take it with next() leaves it in the queue for the test after it.
    explicit AsynWaiter(CHttpBase *client)
    {
        connect(client, &CHttpBase::sigGetAsynData, this, [this](QNetworkReply *reply) {
            // The body is copied here because readAll() consumes it and the reply is gone once
            // control is back in the event loop.
            m_results.append({reply->error(), reply->readAll(),
                              reply->request().rawHeader("userdata")});
            reply->deleteLater();  // the client's manager stays for its next requests
        });
    }

    // The next reply, or an empty result with error -1 after 5 s.
    Result next()
    {
        // Runs the event loop in slices of at most 10 ms until a result is queued. A reply that
        // came earlier, for example during a blocking call, is returned at once without processing
        // events.
        QElapsedTimer timer;
        timer.start();
        while (m_results.isEmpty() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // -1 is no value of NetworkError, so a time-out shows up in a row's result as "async -1"
        // and cannot be taken for a network failure.
        if (m_results.isEmpty())
            return {QNetworkReply::NetworkError(-1), QByteArray(), QByteArray()};
        return m_results.takeFirst();
    }

    int pending() const { return m_results.size(); }

private:
    QList<Result> m_results;
};

// Gives for example "200 ok [1234,1002,3,77,12,345,41,1,0,6,9,2,8]". The message and the tag go in
// through one two-argument arg() call, so a percent sign in the message is not taken for a place
// marker.
QString headText(const T_Http_S &head)
{
    return QStringLiteral("%1 %2 [%3]").arg(head.code).arg(head.msg,
                                                   QString::fromLatin1(head.custom.getUserData()));
}
// setHttpBase() fills a bare T_Http_S, the other parsers a record with a head member. With this
// overload asyn() and sync() treat both alike; for a T_Http_S the compiler prefers it to the
// template, which would look for a head member.
const T_Http_S &headOf(const T_Http_S &head) { return head; }
template<typename R>
const T_Http_S &headOf(const R &reply) { return reply.head; }

} // namespace

using Invoke = std::function<QString(CInkfarnHttp &, AsynWaiter &)>;
// Has to stand at global scope, outside the unnamed namespaces, for QtTest to store an Invoke in a
// data column.
Q_DECLARE_METATYPE(Invoke)

namespace {

// An asynchronous operation: fill the request, send it, wait for the reply
// and parse its body with the parser the job side uses.
template<typename Req, typename Rep, typename Fill, typename Fields>
Invoke asyn(void (CInkfarnHttp::*op)(Req &), Fill fill, void (*parse)(const QByteArray &, Rep *),
            Fields fields)
{
    // The captures are copies: the closure is stored in the test table and runs after
    // operations_data() has returned.
    return [=](CInkfarnHttp &client, AsynWaiter &waiter) {
        Req request;
        fill(request);
        (client.*op)(request);
        // next() takes the oldest queued reply, so the operation under test must be the one
        // request outstanding. A reply left over from an earlier case would be compared in its
        // place.
        const AsynWaiter::Result result = waiter.next();
        Rep reply;
        // Parsed even after a failure or time-out, when the body may be empty; the error number in
        // front of the result shows such a case.
        parse(result.body, &reply);
        return QStringLiteral("async %1 | %2 | %3")
            .arg(int(result.error))
            .arg(headText(headOf(reply)), fields(reply));
    };
}

// A blocking operation: the transport result, the head and the fields.
template<typename Req, typename Rep, typename Fill, typename Fields>
Invoke sync(QNetworkReply::NetworkError (CInkfarnHttp::*op)(Req &, Rep &), Fill fill,
            Fields fields)
{
    // Has the same signature as the asynchronous kind so that both fit one table column. The
    // waiter stays unnamed because the reply record is already filled when the operation returns.
    return [=](CInkfarnHttp &client, AsynWaiter &) {
        Req request;
        fill(request);
        Rep reply;
        const QNetworkReply::NetworkError result = (client.*op)(request, reply);
        // Transport result and parsed head are kept apart in the text: the first says whether the
        // exchange worked, the second what the service answered.
        return QStringLiteral("sync %1 | %2 | %3")
            .arg(int(result))
            .arg(headText(headOf(reply)), fields(reply));
    };
}

// For replies whose fields do not matter: the result text then ends after the second bar and its
// space.
auto none = [](const auto &) { return QString(); };
auto noFill = [](auto &) {};

QString n(int value)
{
    return QString::number(value);
}

} // namespace

// The cases share one client, the singleton behind CInkfarnHttp::getInstance(), one server and one
// waiter. init() resets the service address, the script, the recorded requests and the session
// before each case; the token and the unique code of the headers are set once by the first test
// and stay.
class TestRemoteClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    // Has to stay the first test. QtTest runs the slots in the order of their declaration, and
    // this one checks that two headers are missing and then sets the values that later tests
    // expect in them.
    void firstRequestCarriesOnlySourceHeader();

    void operations_data();
    void operations();

    void syncTimeoutGives401AndKeepsRecord();
    void syncFailures_data();
    void syncFailures();
    void asyncFailureKeepsTagInRequest();
    void asyncRepliesDeliveredDuringSyncCall();
    void contentTypeAndLength();
    void postBodyIsLatin1();
    void emptyUserDataSendsNoHeader();
    void getUrlData();
    void downloadImg_data();
    void downloadImg();
    void downloadImgKeepsExistingFile();
    void downloadImgFailures();
    void downloadImageCreatesFolder();
    void httpsBase();
    void secretsNeverLogged();

private:
    void setSession(bool signedIn);

    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    // Owned: made in initTestCase() and deleted in cleanupTestCase(), before the server stops.
    AsynWaiter *m_waiter = nullptr;
};

// The client is shared, so the state set here lasts until the next call. Signed out is author id 0
// with an empty code, and requests then carry no unique_code key at all, as the rows with signedIn
// false show.
void TestRemoteClient::setSession(bool signedIn)
{
    CInkfarnHttp::getInstance()->setSessionCode(signedIn ? kUid : 0,
                                                signedIn ? kSession : QString());
}

void TestRemoteClient::initTestCase()
{
    QVERIFY(m_root.isValid());
    // Comes before the settings are written and the client is first used, so that what belongs
    // under the data root lands in the temporary folder.
    CCommonHelper::setDataRoot(m_root.path());
    // The server has to run before its base address, which carries the port, goes into the
    // settings.
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 5000);
    m_waiter = new AsynWaiter(CInkfarnHttp::getInstance());
}

void TestRemoteClient::cleanupTestCase()
{
    // Deleting the waiter disconnects it, so a reply that fails when the server stops is no longer
    // queued.
    delete m_waiter;
    m_server.stop();
}

// QtTest calls this before each test function and each data row. It also undoes what a case left
// in the settings: a 300 ms bound, a dead address or the address of the TLS server.
void TestRemoteClient::init()
{
    // A short bound, so that a server fault fails a case instead of stalling it.
    writeServiceSettings(m_server.baseUrl(), 5000);
    m_server.clearScript();
    // Needed for the counts: operations() expects exactly one request, and the cases with empty
    // addresses expect none.
    m_server.clearRequests();
    setSession(true);
}

void TestRemoteClient::firstRequestCarriesOnlySourceHeader()
{
    // Runs before any session is installed in the client.
    T_Http_Custom tag;
    TS_SynchronizaTion_SynData versions;
    QCOMPARE(CInkfarnHttp::getInstance()->syn_synData(tag, versions), QNetworkReply::NoError);
    const RecordedRequest request = m_server.lastRequest();
    QCOMPARE(request.header("source"), QByteArray("windows"));
    // init() has already set the author id and the session code, which travel as parameters. The
    // token and uniquecode headers are separate values that nothing has set so far.
    QVERIFY(!request.hasHeader("token"));
    QVERIFY(!request.hasHeader("uniquecode"));
    // A default tag is 13 fields joined by commas, all zero. It is still sent as a header, unlike
    // an empty tag text, which sends none.
    QCOMPARE(request.header("userdata"), QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0"));

    // From here on these values stay in the client; operations(), getUrlData() and httpsBase()
    // compare the headers with them.
    CInkfarnHttp::getInstance()->setToken(QStringLiteral("tok-1"));
    CInkfarnHttp::getInstance()->setUniqueCode(QStringLiteral("hdr-code"));
}

// ---- the table of operations ----------------------------------------------------

void TestRemoteClient::operations_data()
{
    // Each row is one call with its round trip: how to send it, whether an author is signed in,
    // what the server must receive, the content it answers with, and the result text built from
    // the parsed reply.
    QTest::addColumn<Invoke>("invoke");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("params");    // query of a GET, body of a POST
    QTest::addColumn<QByteArray>("userdata");  // empty: no header
    QTest::addColumn<QByteArray>("content");   // the reply's payload, as JSON
    QTest::addColumn<QString>("result");

    // A tag whose text shows where each field goes.
    const auto tag = [](T_Http_Custom &t, int jobType) {
        // The ids differ from each other, so two swapped fields show up: book 77 against local
        // book 3, chapter 345 against local chapter 12. Where a request holds 77 or 345 and the
        // row sets no such value, it was taken from this tag.
        t.uid = kUid;
        t.jobType = jobType;
        t.localBookId = 3;
        t.bookId = 77;
        t.localChapterId = 12;
        t.chapterId = 345;
        t.jobId = 41;
        t.runNext = 1;
        t.localMemoId = 6;
        t.memoId = 9;
        t.localVolumeId = 2;
        t.volumeId = 8;
    };
    // The header text of such a tag. Job type 1002 gives 1234,1002,3,77,12,345,41,1,0,6,9,2,8; the
    // ninth field stays 0 because tag() leaves it alone.
    const auto ud = [](int jobType) {
        return QStringLiteral("%1,%2,3,77,12,345,41,1,0,6,9,2,8").arg(kUid).arg(jobType).toLatin1();
    };
    // The parsed head of a good reply. 200 and ok come from the envelope in operations(), the tag
    // from the server's echo, so the comparison covers the tag's way out and back.
    const auto okHead = [&ud](int jobType) {
        return QStringLiteral("200 ok [%1]").arg(QString::fromLatin1(ud(jobType)));
    };
    const QByteArray get("GET"), post("POST");
    // uc opens the parameters of ordinary requests, ucu those of the note requests, where the
    // author id is joined to the code.
    const QByteArray uc("unique_code=sess01"), ucu("unique_code=sess011234");
    const QByteArray nothing;

    // ---- books ----
    QTest::newRow("books_addBook_asyn")
        << asyn(&CInkfarnHttp::books_addBook_asyn, [=](TC_Books_AddBook &r) {
               // The assignment replaces the whole record with its tag, so tag() has to follow it.
               // The 90 and the cover name do not go out; local_id=3 is the tag's local book id,
               // and the space in the name becomes %20.
               r = TC_Books_AddBook(QStringLiteral("My Book"), 90, 100, QStringLiteral("c.png"));
               tag(r.custom, 1002);
           }, &CInkfarnUrl::setHttpBookAdd, [](const TS_Books_AddBook &r) { return n(r.book_id) + "," + n(r.local_id) + "," + n(r.uid); })
        << true << post << QByteArray("/newbooks/addBook")
        << uc + "&book_name=My%20Book&local_id=3&update_time=100&import=1" << ud(1002)
        << QByteArray(R"({"book_id":55,"local_id":3,"uid":1234})")
        << "async 0 | " + okHead(1002) + " | 55,3,1234";
    // A count of 0 is sent here, next to import_state=2. In the row above neither field was set
    // and both keys are missing, so a 0 set by the caller must not be treated as unset.
    QTest::newRow("books_addBook_asyn: import state and count kept")
        << asyn(&CInkfarnHttp::books_addBook_asyn, [=](TC_Books_AddBook &r) {
               r = TC_Books_AddBook(QStringLiteral("Imported"), 90, 100, QString());
               r.import_state = 2; r.import_chapters = 0;
               tag(r.custom, 1002);
           }, &CInkfarnUrl::setHttpBookAdd, [](const TS_Books_AddBook &r) { return n(r.book_id); })
        << true << post << QByteArray("/newbooks/addBook")
        << uc + "&book_name=Imported&local_id=3&update_time=100&import=1&import_state=2&import_chapters=0" << ud(1002)
        << QByteArray(R"({"book_id":56})") << "async 0 | " + okHead(1002) + " | 56";
    // The content is a bare JSON array. The reader looks at the first item without a check, so the
    // answer needs at least one book.
    QTest::newRow("books_booksList")
        << sync(&CInkfarnHttp::books_booksList, [=](T_Http_Custom &t) { tag(t, 0); },
                [](const TS_Books_List &r) { return n(r.count) + ":" + r.items.data()[0].book_name; })
        << true << get << QByteArray("/books/booksList") << uc << ud(0)
        << QByteArray(R"([{"book_id":1,"book_name":"A"}])") << "sync 0 | " + okHead(0) + " | 1:A";
    // book_id=66 is the request's own field, not the tag's 77. Rows that set 66 would show it if
    // the two were mixed up; the deletion, restore and edit of a book take 77 from the tag.
    QTest::newRow("books_bookinfo_asyn")
        << asyn(&CInkfarnHttp::books_bookinfo_asyn, [=](TC_Books_Info &r) { tag(r.custom, 1004); r.book_id = 66; },
                &CInkfarnUrl::setHttpBookInfo, [](const TS_Books_Info &r) { return r.book_name; })
        << true << get << QByteArray("/books/bookinfo") << uc + "&book_id=66" << ud(1004)
        << QByteArray(R"({"book_name":"B"})") << "async 0 | " + okHead(1004) + " | B";
    // The empty object still comes in an envelope, so the head is filled while there are no fields
    // left to compare.
    QTest::newRow("books_deleteBook_asyn: no status key")
        << asyn(&CInkfarnHttp::books_deleteBook_asyn, [=](TC_Books_Delete &r) { tag(r.custom, 1005); r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/books/deleteBook") << uc + "&book_id=77&update_time=100" << ud(1005)
        << QByteArray("{}") << "async 0 | " + okHead(1005) + " | ";
    // Same address and record as the deletion above; the status=1 between book_id and update_time
    // is the whole difference.
    QTest::newRow("books_restoreBook_asyn: status 1")
        << asyn(&CInkfarnHttp::books_restoreBook_asyn, [=](TC_Books_Delete &r) { tag(r.custom, 1029); r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/books/deleteBook") << uc + "&book_id=77&status=1&update_time=100" << ud(1029)
        << QByteArray("{}") << "async 0 | " + okHead(1029) + " | ";
    QTest::newRow("books_recycleBook_asyn")
        << asyn(&CInkfarnHttp::books_recycleBook_asyn, [=](TC_Books_Delete_Hard &r) { tag(r.custom, 1028); r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/books/recycleBook") << uc + "&book_id=77&update_time=100" << ud(1028)
        << QByteArray("{}") << "async 0 | " + okHead(1028) + " | ";
    QTest::newRow("books_getCate_asyn")
        << asyn(&CInkfarnHttp::books_getCate_asyn, [=](T_Http_Custom &t) { tag(t, 2002); },
                &CInkfarnUrl::setHttpBookCate, [](const TS_Books_Cate &r) { return n(r.version) + ":" + n(r.male->count); })
        << true << get << QByteArray("/books/getCate") << uc << ud(2002)
        << QByteArray(R"({"version":4,"male":[{"cate_id":1}]})") << "async 0 | " + okHead(2002) + " | 4:1";
    // The & and = inside the intro are escaped to %26 and %3D; left bare they would start a new
    // parameter. cate_fid is set but does not go out. The reply's cate_id is text and is kept as
    // text.
    QTest::newRow("books_editBook_asyn: cover encoded")
        << asyn(&CInkfarnHttp::books_editBook_asyn, [=](TC_Books_Edit &r) {
               tag(r.custom, 1006);
               r.book_name = "N"; r.intro = "a&b=c"; r.channel_type = 1; r.cate_id = 12; r.cate_fid = 3;
               r.cover = "http://h/c.png?x=1&y=2"; r.update_time = 100;
           }, &CInkfarnUrl::setHttpBookEdit, [](const TS_Books_Edit &r) { return r.cate_id + ":" + r.cover; })
        << true << post << QByteArray("/books/editBook")
        << uc + "&book_id=77&book_name=N&intro=a%26b%3Dc&channel_type=1&cate_id=12&cover=http%3A%2F%2Fh%2Fc.png%3Fx%3D1%26y%3D2&update_time=100"
        << ud(1006) << QByteArray(R"({"cate_id":"12","cover":"x"})") << "async 0 | " + okHead(1006) + " | 12:x";

    // ---- chapters ----
    QTest::newRow("chapter_createChapter_asyn")
        << asyn(&CInkfarnHttp::chapter_createChapter_asyn, [=](TC_Chapter_Create &r) {
               // The name goes out as percent-encoded UTF-8, three bytes for each of the two
               // Chinese characters: %E7%AC%AC, then 1, then %E7%AB%A0. volume_id and local_id
               // come from the tag; order_num is not sent.
               tag(r.custom, 1008); r.chapter_name = QStringLiteral("\u7B2C1\u7AE0"); r.update_time = 100; r.order_num = 3;
           }, &CInkfarnUrl::setHttpChapterCreate, [](const TS_Chapter_Create &r) { return n(r.chapter_id) + ":" + n(r.local_id); })
        << true << post << QByteArray("/newchapter/createChapter")
        << uc + "&book_id=77&volume_id=8&local_id=12&chapter_name=%E7%AC%AC1%E7%AB%A0&update_time=100" << ud(1008)
        << QByteArray(R"({"chapter_id":346,"local_id":12})") << "async 0 | " + okHead(1008) + " | 346:12";
    // The caller's JSON text is sent as one escaped value. The answer is a bare array, of which
    // the list keeps one entry per chapter.
    QTest::newRow("chapter_batchCreateChapter_asyn")
        << asyn(&CInkfarnHttp::chapter_batchCreateChapter_asyn, [=](TC_Chapter_BatchCreate &r) {
               tag(r.custom, 1009); r.list = R"([{"a":1}])"; r.update_time = 100;
           }, &CInkfarnUrl::setHttpChapterBatchCreate, [](const TS_Chapter_BatchCreate &r) { return n(r.list.size()); })
        << true << post << QByteArray("/chapter/batchCreateChapter")
        << uc + "&book_id=77&list=%5B%7B%22a%22%3A1%7D%5D&update_time=100" << ud(1009)
        << QByteArray(R"([{"chapter_id":1},{"chapter_id":2}])") << "async 0 | " + okHead(1009) + " | 2";
    // Book, volume and chapter id all come from the tag, while status is the request's own field.
    QTest::newRow("chapter_recycle_asyn")
        << asyn(&CInkfarnHttp::chapter_recycle_asyn, [=](TC_Chapter_Recycle &r) { tag(r.custom, 1010); r.status = 2; r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/recycle") << uc + "&book_id=77&volume_id=8&chapter_id=345&status=2&update_time=100"
        << ud(1010) << QByteArray("{}") << "async 0 | " + okHead(1010) + " | ";
    QTest::newRow("chapter_delChapter_asyn")
        << asyn(&CInkfarnHttp::chapter_delChapter_asyn, [=](TC_Chapter_Del &r) { tag(r.custom, 1011); r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/delChapter") << uc + "&book_id=77&chapter_id=345&update_time=100"
        << ud(1011) << QByteArray("{}") << "async 0 | " + okHead(1011) + " | ";
    // Two entries come back but the record holds one name: the last one, b, is what remains.
    QTest::newRow("chapter_getChapterInfo_asyn")
        << asyn(&CInkfarnHttp::chapter_getChapterInfo_asyn, [=](TC_Chapter_Info &r) { tag(r.custom, 1035); },
                &CInkfarnUrl::setHttpChapterInfo, [](const TS_Chapter_Info &r) { return r.chapter_name; })
        << true << get << QByteArray("/newchapter/getChapterInfo") << uc + "&book_id=77&chapter_id=345"
        << ud(1035) << QByteArray(R"([{"chapter_name":"a"},{"chapter_name":"b"}])") << "async 0 | " + okHead(1035) + " | b";
    // The blocking and the asynchronous chapter menu use different addresses, /chapter/chapterMenu
    // here and /newchapter/chapterMenu in the next row, with the same query. The count is the
    // length of the menu array.
    QTest::newRow("chapter_chapterMenu: path 37")
        << sync(&CInkfarnHttp::chapter_chapterMenu, [=](TC_Chapter_Menu &r) { tag(r.custom, 1012); r.book_id = 66; r.order = "asc"; },
                [](const TS_Chapter_Menu &r) { return n(r.count) + ":" + r.order; })
        << true << get << QByteArray("/chapter/chapterMenu") << uc + "&book_id=66&order=asc"
        << ud(1012) << QByteArray(R"({"order":"asc","menu":[{},{}]})") << "sync 0 | " + okHead(1012) + " | 2:asc";
    QTest::newRow("chapter_chapterMenu_asyn: path 38")
        << asyn(&CInkfarnHttp::chapter_chapterMenu_asyn, [=](TC_Chapter_Menu &r) { tag(r.custom, 1012); r.book_id = 66; r.order = "asc"; },
                &CInkfarnUrl::setHttpChapterMenu, [](const TS_Chapter_Menu &r) { return n(r.word_num); })
        << true << get << QByteArray("/newchapter/chapterMenu") << uc + "&book_id=66&order=asc"
        << ud(1012) << QByteArray(R"({"word_num":7})") << "async 0 | " + okHead(1012) + " | 7";
    QTest::newRow("chapter_chapter")
        << sync(&CInkfarnHttp::chapter_chapter, [=](TC_Chapter_Chapter &r) { tag(r.custom, 1013); r.book_id = 66; r.chapter_id = 300; },
                [](const TS_Chapter_Chapter &r) { return r.content; })
        << true << get << QByteArray("/chapter/chapter") << uc + "&book_id=66&chapter_id=300"
        << ud(1013) << QByteArray(R"({"content":"text"})") << "sync 0 | " + okHead(1013) + " | text";
    // word_count arrives as the text "5" and reads as 0: a number in quotes is not converted.
    QTest::newRow("chapter_chapter_asyn")
        << asyn(&CInkfarnHttp::chapter_chapter_asyn, [=](TC_Chapter_Chapter &r) { tag(r.custom, 1013); r.book_id = 66; r.chapter_id = 300; },
                &CInkfarnUrl::setHttpChapterChapter, [](const TS_Chapter_Chapter &r) { return n(r.word_count); })
        << true << get << QByteArray("/chapter/chapter") << uc + "&book_id=66&chapter_id=300"
        << ud(1013) << QByteArray(R"({"word_count":"5"})") << "async 0 | " + okHead(1013) + " | 0";
    // order_num=1 and limit=20 are the record's defaults, sent although the row does not set them.
    // The comma between the ids becomes %2C.
    QTest::newRow("chapter_getChapters_asyn")
        << asyn(&CInkfarnHttp::chapter_getChapters_asyn, [=](TC_Chapter_GetChapters &r) { tag(r.custom, 1014); r.c_ids = "1,2"; },
                &CInkfarnUrl::setHttpChapterBatchCreate, [](const TS_Chapter_BatchCreate &r) { return n(r.list.size()); })
        << true << get << QByteArray("/chapter/getChapters") << uc + "&book_id=77&order_num=1&limit=20&c_ids=1%2C2"
        << ud(1014) << QByteArray(R"([{"a":1}])") << "async 0 | " + okHead(1014) + " | 1";
    // Name and content are sent according to the two change flags and come after update_time. The
    // three rows of this operation go through both flags, the content flag alone and the name flag
    // alone.
    QTest::newRow("chapter_newEditChapter_asyn: name and content")
        << asyn(&CInkfarnHttp::chapter_newEditChapter_asyn, [=](TC_Chapter_Edit &r) {
               tag(r.custom, 1017); r.chapter_name = "N"; r.content = "T"; r.update_time = 100; r.nameChanged = true; r.contentChanged = true;
           }, &CInkfarnUrl::setHttpChapterEditContent, [](const TS_Chapter_Edit_Content &r) { return n(r.chapter_copy.size()); })
        << true << post << QByteArray("/chapter/newEditChapter") << uc + "&book_id=77&chapter_id=345&update_time=100&chapter_name=N&content=T"
        << ud(1017) << QByteArray(R"({"chapter_copy":[{"a":1}]})") << "async 0 | " + okHead(1017) + " | 1";
    // For the content the flag decides, not the text: an emptied chapter has to send content= or
    // the service would not learn that the text is gone. The name is filled in but not flagged, so
    // it stays out.
    QTest::newRow("chapter_newEditChapter_asyn: content emptied, name unchanged")
        << asyn(&CInkfarnHttp::chapter_newEditChapter_asyn, [=](TC_Chapter_Edit &r) {
               tag(r.custom, 1017); r.chapter_name = "N"; r.update_time = 100; r.contentChanged = true;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/newEditChapter") << uc + "&book_id=77&chapter_id=345&update_time=100&content="
        << ud(1017) << QByteArray("{}") << "async 0 | " + okHead(1017) + " | ";
    // For the name the flag is not enough: an empty one is dropped even when flagged. The text T
    // is not flagged and stays out too, which leaves the ids and the time.
    QTest::newRow("chapter_newEditChapter_asyn: name changed to empty, content unchanged")
        << asyn(&CInkfarnHttp::chapter_newEditChapter_asyn, [=](TC_Chapter_Edit &r) {
               tag(r.custom, 1017); r.content = "T"; r.update_time = 100; r.nameChanged = true;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/newEditChapter") << uc + "&book_id=77&chapter_id=345&update_time=100"
        << ud(1017) << QByteArray("{}") << "async 0 | " + okHead(1017) + " | ";
    // Writes to the same address as the combined edit, but with content ahead of update_time. With
    // isSendToSrv set, an empty text goes out as content=.
    QTest::newRow("chapter_edit_content_asyn: empty content sent")
        << asyn(&CInkfarnHttp::chapter_edit_content_asyn, [=](TC_Chapter_Edit_Content &r) { tag(r.custom, 1016); r.update_time = 100; r.isSendToSrv = true; },
                &CInkfarnUrl::setHttpChapterEditContent, [](const TS_Chapter_Edit_Content &r) { return n(r.volume_id); })
        << true << post << QByteArray("/chapter/newEditChapter") << uc + "&book_id=77&chapter_id=345&content=&update_time=100"
        << ud(1016) << QByteArray(R"({"volume_id":8})") << "async 0 | " + okHead(1016) + " | 8";
    // Here an empty name is sent, unlike in the combined edit above.
    QTest::newRow("chapter_edit_name_asyn: empty name sent")
        << asyn(&CInkfarnHttp::chapter_edit_name_asyn, [=](TC_Chapter_Edit_Name &r) { tag(r.custom, 1015); r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/newEditChapter") << uc + "&book_id=77&chapter_id=345&chapter_name=&update_time=100"
        << ud(1015) << QByteArray("{}") << "async 0 | " + okHead(1015) + " | ";
    // The constructor call comes first because it replaces the tag and the ids. Decoded,
    // move_order is [{"direction":1,"from_chapter_id":345,"to_chapter_id":0,"to_volume_id":8}]:
    // the target's 0 is sent, not left out, and the keys stand in alphabetical order, as
    // QJsonObject writes them.
    QTest::newRow("chapter_move_asyn: target without service id")
        << asyn(&CInkfarnHttp::chapter_move_asyn, [=](TC_Chapter_Move &r) {
               r = TC_Chapter_Move(3, 12, 13, 2, 2, 100); tag(r.custom, 1018);
               r.fromChapterId = 345; r.toChapterId = 0; r.toVolumeId = 8; r.direction = 1;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/newchapter/move")
        << uc + "&book_id=77&move_order=%5B%7B%22direction%22%3A1%2C%22from_chapter_id%22%3A345%2C%22to_chapter_id%22%3A0%2C%22to_volume_id%22%3A8%7D%5D&update_time=100"
        << ud(1018) << QByteArray("{}") << "async 0 | " + okHead(1018) + " | ";
    // The single value 500 fills both create_time and update_time.
    QTest::newRow("chapter_contentBlade_asyn: create time twice")
        << asyn(&CInkfarnHttp::chapter_contentBlade_asyn, [=](TC_Chapter_ContentBlade &r) {
               tag(r.custom, 1019); r.content = "t"; r.chapter_name = "n"; r.create_time = 500;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/contentBlade")
        << uc + "&book_id=77&chapter_id=345&content=t&chapter_name=n&create_time=500&update_time=500"
        << ud(1019) << QByteArray("{}") << "async 0 | " + okHead(1019) + " | ";
    // The text is read from origin and the count from the length of blade. The ids 66 and 300 are
    // the request's own, against 77 and 345 in the tag.
    QTest::newRow("chapter_timeMachine")
        << sync(&CInkfarnHttp::chapter_timeMachine, [=](TC_Chapter_TimeMachine &r) { tag(r.custom, 1020); r.book_id = 66; r.chapter_id = 300; },
                [](const TS_Chapter_TimeMachine &r) { return n(r.count) + ":" + r.content; })
        << true << get << QByteArray("/chapter/timeMachine") << uc + "&book_id=66&chapter_id=300"
        << ud(1020) << QByteArray(R"({"origin":{"content":"c"},"blade":[{"id":1}]})") << "sync 0 | " + okHead(1020) + " | 1:c";
    QTest::newRow("chapter_timeMachine_asyn")
        << asyn(&CInkfarnHttp::chapter_timeMachine_asyn, [=](TC_Chapter_TimeMachine &r) { tag(r.custom, 1020); r.book_id = 66; r.chapter_id = 300; },
                &CInkfarnUrl::setHttpChapterTimeMachine, [](const TS_Chapter_TimeMachine &r) { return n(r.count); })
        << true << get << QByteArray("/chapter/timeMachine") << uc + "&book_id=66&chapter_id=300"
        << ud(1020) << QByteArray(R"({"blade":[{"id":1},{"id":2}]})") << "async 0 | " + okHead(1020) + " | 2";
    // move_order comes ready-made from the caller, is escaped as a whole and goes last, after
    // update_time.
    QTest::newRow("chapter_appMoveChapter_asyn")
        << asyn(&CInkfarnHttp::chapter_appMoveChapter_asyn, [=](TC_Chapter_AppMove &r) {
               tag(r.custom, 1021); r.book_id = 66; r.update_time = 100; r.move_order = "[1,2]";
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/chapter/appMoveChapter") << uc + "&book_id=66&update_time=100&move_order=%5B1%2C2%5D"
        << ud(1021) << QByteArray("{}") << "async 0 | " + okHead(1021) + " | ";

    // ---- volumes and outline ----
    QTest::newRow("volume_volumeList_asyn")
        << asyn(&CInkfarnHttp::volume_volumeList_asyn, [=](TC_Volume_List &r) { tag(r.custom, 1030); r.book_id = 66; r.order = "asc"; },
                &CInkfarnUrl::setHttpVolumeList, [](const TS_Volume_List &r) { return n(r.list.size()) + ":" + n(r.book_id); })
        << true << get << QByteArray("/volume/volumeList") << uc + "&book_id=66&order=asc"
        << ud(1030) << QByteArray(R"([{"id":1,"book_id":66}])") << "async 0 | " + okHead(1030) + " | 1:66";
    // The space in the name becomes %20. Of the constructor's values the 4 and the final 1 do not
    // show in the body.
    QTest::newRow("volume_addVolume_asyn")
        << asyn(&CInkfarnHttp::volume_addVolume_asyn, [=](TC_Volume_Add &r) {
               r = TC_Volume_Add(3, 77, 2, 4, 100, QStringLiteral("V 1"), 1); tag(r.custom, 1031);
           }, &CInkfarnUrl::setHttpVolumeAdd, [](const TS_Volume_Add &r) { return n(r.volume_id); })
        << true << post << QByteArray("/volume/addVolume") << uc + "&book_id=77&volume_name=V%201&update_time=100&local_id=2"
        << ud(1031) << QByteArray(R"({"volume_id":31})") << "async 0 | " + okHead(1031) + " | 31";
    // The volume's service id goes out under the key id, not volume_id as in the chapter requests.
    QTest::newRow("volume_editVolume_asyn")
        << asyn(&CInkfarnHttp::volume_editVolume_asyn, [=](TC_Volume_Edit &r) { tag(r.custom, 1032); r.volume_name = "V"; r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/volume/editVolume") << uc + "&book_id=77&id=8&volume_name=V&update_time=100"
        << ud(1032) << QByteArray("{}") << "async 0 | " + okHead(1032) + " | ";
    // 0 is a meaningful type here and must be sent, unlike the zero figures that other operations
    // leave out. The tag's book id is not part of this request.
    QTest::newRow("volume_del_restore_asyn: type 0 sent")
        << asyn(&CInkfarnHttp::volume_del_restore_asyn, [=](TC_Volume_Delete &r) { tag(r.custom, 1033); r.type = 0; r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/volume/delVolume") << uc + "&id=8&type=0&update_time=100"
        << ud(1033) << QByteArray("{}") << "async 0 | " + okHead(1033) + " | ";
    QTest::newRow("volume_del_restore_asyn: type 1")
        << asyn(&CInkfarnHttp::volume_del_restore_asyn, [=](TC_Volume_Delete &r) { tag(r.custom, 1033); r.type = 1; r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/volume/delVolume") << uc + "&id=8&type=1&update_time=100"
        << ud(1033) << QByteArray("{}") << "async 0 | " + okHead(1033) + " | ";
    // Decoded, move_order is [{"from_volume_id":12,"to_volume_id":34}], an array with a single
    // move.
    QTest::newRow("volume_move_asyn")
        << asyn(&CInkfarnHttp::volume_move_asyn, [=](TC_Volume_Move &r) { tag(r.custom, 1034); r.fromVolumeId = 12; r.toVolumeId = 34; r.update_time = 100; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/volume/move")
        << uc + "&book_id=77&move_order=%5B%7B%22from_volume_id%22%3A12%2C%22to_volume_id%22%3A34%7D%5D&update_time=100"
        << ud(1034) << QByteArray("{}") << "async 0 | " + okHead(1034) + " | ";
    // The constructor's fifth value goes out as type=2. The empty content leaves no key behind,
    // not even content= with nothing after it.
    QTest::newRow("outlineCreate_asyn: empty content left out")
        << asyn(&CInkfarnHttp::outlineCreate_asyn, [=](TC_BookOutline_Create &r) {
               r = TC_BookOutline_Create(66, 3, 5, 0, 2, 1, 100, QStringLiteral("T"), QString()); tag(r.custom, 1022);
           }, &CInkfarnUrl::setHttpOutlineCreate, [](const TS_BookOutline_Create &r) { return n(r.outline_id); })
        << true << post << QByteArray("/bookoutline/newCreateBookOutline") << uc + "&local_id=5&update_time=100&book_id=66&type=2&title=T"
        << ud(1022) << QByteArray(R"({"outline_id":90})") << "async 0 | " + okHead(1022) + " | 90";
    // The type's key is outline_type here, but type when an outline is created. The title was not
    // set, so its key is missing.
    QTest::newRow("outlineUpdate_asyn: empty title left out")
        << asyn(&CInkfarnHttp::outlineUpdate_asyn, [=](TC_BookOutline_Update &r) {
               tag(r.custom, 1023); r.local_id = 5; r.outline_type = 2; r.update_time = 100; r.book_id = 66; r.outline_id = 90; r.content = "C";
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/bookoutline/editBookOutline")
        << uc + "&local_id=5&outline_type=2&update_time=100&book_id=66&outline_id=90&content=C"
        << ud(1023) << QByteArray("{}") << "async 0 | " + okHead(1023) + " | ";
    // type is set in the record but is not part of the request; the local and the service id both
    // are.
    QTest::newRow("outlineDelete_asyn")
        << asyn(&CInkfarnHttp::outlineDelete_asyn, [=](TC_BookOutline_Delete &r) {
               tag(r.custom, 1024); r.local_id = 5; r.outline_id = 90; r.type = 2; r.book_id = 66; r.update_time = 100;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/bookoutline/delBookOutline") << uc + "&update_time=100&book_id=66&local_id=5&outline_id=90"
        << ud(1024) << QByteArray("{}") << "async 0 | " + okHead(1024) + " | ";
    QTest::newRow("outlineDetail_asyn")
        << asyn(&CInkfarnHttp::outlineDetail_asyn, [=](TC_BookOutline_Detail &r) { tag(r.custom, 1025); r.book_id = 66; r.outline_id = 90; r.local_id = 5; },
                &CInkfarnUrl::setHttpOutlineDetail, [](const TS_BookOutline_Detail &r) { return r.title; })
        << true << get << QByteArray("/bookoutline/outlineDetail") << uc + "&local_id=5&book_id=66&outline_id=90"
        << ud(1025) << QByteArray(R"({"title":"T"})") << "async 0 | " + okHead(1025) + " | T";
    // The list is read from all_outline, and three empty objects still make three entries.
    QTest::newRow("outlineList_asyn")
        << asyn(&CInkfarnHttp::outlineList_asyn, [=](TC_BookOutline_List &r) { tag(r.custom, 1026); r.book_id = 66; },
                &CInkfarnUrl::setHttpOutlineList, [](const TS_BookOutline_List &r) { return n(r.list.size()); })
        << true << get << QByteArray("/bookoutline/outlineList") << uc + "&book_id=66"
        << ud(1026) << QByteArray(R"({"all_outline":[{},{},{}]})") << "async 0 | " + okHead(1026) + " | 3";
    // The service ids 90 and 91 travel in move_order; the local ids 5 and 6 are set but not sent.
    QTest::newRow("outlineMove_asyn")
        << asyn(&CInkfarnHttp::outlineMove_asyn, [=](TC_BookOutline_Move &r) {
               tag(r.custom, 1027); r.book_id = 66; r.from_localId = 5; r.to_localId = 6; r.from_outline_id = 90; r.to_outline_id = 91; r.update_time = 100;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/bookoutline/moveBookOutline")
        << uc + "&book_id=66&update_time=100&move_order=%5B%7B%22from_outline_id%22%3A90%2C%22to_outline_id%22%3A91%7D%5D"
        << ud(1027) << QByteArray("{}") << "async 0 | " + okHead(1027) + " | ";

    // ---- account ----
    const QByteArray digest("0123456789ABCDEF0123456789ABCDEF");
    // source=web_windows closes the body after the request's own fields. It is a parameter of its
    // own, apart from the source header, which says windows.
    QTest::newRow("author_register: source last and raw")
        << sync(&CInkfarnHttp::author_register, [=](TC_Author_Register &r) { tag(r.custom, 0); r.phone = "13800000000"; r.code = "4321"; r.password = digest; },
                [](const TS_Author_Register &r) { return n(r.uid); })
        << true << post << QByteArray("/author/register")
        << uc + "&phone=13800000000&code=4321&password=" + digest + "&source=web_windows"
        << ud(0) << QByteArray(R"({"uid":1235})") << "sync 0 | " + okHead(0) + " | 1235";
    // Without a session there is no unique_code key, and no & is left at the front of the body.
    QTest::newRow("author_register: nobody signed in")
        << sync(&CInkfarnHttp::author_register, [=](TC_Author_Register &r) { tag(r.custom, 0); r.phone = "13800000000"; r.code = "4321"; r.password = digest; },
                [](const TS_Author_Register &r) { return n(r.uid); })
        << false << post << QByteArray("/author/register")
        << "phone=13800000000&code=4321&password=" + digest + "&source=web_windows"
        << ud(0) << QByteArray(R"({"uid":1235})") << "sync 0 | " + okHead(0) + " | 1235";
    QTest::newRow("author_sendCode")
        << sync(&CInkfarnHttp::author_sendCode, [=](TC_Author_SendCode &r) { tag(r.custom, 0); r.phone = "138"; }, none)
        << true << post << QByteArray("/author/sendCode") << uc + "&phone=138"
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    // Nobody is signed in yet, so phone and password make up the whole body. The author id and the
    // token are then read from the content.
    QTest::newRow("author_login: first sign-in on this computer")
        << sync(&CInkfarnHttp::author_login, [=](TC_Author_Login &r) { tag(r.custom, 0); r.phone = "138"; r.password = digest; },
                [](const TS_Author_Login &r) { return n(r.uid) + ":" + r.token; })
        << false << post << QByteArray("/author/login") << "phone=138&password=" + digest
        << ud(0) << QByteArray(R"({"uid":1234,"token":"tk"})") << "sync 0 | " + okHead(0) + " | 1234:tk";
    // No session code is sent even though an author is signed in: the query is empty, and
    // operations() also checks that the address has no query part. The expected isBindWx is 0
    // although the content holds 1.
    QTest::newRow("author_info: bare address")
        << sync(&CInkfarnHttp::author_info, [=](TC_Author_Info &r) { tag(r.custom, 2); },
                [](const TS_Author_Info &r) { return r.authorName + ":" + n(r.isBindWx); })
        << true << get << QByteArray("/author/info") << QByteArray()
        << ud(2) << QByteArray(R"({"author_name":"A","isBindWx":1})") << "sync 0 | " + okHead(2) + " | A:0";
    QTest::newRow("author_info_asyn")
        << asyn(&CInkfarnHttp::author_info_asyn, [=](TC_Author_Info &r) { tag(r.custom, 2); },
                &CInkfarnUrl::setHttpAuthorInfo, [](const TS_Author_Info &r) { return n(r.userLevel); })
        << true << get << QByteArray("/author/info") << QByteArray()
        << ud(2) << QByteArray(R"({"level_id":3})") << "async 0 | " + okHead(2) + " | 3";
    // Three fields are set and three are sent; the other texts are empty and the update time is 0,
    // and they leave no keys.
    QTest::newRow("author_updateAuthor: empty keys and zero time left out")
        << sync(&CInkfarnHttp::author_updateAuthor, [=](TC_Author_Update &r) {
               tag(r.custom, 2); r.author_name = "A"; r.sex = "1"; r.birthday = "2000-01-01";
           }, [](const TS_Author_Update &r) { return r.author_name; })
        << true << post << QByteArray("/author/updateAuthor") << uc + "&author_name=A&sex=1&birthday=2000-01-01"
        << ud(2) << QByteArray(R"({"author_name":"B"})") << "sync 0 | " + okHead(2) + " | B";
    // In a form body a bare + would be read as a space, so the base64 characters +, / and = go out
    // as %2B, %2F and %3D. The local imgPath is not sent.
    QTest::newRow("author_uploadimg: data uri encoded")
        << sync(&CInkfarnHttp::author_uploadimg, [=](TC_Author_UploadImg &r) {
               tag(r.custom, 0); r.img = "data:image/png;base64,ab+/="; r.imgPath = "/tmp/x.png"; r.update_time = 100;
           }, [](const T_Author_uoloadImg &r) { return r.headimg; })
        << true << post << QByteArray("/author/uploadimg") << uc + "&img=data%3Aimage%2Fpng%3Bbase64%2Cab%2B%2F%3D&update_time=100"
        << ud(0) << QByteArray(R"({"headimg":"http://h/1.png"})") << "sync 0 | " + okHead(0) + " | http://h/1.png";
    // The picture text may be escaped already. Its %2B stays %2B and does not become %252B, while
    // the bare & and = behind it are still escaped, so x=1 cannot slip in as a parameter of its
    // own.
    QTest::newRow("author_uploadimg: escaped data uri kept, separators escaped")
        << sync(&CInkfarnHttp::author_uploadimg, [=](TC_Author_UploadImg &r) {
               tag(r.custom, 0); r.img = "data:image/png;base64,ab%2B%2F%3D&x=1"; r.update_time = 100;
           }, none)
        << true << post << QByteArray("/author/uploadimg") << uc + "&img=data%3Aimage%2Fpng%3Bbase64%2Cab%2B%2F%3D%26x%3D1&update_time=100"
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    // Without a picture the img key is missing altogether, not sent empty.
    QTest::newRow("author_uploadimg: empty img")
        << sync(&CInkfarnHttp::author_uploadimg, [=](TC_Author_UploadImg &r) { tag(r.custom, 0); r.update_time = 100; }, none)
        << true << post << QByteArray("/author/uploadimg") << uc + "&update_time=100"
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    QTest::newRow("author_editPass")
        << sync(&CInkfarnHttp::author_editPass, [=](TC_Author_EditPwd &r) { tag(r.custom, 0); r.phone = "138"; r.code = "1"; r.password = digest; }, none)
        << true << post << QByteArray("/author/editPass") << uc + "&phone=138&code=1&password=" + digest
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    QTest::newRow("author_setNewPwd")
        << sync(&CInkfarnHttp::author_setNewPwd, [=](TC_Author_SetNewPwd &r) { tag(r.custom, 0); r.old_pwd = digest; r.new_pwd = "FEDC"; }, none)
        << true << post << QByteArray("/author/setNewPwd") << uc + "&old_pwd=" + digest + "&new_pwd=FEDC"
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    // A POST whose body is nothing but the session code.
    QTest::newRow("author_delData")
        << sync(&CInkfarnHttp::author_delData, [=](T_Http_Custom &t) { tag(t, 0); }, none)
        << true << post << QByteArray("/author/delData") << uc
        << ud(0) << QByteArray("{}") << "sync 0 | " + okHead(0) + " | ";
    QTest::newRow("author_wxCodeLogin")
        << sync(&CInkfarnHttp::author_wxCodeLogin, [=](TC_Author_WxCodeLogin &r) { tag(r.custom, 0); r.nonce_str = "abc"; },
                [](const TS_Author_WxCodeLogin &r) { return r.url; })
        << true << post << QByteArray("/author/wxCodeLogin") << uc + "&nonce_str=abc"
        << ud(0) << QByteArray(R"({"url":"http://q"})") << "sync 0 | " + okHead(0) + " | http://q";
    QTest::newRow("author_pollingWx_asyn")
        << asyn(&CInkfarnHttp::author_pollingWx_asyn, [=](TC_Author_PollingWx &r) { tag(r.custom, 4); r.nonce_str = "abc"; },
                &CInkfarnUrl::setHttpAuthorPollingWx, [](const TS_Author_PollingWx &r) { return n(r.status) + ":" + n(r.isBindPhone); })
        << true << get << QByteArray("/author/pollingWx") << uc + "&nonce_str=abc"
        << ud(4) << QByteArray(R"({"status":1,"isBindPhone":2})") << "async 0 | " + okHead(4) + " | 1:2";
    // Answers with the record of an ordinary sign-in, so the token is read the same way. The
    // source parameter closes the body as in author_register.
    QTest::newRow("author_wxBindPhone")
        << sync(&CInkfarnHttp::author_wxBindPhone, [=](TC_Author_WxBindPhone &r) { tag(r.custom, 0); r.phone = "138"; r.code = "1"; },
                [](const TS_Author_Login &r) { return r.token; })
        << true << post << QByteArray("/author/wxBindPhone") << uc + "&phone=138&code=1&source=web_windows"
        << ud(0) << QByteArray(R"({"token":"t2"})") << "sync 0 | " + okHead(0) + " | t2";

    // ---- statistics, banner, points, page usage ----
    QTest::newRow("authorCount_saveData: zeros left out")
        << sync(&CInkfarnHttp::authorCount_saveData, [=](TC_AuthorCount_Save &r) { tag(r.custom, 2006); r.date = "2024-01-02"; }, none)
        << true << post << QByteArray("/authorcount/saveData") << uc
        << ud(2006) << QByteArray("{}") << "sync 0 | " + okHead(2006) + " | ";
    // The blocking variant sends the four figures and nothing else of the record: channel is 1
    // here and the date is set in the row above, and neither shows up in the body. Figures of 0
    // are dropped, which leaves the row above with the session code alone.
    QTest::newRow("authorCount_saveData")
        << sync(&CInkfarnHttp::authorCount_saveData, [=](TC_AuthorCount_Save &r) {
               tag(r.custom, 2006); r.pc_word = 5; r.all_word = 6; r.write_time = 7; r.speed = 8; r.channel = 1;
           }, none)
        << true << post << QByteArray("/authorcount/saveData") << uc + "&pc_word=5&all_word=6&write_time=7&speed=8"
        << ud(2006) << QByteArray("{}") << "sync 0 | " + okHead(2006) + " | ";
    // The asynchronous variant sends its figures even when they are 0 and adds channel,
    // update_time, date and netIncrease. The negative increase keeps its sign.
    QTest::newRow("authorCount_saveData_asyn: zeros kept, negative increase")
        << asyn(&CInkfarnHttp::authorCount_saveData_asyn, [=](TC_AuthorCount_Save &r) {
               tag(r.custom, 2006); r.channel = 1; r.update_time = 100; r.date = "2024-01-02"; r.netIncrease = -3;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/authorcount/saveData")
        << uc + "&pc_word=0&all_word=0&write_time=0&speed=0&channel=1&update_time=100&date=2024-01-02&netIncrease=-3"
        << ud(2006) << QByteArray("{}") << "async 0 | " + okHead(2006) + " | ";
    // Shares the record of saveData but sends the date and the outline and memo figures. pc_word
    // is 5 and stays out, and so do the two figures that are 0.
    QTest::newRow("authorCount_memoCount_asyn: zero figures left out")
        << asyn(&CInkfarnHttp::authorCount_memoCount_asyn, [=](TC_AuthorCount_Save &r) { tag(r.custom, 2006); r.date = "2024-01-02"; r.pc_word = 5; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/authorcount/memoCount") << uc + "&date=2024-01-02"
        << ud(2006) << QByteArray("{}") << "async 0 | " + okHead(2006) + " | ";
    QTest::newRow("authorCount_memoCount_asyn")
        << asyn(&CInkfarnHttp::authorCount_memoCount_asyn, [=](TC_AuthorCount_Save &r) {
               tag(r.custom, 2006); r.date = "2024-01-02"; r.outline_word_num = 3; r.memo_word_num = 4;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/authorcount/memoCount") << uc + "&date=2024-01-02&outline_word_num=3&memo_word_num=4"
        << ud(2006) << QByteArray("{}") << "async 0 | " + okHead(2006) + " | ";
    // Channel 0 is sent, not dropped like a zero figure. The count is that of wordData, while
    // sum_word sits one level deeper, in historyData.
    QTest::newRow("authorCount_userData: channel 0 kept")
        << sync(&CInkfarnHttp::authorCount_userData, [=](TC_AuthorCount_UserData &r) { tag(r.custom, 2007); },
                [](const TS_AuthorCount_UserData &r) { return n(r.wordData.size()) + ":" + n(r.sum_word); })
        << true << get << QByteArray("/authorcount/userData") << uc + "&channel=0"
        << ud(2007) << QByteArray(R"({"wordData":[1,2],"historyData":{"sum_word":9}})") << "sync 0 | " + okHead(2007) + " | 2:9";
    QTest::newRow("authorCount_userData_asyn")
        << asyn(&CInkfarnHttp::authorCount_userData_asyn, [=](TC_AuthorCount_UserData &r) { tag(r.custom, 2007); r.channel = 1; },
                &CInkfarnUrl::setHttpAuthorCountUserData, [](const TS_AuthorCount_UserData &r) { return r.timeData.join(','); })
        << true << get << QByteArray("/authorcount/userData") << uc + "&channel=1"
        << ud(2007) << QByteArray(R"({"timeData":["2024-01-01"]})") << "async 0 | " + okHead(2007) + " | 2024-01-01";
    // The banners lie in a named array inside an object, not in a bare array like the book list.
    // The reader takes the first one without a check, so the answer needs at least one.
    QTest::newRow("author_bannerList")
        << sync(&CInkfarnHttp::author_bannerList, [=](TC_Author_BannerList &r) { tag(r.custom, 0); },
                [](const TS_Author_BannerList &r) { return n(r.count) + ":" + r.items.data()[0].pic_url; })
        << true << get << QByteArray("/author/bannerList") << uc
        << ud(0) << QByteArray(R"({"bannerList":[{"pic_url":"p"}]})") << "sync 0 | " + okHead(0) + " | 1:p";
    QTest::newRow("forum_htmlRed_asyn")
        << asyn(&CInkfarnHttp::forum_htmlRed_asyn, [=](T_Http_Custom &t) { tag(t, 7); },
                &CInkfarnUrl::setHttpForumHtmlRed, [](const TS_Forum_HtmlRed &r) { return n(r.is_red) + ":" + n(r.num); })
        << true << get << QByteArray("/forum/htmlRed") << uc
        << ud(7) << QByteArray(R"({"is_red":1,"num":3})") << "async 0 | " + okHead(7) + " | 1:3";
    QTest::newRow("im_score_asyn")
        << asyn(&CInkfarnHttp::im_score_asyn, [=](TC_Im_Score &r) { tag(r.custom, 6); r.score = 5; },
                &CInkfarnUrl::setHttpAuthorAddScore, [](const TS_Author_AddScore &r) { return n(r.level_id) + ":" + n(r.score); })
        << true << post << QByteArray("/im/score") << uc + "&score=5"
        << ud(6) << QByteArray(R"({"level_id":2,"score":105})") << "async 0 | " + okHead(6) + " | 2:105";
    // Takes plain numbers instead of a request record, so asyn() cannot wrap it and the row brings
    // its own closure. Without a tag there is no userdata header and no head to compare; the empty
    // end of the result is the request's missing header. The session code stays out although an
    // author is signed in.
    QTest::newRow("authorCount_pvUv_asyn: no session, no tag")
        << Invoke([](CInkfarnHttp &client, AsynWaiter &waiter) {
               client.authorCount_pvUv_asyn(1, 0);
               const AsynWaiter::Result result = waiter.next();
               return QStringLiteral("async %1 | %2").arg(int(result.error)).arg(QString::fromLatin1(result.requestUserData));
           })
        << true << post << QByteArray("/authorcount/pvUv") << QByteArray("type=1")
        << nothing << QByteArray("{}") << "async 0 | ";

    // ---- instant messaging and competition ----
    QTest::newRow("im_getSign_asyn")
        << asyn(&CInkfarnHttp::im_getSign_asyn, [=](T_Http_Custom &t) { tag(t, 4003); },
                &CInkfarnUrl::setHttpImGetSign, [](const TS_Im_GetSign &r) { return n(r.uid) + ":" + r.sign; })
        << true << get << QByteArray("/im/getSign") << uc
        << ud(4003) << QByteArray(R"({"uid":5,"sign":"s"})") << "async 0 | " + okHead(4003) + " | 5:s";
    QTest::newRow("im_imUser_asyn")
        << asyn(&CInkfarnHttp::im_imUser_asyn, [=](T_Http_Custom &t) { tag(t, 4002); }, &CInkfarnUrl::setHttpBase, none)
        << true << get << QByteArray("/im/imUser") << uc << ud(4002) << QByteArray("{}") << "async 0 | " + okHead(4002) + " | ";
    // The nickname's one character is sent as its three UTF-8 bytes, %E7%AC%94, and the picture's
    // address is escaped whole, colon and slashes included.
    QTest::newRow("im_matchRoom_asyn")
        << asyn(&CInkfarnHttp::im_matchRoom_asyn, [=](TC_Im_Room &r) { tag(r.custom, 5002); r.nicker = QStringLiteral("\u7B14"); r.img = "http://h/a.png"; },
                &CInkfarnUrl::setHttpImMatchRoom, [](const TS_Im_MatchRoom &r) { return r.roomid; })
        << true << post << QByteArray("/im/matchRoom") << uc + "&nicker=%E7%AC%94&img=http%3A%2F%2Fh%2Fa.png"
        << ud(5002) << QByteArray(R"({"roomid":"r1"})") << "async 0 | " + okHead(5002) + " | r1";
    // A count of 0 drops its key, which leaves the session code; the next row shows the same
    // request with a count.
    QTest::newRow("im_updateWordNum_asyn: zero left out")
        << asyn(&CInkfarnHttp::im_updateWordNum_asyn, [=](TC_Im_UpdateWordNum &r) { tag(r.custom, 5003); }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/im/updateWordNum") << uc << ud(5003) << QByteArray("{}") << "async 0 | " + okHead(5003) + " | ";
    QTest::newRow("im_updateWordNum_asyn")
        << asyn(&CInkfarnHttp::im_updateWordNum_asyn, [=](TC_Im_UpdateWordNum &r) { tag(r.custom, 5003); r.word_num = 120; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/im/updateWordNum") << uc + "&word_num=120" << ud(5003) << QByteArray("{}") << "async 0 | " + okHead(5003) + " | ";
    QTest::newRow("im_cancelMember_asyn")
        << asyn(&CInkfarnHttp::im_cancelMember_asyn, [=](T_Http_Custom &t) { tag(t, 5004); }, &CInkfarnUrl::setHttpBase, none)
        << true << get << QByteArray("/im/cancelMember") << uc << ud(5004) << QByteArray("{}") << "async 0 | " + okHead(5004) + " | ";
    QTest::newRow("im_friendRoom_asyn")
        << asyn(&CInkfarnHttp::im_friendRoom_asyn, [=](TC_Im_Room &r) { tag(r.custom, 5005); r.nicker = "N"; },
                &CInkfarnUrl::setHttpImFriendRoom, [](const TS_Im_FriendRoom &r) { return r.roomid; })
        << true << post << QByteArray("/im/friendRoom") << uc + "&nicker=N"
        << ud(5005) << QByteArray(R"({"roomid":"f"})") << "async 0 | " + okHead(5005) + " | f";
    // The answer has no is_in_game, and the record keeps -1, so a missing value can be told from a
    // 0 sent by the service.
    QTest::newRow("im_isInRoom")
        << sync(&CInkfarnHttp::im_isInRoom, [=](T_Http_Custom &t) { tag(t, 5006); },
                [](const TS_Im_IsInRoom &r) { return r.roomid + ":" + n(r.is_in_game); })
        << true << get << QByteArray("/im/isInRoom") << uc
        << ud(5006) << QByteArray(R"({"roomid":"r"})") << "sync 0 | " + okHead(5006) + " | r:-1";
    QTest::newRow("im_isInRoom_asyn")
        << asyn(&CInkfarnHttp::im_isInRoom_asyn, [=](T_Http_Custom &t) { tag(t, 5006); },
                &CInkfarnUrl::setHttpImIsInRoom, [](const TS_Im_IsInRoom &r) { return n(r.is_in_game); })
        << true << get << QByteArray("/im/isInRoom") << uc
        << ud(5006) << QByteArray(R"({"is_in_game":1})") << "async 0 | " + okHead(5006) + " | 1";
    // Three different numbers, so that a mix-up of the keys would change the text.
    QTest::newRow("im_isInRoom_asyn: the game's numbers")
        << asyn(&CInkfarnHttp::im_isInRoom_asyn, [=](T_Http_Custom &t) { tag(t, 5006); },
                &CInkfarnUrl::setHttpImIsInRoom,
                [](const TS_Im_IsInRoom &r) { return n(r.over_word) + "," + n(r.match_size) + "," + n(r.time_limit); })
        << true << get << QByteArray("/im/isInRoom") << uc << ud(5006)
        << QByteArray(R"({"over_word":1200,"match_size":4,"time_limit":1800})") << "async 0 | " + okHead(5006) + " | 1200,4,1800";
    // version and data are keys of the content itself; the 2 is the length of the data array.
    QTest::newRow("im_allLevels_asyn")
        << asyn(&CInkfarnHttp::im_allLevels_asyn, [=](T_Http_Custom &t) { tag(t, 2009); },
                &CInkfarnUrl::setHttpAllLevels,
                [](const TS_Im_AllLevels &r) { return n(r.version) + ":" + n(r.data.size()); })
        << true << get << QByteArray("/im/allLevels") << uc << ud(2009)
        << QByteArray(R"({"version":3,"data":[{"id":1},{"id":2}]})") << "async 0 | " + okHead(2009) + " | 3:2";
    // The missing picture drops its key, and nicker moves up behind the session code.
    QTest::newRow("im_joinGame_asyn: img, nicker, room_id; no img")
        << asyn(&CInkfarnHttp::im_joinGame_asyn, [=](TC_Im_JoinGame &r) { tag(r.custom, 5007); r.room_id = "r1"; r.nicker = "N"; },
                &CInkfarnUrl::setHttpImJoinGame, [](const TS_Im_JoinGame &r) { return n(r.room_type); })
        << true << post << QByteArray("/im/joinGame") << uc + "&nicker=N&room_id=r1"
        << ud(5007) << QByteArray(R"({"room_type":2})") << "async 0 | " + okHead(5007) + " | 2";
    // With all three set, the body has img, nicker and room_id, the reverse of the order in which
    // the row fills them.
    QTest::newRow("im_joinGame_asyn: reversed order")
        << asyn(&CInkfarnHttp::im_joinGame_asyn, [=](TC_Im_JoinGame &r) { tag(r.custom, 5007); r.room_id = "r1"; r.nicker = "N"; r.img = "i"; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/im/joinGame") << uc + "&img=i&nicker=N&room_id=r1"
        << ud(5007) << QByteArray("{}") << "async 0 | " + okHead(5007) + " | ";
    QTest::newRow("im_leaveRoom_asyn")
        << asyn(&CInkfarnHttp::im_leaveRoom_asyn, [=](TC_Im_LeaveRoom &r) { tag(r.custom, 5008); r.room_id = "r1"; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/im/leaveRoom") << uc + "&room_id=r1" << ud(5008) << QByteArray("{}") << "async 0 | " + okHead(5008) + " | ";
    // Hands back an int and the raw body and takes a third argument, so sync() does not fit and
    // the row has its own closure. Finding "ok" in quotes, the envelope's message, shows that the
    // answer reaches the caller unparsed.
    QTest::newRow("im_leaveRoom: blocking, body as it came")
        << Invoke([=](CInkfarnHttp &client, AsynWaiter &) {
               TC_Im_LeaveRoom request;
               tag(request.custom, 5008);
               request.room_id = "r2";
               QByteArray body;
               const int result = client.im_leaveRoom(request, body, 4000);
               return QStringLiteral("sync %1 | %2").arg(result).arg(body.contains("\"ok\"") ? "answer kept" : "no answer");
           })
        << true << post << QByteArray("/im/leaveRoom") << uc + "&room_id=r2" << ud(5008) << QByteArray("{}") << "sync 0 | answer kept";
    QTest::newRow("im_startGame_asyn")
        << asyn(&CInkfarnHttp::im_startGame_asyn, [=](T_Http_Custom &t) { tag(t, 5009); }, &CInkfarnUrl::setHttpBase, none)
        << true << get << QByteArray("/im/startGame") << uc << ud(5009) << QByteArray("{}") << "async 0 | " + okHead(5009) + " | ";

    // ---- notes: the session code followed by the author id ----
    QTest::newRow("memoAdd_asyn")
        << asyn(&CInkfarnHttp::memoAdd_asyn, [=](TC_Memo_Add &r) { tag(r.custom, 3002); r.content = "c"; r.color = "#ffcc00"; r.update_time = 100; },
                &CInkfarnUrl::setHttpMemoAdd, [](const TS_Memo_Add &r) { return n(r.memo_id); })
        << true << post << QByteArray("/memo/addMemo") << ucu + "&content=c&color=%23ffcc00&update_time=100&local_id=6"
        << ud(3002) << QByteArray(R"({"memo_id":10})") << "async 0 | " + okHead(3002) + " | 10";
    // memo_id comes after the time here, but ahead of it in the edits below.
    QTest::newRow("memoDel_asyn")
        << asyn(&CInkfarnHttp::memoDel_asyn, [=](TC_Memo_Del &r) { tag(r.custom, 3003); r.update_time = 100; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/delMemo") << ucu + "&update_time=100&memo_id=9"
        << ud(3003) << QByteArray("{}") << "async 0 | " + okHead(3003) + " | ";
    // The job type in the tag selects which parts of a note memoEdit_asyn() sends: 3004 the
    // colour, 3005 the text, 3006 the place, 3007 what is filled in or flagged. Here the colour is
    // empty and is dropped, and the text c is not looked at.
    QTest::newRow("memoEdit_asyn 3004: empty colour not sent")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) { tag(r.custom, 3004); r.content = "c"; r.update_time = 100; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&update_time=100"
        << ud(3004) << QByteArray("{}") << "async 0 | " + okHead(3004) + " | ";
    QTest::newRow("memoEdit_asyn 3004")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) { tag(r.custom, 3004); r.color = "#ffcc00"; r.update_time = 100; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&color=%23ffcc00&update_time=100"
        << ud(3004) << QByteArray("{}") << "async 0 | " + okHead(3004) + " | ";
    // An emptied note has to reach the service, so content= is sent with nothing after it; the
    // colour is filled in but does not belong to this type.
    QTest::newRow("memoEdit_asyn 3005: emptied text sent")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) { tag(r.custom, 3005); r.color = "#ffcc00"; r.update_time = 100; }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&content=&update_time=100"
        << ud(3005) << QByteArray("{}") << "async 0 | " + okHead(3005) + " | ";
    // The constructor's tenth value is 0, and the location goes out empty in spite of the 240 and
    // 160 behind it. Book and chapter id are sent as 0 and not left out, so the request says
    // outright that the note hangs on neither.
    QTest::newRow("memoEdit_asyn 3006: unpinned, empty location")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) {
               r = TC_Memo_Edit(6, 9, 100, "c", "#ffcc00", 3, 12, 0, 0, 0, 240, 160); tag(r.custom, 3006);
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&book_id=0&chapter_id=0&location=&update_time=100"
        << ud(3006) << QByteArray("{}") << "async 0 | " + okHead(3006) + " | ";
    // A filled text is sent without contentChanged. The colour is empty, and holdChanged is not
    // set, so there are neither ids nor a location.
    QTest::newRow("memoEdit_asyn 3007: text only")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) {
               r = TC_Memo_Edit(6, 9, 100, "t", QString(), 3, 12, 0, 0, 0, 0, 0); tag(r.custom, 3007);
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&content=t&update_time=100"
        << ud(3007) << QByteArray("{}") << "async 0 | " + okHead(3007) + " | ";
    // contentChanged sends the empty text, holdChanged the ids and the location. The location
    // joins the constructor's eighth, ninth, eleventh and twelfth value to 120.5,48,240,160, with
    // %2C for each comma. The ids and flags are set after the constructor call, which replaces the
    // record.
    QTest::newRow("memoEdit_asyn 3007: everything")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) {
               r = TC_Memo_Edit(6, 9, 100, QString(), "#fff000", 3, 12, 120.5f, 48, 1, 240, 160); tag(r.custom, 3007);
               r.book_id = 77; r.chapter_id = 345; r.contentChanged = true; r.holdChanged = true;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo")
        << ucu + "&memo_id=9&color=%23fff000&content=&book_id=77&chapter_id=345&location=120.5%2C48%2C240%2C160&update_time=100"
        << ud(3007) << QByteArray("{}") << "async 0 | " + okHead(3007) + " | ";
    // Text, colour and place are all filled in, yet for this job type none of them goes out.
    QTest::newRow("memoEdit_asyn other type: ids and time only")
        << asyn(&CInkfarnHttp::memoEdit_asyn, [=](TC_Memo_Edit &r) {
               r = TC_Memo_Edit(6, 9, 100, "t", "#fff000", 3, 12, 1, 1, 1, 1, 1); tag(r.custom, 3008);
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/memo/editMemo") << ucu + "&memo_id=9&update_time=100"
        << ud(3008) << QByteArray("{}") << "async 0 | " + okHead(3008) + " | ";
    QTest::newRow("memoDetail_asyn")
        << asyn(&CInkfarnHttp::memoDetail_asyn, [=](TC_Memo_Detail &r) { tag(r.custom, 3008); },
                &CInkfarnUrl::setHttpMemoDetail, [](const TS_Memo_Detail &r) { return r.content + ":" + r.location; })
        << true << get << QByteArray("/memo/memoDetail") << ucu + "&memo_id=9"
        << ud(3008) << QByteArray(R"({"content":"c","location":"1,2,3,4"})") << "async 0 | " + okHead(3008) + " | c:1,2,3,4";

    // ---- dictionaries ----
    QTest::newRow("sensitive_editSensitive: empty list sent, zero time not")
        << sync(&CInkfarnHttp::sensitive_editSensitive, [=](TC_Sensitive_Edit &r) { tag(r.custom, 2003); }, none)
        << true << post << QByteArray("/sensitive/editSensitive") << uc + "&words="
        << ud(2003) << QByteArray("{}") << "sync 0 | " + okHead(2003) + " | ";
    // The mark between the two words is a Chinese comma, three bytes in UTF-8: %E3%80%81. The time
    // is set here and sent; in the row above it is 0 and left out, while the empty word list still
    // gives words=.
    QTest::newRow("sensitive_editSensitive_asyn")
        << asyn(&CInkfarnHttp::sensitive_editSensitive_asyn, [=](TC_Sensitive_Edit &r) {
               tag(r.custom, 2003); r.words = QStringLiteral("a\u3001b"); r.update_time = 100;
           }, &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/sensitive/editSensitive") << uc + "&words=a%E3%80%81b&update_time=100"
        << ud(2003) << QByteArray("{}") << "async 0 | " + okHead(2003) + " | ";
    // The blocking call is a POST without a type, the asynchronous one in the next row a GET with
    // sensitive_type, both to the same address. Both answers go into the same record.
    QTest::newRow("sensitive_getSensitive: POST without type")
        << sync(&CInkfarnHttp::sensitive_getSensitive, [=](T_Http_Custom &t) { tag(t, 2004); },
                [](const TS_Sensitive_Get &r) { return r.words + ":" + n(r.type); })
        << true << post << QByteArray("/sensitive/getSensitive") << uc
        << ud(2004) << QByteArray(R"({"sensitiveWords":"w","sensitive_type":1})") << "sync 0 | " + okHead(2004) + " | w:1";
    QTest::newRow("sensitive_getSensitive_asyn: GET with type")
        << asyn(&CInkfarnHttp::sensitive_getSensitive_asyn, [=](TC_Sensitive_Get &r) { tag(r.custom, 2004); r.sensitive_type = 2; },
                &CInkfarnUrl::setHttpSensitiveGet, [](const TS_Sensitive_Get &r) { return n(r.type); })
        << true << get << QByteArray("/sensitive/getSensitive") << uc + "&sensitive_type=2"
        << ud(2004) << QByteArray(R"({"sensitive_type":2})") << "async 0 | " + okHead(2004) + " | 2";
    // type comes as text and becomes the number 1, the key of the map; the names a,b are split at
    // the comma into a list of two.
    QTest::newRow("sensitive_nameData")
        << sync(&CInkfarnHttp::sensitive_nameData, [=](T_Http_Custom &t) { tag(t, 2005); },
                [](const TS_Sensitive_NameData &r) { return r.listMap.value(1).join('|'); })
        << true << get << QByteArray("/sensitive/nameData") << uc
        << ud(2005) << QByteArray(R"({"data":[{"type":"1","content":"a,b"}]})") << "sync 0 | " + okHead(2005) + " | a|b";
    QTest::newRow("sensitive_nameData_asyn")
        << asyn(&CInkfarnHttp::sensitive_nameData_asyn, [=](T_Http_Custom &t) { tag(t, 2005); },
                &CInkfarnUrl::setHttpSensitiveNameData, [](const TS_Sensitive_NameData &r) { return n(r.version); })
        << true << get << QByteArray("/sensitive/nameData") << uc
        << ud(2005) << QByteArray(R"({"version":3})") << "async 0 | " + okHead(2005) + " | 3";

    // ---- synchronisation and update ----
    QTest::newRow("syn_synData")
        << sync(&CInkfarnHttp::syn_synData, [=](T_Http_Custom &t) { tag(t, 0); },
                [](const TS_SynchronizaTion_SynData &r) { return n(r.cateVersion) + ":" + n(r.levelVersion); })
        << true << get << QByteArray("/synchronization/synData") << uc
        << ud(0) << QByteArray(R"({"cateVersion":2})") << "sync 0 | " + okHead(0) + " | 2:0";
    QTest::newRow("syn_synBookData")
        << sync(&CInkfarnHttp::syn_synBookData, [=](T_Http_Custom &t) { tag(t, 3010); },
                [](const TS_SynchronizaTion_SynBookData &r) { return n(r.list.size()); })
        << true << post << QByteArray("/synchronization/synBookData") << uc
        << ud(3010) << QByteArray(R"([{"id":1},{"id":2}])") << "sync 0 | " + okHead(3010) + " | 2";
    // value(0) gives an empty entry when the list is empty, so a failed parse shows as a
    // difference in the text and not as a crash.
    QTest::newRow("syn_synBookData_asyn: no type")
        << asyn(&CInkfarnHttp::syn_synBookData_asyn, [=](T_Http_Custom &t) { tag(t, 3010); },
                &CInkfarnUrl::setHttpSynBookData, [](const TS_SynchronizaTion_SynBookData &r) { return r.list.value(0).extra; })
        << true << post << QByteArray("/synchronization/synBookData") << uc
        << ud(3010) << QByteArray(R"([{"id":1,"extra":"e"}])") << "async 0 | " + okHead(3010) + " | e";
    // The note variant of the same address: the author id is joined to the code, and type=synMemo
    // tells it from the book request.
    QTest::newRow("syn_synBookData_memo_asyn")
        << asyn(&CInkfarnHttp::syn_synBookData_memo_asyn, [=](T_Http_Custom &t) { tag(t, 3010); },
                &CInkfarnUrl::setHttpSynBookData, [](const TS_SynchronizaTion_SynBookData &r) { return n(r.list.size()); })
        << true << post << QByteArray("/synchronization/synBookData") << ucu + "&type=synMemo"
        << ud(3010) << QByteArray(R"([{"id":1}])") << "async 0 | " + okHead(3010) + " | 1";
    // A task_id of 0 is left out, while syn_type is sent.
    QTest::newRow("syn_synAuthor_asyn: task 0 left out")
        << asyn(&CInkfarnHttp::syn_synAuthor_asyn, [=](TC_SynchronizaTion_SynAuthor &r) { tag(r.custom, 3011); r.syn_type = 2; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/synchronization/synAuthor") << uc + "&syn_type=2"
        << ud(3011) << QByteArray("{}") << "async 0 | " + okHead(3011) + " | ";
    // Here the session code comes after the request's fields, in its note form with the author id.
    QTest::newRow("syn_synAuthor_memo_asyn: code last")
        << asyn(&CInkfarnHttp::syn_synAuthor_memo_asyn, [=](TC_SynchronizaTion_SynAuthor &r) { tag(r.custom, 3011); r.task_id = 5; r.syn_type = 2; },
                &CInkfarnUrl::setHttpBase, none)
        << true << post << QByteArray("/synchronization/synAuthor") << QByteArray("task_id=5&syn_type=2&") + ucu
        << ud(3011) << QByteArray("{}") << "async 0 | " + okHead(3011) + " | ";
    // Goes to appVersion under synchronization, an address that the operation's name does not
    // suggest. channel is text, so "0" is not empty and is sent.
    QTest::newRow("updateOnline_asyn")
        << asyn(&CInkfarnHttp::updateOnline_asyn, [=](TC_UpdateOnline &r) { tag(r.custom, 2008); r.phone_type = "pc"; r.channel = "0"; r.version_code = 3; },
                &CInkfarnUrl::setHttpUpdateOnline, [](const TS_UpdateOnline &r) { return n(r.version_code) + ":" + r.url; })
        << true << get << QByteArray("/synchronization/appVersion") << uc + "&phone_type=pc&channel=0&version_code=3"
        << ud(2008) << QByteArray(R"({"version_code":4,"url":"http://u"})") << "async 0 | " + okHead(2008) + " | 4:http://u";
}

void TestRemoteClient::operations()
{
    QFETCH(Invoke, invoke);
    QFETCH(bool, signedIn);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, params);
    QFETCH(QByteArray, userdata);
    QFETCH(QByteArray, content);
    QFETCH(QString, result);

    // init() has signed the author in; the rows for a signed-out client undo that before the call.
    setSession(signedIn);
    // The content column is plain JSON text, and the envelope has to get it as an array or as an
    // object. Text that does not parse would turn into an empty object here without an error, so a
    // typing mistake in a row shows up in the result.
    ScriptedReply reply = ScriptedReply::envelope(
        200, QJsonDocument::fromJson(content).isArray()
                 ? QJsonValue(QJsonDocument::fromJson(content).array())
                 : QJsonValue(QJsonDocument::fromJson(content).object()),
        QStringLiteral("ok"));
    // Makes the server send the request's tag back, which is where the bracketed part of the
    // result comes from.
    reply.echoUserData = true;
    m_server.setDefaultReply(reply);

    // Sends the request and waits for its answer, so a passing row has its request recorded by the
    // time the checks below look at it.
    QCOMPARE(invoke(*CInkfarnHttp::getInstance(), *m_waiter), result);

    // Exactly one: a repeated or additional request would go unnoticed if just the last one were
    // compared.
    QCOMPARE(m_server.requestCount(), 1);
    const RecordedRequest request = m_server.lastRequest();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    if (method == "GET") {
        // An address that ends in a bare question mark has an empty query too, so the presence of
        // a query is compared apart from its text.
        QCOMPARE(request.hasQuery, !params.isEmpty());
        QCOMPARE(request.query, params);
        QCOMPARE(request.body, QByteArray());
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    } else {
        // The parameters of a POST belong in the body and must not show up in the address as well.
        QVERIFY(!request.hasQuery);
        QCOMPARE(request.body, params);
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    }
    QCOMPARE(request.header("source"), QByteArray("windows"));
    QCOMPARE(request.header("token"), QByteArray("tok-1"));
    QCOMPARE(request.header("uniquecode"), QByteArray("hdr-code"));
    // An empty header and a missing one could give the same text below, so presence is compared on
    // its own.
    QCOMPARE(request.hasHeader("userdata"), !userdata.isEmpty());
    QCOMPARE(request.header("userdata"), userdata);
}

// ---- transport ------------------------------------------------------------------

void TestRemoteClient::syncTimeoutGives401AndKeepsRecord()
{
    // 300 ms against an answer held back for 3000 ms: the bound has to end the wait long before
    // the answer.
    writeServiceSettings(m_server.baseUrl(), 300);
    ScriptedReply slow = ScriptedReply::envelope(200, QJsonObject{{"uid", 5}, {"token", "t"}});
    slow.delayMs = 3000;
    m_server.setDefaultReply(slow);

    TC_Author_Login request;
    request.phone = "138";
    TS_Author_Login reply;
    // A marker that shows the record is untouched. If the message were empty to begin with, a
    // parser that had cleared it could not be told from one that never ran.
    reply.head.msg = QStringLiteral("as built");
    // Taken before and after the call. An unchanged number means that the call came back before
    // the slow answer was due, without the test measuring time itself.
    const int answersBefore = m_server.answersDue();
    // The 401 in the test's name is the numeric value of QNetworkReply::InternalServerError, not
    // an HTTP status.
    QCOMPARE(CInkfarnHttp::getInstance()->author_login(request, reply),
             QNetworkReply::InternalServerError);
    QVERIFY2(m_server.answersDue() == answersBefore, "the time-out setting ends the wait before the answer is due");
    QCOMPARE(reply.head.msg, QStringLiteral("as built"));
    QCOMPARE(reply.head.code, 0);
    QCOMPARE(reply.uid, 0);
    QVERIFY(reply.token.isEmpty());
}

void TestRemoteClient::syncFailures_data()
{
    QTest::addColumn<ScriptedReply>("script");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("head");

    // The server sends a complete envelope, but with status 500 nothing of it gets into the record
    // and the marker stays. The transport result is the same value as after a time-out.
    QTest::newRow("HTTP 500 reads as 401")
        << ScriptedReply::envelope(200, QJsonObject{{"uid", 5}}, "ok").withStatus(500)
        << int(QNetworkReply::InternalServerError) << "0 as built";
    // A connection closed without an answer keeps its own error value, apart from the one that the
    // time-out and status 500 share.
    QTest::newRow("connection dropped")
        << ScriptedReply::envelope(200, QJsonObject{{"uid", 5}}).dropped()
        << int(QNetworkReply::RemoteHostClosedError) << "0 as built";
    // The exchange itself worked, so the result is 0 although nothing could be read. A caller has
    // to look at head.code as well as at the returned error.
    QTest::newRow("not JSON: parsed, nothing read")
        << ScriptedReply::raw("<html>busy</html>") << 0 << "0 as built";
    // The message is read, but the code in quotes counts as 0, and the uid in the content is not
    // taken over.
    QTest::newRow("code as text: no payload")
        << ScriptedReply::raw(R"({"code":"200","msg":"m","content":{"uid":5}})") << 0 << "0 m";
    // The code is a number and is read, but both content values have the wrong JSON type: the uid
    // in quotes stays 0 and the token given as a number stays empty.
    QTest::newRow("uid as text")
        << ScriptedReply::raw(R"({"code":200,"msg":"m","content":{"uid":"5","token":7}})") << 0 << "200 m";
}

void TestRemoteClient::syncFailures()
{
    QFETCH(ScriptedReply, script);
    QFETCH(int, result);
    QFETCH(QString, head);
    m_server.setDefaultReply(script);

    TC_Author_Login request;
    TS_Author_Login reply;
    reply.head.msg = QStringLiteral("as built");
    QCOMPARE(int(CInkfarnHttp::getInstance()->author_login(request, reply)), result);
    QCOMPARE(QStringLiteral("%1 %2").arg(reply.head.code).arg(reply.head.msg), head);
    // Holds for all rows: whatever the failure, no uid and no token may get into the record, or a
    // failed sign-in could pass for a good one.
    QCOMPARE(reply.uid, 0);
    QVERIFY(reply.token.isEmpty());
}

void TestRemoteClient::asyncFailureKeepsTagInRequest()
{
    // The body is no envelope and carries no tag, so the one in the request is all there is to
    // identify the job.
    m_server.setDefaultReply(ScriptedReply::raw("gone").withStatus(404));
    T_Http_Custom tag;
    tag.jobType = JobType::ChangeList;
    tag.jobId = 8;
    CInkfarnHttp::getInstance()->syn_synBookData_asyn(tag);
    const AsynWaiter::Result result = m_waiter->next();
    QCOMPARE(result.error, QNetworkReply::ContentNotFoundError);

    // The router rebuilds the tag of a failed reply from the request itself.
    T_Http_Custom back;
    back.setUserData(QString::fromLatin1(result.requestUserData));
    // 3010 is the value of JobType::ChangeList; the tag carries it as a number and gives it back
    // after the way through text.
    QCOMPARE(back.jobType, 3010);
    QCOMPARE(back.jobId, 8);

    // An unreachable service fails the same way, with the tag kept.
    ScriptedHttpServer closed;
    // Started and stopped at once to get an address of this machine on which nobody listens any
    // more.
    QVERIFY(closed.start());
    const QString deadBase = closed.baseUrl();
    closed.stop();
    writeServiceSettings(deadBase, 5000);
    CInkfarnHttp::getInstance()->syn_synBookData_asyn(tag);
    const AsynWaiter::Result refused = m_waiter->next();
    QCOMPARE(refused.error, QNetworkReply::ConnectionRefusedError);
    // Compares the whole tag text, not just the two fields that were set.
    QCOMPARE(refused.requestUserData, tag.getUserData());
}

void TestRemoteClient::asyncRepliesDeliveredDuringSyncCall()
{
    ScriptedReply slow = ScriptedReply::envelope(200, QJsonObject{{"cateVersion", 3}});
    // The blocking answer takes 600 ms and the other one comes at once, so the asynchronous reply
    // has to arrive while the blocking call is still waiting.
    slow.delayMs = 600;
    m_server.setPathReply("/synchronization/synData", slow);
    m_server.setPathReply("/im/startGame", ScriptedReply::envelope(200));

    T_Http_Custom asynTag;
    asynTag.jobType = JobType::StartGame;
    // Sent first, but its reply cannot be handled before events are processed, and the next place
    // where that happens is inside syn_synData().
    CInkfarnHttp::getInstance()->im_startGame_asyn(asynTag);

    // The probe counts while this is true, so a reply delivered after the blocking call would not
    // be counted.
    bool inSyncCall = true;
    int seenDuringCall = 0;
    QMetaObject::Connection probe = connect(CInkfarnHttp::getInstance(), &CHttpBase::sigGetAsynData,
                                            this, [&] { seenDuringCall += inSyncCall ? 1 : 0; });
    T_Http_Custom tag;
    TS_SynchronizaTion_SynData versions;
    QCOMPARE(CInkfarnHttp::getInstance()->syn_synData(tag, versions), QNetworkReply::NoError);
    inSyncCall = false;
    // The lambda holds references to local variables and must not be called once they are gone.
    disconnect(probe);

    // One, not two: the reply of the blocking call itself does not pass through the signal.
    QCOMPARE(seenDuringCall, 1);
    QCOMPARE(versions.cateVersion, 3);
    // The waiter got the same reply through its own connection. Taking it here leaves the queue
    // empty for the next test.
    QCOMPARE(m_waiter->next().error, QNetworkReply::NoError);
}

void TestRemoteClient::contentTypeAndLength()
{
    TC_Author_SendCode request;
    request.phone = "138";
    TS_Author_SendCode reply;
    CInkfarnHttp::getInstance()->author_sendCode(request, reply);
    const RecordedRequest post = m_server.lastRequest();
    // The length is compared with the bytes that arrived, not with the text that was meant to be
    // sent.
    QCOMPARE(post.header("content-length"), QByteArray::number(post.body.size()));
    QCOMPARE(post.body, QByteArray("unique_code=sess01&phone=138"));
}

void TestRemoteClient::postBodyIsLatin1()
{
    // A transport of its own, apart from the shared client, so the text goes to httpPost() as it
    // stands and no operation escapes it first.
    CHttpBase transport;
    QByteArray body("keep");
    // The first character does not exist in Latin-1 and turns into a question mark, the second
    // becomes the single byte 0xE9. The operations escape their text to plain ASCII beforehand,
    // which is why Chinese names survive this step.
    QCOMPARE(transport.httpPost(m_server.baseUrl() + "/x", QStringLiteral("a=\u7AE0\u00E9&b=1"), body,
                                QByteArray()),
             QNetworkReply::NoError);
    QCOMPARE(m_server.lastRequest().body, QByteArray("a=?\xE9&b=1"));
}

void TestRemoteClient::emptyUserDataSendsNoHeader()
{
    CHttpBase transport;
    QByteArray body;
    QCOMPARE(transport.httpGet(m_server.baseUrl() + "/plain", QString(), body, QByteArray()),
             QNetworkReply::NoError);
    const RecordedRequest request = m_server.lastRequest();
    QVERIFY(!request.hasHeader("userdata"));
    QVERIFY(!request.hasQuery);
    QVERIFY(!request.hasHeader("source"));  // a bare transport has no header map entries
}

// Declared ahead because getUrlData() uses it before its definition.
static QByteArray pictureBytes(const char *format);

void TestRemoteClient::getUrlData()
{
    CInkfarnHttp *client = CInkfarnHttp::getInstance();
    QCOMPARE(client->getUrlData(QString()), QByteArray());
    // An empty address has to be turned away before the network is touched.
    QCOMPARE(m_server.requestCount(), 0);

    m_server.setDefaultReply(ScriptedReply::raw("bytes"));
    QCOMPARE(client->getUrlData(m_server.baseUrl() + "/file.bin"), QByteArray("bytes"));
    const RecordedRequest request = m_server.lastRequest();
    QVERIFY(!request.hasQuery);
    QVERIFY(!request.hasHeader("userdata"));
    // The API base itself: the session goes along.
    QCOMPARE(request.header("token"), QByteArray("tok-1"));
    QCOMPARE(request.header("uniquecode"), QByteArray("hdr-code"));

    // Another port of the same host is another address: no session secrets.
    ScriptedHttpServer foreign;
    // The same loopback host with a port of its own, so a comparison by host name alone would send
    // the secrets along.
    QVERIFY(foreign.start());
    foreign.setDefaultReply(ScriptedReply::raw("foreign bytes"));
    QCOMPARE(client->getUrlData(foreign.baseUrl() + "/file.bin"), QByteArray("foreign bytes"));
    const RecordedRequest elsewhere = foreign.lastRequest();
    QVERIFY(!elsewhere.hasHeader("token"));
    QVERIFY(!elsewhere.hasHeader("uniquecode"));
    // The source header does go along: it names the kind of client and holds nothing of the
    // session.
    QCOMPARE(elsewhere.header("source"), QByteArray("windows"));
    // The picture download is a second way out and has to hold the two headers back as well. It
    // needs real picture bytes, since anything else gives an empty path and would fail the next
    // check.
    foreign.setDefaultReply(ScriptedReply::raw(pictureBytes("PNG")));
    QTemporaryDir folder;
    QVERIFY(!client->downloadImg(foreign.baseUrl() + "/a.png", folder.path() + "/").isEmpty());
    QVERIFY(!foreign.lastRequest().hasHeader("token"));
    QVERIFY(!foreign.lastRequest().hasHeader("uniquecode"));
    foreign.stop();

    // Only http and https are downloaded; nothing is requested otherwise.
    const int before = m_server.requestCount();
    // A readable file with content: an empty result then means that the address was refused, not
    // that there was nothing to read.
    QTemporaryFile local;
    QVERIFY(local.open());
    local.write("local secret");
    // Puts the text on disk; it could otherwise still sit in the buffer, and the file would look
    // empty to a reader.
    local.flush();
    QCOMPARE(client->getUrlData(QUrl::fromLocalFile(local.fileName()).toString()), QByteArray());
    QCOMPARE(client->downloadImg(QUrl::fromLocalFile(local.fileName()).toString(), folder.path() + "/"),
             QString());
    QCOMPARE(client->getUrlData("ftp://127.0.0.1/file.bin"), QByteArray());
    QCOMPARE(m_server.requestCount(), before);

    // The body of a failed download is dropped, so that an error page is not taken for the file.
    m_server.setDefaultReply(ScriptedReply::raw("error page").withStatus(500));
    QCOMPARE(client->getUrlData(m_server.baseUrl() + "/file.bin"), QByteArray());
}

// Encodes a plain red picture of 4 by 3 pixels in memory. The buffer writes straight into bytes,
// so nothing has to be copied out afterwards.
static QByteArray pictureBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void TestRemoteClient::downloadImg_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("extension");

    // The expected extension is .png in each row because the server sends the same PNG each time.
    // What changes is the address, which must have no influence on the stored name.
    QTest::newRow("png") << "/img/a.png" << ".png";
    QTest::newRow("no dot: png") << "/img/picture" << ".png";
    // The format comes from the bytes (PNG here), never from the address.
    QTest::newRow("address says JPG") << "/img/A.JPG" << ".png";
    QTest::newRow("query cut from the extension") << "/img/a.png?v=2" << ".png";
    // %2F is an escaped slash. The query plays no part in the stored name, so it cannot lead out
    // of the folder.
    QTest::newRow("path in the query cannot steer") << "/img/a.png?x=..%2F..%2Fevil.png" << ".png";
    // The dot belongs to a folder, and the last part of the path has none.
    QTest::newRow("dot folder only") << "/img.d/picture" << ".png";
}

void TestRemoteClient::downloadImg()
{
    QFETCH(QString, address);
    QFETCH(QString, extension);
    const QByteArray bytes = pictureBytes("PNG");
    m_server.setDefaultReply(ScriptedReply::raw(bytes));
    QTemporaryDir folder;
    const QString stored = CInkfarnHttp::getInstance()->downloadImg(m_server.baseUrl() + address,
                                                                    folder.path() + "/");
    // The name is the MD5 digest of the picture's bytes in hexadecimal, so equal pictures share
    // one file whatever their address.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    QCOMPARE(stored, folder.path() + "/" + digest + extension);
    QVERIFY(QFile::exists(stored));
    // A single file: no partial or temporary one may stay behind next to it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
}

void TestRemoteClient::downloadImgKeepsExistingFile()
{
    const QByteArray bytes = pictureBytes("PNG");
    m_server.setDefaultReply(ScriptedReply::raw(bytes));
    QTemporaryDir folder;
    const QString url = m_server.baseUrl() + "/img/a.png";
    const QString first = CInkfarnHttp::getInstance()->downloadImg(url, folder.path() + "/");
    // Replaces the stored bytes under the same name. The second download has the same digest and
    // so the same path, and the marker survives as long as an existing file is not written again.
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("marker");
    file.close();

    QCOMPARE(CInkfarnHttp::getInstance()->downloadImg(url, folder.path() + "/"), first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("marker"));
}

void TestRemoteClient::downloadImgFailures()
{
    QTemporaryDir folder;
    CInkfarnHttp *client = CInkfarnHttp::getInstance();
    QCOMPARE(client->downloadImg(QString(), folder.path() + "/"), QString());
    QCOMPARE(m_server.requestCount(), 0);

    // The request succeeds, but the bytes are no picture, in spite of the .png in the address.
    m_server.setDefaultReply(ScriptedReply::raw("not a picture"));
    QCOMPARE(client->downloadImg(m_server.baseUrl() + "/img/a.png", folder.path() + "/"), QString());

    // The other way round: a good picture that comes with a failing status.
    m_server.setDefaultReply(ScriptedReply::raw(pictureBytes("PNG")).withStatus(500));
    QCOMPARE(client->downloadImg(m_server.baseUrl() + "/img/a.png", folder.path() + "/"), QString());
    // Checked after both failures, so neither of them may leave a file.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

void TestRemoteClient::httpsBase()
{
    // Without TLS support in Qt the refusal below would have another cause than the certificate.
    QVERIFY(QSslSocket::supportsSsl());
    ScriptedHttpServer tls(true);
    QVERIFY(!tls.certificatePath().isEmpty());
    QVERIFY(tls.start());
    QVERIFY(tls.baseUrl().startsWith("https://127.0.0.1:"));
    writeServiceSettings(tls.baseUrl(), 5000);
    tls.setDefaultReply(ScriptedReply::envelope(200, QJsonObject{{"cateVersion", 5}}));

    // A certificate nobody vouches for is refused...
    T_Http_Custom tag;
    TS_SynchronizaTion_SynData versions;
    // The failure has to come from the handshake, which precedes the request, so the session code
    // and the token never reach such a server.
    QCOMPARE(CInkfarnHttp::getInstance()->syn_synData(tag, versions),
             QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(versions.cateVersion, 0);

    // ...and once trusted the same request goes through.
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    // Copied before the certificate is added: a QSslConfiguration is a value, so this one keeps
    // the old list.
    const QSslConfiguration original = trusted;
    trusted.addCaCertificates(tls.certificatePath());
    // The default applies to the whole process and is picked up by later requests. It is put back
    // after this one so that the extra certificate does not stay trusted for other tests.
    QSslConfiguration::setDefaultConfiguration(trusted);
    // Client, tag and record are the same as in the refused call, so the added certificate is the
    // one thing that changed.
    QCOMPARE(CInkfarnHttp::getInstance()->syn_synData(tag, versions), QNetworkReply::NoError);
    QSslConfiguration::setDefaultConfiguration(original);
    QCOMPARE(versions.cateVersion, 5);
    const RecordedRequest request = tls.lastRequest();
    QCOMPARE(request.path, QByteArray("/synchronization/synData"));
    QCOMPARE(request.query, QByteArray("unique_code=sess01"));
    QCOMPARE(request.header("token"), QByteArray("tok-1"));
}

namespace {
// Global because a Qt message handler is a plain function and cannot carry an object.
QStringList g_logged;
// Keeps the messages without passing them on, so nothing is printed while this handler is
// installed.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged << message;
}
} // namespace

void TestRemoteClient::secretsNeverLogged()
{
    // Serves as password in three places, the sign-in and both fields of the change, so one search
    // of the log covers them.
    const QString digest = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    m_server.setDefaultReply(ScriptedReply::envelope(200, QJsonObject{{"uid", kUid}}));
    g_logged.clear();
    // Installed once the script is ready and removed before the checks, so the list holds what was
    // logged during the calls in between.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);

    CInkfarnHttp *client = CInkfarnHttp::getInstance();
    TC_Author_Login login;
    login.phone = "138";
    login.password = digest;
    TS_Author_Login signedIn;
    client->author_login(login, signedIn);
    TC_Author_SetNewPwd change;
    change.old_pwd = digest;
    change.new_pwd = digest;
    TS_Author_EditPwd changed;
    client->author_setNewPwd(change, changed);
    // The note and the two outline texts all contain the word private, which is what the search at
    // the end looks for.
    const QString noteText = QStringLiteral("private note words");
    TC_Memo_Add memo;
    memo.content = noteText;
    client->memoAdd_asyn(memo);
    TC_Memo_Edit edit(6, 9, 100, "t", "#fff000", 1, 2, 3, 4, 1, 5, 6);
    client->memoEdit_asyn(edit);
    TC_BookOutline_Create outline(66, 3, 5, 0, 2, 1, 100, "private outline title",
                                  "private outline text");
    client->outlineCreate_asyn(outline);
    TC_BookOutline_Update update;
    client->outlineUpdate_asyn(update);
    TC_BookOutline_Move move;
    client->outlineMove_asyn(move);
    TC_Volume_Delete volume(1, 2, 3, 4, 0, 5);
    client->volume_del_restore_asyn(volume);
    TC_Volume_Move volumeMove;
    client->volume_move_asyn(volumeMove);
    TC_UpdateOnline online;
    online.phone_type = "pc";
    client->updateOnline_asyn(online);
    TC_AuthorCount_UserData userData;
    TS_AuthorCount_UserData figures;
    client->authorCount_userData(userData, figures);
    TC_Author_BannerList banner;
    TS_Author_BannerList banners;
    client->author_bannerList(banner, banners);
    // Eight requests were sent without waiting. Their replies are taken while the log is still
    // captured, because handling a reply may log too, and so that none is left in the queue for a
    // later test.
    for (int i = 0; i < 8; ++i)  // the asynchronous ones above
        QCOMPARE(m_waiter->next().error, QNetworkReply::NoError);

    // Comes before the checks, so that their failures are reported in the usual way.
    qInstallMessageHandler(previous);
    // Four blocking and eight asynchronous operations make 12; fewer would mean that some call
    // sent nothing and its logging was not tested.
    QVERIFY(m_server.requestCount() >= 12);
    // Guards the loop below, which would pass for an empty log without having looked at anything.
    QVERIFY2(g_logged.size() >= 8, "the operations that log did log");
    for (const QString &line : qAsConst(g_logged)) {
        // The session code travels in the parameters, the token and the unique code in the
        // headers, so a logged body or a logged header would each give itself away.
        QVERIFY2(!line.contains(kSession), qPrintable(line));
        QVERIFY2(!line.contains("tok-1"), qPrintable(line));
        QVERIFY2(!line.contains("hdr-code"), qPrintable(line));
        QVERIFY2(!line.contains(digest), qPrintable(line));
        QVERIFY2(!line.contains("private"), qPrintable(line));
    }
}

QTEST_MAIN(TestRemoteClient)
#include "tst_remoteclient.moc"

void TestRemoteClient::downloadImageCreatesFolder()
{
    // Real picture bytes are needed here too, as the stored path comes back empty for anything
    // else.
    m_server.setDefaultReply(ScriptedReply::raw(pictureBytes("PNG")));
    QTemporaryDir root;
    // Neither data nor bookImg exists in the new temporary folder, so two levels have to be
    // created.
    const QString folder = root.path() + "/data/bookImg/";
    const QString url = m_server.baseUrl() + "/img/a.png";

    // An empty address or an empty folder is each enough to stop the call before a request is
    // made.
    QCOMPARE(CInkfarnHttp::getInstance()->downloadImage(QString(), folder), QString());
    QCOMPARE(CInkfarnHttp::getInstance()->downloadImage(url, QString()), QString());
    QCOMPARE(m_server.requestCount(), 0);

    const QString stored = CInkfarnHttp::getInstance()->downloadImage(url, folder);
    // The returned path is the complete one, with the folder in front of the file name.
    QVERIFY(stored.startsWith(folder));
    QVERIFY(QFile::exists(stored));
}
