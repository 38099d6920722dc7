// The new author's road through the program's own executable, run as a
// process of its own on a virtual X display against the local service run as
// a process: register and sign in through the sign-in dialog, create a book
// through the create dialog, open it, type into its first chapter; the
// service then holds the book and the text (asked over HTTP). Every step is a
// real pointer or key event from xdotool at the place the window shows it.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QX11Info>

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"
#include "common/CCommonHelper.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace programwindows;

namespace {

QJsonValue content(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("content"));
}

} // namespace

class TestProgramRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void newAuthorWritesIntoANewBook();

private:
    QProcess m_compositor;
    QProcessEnvironment programEnvironment() const;

    QTemporaryDir m_root;
    QTemporaryDir m_home;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QProcess m_program;
};

void TestProgramRoad::initTestCase()
{
    QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
    QVERIFY2(startCompositor(m_compositor), "xcompmgr did not start");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
    QVERIFY(m_root.isValid() && m_home.isValid() && m_serviceData.isValid());
    QVERIFY(m_service.start(m_serviceData.path()));
    // The program's data root holds the one deployment setting it needs:
    // the address of this service.
    CCommonHelper::setDataRoot(m_root.path());
    writeServiceSettings(m_service.baseUrl());
}

QProcessEnvironment TestProgramRoad::programEnvironment() const
{
    return programwindows::programEnvironment(m_home.path());
}

void TestProgramRoad::cleanupTestCase()
{
    stopCompositor(m_compositor);
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(20000))
            m_program.kill();
    }
    m_service.stop();
}

