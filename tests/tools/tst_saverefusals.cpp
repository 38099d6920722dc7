// What the author writes reaches the store within a tick or on Ctrl+S, and a
// store that refuses a write never has it taken for a save: the writing
// window, a note, the time machine and the chapter import and export against
// a real store that is made to refuse (read-only connection, a trigger that
// aborts one kind of write, a table taken away).
#include "ToolsFixture.h"
#include "support/WindowKit.h"
#include "CServiceClient.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>

#include "manager/CSpellingBeeManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/app/CUiToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/memo/MemoItemManager.h"
#include <QPointer>
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui_MemoItemWidget.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeController.h"
#include "volume/CBookVolumeModel.h"

using namespace toolstest;
using StoreQueries::scalar;

namespace {

const QString kEditorRefused = QStringLiteral("本章内容暂未存入本机，已保留在编辑器中，稍后自动再存");
const QString kNoteRefused = QStringLiteral("便签内容暂未存入本机，已保留在便签中，稍后自动再存");
const QString kNoteKeptOpen = QStringLiteral("便签内容暂未存入本机，存好之前便签不会关闭");
const QString kRestoreRefused = QStringLiteral("版本恢复失败，章节内容未改变");
const QString kTreeRefused = QStringLiteral("修改未能存入本机，目录已恢复原样");

bool exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database());
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}

// The program's own connection refuses every write while this is on.
bool setStoreWritable(bool writable)
{
    return exec(QStringLiteral("PRAGMA query_only = %1").arg(writable ? 0 : 1));
}

// Read as another process would after the program died: through a
// connection of its own, which sees committed changes only.
QString committedText(const QString &sql, int id)
{
    const QString name = QStringLiteral("second-reader");
    QString text;
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        reader.setDatabaseName(QSqlDatabase::database().databaseName());
        if (reader.open()) {
            QSqlQuery query(reader);
            query.prepare(sql);
            query.addBindValue(id);
            if (query.exec() && query.next())
                text = query.value(0).toString();
            else
                text = QStringLiteral("<unread: %1>").arg(query.lastError().text());
        }
        reader.close();
    }
    QSqlDatabase::removeDatabase(name);
    return text;
}

QString committedChapter(int localChapterId)
{
    return committedText(QStringLiteral("select content from tb_chapter where localId = ?"), localChapterId);
}

QString committedNote(int localMemoId)
{
    return committedText(QStringLiteral("select content from tb_memo where localId = ?"), localMemoId);
}

void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

class TestSaveRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void typedTextIsCommittedAtTheNextTick();
    void ctrlSCommitsAtOnce();
    void refusedEditorTextStaysUnsavedUntilTheStoreTakesIt();
    void refusedSaveLeavesRecordAndStoreAgreeing_data();
    void refusedSaveLeavesRecordAndStoreAgreeing();
    void textStoredAfterARefusedSendIsSentAtTheNextTick();
    void refusedNoteTextStaysUnsavedUntilTheStoreTakesIt();
    void refusedNoteStaysOpenWhenClosed_data();
    void refusedNoteStaysOpenWhenClosed();
    void restoreStopsWhenTheReplacedTextCannotBeKept();
    void importReportsARefusedText();
    void exportRefusesAnUnreadableChapter();
    void refusedTreeChangeIsToldAndUndone_data();
    void refusedTreeChangeIsToldAndUndone();
    void refusedVolumeDeleteOrChapterMoveLeavesTheTreeAsStored_data();
    void refusedVolumeDeleteOrChapterMoveLeavesTheTreeAsStored();

private:
    // The writing window on a new book's chapter, its editor focused as the
    // author's click leaves it.
    T_Chapter *openChapter(const QString &bookName, const QString &text);
    Widget_Creation_Content *content() const { return m_ui->windows().creation()->getContentWidget(); }
    QWidget *focusedEditor();
    bool waitForTick();
    // A new book, volume and chapter that the service holds too, known to
    // the program as a synchronisation leaves them (ids, no jobs).
    T_Chapter *chapterOnTheService(const QString &bookName, CServiceClient &client);

    Session m_session;
    CUiManager *m_ui = CUiManager::getInstance();
    CPublicManager *m_model = CPublicManager::getInstance();
};

