/*
 * Starts the local service as a process and checks it from outside, over HTTP. Each test function
 * signs up an author of its own (phone, SMS code from the service's console, login), keeps token
 * and session code in a client, sends form requests and compares the reply envelopes: code 200 for
 * done, 300 for a refused session, 400 for a refused request. All functions but the last share one
 * process and data folder, so they stay apart by author. A second client signed in with the same
 * phone plays the author's other computer.
 */
#include <QtTest>

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"
#include "ServiceStoreEdit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

// Cut to 400 characters so that a failure message stays readable even when the reply carries a
// whole chapter text.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)).left(400);
}

// A reply whose content is missing or no object gives an empty object, so ids read from it become
// 0 and fail the checks that follow.
QJsonObject contentObject(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toObject();
}

QJsonArray contentArray(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toArray();
}

// The change types of a change list, in order.
QList<int> changeTypes(const QJsonArray &list)
{
    QList<int> types;
    for (const QJsonValue &item : list)
        types.append(item.toObject().value(QStringLiteral("change_type")).toInt());
    return types;
}

// Keeps the menu's order and skips chapters of other volumes, so comparing with an expected list
// checks both which chapters are there and how they are ordered.
QList<int> menuIds(const QJsonObject &menuEnvelope, int volumeId)
{
    QList<int> ids;
    for (const QJsonValue &item : contentObject(menuEnvelope).value(QStringLiteral("menu")).toArray()) {
        const QJsonObject chapter = item.toObject();
        if (chapter.value(QStringLiteral("volume_id")).toInt() == volumeId)
            ids.append(chapter.value(QStringLiteral("chapter_id")).toInt());
    }
    return ids;
}

} // namespace

// The argument is evaluated once, into e_, because it is often a request that must not be sent
// twice; the failure message prints the same copy. QVERIFY2 returns from the enclosing function,
// which must therefore return void, and in a helper or lambda it ends just that one: callers look
// at QTest::currentTestFailed(). The do/while makes the macro a single statement, usable in an
// unbraced if/else.
#define EXPECT_CODE(envelope, expected)                                                     \
    do {                                                                                    \
        const QJsonObject e_ = (envelope);                                                  \
        QVERIFY2(e_.value(QStringLiteral("code")).toInt() == (expected), qPrintable(compact(e_))); \
    } while (0)

// A signed-in author as the tests see one, filled by signIn(). Two clients of the same author hold
// the same uid but different tokens.
struct TS_Author
{
    int uid = 0;
    QByteArray token;
    // Session code made from uid and the login's server_time. With the uid appended it also serves
    // as the unique_code of note requests.
    QString code;
};

// The test functions share m_service and m_dataDir but no author: each takes fresh phone numbers,
// so books, change lists and points of one do not show up in another. dataSurvivesARestart()
// restarts the shared process, so clients have to be built from m_service.baseUrl() inside each
// function and not kept in the class.
class TestLocalService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void writingFlowReachesTheOtherSession();
    void chapterEditsAndVersions();
    void olderEditFromAnotherSessionKeepsACopy();
    void saveItsClientGaveUpOnIsNotApplied();
    void saveOnAnOlderVersionKeepsBothTexts_data();
    void saveOnAnOlderVersionKeepsBothTexts();
    void staleSaveOfTheSameComputerKeepsTheNewerText_data();
    void staleSaveOfTheSameComputerKeepsTheNewerText();
    void importStateReachesTheBookData();
    void aReplayedCreateStaysInItsBook_data();
    void aReplayedCreateStaysInItsBook();
    void chapterMoves_data();
    void chapterMoves();
    void volumeAndOutlineMoves_data();
    void volumeAndOutlineMoves();
    void recycleRestoreAndDelete();
    void sessionRefused_data();
    void sessionRefused();
    void pinnedSessionCodeCannotChange();
    void otherAuthorsDataIsRefused_data();
    void otherAuthorsDataIsRefused();
    void badInput_data();
    void badInput();
    void refusedBatchLeavesNothingBehind();
    void largeChapterIsAccepted();
    void accountOperations();
    void headImageIsStoredAndServed();
    void sharedDictionariesNeedNoSession();
    void statisticsAndPoints();
    void dataSurvivesARestart();
    void settingsFileAndFlags();

private:
    // Eight digits padded with zeros after 139: the first call gives 13900000001, the next
    // 13900000002. The counter is not reset between test functions or data rows, since registering
    // a phone twice is refused.
    QString nextPhone() { return QStringLiteral("139%1").arg(++m_phoneCounter, 8, 10, QLatin1Char('0')); }
    // Registers the phone and leaves the client signed in. A failed step ends just the helper, so
    // the caller checks QTest::currentTestFailed() before it uses the author.
    void signUp(CServiceClient &client, const QString &phone, const QString &password, TS_Author *author);
    void signIn(CServiceClient &client, const QString &phone, const QString &password, TS_Author *author);
    // A signed-in author with one book, one volume and one chapter.
    void writerWithChapter(CServiceClient &client, const QString &phone, TS_Author *author, int *bookId,
                           int *volumeId, int *chapterId);

    // Declared before m_service and so destroyed after it: the folder is not removed while the
    // process object still exists.
    QTemporaryDir m_dataDir;
    CLocalServiceProcess m_service;
    int m_phoneCounter = 0;
};

// Qt Test runs this first and skips the test functions when it fails, so they may rely on a
// running service.
void TestLocalService::initTestCase()
{
    QVERIFY(m_dataDir.isValid());
    // Set INKFARN_KEEP_TEST_DATA to keep the service's folder and log for a look.
    m_dataDir.setAutoRemove(!qEnvironmentVariableIsSet("INKFARN_KEEP_TEST_DATA"));
    QVERIFY2(m_service.start(m_dataDir.path()), "the local service did not start");
    QVERIFY(m_service.port() > 0);
}

void TestLocalService::cleanupTestCase()
{
    m_service.stop();
}

// Goes the way a new author goes: ask for an SMS code, read it from the service's console,
// register with it, then log in. The registration reply is checked for an id, while the token
// comes from the login, so signIn() fills the author.
void TestLocalService::signUp(CServiceClient &client, const QString &phone, const QString &password,
                              TS_Author *author)
{
    client.clearSession();
    EXPECT_CODE(client.post(QStringLiteral("/author/sendCode"), {{"phone", phone}}), 200);
    const QString code = m_service.smsCodeFor(phone);
    QVERIFY2(!code.isEmpty(), "no SMS code on the service's console");
    const QJsonObject registered = client.post(
        QStringLiteral("/author/register"),
        {{"phone", phone}, {"code", code}, {"password", CServiceClient::passwordDigest(password)},
         {"source", "web_windows"}});
    EXPECT_CODE(registered, 200);
    QVERIFY(contentObject(registered).value(QStringLiteral("uid")).toInt() > 0);
    signIn(client, phone, password, author);
}

// Opens a new session for an existing author. A login yields a token of its own, so signing in on
// a second client does not end the first one's session.
void TestLocalService::signIn(CServiceClient &client, const QString &phone, const QString &password,
                              TS_Author *author)
{
    client.clearSession();
    const QJsonObject login = client.post(
        QStringLiteral("/author/login"),
        {{"phone", phone}, {"password", CServiceClient::passwordDigest(password)}});
    EXPECT_CODE(login, 200);
    author->uid = contentObject(login).value(QStringLiteral("uid")).toInt();
    author->token = contentObject(login).value(QStringLiteral("token")).toString().toLatin1();
    QVERIFY(author->uid > 0);
    QVERIFY(!author->token.isEmpty());
    // The client makes its session code from the id and the service's clock.
    author->code = CServiceClient::sessionCode(
        author->uid, qint64(login.value(QStringLiteral("server_time")).toDouble()));
    client.setSession(author->token, author->code);
}

// The starting point of many tests. It leaves three entries in the author's change list, of types
// 1, 25 and 4 for book, volume and chapter, and a chapter with empty text. The password is
// "secret", which callers use to sign in a second client.
void TestLocalService::writerWithChapter(CServiceClient &client, const QString &phone, TS_Author *author,
                                         int *bookId, int *volumeId, int *chapterId)
{
    signUp(client, phone, QStringLiteral("secret"), author);
    // EXPECT_CODE inside signUp() ended signUp() alone; without this check the requests below
    // would run without a session and bury the first failure under others.
    if (QTest::currentTestFailed())
        return;
    const QJsonObject book = client.post(QStringLiteral("/newbooks/addBook"),
                                         {{"book_name", "Book"}, {"local_id", "1"}, {"import", "1"}});
    EXPECT_CODE(book, 200);
    *bookId = contentObject(book).value(QStringLiteral("book_id")).toInt();
    const QJsonObject volume = client.post(QStringLiteral("/volume/addVolume"),
                                           {{"book_id", QString::number(*bookId)}, {"volume_name", "V1"}});
    EXPECT_CODE(volume, 200);
    *volumeId = contentObject(volume).value(QStringLiteral("volume_id")).toInt();
    const QJsonObject chapter = client.post(
        QStringLiteral("/newchapter/createChapter"),
        {{"book_id", QString::number(*bookId)}, {"volume_id", QString::number(*volumeId)},
         {"local_id", "5"}, {"chapter_name", "C1"}});
    EXPECT_CODE(chapter, 200);
    *chapterId = contentObject(chapter).value(QStringLiteral("chapter_id")).toInt();
    // A reply without the id reads as 0, so this catches a 200 with missing content.
    QVERIFY(*bookId > 0 && *volumeId > 0 && *chapterId > 0);
}

