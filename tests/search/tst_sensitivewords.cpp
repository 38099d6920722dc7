// The sensitive-word window over the writing window, with a signed-in author
// on the local service: list ticks and their stored bits, the check and its
// result texts, the four treatments, the own list saved, stored, queued and
// posted, and the window reached by F6 and F7.
#include <QtTest>

#include "BookJobsServiceSession.h"
#include "manager/CJobState.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "common/CSensitiveWordEngine.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "records/BookRecords.h"
#include "remote/CInkfarnHttp.h"
#include "ui/app/CUiWindows.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoListWidget.h"
#include "ui_MemoListWidget.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/creation/search/Widget_SensitiveWords.h"
#include "ui_Widget_SensitiveWords.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>

using StoreQueries::count;
using StoreQueries::scalar;

class TestSensitiveWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void ticksFollowTheStoredBits();
    void resultTexts_data();
    void resultTexts();
    void treatments_data();
    void treatments();
    void treatmentIsStoredAndQueuedAtOnce();
    void savedOwnListIsStoredQueuedAndPosted();
    void unsavedEditsAreGoneAtTheNextShow();
    void savingSignedOutKeepsEditing();
    void savingRefusedByTheStoreKeepsEditing();
    void signOutForgetsTheOwnList();
    void keysOpenTheWindows();

private:
    Widget_Creation_Content *openBook(const QString &text, int bookId = 0);
    Widget_SensitiveWords *openWindow();
    QString serviceOwnWords() const;

    QTemporaryDir m_root;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QTranslator m_catalogue;
    CPublicManager *m_model = CPublicManager::getInstance();
    CSensitiveWordEngine *m_engine = CPublicManager::getInstance()->sensitiveWordEngine();
    int m_uid = 0;
    int m_nextLocalId = 500;
    QStringList m_boxes;
};

void TestSensitiveWords::initTestCase()
{
    QVERIFY(m_root.isValid() && m_serviceData.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(m_serviceData.path()));
    writeServiceSettings(m_service.baseUrl(), 3000);
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    CQssManager::getInstance()->loadCompiledThemes();
    QVERIFY(CInkfarnDb::getInstance()->init());
    CBookJobManager::getInstance();
    m_uid = signInOnLocalService(m_service, QStringLiteral("13900000126"));
    QVERIFY2(m_uid > 0, qPrintable(QString::number(m_uid)));
    CSystemManager::getInstance()->isFirstRun = false;
    CSystemManager::getInstance()->userGuide = Widget_Creation::kGuideFinished;
    CJobState::instance()->setSignInState(CJobState::SignedIn);
    // Words no general list holds.
    m_engine->setNormalWords(QStringLiteral("龘"));
}

void TestSensitiveWords::init()
{
    m_boxes.clear();
    CModalRunner::setHandler([this](QDialog *dialog) {
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog))
            m_boxes << box->text();
        return 0;
    });
    m_model->systemConf().sensitiveStatus = 3;
    m_engine->setCustomWords(QStringLiteral("靐"));
}