void TestSaveRefusals::initTestCase()
{
    QVERIFY(m_session.start());
}

void TestSaveRefusals::cleanup()
{
    QVERIFY(setStoreWritable(true));
    exec(QStringLiteral("drop trigger if exists temp.refuse_write"));
    MemoItemManager::getInstance()->closeAll();
    delete m_ui->windows().creation();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CModalRunner::setHandler([](QDialog *) { return 0; });
    CModalRunner::setFileChooser(nullptr);
}

T_Chapter *TestSaveRefusals::openChapter(const QString &bookName, const QString &text)
{
    T_Book *book = newBook(bookName);
    T_Chapter *chapter = addChapter(book, QStringLiteral("第一章"), text);
    addChapter(book, QStringLiteral("第二章"), QStringLiteral("另一章"));
    Widget_Creation *window = openWritingWindow(book);
    CBookVolumeController::getInstance()->selectChapter(chapter);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning() << "the writing window did not become active";
    return m_ui->editor().currentChapter() == chapter ? chapter : nullptr;
}

QWidget *TestSaveRefusals::focusedEditor()
{
    QWidget *editor = content()->getTextEdit();
    editor->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([editor]() { return QApplication::focusWidget() == editor; }, 5000))
        return nullptr;
    return QApplication::focusWidget();
}

bool TestSaveRefusals::waitForTick()
{
    QSignalSpy tick(content(), &Widget_Creation_Content::sig_CreationScrollTimer);
    return tick.wait(10000);
}

void TestSaveRefusals::typedTextIsCommittedAtTheNextTick()
{
    T_Chapter *chapter = openChapter(QStringLiteral("一秒之书"), QStringLiteral("开头"));
    QVERIFY(chapter);
    QVERIFY(content()->tickTimer()->isActive());
    QWidget *editor = focusedEditor();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("typed before the tick"));
    const QString beforeTick = content()->getPlainText();
    QVERIFY(beforeTick.contains(QStringLiteral("typed before the tick")));
    QVERIFY(waitForTick());
    // The last keys before a kill need not be there; everything up to the
    // tick must be, committed as another process reads it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and after"));
    QCOMPARE(committedChapter(chapter->localId), beforeTick);
    QCOMPARE(chapter->content, beforeTick);
    // Its job is folded and waits in the queue for the service.
    QCOMPARE(scalar(QStringLiteral("select count(*) from tb_job where jobType in (1016, 1017) and localChapterId = ? "
                                   "and content like ?"),
                    {chapter->localId, QStringLiteral("%typed before the tick%")})
                 .toInt(),
             1);
}

void TestSaveRefusals::ctrlSCommitsAtOnce()
{
    T_Chapter *chapter = openChapter(QStringLiteral("保存键之书"), QStringLiteral("开头"));
    QVERIFY(chapter);
    content()->tickTimer()->stop();  // only the key can store it
    QWidget *editor = focusedEditor();
    QTest::keyClicks(editor, QStringLiteral("saved by the key"));
    const QString typed = content()->getPlainText();
    QVERIFY(content()->hasUnstoredText());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(content()->getPlainText(), typed);  // the key types nothing
    QCOMPARE(committedChapter(chapter->localId), typed);
    QVERIFY(!content()->hasUnstoredText());
}