// Two clients of one author: the desk writes, then the laptop reads the data back and works
// through the change lists. The order of steps matters, because the expected lists are the record
// of what the desk did, and a confirmed list is not sent again.
void TestLocalService::writingFlowReachesTheOtherSession()
{
    const QString phone = nextPhone();
    CServiceClient desk(m_service.baseUrl());
    CServiceClient laptop(m_service.baseUrl());
    TS_Author onDesk, onLaptop;
    signUp(desk, phone, QStringLiteral("pa ss"), &onDesk);
    signIn(laptop, phone, QStringLiteral("pa ss"), &onLaptop);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(onLaptop.uid, onDesk.uid);
    // Separate tokens let the service tell which session made a change and leave it out of that
    // session's own list.
    QVERIFY(onLaptop.token != onDesk.token);

    // Book, volume, chapter; the reply echoes the job tag.
    const QByteArray tag = "7,1002,3,0,0,0,11,1,0,0,0,0,0";
    const QJsonObject book = desk.post(QStringLiteral("/newbooks/addBook"),
                                       {{"book_name", "长夜"}, {"local_id", "3"}, {"update_time", "1700000000"},
                                        {"import", "1"}},
                                       tag);
    EXPECT_CODE(book, 200);
    QCOMPARE(book.value(QStringLiteral("userdata")).toString(), QString::fromLatin1(tag));
    QVERIFY(book.value(QStringLiteral("server_time")).toDouble() > 0);
    const int bookId = contentObject(book).value(QStringLiteral("book_id")).toInt();
    QCOMPARE(contentObject(book).value(QStringLiteral("local_id")).toInt(), 3);
    QCOMPARE(contentObject(book).value(QStringLiteral("uid")).toInt(), onDesk.uid);
    const QString bookText = QString::number(bookId);

    const QJsonObject volume = desk.post(QStringLiteral("/volume/addVolume"),
                                         {{"book_id", bookText}, {"volume_name", "第一卷"}});
    EXPECT_CODE(volume, 200);
    const QString volumeText = QString::number(contentObject(volume).value(QStringLiteral("volume_id")).toInt());
    const QJsonObject chapter = desk.post(QStringLiteral("/newchapter/createChapter"),
                                          {{"book_id", bookText}, {"volume_id", volumeText},
                                           {"local_id", "9"}, {"chapter_name", "第一章"}});
    EXPECT_CODE(chapter, 200);
    const int chapterId = contentObject(chapter).value(QStringLiteral("chapter_id")).toInt();
    QCOMPARE(contentObject(chapter).value(QStringLiteral("local_id")).toInt(), 9);
    const QString chapterText = QString::number(chapterId);

    // Two text saves and a rename, a saved version, outline and a note.
    for (const QString &text : {QStringLiteral("夜色 如墨"), QStringLiteral("夜色如墨，灯火阑珊。")})
        EXPECT_CODE(desk.post(QStringLiteral("/chapter/newEditChapter"),
                              {{"book_id", bookText}, {"chapter_id", chapterText}, {"content", text}}), 200);
    // No content key: a rename leaves the text alone, as the read-back below confirms with the
    // second text.
    EXPECT_CODE(desk.post(QStringLiteral("/chapter/newEditChapter"),
                          {{"book_id", bookText}, {"chapter_id", chapterText}, {"chapter_name", "序章"}}), 200);
    // Saves a version beside the chapter. Its older text and old name must not replace the current
    // text and name.
    EXPECT_CODE(desk.post(QStringLiteral("/chapter/contentBlade"),
                          {{"book_id", bookText}, {"chapter_id", chapterText}, {"content", "夜色 如墨"},
                           {"chapter_name", "第一章"}, {"create_time", "1700000100"},
                           {"update_time", "1700000100"}}), 200);
    const QJsonObject outline = desk.post(QStringLiteral("/bookoutline/newCreateBookOutline"),
                                          {{"local_id", "4"}, {"book_id", bookText}, {"type", "1"},
                                           {"title", "主线"}, {"content", "复仇"}});
    EXPECT_CODE(outline, 200);
    const QString outlineText = QString::number(contentObject(outline).value(QStringLiteral("outline_id")).toInt());
    EXPECT_CODE(desk.post(QStringLiteral("/bookoutline/editBookOutline"),
                          {{"book_id", bookText}, {"outline_id", outlineText}, {"content", "复仇与救赎"}}), 200);
    // Note requests are identified by the session code with the author's id appended: code X of
    // author 12 gives X12.
    const QString noteCode = onDesk.code + QString::number(onDesk.uid);
    const QJsonObject note = desk.post(QStringLiteral("/memo/addMemo"),
                                       {{"unique_code", noteCode}, {"content", "记得伏笔"}, {"color", "#FDF1DB"}});
    EXPECT_CODE(note, 200);
    const QString noteText = QString::number(contentObject(note).value(QStringLiteral("memo_id")).toInt());
    EXPECT_CODE(desk.post(QStringLiteral("/memo/editMemo"),
                          {{"unique_code", noteCode}, {"memo_id", noteText}, {"content", "伏笔在第三章"}}), 200);

    // What the laptop reads back.
    const QJsonObject read = laptop.get(QStringLiteral("/chapter/chapter"),
                                        {{"book_id", bookText}, {"chapter_id", chapterText}});
    EXPECT_CODE(read, 200);
    QCOMPARE(contentObject(read).value(QStringLiteral("content")).toString(), QStringLiteral("夜色如墨，灯火阑珊。"));
    QCOMPARE(contentObject(read).value(QStringLiteral("chapter_name")).toString(), QStringLiteral("序章"));
    // Punctuation counts: 4 characters, the comma, 4 more and the full stop make 10.
    QCOMPARE(contentObject(read).value(QStringLiteral("word_count")).toInt(), 10);
    const QJsonObject detail = laptop.get(QStringLiteral("/memo/memoDetail"),
                                          {{"unique_code", onLaptop.code + QString::number(onLaptop.uid)},
                                           {"memo_id", noteText}});
    EXPECT_CODE(detail, 200);
    QCOMPARE(contentObject(detail).value(QStringLiteral("content")).toString(), QStringLiteral("伏笔在第三章"));
    QCOMPARE(contentObject(detail).value(QStringLiteral("color")).toString(), QStringLiteral("#FDF1DB"));

    // The laptop's book pass: every change once, in order; repeated text
    // changes of the chapter come once.
    const QJsonObject bookPass = laptop.post(QStringLiteral("/synchronization/synBookData"));
    EXPECT_CODE(bookPass, 200);
    const QJsonArray books = contentArray(bookPass);
    // Types 1, 25 and 4 are the creation of book, volume and chapter, and 21 and 22 the outline's
    // creation and edit. The note's changes are absent because they have a list of their own,
    // fetched below with type synMemo.
    QCOMPARE(changeTypes(books), (QList<int>{1, 25, 4, 9, 11, 21, 22}));
    const QJsonObject first = books.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("book_id")).toInt(), bookId);
    // Extra texts are pure ASCII (clients read them as Latin-1), with the
    // book's name escaped inside.
    const QString extraText = first.value(QStringLiteral("extra")).toString();
    QVERIFY(std::all_of(extraText.begin(), extraText.end(), [](QChar c) { return c.unicode() < 0x80; }));
    const QJsonObject bookExtra = QJsonDocument::fromJson(extraText.toLatin1()).object();
    QCOMPARE(bookExtra.value(QStringLiteral("book_name")).toString(), QStringLiteral("长夜"));
    const QJsonObject chapterItem = books.at(2).toObject();
    QCOMPARE(chapterItem.value(QStringLiteral("chapter_id")).toInt(), chapterId);
    const QJsonObject chapterExtra = QJsonDocument::fromJson(chapterItem.value(QStringLiteral("extra")).toString().toUtf8()).object();
    QCOMPARE(chapterExtra.value(QStringLiteral("volume_id")).toInt(), volumeText.toInt());
    QCOMPARE(chapterExtra.value(QStringLiteral("order_num")).toInt(), 1);

    // The desk's own changes are not sent back to it.
    QCOMPARE(contentArray(desk.post(QStringLiteral("/synchronization/synBookData"))).size(), 0);

    // Confirming the pass: it is not sent again.
    const QString lastId = QString::number(books.last().toObject().value(QStringLiteral("id")).toInt());
    // Confirming the last entry's id settles the whole list: the next fetch is empty although the
    // six earlier entries were not named.
    EXPECT_CODE(laptop.post(QStringLiteral("/synchronization/synAuthor"), {{"task_id", lastId}, {"syn_type", "2"}}), 200);
    QCOMPARE(contentArray(laptop.post(QStringLiteral("/synchronization/synBookData"))).size(), 0);

    // The note pass carries the note changes, identified by code and id.
    const QString laptopNoteCode = onLaptop.code + QString::number(onLaptop.uid);
    // The type field switches the call from the book list to the note list; confirming the book
    // list above did not touch these entries.
    const QJsonObject notePass = laptop.post(QStringLiteral("/synchronization/synBookData"),
                                             {{"unique_code", laptopNoteCode}, {"type", "synMemo"}});
    EXPECT_CODE(notePass, 200);
    const QJsonArray notes = contentArray(notePass);
    QCOMPARE(changeTypes(notes), (QList<int>{15, 16}));
    // In note entries the book_id field carries the note's id.
    QCOMPARE(notes.at(0).toObject().value(QStringLiteral("book_id")).toInt(), noteText.toInt());
    const QString lastNoteId = QString::number(notes.last().toObject().value(QStringLiteral("id")).toInt());
    EXPECT_CODE(laptop.post(QStringLiteral("/synchronization/synAuthor"),
                            {{"unique_code", laptopNoteCode}, {"task_id", lastNoteId}, {"syn_type", "2"}}), 200);
    QCOMPARE(contentArray(laptop.post(QStringLiteral("/synchronization/synBookData"),
                                      {{"unique_code", laptopNoteCode}, {"type", "synMemo"}})).size(), 0);

    // A later change reaches the laptop in its next list.
    EXPECT_CODE(desk.post(QStringLiteral("/bookoutline/delBookOutline"),
                          {{"book_id", bookText}, {"outline_id", outlineText}}), 200);
    const QJsonArray later = contentArray(laptop.post(QStringLiteral("/synchronization/synBookData")));
    QCOMPARE(changeTypes(later), (QList<int>{23}));
    // Outline entries carry the outline's id in the field chapter_id.
    QCOMPARE(later.at(0).toObject().value(QStringLiteral("chapter_id")).toInt(), outlineText.toInt());
}

namespace {

// A keep-alive connection of its own: requests written by hand, answers
// read whole.
class RawConnection
{
public:
    // Blocks for up to five seconds; the socket is driven by its waitFor calls, so no event loop
    // has to run.
    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(5000);
    }
    // Sends a request and returns without its answer, so that a test can queue requests while the
    // service is frozen. The form must already be encoded, and the session headers are taken from
    // a signed-in client.
    void write(const QByteArray &path, const QByteArray &form, const CServiceClient &session)
    {
        // The length counts the bytes of the encoded form, not characters; a wrong value would
        // make the service wait for more or misread the next request on this connection.
        QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\ntoken: " + session.token()
                             + "\r\nuniquecode: " + session.uniqueCode().toLatin1() + "\r\nContent-Length: "
                             + QByteArray::number(form.size()) + "\r\n\r\n" + form;
        m_socket.write(request);
        // waitForBytesWritten() returns false when nothing is pending, so an empty buffer is
        // tested first. Having the bytes out matters for abort(), which throws away what the
        // socket still holds.
        QVERIFY(m_socket.bytesToWrite() == 0 || m_socket.waitForBytesWritten(5000));
    }
    // The body of the next answer (the service answers with a length).
    QByteArray answer()
    {
        // Starts empty on each call, and whatever was read beyond the body is dropped with it, so
        // a connection should have one request open at a time.
        QByteArray text;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const int headEnd = text.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QByteArray head = text.left(headEnd).toLower();
                const int at = head.indexOf("content-length:");
                // 15 is the length of "content-length:", so the text between it and the line's end
                // is the number. Without the header the length counts as 0 and the body as empty.
                const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
                // The 4 stands for the two line breaks that end the head. With headEnd at 120 and
                // a length of 30 the answer is whole from 154 bytes on.
                if (text.size() >= headEnd + 4 + length)
                    return text.mid(headEnd + 4, length);
            }
            // Short waits keep the deadline in control: ten seconds for the whole answer, not for
            // each piece.
            if (m_socket.waitForReadyRead(200))
                text += m_socket.readAll();
        }
        // An empty result means that no whole answer came in time; the test takes it as a failure.
        return QByteArray();
    }
    void abort() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
};

} // namespace

// A save the client gave up on (its connection closed after the answer
// time-out) and sent again may reach the service's handling after the save
// that followed it, on another connection. The older text must not be
// stored over the newer one: a request whose client is gone is not applied.
void TestLocalService::saveItsClientGaveUpOnIsNotApplied()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const TS_Params chapter{{"unique_code", client.uniqueCode()},
                            {"book_id", QString::number(bookId)},
                            {"chapter_id", QString::number(chapterId)}};
    // Works on a copy, so the shared fields stay free of content and the two saves differ in the
    // text alone.
    auto save = [&](const QString &text) {
        TS_Params params = chapter;
        params.append({QStringLiteral("content"), text});
        return CServiceClient::formText(params);
    };
    // Both connections are open and known to the service before it stalls;
    // the later save's connection is the older one.
    RawConnection later, first;
    QVERIFY(later.open(quint16(m_service.port())));
    // A read with its answer awaited proves that the service has accepted the connection and
    // finished a request on it before the stall.
    later.write("/chapter/chapter", CServiceClient::formText(chapter), client);
    QVERIFY(!later.answer().isEmpty());
    QVERIFY(first.open(quint16(m_service.port())));
    first.write("/chapter/chapter", CServiceClient::formText(chapter), client);
    QVERIFY(!first.answer().isEmpty());

    // From here until thaw() requests pile up unanswered. The reads above must have been answered
    // before this, or answer() would wait for a service that cannot run.
    m_service.freeze();
    // write() returns once the bytes have left the socket's own buffer, so the abort below does
    // not cancel the request itself: it is on its way and its sender is gone.
    first.write("/chapter/newEditChapter", save(QStringLiteral("older text")), client);
    first.abort();  // given up: no answer in time
    // Sent after the abort, so the requests go out in the order in which the author's texts came
    // about.
    later.write("/chapter/newEditChapter", save(QStringLiteral("newer text")), client);
    m_service.thaw();
    QCOMPARE(QJsonDocument::fromJson(later.answer()).object().value(QStringLiteral("code")).toInt(), 200);

    // Had the abandoned save been applied after the other one, this would read "older text".
    QCOMPARE(contentObject(client.get(QStringLiteral("/chapter/chapter"),
                                      {{"book_id", QString::number(bookId)}, {"chapter_id", QString::number(chapterId)}}))
                 .value(QStringLiteral("content")).toString(),
             QStringLiteral("newer text"));
}