void TestProgramRoad::newAuthorWritesIntoANewBook()
{
    const QString phone = QStringLiteral("13900000430");
    const QString password = QStringLiteral("inkfarn2026");
    const QString bookName = QStringLiteral("Night Ferry");
    const QString typed = QStringLiteral("the ferry left at dawn");

    m_program.setProcessEnvironment(programEnvironment());
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(m_root.filePath(QStringLiteral("program-output.txt")));
    m_program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/InkfarnWriting"),
                    {QStringLiteral("--data-root"), m_root.path()});
    QVERIFY(m_program.waitForStarted());

    // The sign-in dialog; its register page by the register button.
    const XWindow login = awaitWindow([](const XWindow &w) { return w.name == QStringLiteral("登录"); });
    QVERIFY2(!login.id.isEmpty(), "no sign-in dialog");
    QCOMPARE(login.geometry.size(), QSize(882, 505));
    // The banner request on showing runs first: it hands the focus to the sign-in page once answered.
    QVERIFY2(QTest::qWaitFor(
                 [this]() {
                     return programLog(m_root.path()).contains(QRegularExpression(QStringLiteral("banner image:|bannerList errCode")));
                 },
                 20000),
             "the sign-in dialog's banners were not fetched");
    const QString registered = registerOnSignInDialog(
        login, phone, password, [this](const QString &number) { return m_service.smsCodeFor(number); });
    QVERIFY2(registered.isEmpty(), qPrintable(registered));

    // The service knows the author now: sign in beside the program to ask it.
    CServiceClient client(m_service.baseUrl());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
            const QJsonObject reply = client.post(QStringLiteral("/author/login"),
                                                  {{"phone", phone}, {"password", CServiceClient::passwordDigest(password)}});
            if (reply.value(QStringLiteral("code")).toInt() != 200)
                return false;
            const QJsonObject session = content(reply).toObject();
            client.setSession(session.value(QStringLiteral("token")).toString().toLatin1(),
                              CServiceClient::sessionCode(session.value(QStringLiteral("uid")).toInt(),
                                                          qint64(reply.value(QStringLiteral("server_time")).toDouble())));
            return true;
        }(),
        5000);

    // Signs in; the registration's notice may still lie over the page for
    // a moment and take a click, so the button is pressed until the dialog
    // goes (a press while the request runs is ignored by the page).
    bool signedIn = false;
    for (int attempt = 0; attempt < 5 && !signedIn; ++attempt) {
        QVERIFY(click(login, 682, 328));
        signedIn = QTest::qWaitFor(
            [&]() {
                for (const XWindow &window : visibleWindows()) {
                    if (window.id == login.id)
                        return false;
                }
                return true;
            },
            3000);
    }
    QVERIFY2(signedIn, "the sign-in dialog stays");

    // First run: the theme choice, accepted as offered.
    const XWindow theme = awaitWindow([](const XWindow &w) { return w.name == QStringLiteral("选择主题"); });
    QVERIFY2(!theme.id.isEmpty(), "no theme choice");
    QVERIFY(click(theme, 305, 411));  // its confirm button

    // The bookshelf with its first-use guide, skipped; the add-book card
    // beside the tutorial book; "新建书籍" in its menu.
    const XWindow shelf = awaitWindow([](const XWindow &w) { return w.geometry.size() == QSize(1208, 692); });
    QVERIFY2(!shelf.id.isEmpty(), "no bookshelf");
    QVERIFY2(awaitGuideStep(m_root.path(), 1), "the bookshelf's guide did not come up");
    QVERIFY(click(shelf, bookshelfGuideSkip().x(), bookshelfGuideSkip().y()));
    QVERIFY(click(shelf, px(479), px(185)));
    const XWindow menu = awaitWindow([](const XWindow &w) { return w.geometry.size() == QSize(132, 101); });
    QVERIFY2(!menu.id.isEmpty(), "no add-book menu");
    QVERIFY(click(menu, 40, 18));

    // The create dialog takes the name; its Ok creates the book.
    const XWindow create = awaitWindow([](const XWindow &w) { return w.geometry.size() == QSize(390, 430); });
    QVERIFY2(!create.id.isEmpty(), "no create dialog");
    QVERIFY(type(bookName));
    QVERIFY(click(create, 211, 385));

    // The service holds the new book.
    int bookId = 0;
    QVERIFY(QTest::qWaitFor(
        [&]() {
            const QJsonArray books = content(client.get(QStringLiteral("/books/booksList"))).toArray();
            for (const QJsonValue &book : books) {
                if (book.toObject().value(QStringLiteral("book_name")).toString() == bookName)
                    bookId = book.toObject().value(QStringLiteral("book_id")).toInt();
            }
            return bookId > 0;
        },
        15000));

    // A click on its cover (the first card now) opens the writing window.
    QTRY_VERIFY_WITH_TIMEOUT(awaitWindow([](const XWindow &w) { return w.geometry.size() == QSize(132, 101); }, 0)
                                 .id.isEmpty(),
                             5000);
    QVERIFY(click(shelf, px(311), px(192)));
    const XWindow writing = awaitWindow([](const XWindow &w) { return w.geometry.size() == QSize(1208, 775); });
    QVERIFY2(!writing.id.isEmpty(), "no writing window");
    // The writing window's guide starts at step 6 (the bookshelf's skipped to 5).
    QVERIFY2(awaitGuideStep(m_root.path(), 6), "the writing window's guide did not come up");
    QVERIFY(click(writing, px(139), px(201)));  // skips the writing window's guide
    QVERIFY(click(writing, px(700), px(400)));  // into the text
    QVERIFY(type(typed));

    // The chapter's text reaches the service once typing pauses.
    QString held;
    QVERIFY2(QTest::qWaitFor(
                 [&]() {
                     const QJsonArray menuList = content(client.get(QStringLiteral("/chapter/chapterMenu"),
                                                                    {{"book_id", QString::number(bookId)}}))
                                                     .toObject()
                                                     .value(QStringLiteral("menu"))
                                                     .toArray();
                     for (const QJsonValue &chapter : menuList) {
                         const QJsonObject reply = client.get(
                             QStringLiteral("/chapter/chapter"),
                             {{"book_id", QString::number(bookId)},
                              {"chapter_id", QString::number(chapter.toObject().value("chapter_id").toInt())}});
                         held = content(reply).toObject().value(QStringLiteral("content")).toString();
                         if (held.contains(typed))
                             return true;
                     }
                     return false;
                 },
                 30000),
             qPrintable(QStringLiteral("the service holds \"%1\"").arg(held)));
    QCOMPARE(m_program.state(), QProcess::Running);
}

QTEST_MAIN(TestProgramRoad)
#include "tst_programroad.moc"