void TestSaveRefusals::refusedEditorTextStaysUnsavedUntilTheStoreTakesIt()
{
    T_Chapter *chapter = openChapter(QStringLiteral("只读之书"), QStringLiteral("存好的字"));
    QVERIFY(chapter);
    const QString stored = chapter->content;
    QWidget *editor = focusedEditor();
    QVERIFY(setStoreWritable(false));
    QTest::keyClicks(editor, QStringLiteral("kept in the editor"));
    const QString typed = content()->getPlainText();
    QVERIFY(waitForTick());
    QVERIFY(waitForTick());
    QCOMPARE(committedChapter(chapter->localId), stored);
    QCOMPARE(chapter->content, stored);  // in memory is what the store holds
    QVERIFY(content()->hasUnstoredText());
    QCOMPARE(lastTip(), kEditorRefused);

    // Neither Ctrl+S, nor a chapter switch, nor the save before closing or
    // quitting takes the text for saved or drops it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(content()->hasUnstoredText());
    T_Book *book = content()->currentBook();
    m_ui->editor().showChapter(book, book->chapterList.at(1));
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
    QCOMPARE(content()->getPlainText(), typed);
    QVERIFY(!m_ui->editor().saveChapter());
    QCOMPARE(committedChapter(chapter->localId), stored);
    auto *close = child<QPushButton>(m_ui->windows().creation(), "btn_creation_close");
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!m_ui->windows().isBookshelfMode());
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
    QCOMPARE(content()->getPlainText(), typed);

    // Writable again: the next tick stores it, with no key pressed.
    QVERIFY(setStoreWritable(true));
    QVERIFY(waitForTick());
    QCOMPARE(committedChapter(chapter->localId), typed);
    QCOMPARE(chapter->content, typed);
    QVERIFY(!content()->hasUnstoredText());
}

void TestSaveRefusals::refusedSaveLeavesRecordAndStoreAgreeing_data()
{
    QTest::addColumn<bool>("byTheTimeMachine");
    QTest::newRow("the tick's save") << false;
    QTest::newRow("the time machine's restore") << true;
}

void TestSaveRefusals::refusedSaveLeavesRecordAndStoreAgreeing()
{
    QFETCH(bool, byTheTimeMachine);
    T_Chapter *chapter = openChapter(QStringLiteral("字数一致之书"), QStringLiteral("存好的字"));
    QVERIFY(chapter);
    const int id = chapter->localId;
    // An old time, so that a time taken by a refused save shows.
    QVERIFY(exec(QStringLiteral("update tb_chapter set updateTime = 1600000000 where localId = %1").arg(id)));
    chapter->updateTime = 1600000000;
    QWidget *editor = focusedEditor();
    QVERIFY(editor);
    if (byTheTimeMachine) {
        content()->tickTimer()->stop();
        QSqlQuery version(QSqlDatabase::database());
        version.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,"
                                       "chapterId,content,wordCount,createTime) values(?,?,?,0,0,?,9,?)"));
        for (const QVariant &value : QVariantList{m_model->authorInfo().uid, chapter->localBookId, id,
                                                 QStringLiteral("很久以前写下的九个字"), now() - 50})
            version.addBindValue(value);
        QVERIFY2(version.exec(), qPrintable(version.lastError().text()));
        QVERIFY(exec(QStringLiteral("create temp trigger refuse_write before update of content on tb_chapter "
                                    "begin select raise(abort, 'refused'); end")));
        Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
        machine.show();
        QCOMPARE(machine.selectedIndex(), 0);
        machine.restoreVersion();
        QCOMPARE(lastTip(), kRestoreRefused);
    } else {
        QVERIFY(setStoreWritable(false));
        QTest::keyClicks(editor, QStringLiteral(" many more words typed"));
        QVERIFY(waitForTick());
        QCOMPARE(lastTip(), kEditorRefused);
    }
    QCOMPARE(chapter->content, committedChapter(id));
    QCOMPARE(chapter->wordCount,
             committedText(QStringLiteral("select wordCount from tb_chapter where localId = ?"), id).toInt());
    QCOMPARE(chapter->updateTime, 1600000000);
    QCOMPARE(committedText(QStringLiteral("select updateTime from tb_chapter where localId = ?"), id).toInt(),
             1600000000);
}