// Follows one chapter through text edits, saved versions and a batch of further chapters. Later
// numbers build on earlier steps: the menu's total rests on the text "third" and on the two
// chapters made by the batch.
void TestLocalService::chapterEditsAndVersions()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(bookId), chapter = QString::number(chapterId);

    // An edit that empties the text is kept as an empty text.
    EXPECT_CODE(client.post(QStringLiteral("/chapter/newEditChapter"),
                            {{"book_id", book}, {"chapter_id", chapter}, {"content", "abc\t \r\n\u3000d"}}), 200);
    // Tab, space, line break and the ideographic space U+3000 do not count, which leaves a, b, c
    // and d.
    QCOMPARE(contentObject(client.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}))
                 .value(QStringLiteral("word_count")).toInt(), 4);
    // An empty content key stores an empty text, whereas a request without the key leaves the text
    // as it is (see the rename in writingFlowReachesTheOtherSession()).
    const QJsonObject emptied = client.post(QStringLiteral("/chapter/newEditChapter"),
                                            {{"book_id", book}, {"chapter_id", chapter}, {"content", ""}});
    EXPECT_CODE(emptied, 200);
    QCOMPARE(contentObject(emptied).value(QStringLiteral("volume_id")).toInt(), volumeId);
    QCOMPARE(contentObject(emptied).value(QStringLiteral("chapter_copy")).toArray().size(), 0);
    QCOMPARE(contentObject(client.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}))
                 .value(QStringLiteral("content")).toString(), QString());

    // Two saved versions, newest first, with the current text as origin.
    EXPECT_CODE(client.post(QStringLiteral("/chapter/newEditChapter"),
                            {{"book_id", book}, {"chapter_id", chapter}, {"content", "third"}}), 200);
    // The versions are saved with texts that differ from the current one, to show that
    // contentBlade does not change the chapter.
    EXPECT_CODE(client.post(QStringLiteral("/chapter/contentBlade"),
                            {{"book_id", book}, {"chapter_id", chapter}, {"content", "first"},
                             {"chapter_name", "C1"}, {"create_time", "1700000001"}}), 200);
    EXPECT_CODE(client.post(QStringLiteral("/chapter/contentBlade"),
                            {{"book_id", book}, {"chapter_id", chapter}, {"content", "second two"},
                             {"chapter_name", "C1"}, {"create_time", "1700000002"}}), 200);
    const QJsonObject machine = contentObject(
        client.get(QStringLiteral("/chapter/timeMachine"), {{"book_id", book}, {"chapter_id", chapter}}));
    const QJsonObject origin = machine.value(QStringLiteral("origin")).toObject();
    QCOMPARE(origin.value(QStringLiteral("content")).toString(), QStringLiteral("third"));
    // In the origin these two are JSON strings, while the versions below carry word_num and
    // create_time as JSON numbers.
    QVERIFY(origin.value(QStringLiteral("word_count")).isString());
    QVERIFY(origin.value(QStringLiteral("createTime")).isString());
    const QJsonArray blades = machine.value(QStringLiteral("blade")).toArray();
    QCOMPARE(blades.size(), 2);
    QCOMPARE(blades.at(0).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("second two"));
    // "second two" has ten characters, and the space is not counted.
    QCOMPARE(blades.at(0).toObject().value(QStringLiteral("word_num")).toInt(), 9);
    QCOMPARE(blades.at(1).toObject().value(QStringLiteral("create_time")).toInt(), 1700000001);

    // Batch creation answers each chapter's local and service id; the
    // texts come back through the chapter fetch by ids.
    const QJsonArray batch{QJsonObject{{"chapter_name", "B1"}, {"local_id", 21}, {"content", "one"}, {"volume_id", volumeId}},
                           QJsonObject{{"chapter_name", "B2"}, {"local_id", 22}, {"content", "two"}, {"volume_id", volumeId}}};
    // The list travels as compact JSON text inside one form field, not as a JSON body.
    const QJsonObject created = client.post(
        QStringLiteral("/chapter/batchCreateChapter"),
        {{"book_id", book}, {"list", QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact))}});
    EXPECT_CODE(created, 200);
    const QJsonArray createdList = contentArray(created);
    QCOMPARE(createdList.size(), 2);
    QCOMPARE(createdList.at(1).toObject().value(QStringLiteral("local_id")).toInt(), 22);
    // C1 holds number 1 in this volume, B1 gets 2 and B2 gets 3.
    QCOMPARE(createdList.at(1).toObject().value(QStringLiteral("order_num")).toInt(), 3);
    const QString ids = QStringLiteral("%1,%2").arg(createdList.at(0).toObject().value(QStringLiteral("chapter_id")).toInt())
                            .arg(createdList.at(1).toObject().value(QStringLiteral("chapter_id")).toInt());
    const QJsonArray texts = contentArray(client.get(QStringLiteral("/chapter/getChapters"),
                                                     {{"book_id", book}, {"c_ids", ids}}));
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.at(1).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("two"));

    const QJsonObject menu = contentObject(client.get(QStringLiteral("/newchapter/chapterMenu"),
                                                      {{"book_id", book}, {"order", "asc"}}));
    QCOMPARE(menu.value(QStringLiteral("menu")).toArray().size(), 3);
    // "third" has 5, "one" and "two" have 3 each: 11. The saved versions do not add to it.
    QCOMPARE(menu.value(QStringLiteral("word_num")).toInt(), 5 + 3 + 3);
}

