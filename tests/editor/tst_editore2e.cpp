// End to end on a real X display: the program's coordinator and windows,
// signed in against the local service run as a process on 127.0.0.1; a book
// the service knows is opened from the shelf by a click on its cover, text
// is typed with xdotool, and the writing tick's save road carries it to the
// service, whose copy is read back through the service API.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>
#include <QX11Info>

#include "BookJobsServiceSession.h"
#include "support/LocalServiceSession.h"
#include "CServiceClient.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CModalRunner.h"
#include "manager/CSystemManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QDialog>
#include <QListView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

class TestEditorEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedTextReachesTheService();
    void typedWordsEarnPoints();
    void cleanupTestCase();

private:
    QString serviceCopy(int bookId, int chapterId);
    int serviceScore();

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    int m_uid = 0;
};

void TestEditorEndToEnd::initTestCase()
{
    QVERIFY2(QX11Info::isPlatformX11(), "needs an X display");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool missing");
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    m_uid = signInOnLocalService(m_service.process(), QStringLiteral("13900000024"));
    QVERIFY2(m_uid > 0, qPrintable(QString::number(m_uid)));
}

void TestEditorEndToEnd::cleanupTestCase()
{
    m_service.stop();
}

QString TestEditorEndToEnd::serviceCopy(int bookId, int chapterId)
{
    const TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
    CServiceClient client(m_service.baseUrl());
    client.setSession(author.token.toUtf8(), author.uniqueCode);
    const QJsonObject reply = client.get(QStringLiteral("/chapter/chapter"),
                                         {{"book_id", QString::number(bookId)},
                                          {"chapter_id", QString::number(chapterId)}});
    return reply.value(QStringLiteral("content")).toObject().value(QStringLiteral("content")).toString();
}

int TestEditorEndToEnd::serviceScore()
{
    const TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
    CServiceClient client(m_service.baseUrl());
    client.setSession(author.token.toUtf8(), author.uniqueCode);
    return client.get(QStringLiteral("/author/info")).value(QStringLiteral("content")).toObject()
        .value(QStringLiteral("score")).toInt(-1);
}

void TestEditorEndToEnd::typedTextReachesTheService()
{
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    model->creationConf().isAutoPunctuation = 0;
    model->creationConf().isIndent = 0;

    // A book on the service (written from another computer), known to the
    // program as a download synchronisation leaves it: ids and rows in the
    // store.
    const TS_Author_Info &author = model->authorInfo();
    CServiceClient client(m_service.baseUrl());
    client.setSession(author.token.toUtf8(), author.uniqueCode);
    const QJsonObject bookReply = client.post(QStringLiteral("/newbooks/addBook"),
                                              {{"book_name", "端到端之书"}, {"local_id", "1"},
                                               {"update_time", "1700000000"}, {"import", "1"}});
    const int bookId = bookReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("book_id")).toInt();
    QVERIFY2(bookId > 0, qPrintable(QJsonDocument(bookReply).toJson()));
    const QJsonObject volumeReply = client.post(QStringLiteral("/volume/addVolume"),
                                                {{"book_id", QString::number(bookId)}, {"volume_name", "第一卷"}});
    const int volumeId =
        volumeReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("volume_id")).toInt();
    QVERIFY(volumeId > 0);
    const QJsonObject chapterReply = client.post(QStringLiteral("/newchapter/createChapter"),
                                                 {{"book_id", QString::number(bookId)},
                                                  {"volume_id", QString::number(volumeId)},
                                                  {"local_id", "1"}, {"chapter_name", "第一章"}});
    const int chapterId =
        chapterReply.value(QStringLiteral("content")).toObject().value(QStringLiteral("chapter_id")).toInt();
    QVERIFY(chapterId > 0);

    const int now = int(CCommonHelper::currentServerTime());
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(QStringLiteral("端到端之书"), now, now, QString());
    record.custom.bookId = bookId;
    QVERIFY(books->books_addLocal(record));
    T_Book *book = model->getBookByLocalId(record.custom.localBookId);
    QVERIFY(book);
    TC_Volume_Add volume(book->localId, bookId, -1, 1, now, QStringLiteral("第一卷"), 1);
    volume.custom.volumeId = volumeId;
    volume.custom.syn = 1;
    QVERIFY(books->volume_add(volume));
    TC_Chapter_Create made(book->localId, bookId, volume.custom.localVolumeId, volumeId, now, 1,
                           QStringLiteral("第一章"));
    made.custom.chapterId = chapterId;
    made.custom.syn = 1;
    QVERIFY(books->chapter_create(made));
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    QVERIFY(book->getChapter(made.custom.localChapterId));
    T_Chapter *chapter = book->getChapter(made.custom.localChapterId);
    QCOMPARE(chapter->chapterId, chapterId);
    chapter->createTime = chapter->updateTime = now;
    QCOMPARE(serviceCopy(bookId, chapterId), QString());

    // The program's windows: the bookshelf after sign-in, then the writing
    // window with the chapter.
    CSystemManager::getInstance()->isFirstRun = false;
    QVERIFY(ui->windows().initMain());
    Widget_Bookshelf *shelf = ui->windows().bookshelf();
    QVERIFY(shelf);
    QVERIFY(QTest::qWaitForWindowExposed(shelf));
    Widget_BookShelfList *grid = shelf->getContent()->getBookShelfList();
    QListView *view = grid->listView();
    int row = -1;
    for (int i = 0; i < grid->model()->bookRowCount(); ++i) {
        if (grid->model()->index(i, 0).data().value<BookShelf_Book>().localBookId == book->localId)
            row = i;
    }
    QVERIFY(row >= 0);
    QTRY_VERIFY(view->visualRect(grid->model()->index(row, 0)).isValid());
    // A click on the book's cover opens the writing window.
    const QRect cover = grid->delegate()->coverRect(view->visualRect(grid->model()->index(row, 0)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cover.center());
    QTRY_VERIFY(ui->windows().creation() && ui->windows().creation()->isVisible());
    Widget_Creation *window = ui->windows().creation();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The window shell's chapter list is not on this road yet: the chapter
    // is opened the way a click in that list opens it.
    if (window->getContentWidget()->getCurrentChapter() != chapter)
        ui->editor().showChapter(book, chapter);
    Widget_Creation_Content *content = window->getContentWidget();
    QCOMPARE(content->getCurrentChapter(), chapter);
    Creation_TextEdit *edit = content->getTextEdit();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A click into the text gives the editor the keyboard.
    const QPoint at = edit->viewport()->mapToGlobal(edit->viewport()->rect().center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                "click", "1"}),
             0);
    QTRY_VERIFY(edit->hasEditorFocus());
    edit->moveCursor(QTextCursor::End);

    // Typed on the X display; one key-down report per key.
    QSignalSpy reports(CUiManager::getInstance(), &CUiManager::sig_GlobalKeyPressed);
    const QString typed = QStringLiteral("hello inkfarn");
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "40", typed}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(edit->toPlainText(), typed, 5000);
    QTRY_COMPARE(reports.count(), typed.size());
    QVERIFY(model->writingState().isTyping || model->writingState().isStarted);

    // The tick saves once typing pauses; the save is sent at once.
    QVERIFY(QTest::qWaitFor([&] { return serviceCopy(book->bookId, chapter->chapterId) == typed; }, 15000));
    QCOMPARE(chapter->content, typed);

    // More text, then the window's closing road saves it.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "40", " again"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(edit->toPlainText(), typed + QStringLiteral(" again"), 5000);
    ui->editor().saveChapter();
    QVERIFY(QTest::qWaitFor(
        [&] { return serviceCopy(book->bookId, chapter->chapterId) == typed + QStringLiteral(" again"); }, 15000));
}