T_Chapter *TestSaveRefusals::chapterOnTheService(const QString &bookName, CServiceClient &client)
{
    const auto idIn = [](const QJsonObject &reply, const char *key) {
        return reply.value(QStringLiteral("content")).toObject().value(QLatin1String(key)).toInt();
    };
    const int bookId = idIn(client.post(QStringLiteral("/newbooks/addBook"),
                                        {{"book_name", bookName}, {"local_id", "1"},
                                         {"update_time", QString::number(now())}, {"import", "1"}}),
                            "book_id");
    const int volumeId = idIn(client.post(QStringLiteral("/volume/addVolume"),
                                          {{"book_id", QString::number(bookId)}, {"volume_name", "第一卷"}}),
                              "volume_id");
    const int chapterId = idIn(client.post(QStringLiteral("/newchapter/createChapter"),
                                           {{"book_id", QString::number(bookId)},
                                            {"volume_id", QString::number(volumeId)},
                                            {"local_id", "1"}, {"chapter_name", "第一章"}}),
                               "chapter_id");
    if (bookId < 1 || volumeId < 1 || chapterId < 1)
        return nullptr;
    CBookJobManager *books = CBookJobManager::getInstance();
    TC_Books_AddBook record(bookName, now(), now(), QString());
    record.custom.bookId = bookId;
    if (!books->books_addLocal(record))
        return nullptr;
    T_Book *book = m_model->getBookByLocalId(record.custom.localBookId);
    if (!book)
        return nullptr;
    TC_Volume_Add volume(book->localId, bookId, -1, 1, now(), QStringLiteral("第一卷"), 1);
    volume.custom.volumeId = volumeId;
    volume.custom.syn = 1;
    if (!books->volume_add(volume))
        return nullptr;
    TC_Chapter_Create made(book->localId, bookId, volume.custom.localVolumeId, volumeId, now(), 1,
                           QStringLiteral("第一章"));
    made.custom.chapterId = chapterId;
    made.custom.syn = 1;
    if (!books->chapter_create(made) || !exec(QStringLiteral("delete from tb_job")))
        return nullptr;
    return book->getChapter(made.custom.localChapterId);
}

// The pause's save is the one that sends; when the store refused it, the
// text the store takes later goes to the service at that tick, with no
// key pressed after it.
void TestSaveRefusals::textStoredAfterARefusedSendIsSentAtTheNextTick()
{
    QVERIFY(m_session.service.restart(m_session.serviceData.path()));
    const TS_Author_Info &author = m_model->authorInfo();
    CServiceClient client(m_session.service.baseUrl());
    client.setSession(author.token.toUtf8(), author.uniqueCode);
    T_Chapter *chapter = chapterOnTheService(QStringLiteral("暂停发送之书"), client);
    QVERIFY(chapter);
    const int bookId = chapter->bookId;
    const int chapterId = chapter->chapterId;
    const auto serviceCopy = [&]() {
        return client.get(QStringLiteral("/chapter/chapter"),
                          {{"book_id", QString::number(bookId)}, {"chapter_id", QString::number(chapterId)}})
            .value(QStringLiteral("content"))
            .toObject()
            .value(QStringLiteral("content"))
            .toString();
    };
    T_Book *book = m_model->getBookByLocalId(chapter->localBookId);
    Widget_Creation *window = openWritingWindow(book);
    CBookVolumeController::getInstance()->selectChapter(chapter);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
    QWidget *editor = focusedEditor();
    QVERIFY(editor);

    QVERIFY(setStoreWritable(false));
    QTest::keyClicks(editor, QStringLiteral("written while the disk refused"));
    const QString typed = content()->getPlainText();
    // Typing stops; the pause's sending save comes and is refused.
    QSignalSpy ticks(content(), &Widget_Creation_Content::sig_CreationScrollTimer);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 6, 10000);
    QCOMPARE(committedChapter(chapter->localId), QString());
    QVERIFY(setStoreWritable(true));
    QVERIFY(waitForTick());
    QCOMPARE(committedChapter(chapter->localId), typed);
    QVERIFY(QTest::qWaitFor([&]() { return serviceCopy() == typed; }, 8000));
    m_session.service.stop();
}