// Covers saves without base_version: here update_time and the session decide. An older edit by the
// same session simply overwrites, while one from another session overwrites too but leaves the
// displaced text behind as a chapter copy.
void TestLocalService::olderEditFromAnotherSessionKeepsACopy()
{
    CServiceClient desk(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(desk, phone, &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(bookId), chapter = QString::number(chapterId);
    EXPECT_CODE(desk.post(QStringLiteral("/chapter/newEditChapter"),
                          {{"book_id", book}, {"chapter_id", chapter}, {"content", "desk text"},
                           {"update_time", "2000000000"}}), 200);

    // An older edit from the same session overwrites without a copy.
    const QJsonObject same = desk.post(QStringLiteral("/chapter/newEditChapter"),
                                       {{"book_id", book}, {"chapter_id", chapter}, {"content", "desk text 2"},
                                        {"update_time", "1999999999"}});
    EXPECT_CODE(same, 200);
    // 1999999999 is older than 2000000000, yet the session is the one that wrote the stored text,
    // so there is nothing to keep.
    QCOMPARE(contentObject(same).value(QStringLiteral("chapter_copy")).toArray().size(), 0);

    // Another session's older edit: its text goes into the chapter and the
    // newer text is kept as a copy right after it.
    CServiceClient laptop(m_service.baseUrl());
    TS_Author second;
    signIn(laptop, phone, QStringLiteral("secret"), &second);
    if (QTest::currentTestFailed())
        return;
    // 1900000000 lies before the stored edit's time and the request comes from another session,
    // which together call for a copy.
    const QJsonObject older = laptop.post(QStringLiteral("/chapter/newEditChapter"),
                                          {{"book_id", book}, {"chapter_id", chapter}, {"content", "laptop text"},
                                           {"update_time", "1900000000"}});
    EXPECT_CODE(older, 200);
    const QJsonArray copies = contentObject(older).value(QStringLiteral("chapter_copy")).toArray();
    QCOMPARE(copies.size(), 1);
    const QJsonObject copy = copies.at(0).toObject();
    // The copy is the text that was replaced, not the one that arrived late.
    QCOMPARE(copy.value(QStringLiteral("content")).toString(), QStringLiteral("desk text 2"));
    QCOMPARE(copy.value(QStringLiteral("order_num")).toInt(), 2);
    // Named so that the author tells it from the chapter.
    QVERIFY2(copy.value(QStringLiteral("chapter_name")).toString().startsWith(QStringLiteral("C1（冲突副本 20")),
             qPrintable(copy.value(QStringLiteral("chapter_name")).toString()));
    QCOMPARE(contentObject(laptop.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}))
                 .value(QStringLiteral("content")).toString(), QStringLiteral("laptop text"));
    QCOMPARE(menuIds(laptop.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", book}}), volumeId),
             (QList<int>{chapterId, copy.value(QStringLiteral("chapter_id")).toInt()}));
}

void TestLocalService::saveOnAnOlderVersionKeepsBothTexts_data()
{
    // Two computers read the same version of a chapter and save in turn;
    // the update times say nothing about which was based on what.
    QTest::addColumn<QString>("firstTime");
    QTest::addColumn<QString>("secondTime");
    // Swapping the times covers both orders; the test expects the same outcome for both, so a rule
    // based on update_time would fail one row.
    QTest::newRow("the later save arrives last") << "1900000000" << "1900000100";
    QTest::newRow("the earlier save arrives last") << "1900000100" << "1900000000";
}

// With base_version the service compares versions instead of times. A save on the current version
// replaces the text; a save on an older one keeps the displaced text as a copy, unless save_tokens
// contains the mark stored with that text, which shows that the sender had written it itself.
void TestLocalService::saveOnAnOlderVersionKeepsBothTexts()
{
    QFETCH(QString, firstTime);
    QFETCH(QString, secondTime);
    CServiceClient desk(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(desk, phone, &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    CServiceClient laptop(m_service.baseUrl());
    TS_Author second;
    signIn(laptop, phone, QStringLiteral("secret"), &second);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(bookId), chapter = QString::number(chapterId);
    const auto read = [&](CServiceClient &client) {
        return contentObject(client.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}));
    };
    // -1 stands for a reply without a version, which the next check rejects; 0 may be a real
    // version.
    const QString base = QString::number(read(desk).value(QStringLiteral("version")).toInt(-1));
    QVERIFY(base.toInt() >= 0);

    // The mark d1 names this text. The service keeps it with the text, so a later save can show
    // that it knows what it replaces.
    const QJsonObject first = desk.post(QStringLiteral("/chapter/newEditChapter"),
                                        {{"book_id", book}, {"chapter_id", chapter}, {"content", "desk text"},
                                         {"update_time", firstTime}, {"base_version", base},
                                         {"save_tokens", "d1"}});
    EXPECT_CODE(first, 200);
    QCOMPARE(contentObject(first).value(QStringLiteral("chapter_copy")).toArray().size(), 0);
    const int afterFirst = contentObject(first).value(QStringLiteral("version")).toInt();
    // An accepted save raises the version by one; base is now out of date for both computers.
    QCOMPARE(afterFirst, base.toInt() + 1);

    // The desk's answer was lost: the desk sends again on the old base, with
    // its text grown meanwhile and the mark of the text it sent before. Its
    // own text is no conflict.
    const QJsonObject again = desk.post(QStringLiteral("/chapter/newEditChapter"),
                                        {{"book_id", book}, {"chapter_id", chapter}, {"content", "desk text more"},
                                         {"update_time", firstTime}, {"base_version", base},
                                         {"save_tokens", "d1,d2"}});
    // The base is one version behind, but d1 is the mark of the stored text, so nothing is lost by
    // replacing it. d2 marks the text just sent.
    EXPECT_CODE(again, 200);
    QCOMPARE(contentObject(again).value(QStringLiteral("chapter_copy")).toArray().size(), 0);

    // The laptop saves on the version it read before: both texts stay.
    const QJsonObject late = laptop.post(QStringLiteral("/chapter/newEditChapter"),
                                         {{"book_id", book}, {"chapter_id", chapter}, {"content", "laptop text"},
                                          {"update_time", secondTime}, {"base_version", base}});
    EXPECT_CODE(late, 200);
    const QJsonArray copies = contentObject(late).value(QStringLiteral("chapter_copy")).toArray();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.at(0).toObject().value(QStringLiteral("content")).toString(), QStringLiteral("desk text more"));
    const QJsonObject now = read(desk);
    QCOMPARE(now.value(QStringLiteral("content")).toString(), QStringLiteral("laptop text"));
    // The save's reply gives the version as it stands afterwards, so a client can use it as its
    // next base without reading the chapter again.
    QCOMPARE(now.value(QStringLiteral("version")).toInt(), contentObject(late).value(QStringLiteral("version")).toInt());
    QCOMPARE(menuIds(laptop.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", book}}), volumeId),
             (QList<int>{chapterId, copies.at(0).toObject().value(QStringLiteral("chapter_id")).toInt()}));

    // A save on the current version is no conflict.
    const QJsonObject current = desk.post(
        QStringLiteral("/chapter/newEditChapter"),
        {{"book_id", book}, {"chapter_id", chapter}, {"content", "desk on top"}, {"update_time", firstTime},
         {"base_version", QString::number(now.value(QStringLiteral("version")).toInt())}});
    EXPECT_CODE(current, 200);
    // The laptop's text is replaced without a copy although no mark was sent: the base alone
    // settles it.
    QCOMPARE(contentObject(current).value(QStringLiteral("chapter_copy")).toArray().size(), 0);
}

// Being the same session is no proof that the sender knows the newer text: a computer whose store
// went back to an earlier state may still hold its token. The rows vary the base and the marks,
// and copyKept says whether "v2" must survive as a copy.
void TestLocalService::staleSaveOfTheSameComputerKeepsTheNewerText_data()
{
    // One session saved "v1" (mark a1) and then "v2" (mark a2, based on
    // v1's version) and had both answers. Then it saves again on the base
    // and with the marks below.
    QTest::addColumn<int>("baseOffset");  // from the version of "v2"
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("copyKept");
    // -1 gives v1's version, since "v2" was saved one step above it.
    QTest::newRow("store went back to v1: old base, no marks") << -1 << "" << true;
    QTest::newRow("store went back to v1: marks of texts never stored") << -1 << "x1,x2" << true;
    // a1 is the mark of "v1", while the stored text is "v2" with a2: knowing the text before it is
    // not enough.
    QTest::newRow("store went back to v1: its last mark was v1's") << -1 << "a1,x3" << true;
    // a2 is the mark of the stored text, so the sender wrote it itself and a copy would report a
    // conflict that does not exist.
    QTest::newRow("answer of v2 lost: v2's mark is among them") << -1 << "a2,a3" << false;
    // On the current version the marks do not matter; a3 belongs to the new text.
    QTest::newRow("based on v2") << 0 << "a3" << false;
}

// Saves "v1" and "v2" regularly, then sends "v3" on the base and with the marks of the row. In
// each row the chapter ends with "v3"; the rows differ in whether "v2" is kept beside it.
void TestLocalService::staleSaveOfTheSameComputerKeepsTheNewerText()
{
    QFETCH(int, baseOffset);
    QFETCH(QString, marks);
    QFETCH(bool, copyKept);
    CServiceClient desk(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(desk, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(bookId), chapter = QString::number(chapterId);
    // Returns the reply's content, or an empty object when the save was refused, so that reading
    // the version from it falls back to the default given by the caller. An empty token text
    // leaves the field out altogether.
    const auto save = [&](const QString &text, int base, const QString &tokens) -> QJsonObject {
        TS_Params fields{{"book_id", book}, {"chapter_id", chapter}, {"content", text},
                         {"base_version", QString::number(base)}};
        if (!tokens.isEmpty())
            fields.append({QStringLiteral("save_tokens"), tokens});
        const QJsonObject answer = desk.post(QStringLiteral("/chapter/newEditChapter"), fields);
        return answer.value(QStringLiteral("code")).toInt() == 200 ? contentObject(answer) : QJsonObject();
    };
    const int start = contentObject(desk.get(QStringLiteral("/chapter/chapter"),
                                             {{"book_id", book}, {"chapter_id", chapter}}))
                          .value(QStringLiteral("version")).toInt();
    const int v1 = save(QStringLiteral("v1"), start, QStringLiteral("a1")).value(QStringLiteral("version")).toInt(-1);
    QVERIFY(v1 > start);
    const QJsonObject second = save(QStringLiteral("v2"), v1, QStringLiteral("a2"));
    QCOMPARE(second.value(QStringLiteral("chapter_copy")).toArray().size(), 0);
    const int v2 = second.value(QStringLiteral("version")).toInt();

    // With an offset of -1 the base is v1's version, as if "v2" had not been seen.
    const QJsonObject late = save(QStringLiteral("v3"), v2 + baseOffset, marks);
    const QJsonArray copies = late.value(QStringLiteral("chapter_copy")).toArray();
    QCOMPARE(copies.size(), copyKept ? 1 : 0);
    QCOMPARE(contentObject(desk.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}))
                 .value(QStringLiteral("content")).toString(),
             QStringLiteral("v3"));
    if (copyKept) {
        const QJsonObject copy = copies.at(0).toObject();
        // The replaced text is kept even though its writer and the sender are one session.
        QCOMPARE(copy.value(QStringLiteral("content")).toString(), QStringLiteral("v2"));
        QVERIFY(copy.value(QStringLiteral("chapter_name")).toString().startsWith(QStringLiteral("C1（冲突副本 ")));
        QCOMPARE(menuIds(desk.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", book}}), volumeId),
                 (QList<int>{chapterId, copy.value(QStringLiteral("chapter_id")).toInt()}));
    }
    // The chapter list names each text's version, so that a computer whose
    // store went back can tell which texts it lacks.
    const QJsonArray menu = contentObject(desk.get(QStringLiteral("/newchapter/chapterMenu"), {{"book_id", book}}))
                                .value(QStringLiteral("menu")).toArray();
    // The chapter comes first in the list; its version must be the one the last save returned.
    QCOMPARE(menu.at(0).toObject().value(QStringLiteral("version")).toInt(),
             late.value(QStringLiteral("version")).toInt());
}

// A create that comes again (its answer was lost) answers the object of the
// first; the same local id and second in another book is a client that lost
// its store's last moment and handed the id out again: a new object there.
void TestLocalService::aReplayedCreateStaysInItsBook_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("idField");
    QTest::newRow("chapter") << QStringLiteral("/newchapter/createChapter") << QStringLiteral("chapter_id");
    QTest::newRow("volume") << QStringLiteral("/volume/addVolume") << QStringLiteral("volume_id");
    QTest::newRow("outline") << QStringLiteral("/bookoutline/newCreateBookOutline") << QStringLiteral("outline_id");
}

// Creates with the same local id and update_time twice in one book and twice in another. Within a
// book the second call must answer the first one's id; across books the ids must differ.
void TestLocalService::aReplayedCreateStaysInItsBook()
{
    QFETCH(QString, path);
    QFETCH(QString, idField);
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int firstBook = 0, firstVolume = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &firstBook, &firstVolume, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject otherBook = client.post(QStringLiteral("/newbooks/addBook"),
                                              {{"book_name", "Other"}, {"local_id", "2"}, {"import", "1"}});
    EXPECT_CODE(otherBook, 200);
    const int secondBook = contentObject(otherBook).value(QStringLiteral("book_id")).toInt();
    const QJsonObject otherVolume = client.post(QStringLiteral("/volume/addVolume"),
                                                {{"book_id", QString::number(secondBook)}, {"volume_name", "V"}});
    EXPECT_CODE(otherVolume, 200);
    const int secondVolume = contentObject(otherVolume).value(QStringLiteral("volume_id")).toInt();

    // The id made, or 0 when the create was refused.
    const auto create = [&](int bookId, int volumeId) {
        // The form holds the fields of the three kinds together, so one lambda serves each row.
        // local_id 17 and update_time 1797583344 are fixed, which makes repeated calls replays of
        // each other.
        const QJsonObject answer = client.post(
            path, {{"book_id", QString::number(bookId)}, {"volume_id", QString::number(volumeId)},
                   {"local_id", "17"}, {"update_time", "1797583344"}, {"chapter_name", "第27章"},
                   {"volume_name", "卷"}, {"type", "1"}, {"title", "线"}});
        return answer.value(QStringLiteral("code")).toInt() == 200 ? contentObject(answer).value(idField).toInt() : 0;
    };
    const int first = create(firstBook, firstVolume);
    QVERIFY(first > 0);
    // A second object here would double the chapter, volume or outline whenever an answer is lost.
    QCOMPARE(create(firstBook, firstVolume), first);
    // Looking up the replay by local id and time alone would answer the first book's object here,
    // and later edits would go to the wrong book.
    const int inOtherBook = create(secondBook, secondVolume);
    QVERIFY(inOtherBook > 0);
    QVERIFY(inOtherBook != first);
    // And that one is what a replay in the other book finds from then on.
    QCOMPARE(create(secondBook, secondVolume), inOtherBook);
}

// Follows import_state through three places: the book's data, the create's entry in the change
// list and the change that reports completion. The desk imports while the laptop looks on, so the
// test shows what another computer learns.
void TestLocalService::importStateReachesTheBookData()
{
    CServiceClient desk(m_service.baseUrl());
    CServiceClient laptop(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author onDesk, onLaptop;
    signUp(desk, phone, QStringLiteral("secret"), &onDesk);
    signIn(laptop, phone, QStringLiteral("secret"), &onLaptop);
    if (QTest::currentTestFailed())
        return;
    // Read through the laptop; -1 shows a reply without the field, which differs from 0, the state
    // of a complete book.
    const auto importState = [&](int bookId) {
        return contentObject(laptop.get(QStringLiteral("/books/bookinfo"), {{"book_id", QString::number(bookId)}}))
            .value(QStringLiteral("import_state")).toInt(-1);
    };
    // Local ids are 100 plus the chapter's number, so the batches for chapters 1 to 2 and for
    // chapter 3 use 101, 102 and 103 and cannot be taken for replays of each other.
    const auto addChapters = [&](int bookId, int volumeId, int first, int count) {
        QJsonArray list;
        for (int i = first; i < first + count; ++i)
            list.append(QJsonObject{{"chapter_name", QStringLiteral("第%1章").arg(i)}, {"local_id", 100 + i},
                                    {"content", QStringLiteral("正文")}, {"volume_id", volumeId}});
        EXPECT_CODE(desk.post(QStringLiteral("/chapter/batchCreateChapter"),
                              {{"book_id", QString::number(bookId)},
                               {"list", QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}}),
                    200);
    };
    // Makes the book with one volume and returns its id, writing the volume's id through the
    // pointer. Reply codes are not checked here; a refused create yields 0.
    const auto newBook = [&](const QString &localId, const QString &state, const QString &chapters,
                             int *volumeId) -> int {
        const QJsonObject book = desk.post(QStringLiteral("/newbooks/addBook"),
                                           {{"book_name", "导入的书"}, {"local_id", localId}, {"import", "1"},
                                            {"import_state", state}, {"import_chapters", chapters}});
        const int bookId = contentObject(book).value(QStringLiteral("book_id")).toInt();
        const QJsonObject volume = desk.post(QStringLiteral("/volume/addVolume"),
                                             {{"book_id", QString::number(bookId)}, {"volume_name", "正文"}});
        *volumeId = contentObject(volume).value(QStringLiteral("volume_id")).toInt();
        return bookId;
    };

    // An import whose chapters are on their way: incomplete on every
    // computer until the service holds the announced chapters.
    int volume = 0;
    // State 1 with three chapters announced: the service is to set the state to 0 on its own when
    // it holds the third.
    const int whole = newBook(QStringLiteral("31"), QStringLiteral("1"), QStringLiteral("3"), &volume);
    QVERIFY(whole > 0 && volume > 0);
    QCOMPARE(importState(whole), 1);
    addChapters(whole, volume, 1, 2);
    QCOMPARE(importState(whole), 1);
    addChapters(whole, volume, 3, 1);
    // The third chapter completes the count, without another request about the state.
    QCOMPARE(importState(whole), 0);

    // An import that ended half-way stays incomplete.
    const int partial = newBook(QStringLiteral("32"), QStringLiteral("2"), QStringLiteral("0"), &volume);
    // State 2 with 0 announced chapters: the chapters that do arrive must not turn it into a
    // complete import.
    addChapters(partial, volume, 1, 2);
    QCOMPARE(importState(partial), 2);

    // The laptop learns both from the change list: the creates carry the
    // state, and the completion is a change of the book's data.
    const QJsonArray changes = contentArray(laptop.post(QStringLiteral("/synchronization/synBookData")));
    int completions = 0;
    QMap<int, int> createdStates;
    for (const QJsonValue &value : changes) {
        const QJsonObject item = value.toObject();
        const int type = item.value(QStringLiteral("change_type")).toInt();
        const int bookId = item.value(QStringLiteral("book_id")).toInt();
        // The create's extra text holds the state as it was when the book was made, so the whole
        // book shows 1 here although its data reads 0 by now.
        if (type == 1)
            createdStates.insert(bookId, QJsonDocument::fromJson(item.value(QStringLiteral("extra")).toString().toUtf8())
                                             .object().value(QStringLiteral("import_state")).toInt());
        // Type 2 reports changed book data; for the whole book the step from 1 to 0 is the one
        // such change in this test.
        if (type == 2 && bookId == whole)
            ++completions;
    }
    QCOMPARE(createdStates.value(whole, -1), 1);
    QCOMPARE(createdStates.value(partial, -1), 2);
    QCOMPARE(completions, 1);

    EXPECT_CODE(desk.post(QStringLiteral("/newbooks/addBook"),
                          {{"book_name", "坏的"}, {"local_id", "33"}, {"import_state", "3"}}), 400);
}

void TestLocalService::chapterMoves_data()
{
    // Chapters a, b, c in volume 1 and d, e in volume 2; a move names the
    // chapter, the reference chapter (-1: none), the target volume and the
    // direction. Expected: the two volumes' orders afterwards.
    QTest::addColumn<QString>("moved");
    // A single letter, or "-" for none, which the test sends as id 0.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("toVolume");
    // 0 stays inside the volume, 1 goes to an earlier volume and 2 to a later one.
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("volume1");
    QTest::addColumn<QString>("volume2");
    // Moving down, the chapter lands behind the reference: a leaves, b and c step up, and a
    // follows c.
    QTest::newRow("down inside a volume") << "a" << "c" << 1 << 0 << "bca" << "de";
    // Moving up, it lands before the reference: c goes in front of a.
    QTest::newRow("up inside a volume") << "c" << "a" << 1 << 0 << "cab" << "de";
    // Towards an earlier volume the place is before the reference: e goes between a and b, and d
    // stays alone.
    QTest::newRow("to an earlier volume, before the reference") << "e" << "b" << 1 << 1 << "aebc" << "d";
    QTest::newRow("to an earlier volume, at the end") << "d" << "-" << 1 << 1 << "abcd" << "e";
    // Towards a later volume the place is behind the reference: a goes between d and e.
    QTest::newRow("to a later volume, after the reference") << "a" << "d" << 2 << 2 << "bc" << "dae";
    // Without a reference an earlier volume takes the chapter at its end and a later one at its
    // start, as if it had moved just over the border between the two.
    QTest::newRow("to a later volume, at the start") << "b" << "-" << 2 << 2 << "ac" << "bde";
}

// Builds the layout abc / de from scratch for each row, sends one move and compares the menu's
// order by letters. The service hands out the ids, so the map from letters to ids is what ties the
// rows to real chapters.
void TestLocalService::chapterMoves()
{
    QFETCH(QString, moved);
    QFETCH(QString, reference);
    QFETCH(int, toVolume);
    QFETCH(int, direction);
    QFETCH(QString, volume1);
    QFETCH(QString, volume2);

    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(contentObject(client.post(QStringLiteral("/newbooks/addBook"),
                                                                   {{"book_name", "Moves"}})).value(QStringLiteral("book_id")).toInt());
    // Index 0 is unused, so that toVolume 1 or 2 picks the id directly.
    int volumes[3] = {0, 0, 0};
    for (int v = 1; v <= 2; ++v)
        volumes[v] = contentObject(client.post(QStringLiteral("/volume/addVolume"),
                                               {{"book_id", book}, {"volume_name", QStringLiteral("V%1").arg(v)}}))
                         .value(QStringLiteral("volume_id")).toInt();
    QMap<QChar, int> ids;
    const QString layout = QStringLiteral("abcde");
    for (const QChar name : layout) {
        const int volume = name < QLatin1Char('d') ? volumes[1] : volumes[2];
        ids[name] = contentObject(client.post(QStringLiteral("/newchapter/createChapter"),
                                              {{"book_id", book}, {"volume_id", QString::number(volume)},
                                               {"chapter_name", QString(name)}}))
                        .value(QStringLiteral("chapter_id")).toInt();
        QVERIFY(ids[name] > 0);
    }
    const QJsonArray move{QJsonObject{{"from_chapter_id", ids[moved.at(0)]},
                                      {"to_chapter_id", reference == QLatin1String("-") ? 0 : ids[reference.at(0)]},
                                      {"to_volume_id", volumes[toVolume]},
                                      {"direction", direction}}};
    EXPECT_CODE(client.post(QStringLiteral("/newchapter/move"),
                            {{"book_id", book},
                             {"move_order", QString::fromUtf8(QJsonDocument(move).toJson(QJsonDocument::Compact))}}), 200);

    const QJsonObject menu = client.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", book}, {"order", "asc"}});
    // Looks the letter up by id; QMap::key() gives a null character for an unknown id, which then
    // spoils the comparison.
    auto names = [&ids](const QList<int> &order) {
        QString text;
        for (int id : order)
            text += ids.key(id);
        return text;
    };
    QCOMPARE(names(menuIds(menu, volumes[1])), volume1);
    QCOMPARE(names(menuIds(menu, volumes[2])), volume2);
    // Order numbers run 1, 2, 3 ... inside each volume.
    int expected = 0, lastVolume = -1;
    for (const QJsonValue &item : contentObject(menu).value(QStringLiteral("menu")).toArray()) {
        const int volume = item.toObject().value(QStringLiteral("volume_id")).toInt();
        // Counts on while the volume stays the same and starts again at 1 when it changes: bca and
        // de give 1, 2, 3, 1, 2. This also needs the menu to list a volume's chapters together.
        expected = volume == lastVolume ? expected + 1 : 1;
        lastVolume = volume;
        QCOMPARE(item.toObject().value(QStringLiteral("order_num")).toInt(), expected);
    }
}

void TestLocalService::volumeAndOutlineMoves_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("firstNumber");
    // Volumes count from 0, outlines from 1.
    QTest::newRow("volumes") << "volume" << 0;
    QTest::newRow("outlines") << "outline" << 1;
}

// One body for both kinds: the calls and field names differ, the rule does not. The moved row
// takes the place of the reference row, and the order numbers then run without gaps from
// firstNumber.
void TestLocalService::volumeAndOutlineMoves()
{
    QFETCH(QString, item);
    QFETCH(int, firstNumber);
    const bool volumes = item == QLatin1String("volume");

    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(contentObject(client.post(QStringLiteral("/newbooks/addBook"),
                                                                   {{"book_name", "Moves"}})).value(QStringLiteral("book_id")).toInt());
    for (int n = 1; n <= 3; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(item).arg(n);
        // The branches can do without braces because EXPECT_CODE is a single do/while statement.
        if (volumes)
            EXPECT_CODE(client.post(QStringLiteral("/volume/addVolume"), {{"book_id", book}, {"volume_name", name}}), 200);
        else
            EXPECT_CODE(client.post(QStringLiteral("/bookoutline/newCreateBookOutline"),
                                    {{"book_id", book}, {"local_id", QString::number(n)}, {"type", "1"},
                                     {"title", name}, {"update_time", QString::number(1000 + n)}}), 200);
    }
    // The rows in their order, each as its id and its order number.
    auto listed = [&]() {
        // Volumes come as a plain list with the key id; outlines come inside an object as
        // all_outline with the key outline_id.
        const QJsonArray rows = volumes
            ? contentArray(client.get(QStringLiteral("/volume/volumeList"), {{"book_id", book}}))
            : contentObject(client.get(QStringLiteral("/bookoutline/outlineList"), {{"book_id", book}}))
                  .value(QStringLiteral("all_outline")).toArray();
        QList<QPair<int, int>> idAndNumber;
        for (const QJsonValue &row : rows) {
            const QJsonObject object = row.toObject();
            idAndNumber.append({object.value(volumes ? QStringLiteral("id") : QStringLiteral("outline_id")).toInt(),
                                object.value(QStringLiteral("order_num")).toInt()});
        }
        return idAndNumber;
    };
    const QList<QPair<int, int>> before = listed();
    // The list may hold rows beyond the three made here; they take part in the expected order like
    // the others.
    QVERIFY(before.size() >= 3);
    QList<int> expected;
    for (const auto &row : before)
        expected.append(row.first);
    // The first row takes the place of the last; the others step up one.
    expected.move(0, expected.size() - 1);

    // The key names follow from item: from_volume_id and to_volume_id, or from_outline_id and
    // to_outline_id. Unlike chapter moves, these name no direction and no target volume.
    const QJsonArray move{QJsonObject{{QStringLiteral("from_%1_id").arg(item), before.first().first},
                                      {QStringLiteral("to_%1_id").arg(item), before.last().first}}};
    EXPECT_CODE(client.post(volumes ? QStringLiteral("/volume/move") : QStringLiteral("/bookoutline/moveBookOutline"),
                            {{"book_id", book},
                             {"move_order", QString::fromUtf8(QJsonDocument(move).toJson(QJsonDocument::Compact))}}), 200);

    const QList<QPair<int, int>> after = listed();
    QCOMPARE(after.size(), expected.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).first, expected.at(i));
        // The numbers are compared as well as the order: a move must renumber the rows instead of
        // leaving gaps.
        QCOMPARE(after.at(i).second, firstNumber + i);
    }
}