void TestSensitiveWords::cleanup()
{
    delete CUiManager::getInstance()->windows().creation();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSensitiveWords::cleanupTestCase()
{
    CModalRunner::clearHandler();
    m_service.stop();
}

Widget_Creation_Content *TestSensitiveWords::openBook(const QString &text, int bookId)
{
    TC_Books_AddBook request(QStringLiteral("检测之书"), 1, 1, QString());
    request.custom.localBookId = ++m_nextLocalId;
    request.custom.bookId = bookId;
    T_Book *book = m_model->addBook(request);
    book->bookId = bookId;
    book->isChapterLoaded = true;
    auto *volume = new T_Volume;
    volume->localId = m_nextLocalId;
    volume->localBookId = book->localId;
    volume->orderNum = 1;
    volume->volumeName = QStringLiteral("正文卷");
    book->volumeList.append(volume);
    auto *chapter = new T_Chapter;
    chapter->localId = m_nextLocalId;
    chapter->localBookId = book->localId;
    chapter->localVolumeId = volume->localId;
    chapter->orderNum = 1;
    chapter->name = QStringLiteral("第一章");
    chapter->content = text;
    chapter->isContentLoaded = true;
    chapter->createTime = chapter->updateTime = int(CCommonHelper::currentServerTime());
    book->chapterList.append(chapter);
    CUiManager *ui = CUiManager::getInstance();
    ui->windows().showCreation(book);
    Widget_Creation *window = ui->windows().creation();
    if (!window)
        return nullptr;
    window->resize(1000, 700);
    window->show();
    QCoreApplication::processEvents();
    Widget_Creation_Content *content = window->getContentWidget();
    if (content->getCurrentChapter() != chapter)
        content->showChapter(book, chapter, false);
    content->tickTimer()->stop();
    return content;
}

Widget_SensitiveWords *TestSensitiveWords::openWindow()
{
    Widget_Creation_Content *content = CUiManager::getInstance()->windows().creation()->getContentWidget();
    content->openSensitiveWords();
    return content->sensitiveWordsWindow();
}

QString TestSensitiveWords::serviceOwnWords() const
{
    const QString name = QStringLiteral("service-view");
    QString words;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_serviceData.filePath(QStringLiteral("service.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select words from own_words where author_id = ?"));
            query.addBindValue(m_uid);
            if (query.exec() && query.next())
                words = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return words;
}

void TestSensitiveWords::ticksFollowTheStoredBits()
{
    QVERIFY(openBook(QStringLiteral("龘与靐")));
    Widget_SensitiveWords *window = openWindow();
    QVERIFY(window && window->isVisible());
    Ui::Widget_SensitiveWords *form = window->form();
    QCOMPARE(window->size(), QSize(372, 308));
    QCOMPARE(form->widgetTitle->title(), QStringLiteral("敏感词检测"));
    QVERIFY(form->checkBoxNormal->isChecked() && form->checkBoxCustom->isChecked());
    QCOMPARE(form->textEdit->toPlainText(), QStringLiteral("靐"));
    QVERIFY(form->textEdit->isReadOnly());

    form->checkBoxCustom->click();
    QCOMPARE(m_model->systemConf().sensitiveStatus, 1);
    emit form->widgetTitle->sig_close();
    QVERIFY(!window->isVisible());
    QCOMPARE(openWindow(), window);  // one window, kept
    QVERIFY(form->checkBoxNormal->isChecked());
    QVERIFY(!form->checkBoxCustom->isChecked());
    QTest::mouseClick(form->btnConfirm, Qt::LeftButton);
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageResult);
    QCOMPARE(form->labelResult->text(), QStringLiteral("本次检测，共发现1处敏感词！"));

    form->checkBoxNormal->click();
    QCOMPARE(m_model->systemConf().sensitiveStatus, 0);
    form->btnReturn->click();  // the result page's cancel: back to the lists
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageSetting);
    form->checkBoxCustom->click();
    QCOMPARE(m_model->systemConf().sensitiveStatus, 2);
    window->close();
    m_model->systemConf().sensitiveStatus = 1;
    openWindow();
    QVERIFY(form->checkBoxNormal->isChecked() && !form->checkBoxCustom->isChecked());
}

void TestSensitiveWords::resultTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("one") << QStringLiteral("只有龘") << 3 << QStringLiteral("本次检测，共发现1处敏感词！");
    QTest::newRow("three") << QStringLiteral("龘靐龘") << 3 << QStringLiteral("本次检测，共发现3处敏感词！");
    QTest::newRow("none found") << QStringLiteral("干净") << 3 << QStringLiteral("本次检测，未发现敏感词！");
    QTest::newRow("no list ticked") << QStringLiteral("龘靐") << 0 << QStringLiteral("本次检测，未发现敏感词！");
}

void TestSensitiveWords::resultTexts()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, label);
    m_model->systemConf().sensitiveStatus = status;
    QVERIFY(openBook(text));
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    QCOMPARE(form->labelResult->text(), QStringLiteral("本次检测，未发现敏感词！"));
    form->btnConfirm->click();
    QCOMPARE(form->labelResult->text(), label);
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageResult);
}

void TestSensitiveWords::treatments_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("result");
    QTest::newRow("pinyin") << 2 << QStringLiteral("xianxia很好");
    QTest::newRow("stars") << 3 << QStringLiteral("**很好");
    QTest::newRow("hyphens") << 4 << QStringLiteral("仙-侠很好");
}

void TestSensitiveWords::treatments()
{
    QFETCH(int, mode);
    QFETCH(QString, result);
    m_engine->setCustomWords(QStringLiteral("仙侠"));
    m_model->systemConf().sensitiveStatus = 2;
    Widget_Creation_Content *content = openBook(QStringLiteral("仙侠很好"));
    QVERIFY(content);
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    QVERIFY(form->radioButton->isChecked());
    QCOMPARE(form->radioButton_2->text(), QStringLiteral("替换为汉语拼音全拼，如“仙侠”替换为“xianxia”"));
    form->btnConfirm->click();
    QCOMPARE(form->labelResult->text(), QStringLiteral("本次检测，共发现1处敏感词！"));
    form->buttonGroup->button(mode)->click();
    QCOMPARE(form->buttonGroup->checkedId(), mode);
    QCOMPARE(form->btnReplace->objectName(), QStringLiteral("btnConfirm"));
    QTest::mouseClick(form->btnReplace, Qt::LeftButton);
    QCOMPARE(content->getPlainText(), result);
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageSetting);
    QVERIFY(openWindow()->isVisible());

    // Mode 1 marks without changing the text.
    content->setEditorText(QStringLiteral("仙侠很好"), false);
    form->btnConfirm->click();
    form->radioButton->click();
    form->btnReplace->click();
    QCOMPARE(content->getPlainText(), QStringLiteral("仙侠很好"));
    QCOMPARE(content->highlightAt(1), QColor(255, 0, 0, 128));
    // Opening the window again removes the marks.
    openWindow();
    QVERIFY(!content->isHighlighted());
    QCOMPARE(content->highlightAt(1), QColor());
}