void TestSaveRefusals::refusedNoteTextStaysUnsavedUntilTheStoreTakesIt()
{
    QVERIFY(openChapter(QStringLiteral("便签之书"), QStringLiteral("正文")));
    MemoItemWidget *note = MemoItemManager::getInstance()->creatItemWidget();
    QWidget *text = note->form()->textEdit;
    typeInto(text, QStringLiteral("初"));
    QVERIFY(note->memo());
    const int localId = note->memo()->localId;
    QCOMPARE(committedNote(localId), QStringLiteral("初"));

    // Written on: the note's tick stores it without a focus change.
    typeInto(text, QStringLiteral("稿"));
    QTRY_COMPARE_WITH_TIMEOUT(committedNote(localId), QStringLiteral("初稿"), 10000);
    QVERIFY(!note->isDirty());

    QVERIFY(setStoreWritable(false));
    typeInto(text, QStringLiteral("再改"));
    // Told on the note itself, whole, where the author looks: the writing
    // window's toast lies under the note list and the notes.
    auto *notice = child<QLabel>(note, "labelSaveRefused");
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    QCOMPARE(notice->text(), kNoteRefused);
    QCOMPARE(notice->window(), static_cast<QWidget *>(note));
    const QRect onNote(notice->mapTo(note, QPoint(0, 0)), notice->size());
    QVERIFY(note->rect().contains(onNote));
    QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
    QVERIFY(lastTip() != kNoteRefused);
    QVERIFY(note->isDirty());
    QCOMPARE(committedNote(localId), QStringLiteral("初稿"));
    // Ctrl+S in the note is refused the same way.
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(note->isDirty());
    QCOMPARE(note->memo()->content, QStringLiteral("初稿再改"));

    QVERIFY(setStoreWritable(true));
    QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!note->isDirty());
    QCOMPARE(committedNote(localId), QStringLiteral("初稿再改"));
    QVERIFY(!notice->isVisible());
}

// Closing a note whose text the store refuses keeps the window open with
// its text; once the store takes it, closing again stores and closes.
void TestSaveRefusals::refusedNoteStaysOpenWhenClosed_data()
{
    QTest::addColumn<bool>("firstText");
    QTest::newRow("an edit of a stored note") << false;
    QTest::newRow("the first text of a new note") << true;
}

void TestSaveRefusals::refusedNoteStaysOpenWhenClosed()
{
    QFETCH(bool, firstText);
    QVERIFY(openChapter(QStringLiteral("关闭便签之书"), QStringLiteral("正文")));
    QPointer<MemoItemWidget> note = MemoItemManager::getInstance()->creatItemWidget();
    QWidget *text = note->form()->textEdit;
    if (!firstText) {
        typeInto(text, QStringLiteral("初"));
        QVERIFY(note->memo());
    }
    QVERIFY(setStoreWritable(false));
    typeInto(text, QStringLiteral("写下"));
    QVERIFY(firstText ? !note->memo() : note->isDirty());

    QTest::mouseClick(note->form()->btnClose, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(note);
    QVERIFY(note->isVisible());
    // Told on the note itself, which stays in sight.
    auto *notice = note->findChild<QLabel *>(QStringLiteral("labelSaveRefused"));
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), kNoteKeptOpen);
    const QString typed = firstText ? QStringLiteral("写下") : QStringLiteral("初写下");
    QCOMPARE(note->form()->textEdit->toPlainText(), typed);

    QVERIFY(setStoreWritable(true));
    QTest::mouseClick(note->form()->btnClose, Qt::LeftButton);
    QVERIFY(!note->isVisible());
    QSqlQuery stored(QSqlDatabase::database());
    QVERIFY(stored.exec(QStringLiteral("select content from tb_memo order by localId desc limit 1")));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), typed);
}