// Takes a chapter, its volume and its book through recycle bin and deletion. The order matters:
// the chapter has to be live again before the volume is deleted, to show that the volume takes it
// along, and the book goes last because the other steps need it.
void TestLocalService::recycleRestoreAndDelete()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const QString book = QString::number(bookId), chapter = QString::number(chapterId);
    // The status is read from the service each time: 1 for a live chapter, 0 for one in the
    // recycle bin.
    auto chapterStatus = [&] {
        return contentArray(client.get(QStringLiteral("/newchapter/getChapterInfo"), {{"book_id", book}, {"chapter_id", chapter}}))
            .at(0).toObject().value(QStringLiteral("status")).toInt();
    };

    // Without a status field the call recycles; with status 1 it brings the chapter back.
    EXPECT_CODE(client.post(QStringLiteral("/chapter/recycle"), {{"book_id", book}, {"volume_id", QString::number(volumeId)},
                                                                  {"chapter_id", chapter}}), 200);
    QCOMPARE(chapterStatus(), 0);
    EXPECT_CODE(client.post(QStringLiteral("/chapter/recycle"), {{"book_id", book}, {"chapter_id", chapter}, {"status", "1"}}), 200);
    QCOMPARE(chapterStatus(), 1);

    // A deleted volume takes its live chapters into the recycle bin.
    EXPECT_CODE(client.post(QStringLiteral("/volume/delVolume"), {{"id", QString::number(volumeId)}, {"type", "0"}}), 200);
    QCOMPARE(chapterStatus(), 0);
    const QJsonArray volumes = contentArray(client.get(QStringLiteral("/volume/volumeList"), {{"book_id", book}}));
    // After a deletion of type 0 the volume is still listed, marked by status 0.
    QCOMPARE(volumes.at(0).toObject().value(QStringLiteral("status")).toInt(), 0);
    EXPECT_CODE(client.post(QStringLiteral("/volume/delVolume"), {{"id", QString::number(volumeId)}, {"type", "1"}}), 200);

    // After this the chapter can no longer be read, unlike in the bin, where getChapterInfo still
    // answered.
    EXPECT_CODE(client.post(QStringLiteral("/chapter/delChapter"), {{"book_id", book}, {"chapter_id", chapter}}), 200);
    EXPECT_CODE(client.get(QStringLiteral("/chapter/chapter"), {{"book_id", book}, {"chapter_id", chapter}}), 400);

    // A book goes to the recycle bin (no "status"), comes back ("status" 1),
    // and is deleted for good.
    auto listed = [&] { return contentArray(client.get(QStringLiteral("/books/booksList"))).size(); };
    QCOMPARE(listed(), 1);
    EXPECT_CODE(client.post(QStringLiteral("/books/deleteBook"), {{"book_id", book}}), 200);
    QCOMPARE(listed(), 0);
    // A recycled book has left booksList, but bookinfo still answers and shows when it was
    // removed.
    QVERIFY(contentObject(client.get(QStringLiteral("/books/bookinfo"), {{"book_id", book}})).value(QStringLiteral("del_time")).toInt() > 0);
    EXPECT_CODE(client.post(QStringLiteral("/books/deleteBook"), {{"book_id", book}, {"status", "1"}}), 200);
    QCOMPARE(listed(), 1);
    // Despite its name this call deletes the book for good; the recycle bin is reached through
    // deleteBook above.
    EXPECT_CODE(client.post(QStringLiteral("/books/recycleBook"), {{"book_id", book}}), 200);
    QCOMPARE(listed(), 0);
    EXPECT_CODE(client.get(QStringLiteral("/books/bookinfo"), {{"book_id", book}}), 400);
}