// The treatment is a change of the text like a replace-all: the treated
// text is stored and queued for the service at once, not at the next tick
// or pause of typing (the tick is stopped here).
void TestSensitiveWords::treatmentIsStoredAndQueuedAtOnce()
{
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    m_engine->setCustomWords(QStringLiteral("仙侠"));
    m_model->systemConf().sensitiveStatus = 2;
    Widget_Creation_Content *content = openBook(QStringLiteral("仙侠很好"));
    QVERIFY(content);
    T_Chapter *chapter = content->getCurrentChapter();
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    QTest::mouseClick(form->btnConfirm, Qt::LeftButton);
    form->buttonGroup->button(3)->click();
    QTest::mouseClick(form->btnReplace, Qt::LeftButton);
    QCOMPARE(content->getPlainText(), QStringLiteral("**很好"));
    QCOMPARE(chapter->content, QStringLiteral("**很好"));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 1017 and localChapterId = ? "
                                  "and instr(content, ?) > 0"),
                   {chapter->localId, QStringLiteral("**很好")}),
             1);
}

void TestSensitiveWords::savedOwnListIsStoredQueuedAndPosted()
{
    QVERIFY(openBook(QStringLiteral("正文")));
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    QVERIFY(form->btnEdit->isVisible() && !form->btnSaveEdit->isVisible());
    form->btnEdit->click();
    QVERIFY(!form->textEdit->isReadOnly());
    QVERIFY(form->btnSaveEdit->isVisible() && form->btnCancelEdit->isVisible() && !form->btnEdit->isVisible());
    const QString typed = QStringLiteral("甲、乙'");
    form->textEdit->setPlainText(typed);
    form->btnSaveEdit->click();
    QVERIFY(form->textEdit->isReadOnly());
    QVERIFY(form->btnEdit->isVisible() && !form->btnSaveEdit->isVisible());
    QCOMPARE(m_engine->customWordsText(), typed);
    QCOMPARE(scalar(QStringLiteral("select words from tb_sensitive_words where type = 2 and uid = ?"), {m_uid})
                 .toString(),
             typed);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job where jobType = 2003")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(serviceOwnWords(), typed, 10000);
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageSetting);
}

void TestSensitiveWords::unsavedEditsAreGoneAtTheNextShow()
{
    QVERIFY(openBook(QStringLiteral("正文")));
    Widget_SensitiveWords *window = openWindow();
    Ui::Widget_SensitiveWords *form = window->form();
    form->btnEdit->click();
    form->textEdit->setPlainText(QStringLiteral("没存的词"));
    form->btnCancelEdit->click();
    QCOMPARE(form->textEdit->toPlainText(), QStringLiteral("靐"));
    form->btnEdit->click();
    form->textEdit->setPlainText(QStringLiteral("又没存"));
    form->btnConfirm->click();  // a check leaves the page
    window->close();
    openWindow();
    QCOMPARE(form->textEdit->toPlainText(), QStringLiteral("靐"));
    QVERIFY(form->textEdit->isReadOnly());
    QVERIFY(form->btnEdit->isVisible() && !form->btnSaveEdit->isVisible() && !form->btnCancelEdit->isVisible());
    QCOMPARE(form->stackedWidget->currentWidget(), form->pageSetting);
    QVERIFY(form->radioButton->isChecked());
    QCOMPARE(m_engine->customWordsText(), QStringLiteral("靐"));
}