void TestSaveRefusals::restoreStopsWhenTheReplacedTextCannotBeKept()
{
    T_Chapter *chapter = openChapter(QStringLiteral("时光拒绝之书"), QStringLiteral("现在的字"));
    QVERIFY(chapter);
    const QString stored = chapter->content;
    QSqlQuery version(QSqlDatabase::database());
    version.prepare(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,chapterId,"
                                   "content,wordCount,createTime) values(?,?,?,0,0,?,4,?)"));
    for (const QVariant &value : QVariantList{m_model->authorInfo().uid, chapter->localBookId, chapter->localId,
                                             QStringLiteral("过去的字"), now() - 50})
        version.addBindValue(value);
    QVERIFY2(version.exec(), qPrintable(version.lastError().text()));
    content()->tickTimer()->stop();  // the typing waits for the restore's own save
    QTest::keyClicks(focusedEditor(), QStringLiteral(" typed"));
    const QString typed = content()->getPlainText();

    // The open chapter's typing is refused (when the time machine opens and
    // when it restores): nothing is replaced.
    QVERIFY(setStoreWritable(false));
    Dialog_TimeMachine machine(windowKit().toasts, windowKit().editor, chapter, nullptr);
    machine.show();
    QCOMPARE(machine.selectedIndex(), 0);
    machine.restoreVersion();
    QVERIFY(setStoreWritable(true));
    QCOMPARE(committedChapter(chapter->localId), stored);
    QCOMPARE(content()->getPlainText(), typed);
    QCOMPARE(lastTip(), kRestoreRefused);

    // The typing is stored, but the text it replaces cannot be kept as a
    // version: the restore stops before replacing it.
    m_ui->toasts().showInfoTip(QString(), 1000);
    QVERIFY(exec(QStringLiteral("create temp trigger refuse_write before insert on tb_contentblade "
                                "begin select raise(abort, 'refused'); end")));
    machine.restoreVersion();
    QVERIFY(exec(QStringLiteral("drop trigger temp.refuse_write")));
    QCOMPARE(committedChapter(chapter->localId), typed);
    QCOMPARE(chapter->content, typed);
    QCOMPARE(content()->getPlainText(), typed);
    QCOMPARE(lastTip(), kRestoreRefused);

    // Both writable: the typing becomes a version and the old text returns.
    machine.restoreVersion();
    QCOMPARE(committedChapter(chapter->localId), QStringLiteral("过去的字"));
    QCOMPARE(content()->getPlainText(), QStringLiteral("过去的字"));
    QCOMPARE(scalar(QStringLiteral("select content from tb_contentblade where localChapterId = ? "
                                   "order by localId desc limit 1"),
                    {chapter->localId})
                 .toString(),
             typed);
}

void TestSaveRefusals::importReportsARefusedText()
{
    QVERIFY(openChapter(QStringLiteral("导入拒绝之书"), QStringLiteral("正文")));
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("chapter.txt"));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(QStringLiteral("导入的正文\n第二段").toUtf8());
    source.close();
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
    QStringList messages;
    CModalRunner::setHandler([&](QDialog *dialog) {
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog))
            messages << box->text();
        return 0;
    });
    CBookVolumeController *tree = CBookVolumeController::getInstance();
    T_Book *book = content()->currentBook();
    const int chapters = book->chapterList.size();
    QVERIFY(exec(QStringLiteral("create temp trigger refuse_write before update of content on tb_chapter "
                                "begin select raise(abort, 'refused'); end")));
    QString imported;
    QVERIFY(!tree->importChapter(imported));
    QCOMPARE(messages, QStringList{QStringLiteral("章节内容未能存入本机，导入未完成")});
    QCOMPARE(book->chapterList.size(), chapters + 1);
    T_Chapter *made = book->chapterList.last();
    QCOMPARE(made->content, QString());
    QCOMPARE(committedChapter(made->localId), QString());

    QVERIFY(exec(QStringLiteral("drop trigger temp.refuse_write")));
    messages.clear();
    QVERIFY(tree->importChapter(imported));
    QVERIFY(messages.isEmpty());
    T_Chapter *second = m_ui->editor().currentChapter();
    QVERIFY(second && second != made);
    QCOMPARE(committedChapter(second->localId), QStringLiteral("导入的正文\n第二段"));
}