// Each row spoils one part of a valid session: the token, the code or the id behind the code.
void TestLocalService::sessionRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("no token") << "no token";
    QTest::newRow("unknown token") << "unknown token";
    QTest::newRow("no session code") << "no code";
    QTest::newRow("code made with another word") << "other word";
    QTest::newRow("code of another author") << "other author";
    QTest::newRow("code from a day ago") << "old code";
    QTest::newRow("note form with another id") << "wrong id suffix";
}

// Signs up properly first, so that the account exists and the altered part alone can be the reason
// for the refusal. Code 300 says that the session is at fault, as against 400 for a bad request.
void TestLocalService::sessionRefused()
{
    QFETCH(QString, how);
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The chain ends in the row "wrong id suffix": the right code followed by an id one too high,
    // in the form that note requests use.
    if (how == QLatin1String("no token"))
        client.setSession(QByteArray(), author.code);
    else if (how == QLatin1String("unknown token"))
        client.setSession(QByteArray(48, 'a'), author.code);
    else if (how == QLatin1String("no code"))
        client.setSession(author.token, QString());
    else if (how == QLatin1String("other word"))
        client.setSession(author.token, CServiceClient::sessionCode(author.uid, now, QStringLiteral("other")));
    else if (how == QLatin1String("other author"))
        client.setSession(author.token, CServiceClient::sessionCode(author.uid + 1000, now));
    else if (how == QLatin1String("old code"))
        client.setSession(author.token, CServiceClient::sessionCode(author.uid, now - 86400));
    else
        client.setSession(author.token, author.code + QString::number(author.uid + 1));

    const QJsonObject book = client.post(QStringLiteral("/newbooks/addBook"), {{"book_name", "X"}});
    EXPECT_CODE(book, 300);
    QVERIFY(!book.value(QStringLiteral("msg")).toString().isEmpty());
    EXPECT_CODE(client.post(QStringLiteral("/memo/addMemo"), {{"content", "n"}}), 300);

    // Nothing was stored: the right session finds no book.
    client.setSession(author.token, author.code);
    QCOMPARE(contentArray(client.get(QStringLiteral("/books/booksList"))).size(), 0);
}

// A session takes on the first code it is used with and keeps it. A request without a code leaves
// it open, the first code fixes it, and another valid code is then refused, while a new session
// may start with the old one.
void TestLocalService::pinnedSessionCodeCannotChange()
{
    CServiceClient client(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author author;
    signUp(client, phone, QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    // The profile fetch needs the token only: the client asks before it has
    // made its session code.
    client.setSession(author.token, QString());
    // Had this fetch fixed the empty code, the next request would be refused.
    EXPECT_CODE(client.get(QStringLiteral("/author/info")), 200);

    client.setSession(author.token, author.code);
    EXPECT_CODE(client.get(QStringLiteral("/books/booksList")), 200);
    // Another code that would be valid for a fresh session is refused on
    // this one once its code is fixed.
    const QString other = CServiceClient::sessionCode(author.uid, QDateTime::currentSecsSinceEpoch() + 7);
    client.setSession(author.token, other);
    // Seven seconds of difference give another code that is recent enough in itself, so the
    // refusal comes from the fixed code and not from its age.
    EXPECT_CODE(client.get(QStringLiteral("/books/booksList")), 300);

    // A later sign-in may keep the code the author used before.
    CServiceClient second(m_service.baseUrl());
    TS_Author again;
    signIn(second, phone, QStringLiteral("secret"), &again);
    second.setSession(again.token, author.code);
    EXPECT_CODE(second.get(QStringLiteral("/books/booksList")), 200);
}

void TestLocalService::otherAuthorsDataIsRefused_data()
{
    QTest::addColumn<QString>("path");
    // %own and %ownm stand for the sender's own book and note.
    QTest::addColumn<QString>("form");   // %b book, %v volume, %c chapter, %m note, %o outline
    QTest::newRow("read a chapter") << "/chapter/chapter" << "book_id=%b&chapter_id=%c";
    QTest::newRow("save a chapter") << "/chapter/newEditChapter" << "book_id=%b&chapter_id=%c&content=x";
    // The book is the sender's own, the chapter is not: checking the book alone would let this
    // save through.
    QTest::newRow("chapter under own book id") << "/chapter/newEditChapter" << "book_id=%own&chapter_id=%c&content=x";
    QTest::newRow("edit a book") << "/books/editBook" << "book_id=%b&book_name=x";
    QTest::newRow("recycle a book") << "/books/deleteBook" << "book_id=%b";
    QTest::newRow("rename a volume") << "/volume/editVolume" << "book_id=%b&id=%v&volume_name=x";
    QTest::newRow("delete a volume") << "/volume/delVolume" << "id=%v&type=0";
    QTest::newRow("list outline") << "/bookoutline/outlineList" << "book_id=%b";
    QTest::newRow("delete outline") << "/bookoutline/delBookOutline" << "book_id=%own&outline_id=%o";
    QTest::newRow("read a note") << "/memo/memoDetail" << "memo_id=%m";
    QTest::newRow("delete a note") << "/memo/delMemo" << "memo_id=%m";
    // The note may be edited by its author, but not pinned to a chapter of somebody else.
    QTest::newRow("pin own note to it") << "/memo/editMemo" << "memo_id=%ownm&book_id=%b&chapter_id=%c&location=1,2,3,4";
    QTest::newRow("time machine") << "/chapter/timeMachine" << "book_id=%b&chapter_id=%c";
}

// Two complete authors: the first owns the data, the second has a valid session and data of its
// own. The refusal is thus about ownership, and 400 is expected instead of the 300 of a bad
// session.
void TestLocalService::otherAuthorsDataIsRefused()
{
    QFETCH(QString, path);
    QFETCH(QString, form);
    CServiceClient owner(m_service.baseUrl());
    TS_Author first;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(owner, nextPhone(), &first, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    const int outlineId = contentObject(owner.post(QStringLiteral("/bookoutline/newCreateBookOutline"),
                                                   {{"book_id", QString::number(bookId)}, {"title", "t"}}))
                              .value(QStringLiteral("outline_id")).toInt();
    const int memoId = contentObject(owner.post(QStringLiteral("/memo/addMemo"), {{"content", "mine"}}))
                           .value(QStringLiteral("memo_id")).toInt();

    CServiceClient intruder(m_service.baseUrl());
    TS_Author second;
    int ownBook = 0, ownVolume = 0, ownChapter = 0;
    writerWithChapter(intruder, nextPhone(), &second, &ownBook, &ownVolume, &ownChapter);
    if (QTest::currentTestFailed())
        return;
    const int ownMemo = contentObject(intruder.post(QStringLiteral("/memo/addMemo"), {{"content", "x"}}))
                            .value(QStringLiteral("memo_id")).toInt();

    // Longer names go first: replacing %own before %ownm would leave a stray m, and %o before %own
    // would cut both. The ids put in are plain digits and cannot form new placeholders.
    form.replace(QLatin1String("%ownm"), QString::number(ownMemo))
        .replace(QLatin1String("%own"), QString::number(ownBook))
        .replace(QLatin1String("%b"), QString::number(bookId))
        .replace(QLatin1String("%v"), QString::number(volumeId))
        .replace(QLatin1String("%c"), QString::number(chapterId))
        .replace(QLatin1String("%m"), QString::number(memoId))
        .replace(QLatin1String("%o"), QString::number(outlineId));
    TS_Params params;
    for (const QString &pair : form.split(QLatin1Char('&')))
        params.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    const QJsonObject refused = intruder.post(path, params);
    EXPECT_CODE(refused, 400);
    QVERIFY(!refused.value(QStringLiteral("msg")).toString().isEmpty());

    // The owner's data is untouched.
    const QJsonObject chapter = owner.get(QStringLiteral("/chapter/chapter"),
                                          {{"book_id", QString::number(bookId)}, {"chapter_id", QString::number(chapterId)}});
    EXPECT_CODE(chapter, 200);
    // The chapter was made without text, so a stored "x" would show here.
    QCOMPARE(contentObject(chapter).value(QStringLiteral("content")).toString(), QString());
    QCOMPARE(contentArray(owner.get(QStringLiteral("/books/booksList"))).size(), 1);
    EXPECT_CODE(owner.get(QStringLiteral("/memo/memoDetail"), {{"memo_id", QString::number(memoId)}}), 200);
    EXPECT_CODE(owner.get(QStringLiteral("/bookoutline/outlineDetail"),
                          {{"book_id", QString::number(bookId)}, {"outline_id", QString::number(outlineId)}}), 200);
}

// Each row is one broken request with the part of the message that must name the cause. Bodies are
// percent-encoded by hand; %b and %v are placeholders for book and volume, so hexadecimal digits
// have to stay in upper case: an escape beginning with a lower-case b would be taken for the
// book's id.
void TestLocalService::badInput_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("messagePart");
    const QByteArray form = "application/x-www-form-urlencoded";
    QTest::newRow("unknown path") << "/chapter/nothing" << QByteArray() << form << "unknown path";
    // The call exists under /newchapter, as the other tests use it, but not under /chapter.
    QTest::newRow("path of another generation") << "/chapter/createChapter" << QByteArray("book_id=%b") << form << "unknown path";
    QTest::newRow("missing key") << "/newbooks/addBook" << QByteArray() << form << "book_name";
    QTest::newRow("empty book name") << "/newbooks/addBook" << QByteArray("book_name=%20") << form << "book_name";
    QTest::newRow("id is not a number") << "/books/bookinfo" << QByteArray("book_id=abc") << form << "book_id";
    QTest::newRow("id with trailing text") << "/books/bookinfo" << QByteArray("book_id=12x") << form << "book_id";
    // More than 2147483647, the largest 32-bit int; it must be refused, not wrapped into another
    // id.
    QTest::newRow("id out of range") << "/books/bookinfo" << QByteArray("book_id=99999999999") << form << "book_id";
    QTest::newRow("negative id") << "/books/bookinfo" << QByteArray("book_id=-4") << form << "book_id";
    QTest::newRow("volume type missing") << "/volume/delVolume" << QByteArray("id=%v") << form << "type";
    QTest::newRow("volume type unknown") << "/volume/delVolume" << QByteArray("id=%v&type=7") << form << "type";
    // Decodes to "[{", a list that breaks off.
    QTest::newRow("move list not JSON") << "/newchapter/move" << QByteArray("book_id=%b&move_order=%5B%7B") << form << "move_order";
    QTest::newRow("move list an object") << "/volume/move" << QByteArray("book_id=%b&move_order=%7B%7D") << form << "move_order";
    // Well-formed and with a real target volume, so the unknown chapter 999999 is the one thing
    // wrong.
    QTest::newRow("move of an unknown chapter") << "/newchapter/move"
        << QByteArray("book_id=%b&move_order=%5B%7B%22from_chapter_id%22%3A999999%2C%22to_volume_id%22%3A%v%7D%5D") << form << "chapter";
    // [{"from_chapter_id":{},"from_chapter_id":{}}], the repeat spelled with an escape.
    QTest::newRow("move list repeats a key")
        << "/newchapter/move"
        << QByteArray("book_id=%b&move_order=%5B%7B%22from_chapter_id%22%3A%7B%7D%2C%22from_%5Cu0063hapter_id%22%3A%7B%7D%7D%5D")
        << form << "move_order";
    QTest::newRow("batch list of numbers") << "/chapter/batchCreateChapter" << QByteArray("book_id=%b&list=%5B1%2C2%5D") << form << "list";
    // The bytes FF and FE do not occur in UTF-8.
    QTest::newRow("not UTF-8") << "/newbooks/addBook" << QByteArray("book_name=%FF%FEbook") << form << "UTF-8";
    QTest::newRow("JSON body") << "/newbooks/addBook" << QByteArray("{\"book_name\":\"x\"}") << QByteArray("application/json") << "form";
    QTest::newRow("bad colour") << "/memo/addMemo" << QByteArray("content=x&color=red") << form << "color";
    QTest::newRow("bad date") << "/authorcount/saveData" << QByteArray("date=2024-02-30&pc_word=3") << form << "date";
    QTest::newRow("points not positive") << "/im/score" << QByteArray("score=-5") << form << "score";
    QTest::newRow("sensitive type unknown") << "/sensitive/getSensitive" << QByteArray("sensitive_type=9") << form << "sensitive_type";
    QTest::newRow("head image not a data URI") << "/author/uploadimg" << QByteArray("img=http%3A%2F%2Fx") << form << "img";
    // %21%21 is "!!", which is outside the Base64 alphabet.
    QTest::newRow("head image bad Base64") << "/author/uploadimg" << QByteArray("img=data%3Aimage%2Fpng%3Bbase64%2C%21%21") << form << "img";
    QTest::newRow("change list type unknown") << "/synchronization/synBookData" << QByteArray("type=synAll") << form << "type";
    QTest::newRow("confirm an unknown change") << "/synchronization/synAuthor" << QByteArray("task_id=99999999") << form << "task_id";
}

void TestLocalService::badInput()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, messagePart);
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    body.replace("%b", QByteArray::number(bookId)).replace("%v", QByteArray::number(volumeId));
    QByteArray full = body;
    // Forms get the session code in front as unique_code, so the rows without a body still send a
    // form. The JSON row goes out as it is; a form prefix would spoil it.
    if (contentType.startsWith("application/x-www"))
        full = "unique_code=" + author.code.toLatin1() + (body.isEmpty() ? QByteArray() : "&" + body);
    const QJsonObject reply = client.postRaw(path, full, contentType);
    EXPECT_CODE(reply, 400);
    // The message has to name the field or cause; a bare 400 could come from a different check.
    QVERIFY2(reply.value(QStringLiteral("msg")).toString().contains(messagePart),
             qPrintable(reply.value(QStringLiteral("msg")).toString()));
    QVERIFY(reply.contains(QStringLiteral("server_time")));
    QVERIFY(reply.contains(QStringLiteral("content")));

    // The service still answers, and the author's book is unchanged.
    const QJsonObject menu = client.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", QString::number(bookId)}});
    EXPECT_CODE(menu, 200);
    QCOMPARE(menuIds(menu, volumeId), QList<int>{chapterId});
    QCOMPARE(contentArray(client.get(QStringLiteral("/books/booksList"))).size(), 1);
}