// Outside a game, each 200 typed words give a point: the program claims it
// at once, the service gives it once the day's uploaded figures hold the
// words, and the program shows the score the service tells it. A script's
// claim without writing gives nothing.
void TestEditorEndToEnd::typedWordsEarnPoints()
{
    CUiManager *ui = CUiManager::getInstance();
    CPublicManager *model = CPublicManager::getInstance();
    QVERIFY2(ui->windows().creation() && ui->windows().creation()->isVisible(), "the writing window of the test before");
    Widget_Creation *window = ui->windows().creation();
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QPoint at = edit->viewport()->mapToGlobal(edit->viewport()->rect().center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                                "click", "1"}),
             0);
    QTRY_VERIFY(edit->hasEditorFocus());
    edit->moveCursor(QTextCursor::End);

    const TS_Author_Info &author = model->authorInfo();
    CServiceClient script(m_service.baseUrl());
    script.setSession(author.token.toUtf8(), author.uniqueCode);
    const int before = serviceScore();
    QVERIFY(before >= 0);
    const QJsonObject claimed = script.post(QStringLiteral("/im/score"), {{"score", "1000"}});
    QCOMPARE(claimed.value(QStringLiteral("code")).toInt(), 200);
    QCOMPARE(serviceScore(), before);

    // The claim waiting on the service is not the program's: the words of
    // this run earn exactly two points.
    model->writingState().scoreWords = 0;
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    QTRY_COMPARE(model->authorInfo().userScore, before);
    // Typed at about four keys a second while the program runs its ticks:
    // each tick sees typing, not a paste.
    const QString words(400, QLatin1Char('x'));
    const QString startText = edit->toPlainText();
    QProcess typing;
    typing.start(QStringLiteral("xdotool"), {"type", "--delay", "250", words});
    QVERIFY(typing.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return typing.state() == QProcess::NotRunning; }, 200000));
    QCOMPARE(typing.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(edit->toPlainText(), startText + words, 10000);

    QVERIFY(QTest::qWaitFor([&] { return serviceScore() == before + 2; }, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(model->authorInfo().userScore, before + 2, 20000);
    QCOMPARE(serviceScore(), before + 2);
}

QTEST_MAIN(TestEditorEndToEnd)
#include "tst_editore2e.moc"