void TestSaveRefusals::exportRefusesAnUnreadableChapter()
{
    QVERIFY(openChapter(QStringLiteral("导出之书"), QStringLiteral("开着的章")));
    // The second chapter, not open in the editor, is read from the store.
    T_Chapter *chapter = content()->currentBook()->chapterList.at(1);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("out.txt"));
    QString filter;
    CModalRunner::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &offered) {
        filter = offered;
        return path;
    });
    QStringList messages;
    CModalRunner::setHandler([&](QDialog *dialog) {
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog))
            messages << box->text();
        return 0;
    });
    CBookVolumeController *tree = CBookVolumeController::getInstance();
    chapter->isContentLoaded = false;
    chapter->content.clear();
    QVERIFY(exec(QStringLiteral("alter table tb_chapter rename to tb_chapter_away")));
    tree->exportChapter(chapter);
    QVERIFY(exec(QStringLiteral("alter table tb_chapter_away rename to tb_chapter")));
    QCOMPARE(messages, QStringList{QStringLiteral("章节内容读取失败，未导出")});
    QVERIFY(!QFile::exists(path));

    messages.clear();
    tree->exportChapter(chapter);
    QVERIFY(messages.isEmpty());
    QCOMPARE(filter, QStringLiteral("文本文件 (*.txt)"));  // plain text is all it writes
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), QStringLiteral("另一章"));
}

void TestSaveRefusals::refusedTreeChangeIsToldAndUndone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("new chapter") << "create" << "before insert on tb_chapter";
    QTest::newRow("chapter to the bin") << "recycle" << "before update on tb_chapter";
    QTest::newRow("chapter renamed") << "rename" << "before update of name on tb_chapter";
}

void TestSaveRefusals::refusedTreeChangeIsToldAndUndone()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    T_Chapter *chapter = openChapter(QStringLiteral("目录拒绝之书"), QStringLiteral("正文"));
    QVERIFY(chapter);
    T_Book *book = content()->currentBook();
    CBookVolumeController *tree = CBookVolumeController::getInstance();
    const int volume = chapter->localVolumeId;
    CBookChapterModel *rows = tree->volumeModel()->findChapterModel(volume);
    QVERIFY(rows);
    const int shown = rows->count();
    const int listed = book->chapterList.size();
    const QString name = chapter->name;
    QVERIFY(exec(QStringLiteral("create temp trigger refuse_write %1 begin select raise(abort, 'refused'); end")
                     .arg(refusal)));
    if (change == QLatin1String("create")) {
        tree->createChapter(book, volume, true);
    } else if (change == QLatin1String("recycle")) {
        tree->showMenu(1, QPoint(), volume, chapter->localId, 0, 0);
        tree->deleteChapter();
    } else {
        CBookChapterSortModel *proxy = tree->volumeModel()->findChapterSortModel(volume);
        int row = -1;
        for (int r = 0; proxy && r < proxy->rowCount(); ++r) {
            if (proxy->data(proxy->index(r, 0), 257).toInt() == chapter->localId)
                row = r;
        }
        QVERIFY(row >= 0);
        tree->changeChapterName(volume, chapter->localId, row, QStringLiteral("新名字"));
    }
    QCOMPARE(lastTip(), kTreeRefused);
    rows = tree->volumeModel()->findChapterModel(volume);
    QVERIFY(rows);
    QCOMPARE(rows->count(), shown);
    QCOMPARE(book->chapterList.size(), listed);
    QCOMPARE(rows->getItemById(chapter->localId).chapter.name, name);
    QCOMPARE(committedText(QStringLiteral("select name from tb_chapter where localId = ?"), chapter->localId), name);
    // The open chapter stays open with its text.
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
    QCOMPARE(content()->getPlainText(), QStringLiteral("正文"));
}