// Checks that a batch is stored as a whole or not at all. The first chapter of the list is valid,
// so it would be left behind if the chapters were stored one by one.
void TestLocalService::refusedBatchLeavesNothingBehind()
{
    CServiceClient client(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, phone, &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    // The second chapter names a volume of no book of the author: the
    // whole batch is refused, the first chapter included.
    const QJsonArray batch{QJsonObject{{"chapter_name", "ok"}, {"local_id", 1}, {"content", "a"}, {"volume_id", volumeId}},
                           QJsonObject{{"chapter_name", "bad"}, {"local_id", 2}, {"content", "b"}, {"volume_id", -1}}};
    EXPECT_CODE(client.post(QStringLiteral("/chapter/batchCreateChapter"),
                            {{"book_id", QString::number(bookId)},
                             {"list", QString::fromUtf8(QJsonDocument(batch).toJson(QJsonDocument::Compact))}}), 400);
    QCOMPARE(menuIds(client.get(QStringLiteral("/chapter/chapterMenu"), {{"book_id", QString::number(bookId)}}), volumeId),
             QList<int>{chapterId});

    // No change entry was left either: a second session sees only the
    // creation of book, volume and chapter.
    CServiceClient other(m_service.baseUrl());
    TS_Author again;
    // The writer's own session is not sent its own changes and would see an empty list in any
    // case; hence the second sign-in.
    signIn(other, phone, QStringLiteral("secret"), &again);
    QCOMPARE(changeTypes(contentArray(other.post(QStringLiteral("/synchronization/synBookData")))),
             (QList<int>{1, 25, 4}));
}

// Tries the size limit from both sides: a text of just over 1 MB must come back unchanged, and a
// body of 21 MB must be refused while the stored text stays.
void TestLocalService::largeChapterIsAccepted()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    int bookId = 0, volumeId = 0, chapterId = 0;
    writerWithChapter(client, nextPhone(), &author, &bookId, &volumeId, &chapterId);
    if (QTest::currentTestFailed())
        return;
    // 1 MB of UTF-8 text (three bytes a character), about 9 MB once encoded.
    const QString line = QStringLiteral("山高水长，风起云涌。\n");
    // A line has 10 characters of 3 bytes and a newline: 31 bytes. 1048576 / 31 is 33825, which
    // makes 1048575 bytes, one short of the goal; the added line closes the gap.
    const int lines = 1024 * 1024 / line.toUtf8().size() + 1;
    const QString text = line.repeated(lines);
    QVERIFY(text.toUtf8().size() >= 1024 * 1024);
    const QJsonObject saved = client.post(QStringLiteral("/chapter/newEditChapter"),
                                          {{"book_id", QString::number(bookId)}, {"chapter_id", QString::number(chapterId)},
                                           {"content", text}});
    EXPECT_CODE(saved, 200);
    const QJsonObject read = contentObject(client.get(QStringLiteral("/chapter/chapter"),
                                                      {{"book_id", QString::number(bookId)},
                                                       {"chapter_id", QString::number(chapterId)}}));
    QCOMPARE(read.value(QStringLiteral("content")).toString(), text);
    // Line breaks do not count: 33826 lines of 10 characters give 338260.
    QCOMPARE(read.value(QStringLiteral("word_count")).toInt(), text.size() - text.count(QLatin1Char('\n')));

    // Above the body limit the request is refused with an envelope.
    const QByteArray oversized(21 * 1024 * 1024, 'a');
    const QJsonObject refused = client.postRaw(QStringLiteral("/chapter/newEditChapter"), "content=" + oversized,
                                               "application/x-www-form-urlencoded");
    EXPECT_CODE(refused, 400);
    QCOMPARE(contentObject(client.get(QStringLiteral("/chapter/chapter"),
                                      {{"book_id", QString::number(bookId)}, {"chapter_id", QString::number(chapterId)}}))
                 .value(QStringLiteral("content")).toString().size(), text.size());
}

// Runs through an account's life in one sequence: registration refusals, three passwords in turn,
// the profile and the deletion of the data. The steps depend on those before them, since each
// password change leaves the password that the next check has to know.
void TestLocalService::accountOperations()
{
    CServiceClient client(m_service.baseUrl());
    const QString phone = nextPhone();
    TS_Author author;
    signUp(client, phone, QStringLiteral("first"), &author);
    if (QTest::currentTestFailed())
        return;
    // A new author has a pen name from the start: rooms and rankings need one.
    QCOMPARE(contentObject(client.get(QStringLiteral("/author/info"))).value(QStringLiteral("author_name")).toString(),
             QStringLiteral("作者%1").arg(author.uid));

    // The same phone cannot register twice; a wrong SMS code is refused.
    CServiceClient anonymous(m_service.baseUrl());
    // A code is sent for a registered phone too, as the reset by SMS needs one; so the refusal
    // that follows is about the phone and not about the code.
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/sendCode"), {{"phone", phone}}), 200);
    const QString code = m_service.smsCodeFor(phone);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/register"),
                               {{"phone", phone}, {"code", code}, {"password", CServiceClient::passwordDigest("x")}}), 400);
    const QString fresh = nextPhone();
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/register"),
                               {{"phone", fresh}, {"code", "000000"}, {"password", CServiceClient::passwordDigest("x")}}), 400);
    // An empty password is refused; a typed password must arrive digested.
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/sendCode"), {{"phone", fresh}}), 200);
    const QString freshCode = m_service.smsCodeFor(fresh);
    // An empty password also arrives as a digest, so the service has to recognise the digest of an
    // empty text to refuse it.
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/register"),
                               {{"phone", fresh}, {"code", freshCode}, {"password", CServiceClient::passwordDigest(QString())}}), 400);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/register"),
                               {{"phone", fresh}, {"code", freshCode}, {"password", "plain text"}}), 400);

    // Wrong password; change password; reset by SMS code.
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/login"),
                               {{"phone", phone}, {"password", CServiceClient::passwordDigest("wrong")}}), 400);
    EXPECT_CODE(client.post(QStringLiteral("/author/setNewPwd"),
                            {{"old_pwd", CServiceClient::passwordDigest("nope")}, {"new_pwd", CServiceClient::passwordDigest("second")}}), 400);
    EXPECT_CODE(client.post(QStringLiteral("/author/setNewPwd"),
                            {{"old_pwd", CServiceClient::passwordDigest("first")}, {"new_pwd", CServiceClient::passwordDigest("second")}}), 200);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/login"),
                               {{"phone", phone}, {"password", CServiceClient::passwordDigest("first")}}), 400);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/login"),
                               {{"phone", phone}, {"password", CServiceClient::passwordDigest("second")}}), 200);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/sendCode"), {{"phone", phone}}), 200);
    // The reset needs no session and no old password, just the phone and a code read from the
    // console.
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/editPass"),
                               {{"phone", phone}, {"code", m_service.smsCodeFor(phone)},
                                {"password", CServiceClient::passwordDigest("third")}}), 200);
    EXPECT_CODE(anonymous.post(QStringLiteral("/author/login"),
                               {{"phone", phone}, {"password", CServiceClient::passwordDigest("third")}}), 200);
    // The reset signed the author out everywhere; a new sign-in works.
    EXPECT_CODE(client.get(QStringLiteral("/author/info")), 300);
    // The old token is dead after the reset; signIn() puts a new one into the client for the rest
    // of the test.
    signIn(client, phone, QStringLiteral("third"), &author);

    // Profile edit: empty keys leave fields alone; the profile reads back.
    EXPECT_CODE(client.post(QStringLiteral("/author/updateAuthor"),
                            {{"author_name", "墨客"}, {"sex", "1"}, {"sign", "笔耕"}, {"update_time", "1700000000"}}), 200);
    // A request with birthday alone: author_name and sign from the request before must still be
    // there below.
    EXPECT_CODE(client.post(QStringLiteral("/author/updateAuthor"), {{"birthday", "1990-01-01"}}), 200);
    const QJsonObject info = contentObject(client.get(QStringLiteral("/author/info")));
    QCOMPARE(info.value(QStringLiteral("author_name")).toString(), QStringLiteral("墨客"));
    QCOMPARE(info.value(QStringLiteral("sign")).toString(), QStringLiteral("笔耕"));
    QCOMPARE(info.value(QStringLiteral("birthday")).toString(), QStringLiteral("1990-01-01"));
    QVERIFY(info.value(QStringLiteral("isBindPhone")).isBool());
    QVERIFY(info.value(QStringLiteral("isBindWx")).isBool());

    // Deleting the data keeps the account but empties it.
    EXPECT_CODE(client.post(QStringLiteral("/newbooks/addBook"), {{"book_name", "gone"}}), 200);
    EXPECT_CODE(client.post(QStringLiteral("/author/delData")), 200);
    QCOMPARE(contentArray(client.get(QStringLiteral("/books/booksList"))).size(), 0);
    EXPECT_CODE(client.get(QStringLiteral("/author/info")), 200);
}

// Uploads an image as a data URI, fetches it back through the address the service returns, and
// then asks for a file outside the image path.
void TestLocalService::headImageIsStoredAndServed()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    // Three bytes of FB encode to "+/v7" in Base64, so the long tail supplies plenty of "+" and
    // "/".
    const QByteArray picture = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(300, '\xfb');
    // The client sends the data URI unencoded, so "+" and "/" arrive as they are.
    const QByteArray body = "unique_code=" + author.code.toLatin1() + "&img=data:image/png;base64,"
                            + picture.toBase64() + "&update_time=1700000000";
    // Form decoding usually turns "+" into a space, so without one in the text the test would miss
    // that case.
    QVERIFY(picture.toBase64().contains('+'));
    const QJsonObject uploaded = client.postRaw(QStringLiteral("/author/uploadimg"), body,
                                                "application/x-www-form-urlencoded");
    EXPECT_CODE(uploaded, 200);
    const QString url = contentObject(uploaded).value(QStringLiteral("headimg")).toString();
    QVERIFY2(url.startsWith(m_service.baseUrl() + QStringLiteral("/img/")), qPrintable(url));
    QCOMPARE(client.download(url), picture);
    QCOMPARE(contentObject(client.get(QStringLiteral("/author/info"))).value(QStringLiteral("headimg")).toString(), url);
    // An SQLite file starts with "SQLite format 3", which is how the store would be recognised.
    // Neither the plain nor the percent-encoded ".." may lead to it.
    QVERIFY(!client.download(m_service.baseUrl() + QStringLiteral("/img/../service.db")).startsWith("SQLite format"));
    QVERIFY(!client.download(m_service.baseUrl() + QStringLiteral("/img/%2E%2E/service.db")).startsWith("SQLite format"));
}