void TestSensitiveWords::savingSignedOutKeepsEditing()
{
    QVERIFY(openBook(QStringLiteral("正文")));
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    const QString stored =
        scalar(QStringLiteral("select words from tb_sensitive_words where type = 2 and uid = ?"), {m_uid}).toString();
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    form->btnEdit->click();
    form->textEdit->setPlainText(QStringLiteral("无主之词"));
    m_model->authorInfo().uid = 0;
    form->btnSaveEdit->click();
    m_model->authorInfo().uid = m_uid;
    QCOMPARE(m_boxes, QStringList{QStringLiteral("请先登录，再保存自定义词库。")});
    QVERIFY(!form->textEdit->isReadOnly());
    QVERIFY(form->btnSaveEdit->isVisible());
    QCOMPARE(form->textEdit->toPlainText(), QStringLiteral("无主之词"));
    QCOMPARE(m_engine->customWordsText(), QStringLiteral("靐"));
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QCOMPARE(scalar(QStringLiteral("select words from tb_sensitive_words where type = 2 and uid = ?"), {m_uid})
                 .toString(),
             stored);
}

// The store refuses the change: nothing is queued or sent, the checks keep
// the stored list, and the author keeps the typed words to try again.
void TestSensitiveWords::savingRefusedByTheStoreKeepsEditing()
{
    QVERIFY(openBook(QStringLiteral("正文")));
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
    const QString stored =
        scalar(QStringLiteral("select words from tb_sensitive_words where type = 2 and uid = ?"), {m_uid}).toString();
    const QString checked = m_engine->customWordsText();
    QVERIFY(QSqlQuery(QSqlDatabase::database())
                .exec(QStringLiteral("create temp trigger refuse_own_words before insert on tb_job "
                                     "when new.jobType = 2003 begin select raise(abort, 'refused'); end")));
    Ui::Widget_SensitiveWords *form = openWindow()->form();
    form->btnEdit->click();
    form->textEdit->setPlainText(QStringLiteral("存不下的词"));
    form->btnSaveEdit->click();
    QVERIFY(QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("drop trigger refuse_own_words")));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("自定义词库未能保存，请重试。")});
    QVERIFY(!form->textEdit->isReadOnly());
    QVERIFY(form->btnSaveEdit->isVisible());
    QCOMPARE(form->textEdit->toPlainText(), QStringLiteral("存不下的词"));
    QCOMPARE(m_engine->customWordsText(), checked);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QCOMPARE(scalar(QStringLiteral("select words from tb_sensitive_words where type = 2 and uid = ?"), {m_uid})
                 .toString(),
             stored);
}

void TestSensitiveWords::signOutForgetsTheOwnList()
{
    // The reset a sign-out runs: the next author checks without these words.
    CSensitiveWordEngine *engine = m_engine;
    engine->checkText(QStringLiteral("龘靐"), 3);
    QCOMPARE(engine->hits().size(), 2);
    const TS_Author_Info author = m_model->authorInfo();
    const T_UserConf conf = m_model->userConf();
    CJobManager::getInstance()->logoutReset();
    m_model->authorInfo() = author;
    m_model->userConf() = conf;
    CInkfarnHttp::getInstance()->setToken(author.token);
    QVERIFY(engine->hits().isEmpty());
    QCOMPARE(engine->customWordsText(), QString());
    QCOMPARE(engine->checkText(QStringLiteral("龘靐"), 3), 1);
}

void TestSensitiveWords::keysOpenTheWindows()
{
    Widget_Creation_Content *content = openBook(QStringLiteral("按键打开"));
    QVERIFY(content);
    Widget_Creation *window = CUiManager::getInstance()->windows().creation();
    QTest::keyClick(content->getTextEdit(), Qt::Key_F6);
    QVERIFY(content->searchBar() && content->searchBar()->isVisible());
    QTest::keyClick(content->getTextEdit(), Qt::Key_F7);
    QVERIFY(content->sensitiveWordsWindow() && content->sensitiveWordsWindow()->isVisible());
    QCOMPARE(content->sensitiveWordsWindow()->parentWidget(), content);
    // F10: the note list in the writing window; its add button opens a note.
    QTest::keyClick(content->getTextEdit(), Qt::Key_F10);
    MemoListWidget *list = MemoItemManager::getInstance()->listWidget();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->parentWidget(), window);
    QVERIFY(list->windowFlags() & Qt::Dialog);
    const int open = MemoItemManager::getInstance()->openWindows().size();
    list->form()->btnAddMemo->click();
    QCOMPARE(MemoItemManager::getInstance()->openWindows().size(), open + 1);
    MemoItemManager::getInstance()->closeAll();

    // The tutorial book refuses the sensitive-word window.
    cleanup();
    Widget_Creation_Content *tutorial = openBook(QStringLiteral("教程"), -1024);
    QVERIFY(tutorial);
    QTest::keyClick(tutorial->getTextEdit(), Qt::Key_F7);
    QVERIFY(!tutorial->sensitiveWordsWindow());
}

QTEST_MAIN(TestSensitiveWords)
#include "tst_sensitivewords.moc"