namespace {

// The chapters of a volume in the order the tree shows them.
QList<int> treeOrder(int localVolumeId)
{
    QList<int> ids;
    CBookChapterSortModel *proxy =
        CBookVolumeController::getInstance()->volumeModel()->findChapterSortModel(localVolumeId);
    for (int row = 0; proxy && row < proxy->rowCount(); ++row)
        ids << proxy->data(proxy->index(row, 0), 257).toInt();
    return ids;
}

// What the book in memory says of its chapters and volumes, against what
// the store committed: "<id>:<status>:<order>" for each.
QStringList memoryState(const T_Book *book)
{
    QStringList state;
    for (const QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (const T_Chapter *chapter : *list)
            state << QStringLiteral("c%1:%2:%3").arg(chapter->localId).arg(chapter->status).arg(chapter->orderNum);
    }
    for (const T_Volume *volume : book->volumeList)
        state << QStringLiteral("v%1:%2").arg(volume->localId).arg(volume->status);
    state.sort();
    return state;
}

QStringList storedState(const T_Book *book)
{
    QStringList state;
    for (const QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (const T_Chapter *chapter : *list)
            state << QStringLiteral("c%1:%2:%3").arg(chapter->localId)
                         .arg(committedText(QStringLiteral("select status from tb_chapter where localId = ?"),
                                            chapter->localId))
                         .arg(committedText(QStringLiteral("select orderNum from tb_chapter where localId = ?"),
                                            chapter->localId));
    }
    for (const T_Volume *volume : book->volumeList)
        state << QStringLiteral("v%1:%2").arg(volume->localId)
                     .arg(committedText(QStringLiteral("select status from tb_volume where localId = ?"),
                                        volume->localId));
    state.sort();
    return state;
}

} // namespace

void TestSaveRefusals::refusedVolumeDeleteOrChapterMoveLeavesTheTreeAsStored_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("volume deleted, the volume refused") << "delete volume" << "before update on tb_volume";
    QTest::newRow("volume deleted, its chapters refused") << "delete volume" << "before update on tb_chapter";
    QTest::newRow("chapter moved down") << "move chapter" << "before update on tb_chapter";
    QTest::newRow("chapter move's job refused") << "move chapter" << "before insert on tb_job";
}

void TestSaveRefusals::refusedVolumeDeleteOrChapterMoveLeavesTheTreeAsStored()
{
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    T_Chapter *chapter = openChapter(QStringLiteral("目录如存之书"), QStringLiteral("正文"));
    QVERIFY(chapter);
    T_Book *book = content()->currentBook();
    CBookVolumeController *tree = CBookVolumeController::getInstance();
    const int volume = chapter->localVolumeId;
    const int volumesShown = tree->volumeModel()->count();
    const QList<int> shownOrder = treeOrder(volume);
    QCOMPARE(shownOrder.size(), 2);
    QCOMPARE(memoryState(book), storedState(book));
    QVERIFY(exec(QStringLiteral("create temp trigger refuse_write %1 begin select raise(abort, 'refused'); end")
                     .arg(refusal)));
    if (change == QLatin1String("delete volume")) {
        tree->showMenu(0, QPoint(), volume, 0, 0, 0);
        tree->deleteVolume();
    } else {
        tree->moveChapter(0, volume, 1, volume, true);
    }
    QCOMPARE(lastTip(), kTreeRefused);
    QVERIFY(exec(QStringLiteral("drop trigger temp.refuse_write")));
    // Memory, tree and store agree: nothing of the change is shown.
    QCOMPARE(memoryState(book), storedState(book));
    QCOMPARE(tree->volumeModel()->count(), volumesShown);
    QCOMPARE(treeOrder(volume), shownOrder);
    QCOMPARE(m_ui->editor().currentChapter(), chapter);
}

QTEST_MAIN(TestSaveRefusals)
#include "tst_saverefusals.moc"