// The client works without a session until the author's own words are reached: the dictionaries
// before that are the same for everybody. From there on the same client signs up.
void TestLocalService::sharedDictionariesNeedNoSession()
{
    CServiceClient client(m_service.baseUrl());
    const QJsonObject versions = contentObject(client.get(QStringLiteral("/synchronization/synData")));
    for (const char *key : {"cateVersion", "sensitiveVersion", "peopleNameDataVersion", "levelVersion"})
        QVERIFY2(versions.value(QLatin1String(key)).toInt() > 0, key);

    const QJsonObject categories = contentObject(client.get(QStringLiteral("/books/getCate")));
    QVERIFY(!categories.value(QStringLiteral("male")).toArray().isEmpty());
    // An empty list gives an undefined value at index 0, whose children read as empty, so this
    // also fails when there is no category at all.
    QVERIFY(!categories.value(QStringLiteral("female")).toArray().at(0).toObject().value(QStringLiteral("children")).toArray().isEmpty());

    const QJsonObject general = contentObject(client.get(QStringLiteral("/sensitive/getSensitive"), {{"sensitive_type", "1"}}));
    QCOMPARE(general.value(QStringLiteral("sensitive_type")).toInt(), 1);
    // U+3001 is the ideographic comma that separates the words; the author's own list below uses
    // it too.
    QVERIFY(general.value(QStringLiteral("sensitiveWords")).toString().contains(QChar(0x3001)));
    const QJsonArray names = contentObject(client.get(QStringLiteral("/sensitive/nameData"))).value(QStringLiteral("data")).toArray();
    QCOMPARE(names.size(), 20);
    QVERIFY(names.at(0).toObject().value(QStringLiteral("type")).isString());
    QVERIFY(!contentObject(client.get(QStringLiteral("/im/allLevels"))).value(QStringLiteral("data")).toArray().isEmpty());
    QVERIFY(contentObject(client.get(QStringLiteral("/author/bannerList"))).value(QStringLiteral("bannerList")).isArray());
    const QJsonObject update = client.get(QStringLiteral("/synchronization/appVersion"),
                                          {{"phone_type", "windows"}, {"channel", "1"}, {"version_code", "100"}});
    EXPECT_CODE(update, 200);
    // Status 0 means no update: the test writes no update section for this service, unlike for the
    // one in settingsFileAndFlags().
    QCOMPARE(contentObject(update).value(QStringLiteral("status")).toInt(), 0);
    EXPECT_CODE(client.post(QStringLiteral("/authorcount/pvUv"), {{"type", "1"}, {"page_id", "3"}}), 200);

    // The author's own words need a session, and come back as saved.
    EXPECT_CODE(client.get(QStringLiteral("/sensitive/getSensitive"), {{"sensitive_type", "2"}}), 300);
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    EXPECT_CODE(client.post(QStringLiteral("/sensitive/editSensitive"), {{"words", QStringLiteral("甲、乙")}}), 200);
    const QJsonObject own = contentObject(client.get(QStringLiteral("/sensitive/getSensitive"), {{"sensitive_type", "2"}}));
    QCOMPARE(own.value(QStringLiteral("sensitiveWords")).toString(), QStringLiteral("甲、乙"));
    // An empty text clears the list rather than being refused as a missing field.
    EXPECT_CODE(client.post(QStringLiteral("/sensitive/editSensitive"), {{"words", ""}}), 200);
    QCOMPARE(contentObject(client.get(QStringLiteral("/sensitive/getSensitive"), {{"sensitive_type", "2"}}))
                 .value(QStringLiteral("sensitiveWords")).toString(), QString());
}

// Uploads two days of typed words, reads them back as a week, and then uses them as the backing
// for points. The uploads of the first half limit the points in the second, so changing them
// changes the expected score.
void TestLocalService::statisticsAndPoints()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    signUp(client, nextPhone(), QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    EXPECT_CODE(client.post(QStringLiteral("/authorcount/saveData"),
                            {{"pc_word", "1200"}, {"all_word", "5000"}, {"write_time", "3600"}, {"speed", "1200"},
                             {"channel", "1"}, {"date", yesterday}, {"netIncrease", "-20"}}), 200);
    // Without a date the upload counts for today, as index 6 below shows.
    EXPECT_CODE(client.post(QStringLiteral("/authorcount/saveData"),
                            {{"pc_word", "300"}, {"all_word", "5300"}, {"write_time", "600"}, {"speed", "1800"}}), 200);
    EXPECT_CODE(client.post(QStringLiteral("/authorcount/memoCount"),
                            {{"date", today}, {"outline_word_num", "4"}, {"memo_word_num", "2"}}), 200);
    const QJsonObject week = contentObject(client.get(QStringLiteral("/authorcount/userData"), {{"channel", "1"}}));
    const QJsonArray days = week.value(QStringLiteral("timeData")).toArray();
    // Seven days ending today, oldest first: index 6 is today and index 5 yesterday.
    QCOMPARE(days.size(), 7);
    QCOMPARE(days.last().toString(), today);
    QCOMPARE(week.value(QStringLiteral("wordData")).toArray().at(5).toInt(), 1200);
    QCOMPARE(week.value(QStringLiteral("wordData")).toArray().at(6).toInt(), 300);
    QCOMPARE(week.value(QStringLiteral("increaseData")).toArray().at(5).toInt(), -20);
    const QJsonObject history = week.value(QStringLiteral("historyData")).toObject();
    // The best day, not the sum; the next line adds 1200 and 300. all_word does not enter into
    // either.
    QCOMPARE(history.value(QStringLiteral("max_word")).toInt(), 1200);
    QCOMPARE(history.value(QStringLiteral("sum_word")).toInt(), 1500);
    QCOMPARE(history.value(QStringLiteral("max_speed")).toInt(), 1800);
    QCOMPARE(history.value(QStringLiteral("sum_write_time")).toInt(), 4200);

    // Points claimed by a program count only as far as uploaded typed words
    // bear them out, whatever is claimed and however often: today's 300
    // words give one, and yesterday's 1,200 that no point has used yet six
    // more (a point earned before midnight may be claimed after it).
    for (int claim = 0; claim < 3; ++claim) {
        // The claim is far beyond what the words allow. The 7 fits one point for 200 typed words:
        // 300 / 200 gives 1 and 1200 / 200 gives 6. The repeated claims must not use the same
        // words again.
        const QJsonObject claimed = contentObject(client.post(QStringLiteral("/im/score"), {{"score", "100000"}}));
        QCOMPARE(claimed.value(QStringLiteral("score")).toInt(), 7);
        QCOMPARE(claimed.value(QStringLiteral("level_id")).toInt(), 1);
    }
    QCOMPARE(contentObject(client.get(QStringLiteral("/author/info"))).value(QStringLiteral("score")).toInt(), 7);
    // Written straight into the store file while the service runs, because the uploaded words bear
    // out just 7 points. The next reply shows that the service takes the score from the store.
    QVERIFY(setServiceAuthorScore(m_dataDir.path(), author.uid, 150));
    const QJsonObject points = contentObject(client.post(QStringLiteral("/im/score"), {{"score", "1"}}));
    // The typed words are used up, so the claim of 1 adds nothing to the 150.
    QCOMPARE(points.value(QStringLiteral("score")).toInt(), 150);
    QCOMPARE(points.value(QStringLiteral("level_id")).toInt(), 2);
    const QJsonObject info = contentObject(client.get(QStringLiteral("/author/info")));
    QCOMPARE(info.value(QStringLiteral("score")).toInt(), 150);
    const QJsonObject notice = contentObject(client.get(QStringLiteral("/forum/htmlRed")));
    QCOMPARE(notice.value(QStringLiteral("is_red")).toInt(), 0);
}

// Stops and restarts the shared service on the same folder, then uses a session from before the
// restart. Tests that run later meet the restarted process, so it has to be left running.
void TestLocalService::dataSurvivesARestart()
{
    CServiceClient client(m_service.baseUrl());
    TS_Author author;
    const QString phone = nextPhone();
    signUp(client, phone, QStringLiteral("secret"), &author);
    if (QTest::currentTestFailed())
        return;
    const int bookId = contentObject(client.post(QStringLiteral("/newbooks/addBook"), {{"book_name", "长存"}}))
                           .value(QStringLiteral("book_id")).toInt();

    m_service.stop();
    QVERIFY(m_service.start(m_dataDir.path()));
    // The base address is asked for again, as it belongs to the process just started.
    CServiceClient after(m_service.baseUrl());
    // The session and its code survive, and so does the book.
    after.setSession(author.token, author.code);
    const QJsonArray books = contentArray(after.get(QStringLiteral("/books/booksList")));
    QCOMPARE(books.size(), 1);
    QCOMPARE(books.at(0).toObject().value(QStringLiteral("book_id")).toInt(), bookId);
    QCOMPARE(books.at(0).toObject().value(QStringLiteral("book_name")).toString(), QStringLiteral("长存"));
    TS_Author again;
    signIn(after, phone, QStringLiteral("secret"), &again);
}

// Runs a second service beside the shared one, with a folder, a settings file and a session word
// of its own, so the other tests do not see these settings. signUp() and signIn() work with
// m_service and the default word, so the steps are written out here.
void TestLocalService::settingsFileAndFlags()
{
    // An update offer from the settings file; another session word by flag.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file has to lie in the data folder before the start, and closing it makes sure that the
    // lines have been written out by then.
    QFile settings(folder.path() + QStringLiteral("/service.ini"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[update]\nstatus=1\nname=2.0\nversionCode=200\nurl=http://127.0.0.1/setup.exe\n");
    settings.close();
    CLocalServiceProcess service;
    QVERIFY(service.start(folder.path(), {QStringLiteral("--session-word"), QStringLiteral("quill")}));

    CServiceClient client(service.baseUrl());
    auto offer = [&client](const char *version) {
        return contentObject(client.get(QStringLiteral("/synchronization/appVersion"),
                                        {{"phone_type", "windows"}, {"channel", "1"}, {"version_code", version}}));
    };
    // Version 100 is below the 200 of the settings file, so an update is offered.
    QCOMPARE(offer("100").value(QStringLiteral("status")).toInt(), 1);
    QCOMPARE(offer("100").value(QStringLiteral("version_code")).toInt(), 200);
    QCOMPARE(offer("100").value(QStringLiteral("url")).toString(), QStringLiteral("http://127.0.0.1/setup.exe"));
    // A client that already has 200 gets no offer: the comparison is strict.
    QCOMPARE(offer("200").value(QStringLiteral("status")).toInt(), 0);

    const QString phone = QStringLiteral("13600000001");
    EXPECT_CODE(client.post(QStringLiteral("/author/sendCode"), {{"phone", phone}}), 200);
    const QString digest = CServiceClient::passwordDigest(QStringLiteral("pw"));
    EXPECT_CODE(client.post(QStringLiteral("/author/register"),
                            {{"phone", phone}, {"code", service.smsCodeFor(phone)}, {"password", digest}}), 200);
    const QJsonObject login = client.post(QStringLiteral("/author/login"), {{"phone", phone}, {"password", digest}});
    const int uid = contentObject(login).value(QStringLiteral("uid")).toInt();
    const qint64 time = qint64(login.value(QStringLiteral("server_time")).toDouble());
    const QByteArray token = contentObject(login).value(QStringLiteral("token")).toString().toLatin1();
    client.setSession(token, CServiceClient::sessionCode(uid, time));
    EXPECT_CODE(client.get(QStringLiteral("/books/booksList")), 300);
    client.setSession(token, CServiceClient::sessionCode(uid, time, QStringLiteral("quill")));
    // The same token, id and time with the right word: the refused code before has not been tied
    // to the session.
    EXPECT_CODE(client.get(QStringLiteral("/books/booksList")), 200);
    // Ends the process before its folder is removed at the end of the function.
    service.stop();
}

// A QCoreApplication is enough: sockets and the child process need one, a display they do not.
QTEST_GUILESS_MAIN(TestLocalService)
#include "tst_localservice.moc"
