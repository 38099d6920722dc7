// The editor area's chapter road and writing tick against a real store and a
// scripted service on loopback, with the clock injected.
#include <QtTest>

#include "EditorFixture.h"
#include "support/WindowKit.h"
#include "common/TextRules.h"
#include "support/OpenRequests.h"
#include "support/Waits.h"

#include "common/JobType.h"
#include "records/DbBookRecords.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTranslator>

using namespace editortest;
using StoreQueries::count;
using StoreQueries::scalar;

namespace {
// Digs the text out of the JSON kept in the queued 1017 job. JSON that does not parse, or has no
// content key, yields an empty string and no error, so comparing the result with a non-empty text
// also proves that the edit was queued.
QString pendingContent(int localChapterId)
{
    const QString row = scalar(QStringLiteral("select content from tb_job where jobType = 1017 and localChapterId = ?"),
                               {localChapterId})
                            .toString();
    return QJsonDocument::fromJson(row.toUtf8()).object().value(QStringLiteral("content")).toString();
}

// Reads the row back from the database, so a case can tell a real write from a change that reached
// just the chapter object in memory.
QString storedContent(int localChapterId)
{
    return scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {localChapterId}).toString();
}

// Rows whose wordCountAll is 0 are left out, so a result of 0 means that no counted words were
// stored, not that the table is empty.
int statisticsRows()
{
    return count(QStringLiteral("select count(*) from tb_statistics where uid = ? and wordCountAll > 0"),
                 {Store::kUid});
}

// Chapter-text requests of one chapter: answers of earlier cases may still
// arrive, but never for this case's new chapter.
int textRequestsOf(const ScriptedHttpServer &server, int localChapterId)
{
    int n = 0;
    for (const RecordedRequest &request : server.requests()) {
        T_Http_Custom tag;
        // The job type and chapter id travel in the userdata header. Decoding them here lets a
        // request be matched to its chapter without reading the body.
        tag.setUserData(QString::fromLatin1(request.header("userdata")));
        if ((tag.jobType == JobType::ChapterEditContent || tag.jobType == JobType::ChapterEdit) && tag.localChapterId == localChapterId)
            ++n;
    }
    return n;
}

// Builds n copies of one Chinese character, each of which the counting rule takes as one word.
// Typing words(11) therefore grows the count by exactly 11.
QString words(int n)
{
    return QString(n, QChar(0x5B57));  // 字
}
}

// Each case, and each data row, runs between init() and cleanup() with a new widget, while the
// store, the clock and the two manager singletons live on through the whole run. A typical case
// opens a chapter, edits the document, then saves or ticks by hand, and compares four places: the
// editor, the chapter object, the database with its job queue, and the requests the server
// received. State that a case leaves in a singleton must be reset in init() or at the start of the
// case that depends on it.
class TestEditorSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fullSaveFoldsIntoOnePendingEdit();
    void unchangedTextWritesNothing();
    void saveWithoutSendingKeepsTheDayAlone();
    void showChapterCases_data();
    void showChapterCases();
    void switchingChaptersSavesTheOpenOneFirst();
    void clearingTheEditorSavesTheOpenChapterFirst();
    void failedLoadKeepsThePreviousChaptersText();
    void closeBookAndMoveCursor();
    void selectionCountsWithTheOneRule();

    void tick_data();
    void tick();
    void statisticsBarTexts_data();
    void statisticsBarTexts();

private:
    void openChapter(const QStringList &texts, int index = 0);
    void tickOnce(int secs = 1);
    void typeWords(int n);
    void keyNow();

    Store m_store;
    // A member because QCoreApplication keeps just a pointer to an installed translator, so the
    // object has to outlive the installation.
    QTranslator m_catalogue;
    // Owned here: init() creates it and cleanup() deletes it, so no widget carries over to the
    // next case.
    Widget_Creation_Content *m_content = nullptr;
    // Borrowed from the store, as is the chapter taken from its list. This class drops these
    // pointers in cleanup() and never deletes what they point to.
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
    CPublicManager *m_model = nullptr;
};

void TestEditorSave::initTestCase()
{
    QVERIFY(m_store.start());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    // From here on time moves when a case calls advance(), which makes the limits in seconds exact
    // and independent of how fast the machine runs.
    CCommonHelper::setLocalClock(&fakeClock);
    m_model = CPublicManager::getInstance();
}

void TestEditorSave::init()
{
    CCommonHelper::resetServerClock();
    advance(1000);
    m_store.reset();
    Widget_Creation_Content::resetTickCounters();
    // The game manager is a singleton, and the game cases leave room status 3 and word counts in
    // it. Without this reset the later cases would tick as if a game were still running.
    CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
    game->setRoomStatus(SpellingBee_Room_Status(0));
    game->setPanelMode(SpellingBee_Panel_Mode(0));
    game->m_writeNum = 0;
    game->m_reportedWriteNum = 0;
    game->m_lastCountTime = 0;
    m_content = new Widget_Creation_Content;
    m_content->setWindowKit(windowKit());
    m_content->resize(1000, 700);
    m_content->show();
    // The model outlives the widget, so its creation settings are put back to their defaults for
    // each case.
    m_model->creationConf() = T_CreationConf();
}

void TestEditorSave::cleanup()
{
    delete m_content;
    m_content = nullptr;
    m_chapter = nullptr;
    m_book = nullptr;
}

// Shows the chapter and then wipes the traces of showing it. The index must lie within texts,
// because at() does not accept anything outside the list.
void TestEditorSave::openChapter(const QStringList &texts, int index)
{
    m_book = m_store.makeBook(texts);
    QVERIFY(m_book);
    m_chapter = m_book->chapterList.at(index);
    m_content->showChapter(m_book, m_chapter, false);
    m_content->tickTimer()->stop();  // the table drives the tick by hand
    // Showing a chapter can itself queue an edit, as the re-flow row of showChapterCases proves.
    // Requests and jobs are therefore cleared after the call, so the counts in a case start from
    // zero.
    m_store.server().clearRequests();
    QSqlQuery(QSqlDatabase::database()).exec(QStringLiteral("delete from tb_job"));
}

// Moves the clock before calling the slot, so a key stamped by keyNow() is exactly secs old when
// the tick looks at it. A larger value still runs one tick, just a late one.
void TestEditorSave::tickOnce(int secs)
{
    advance(secs);
    m_content->onCreationTimer();
}

void TestEditorSave::typeWords(int n)
{
    // textCursor() returns a copy, but inserting through it edits the shared document, so it need
    // not be set back. No key event is involved, so a case that needs a recent key calls keyNow()
    // as well.
    QTextCursor cursor = m_content->getTextEdit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(words(n));
}

// Writes the state that a key press at this moment would leave. The time comes from the server
// clock, which the tick compares with its own.
void TestEditorSave::keyNow()
{
    T_WritingState &state = m_model->writingState();
    state.isStarted = true;
    state.isTyping = true;
    state.lastKeyTime = int(CCommonHelper::currentServerTime());
}

// ---- the save road -------------------------------------------------------------

void TestEditorSave::fullSaveFoldsIntoOnePendingEdit()
{
    openChapter({QStringLiteral("　　开头")});
    typeWords(3);
    m_content->saveChapter(true);
    typeWords(2);
    // The event loop has not run between the two saves, so the first edit is still waiting and the
    // second must replace its text instead of adding a row.
    m_content->saveChapter(true);
    const QString text = m_content->getPlainText();
    QCOMPARE(jobRows(1017), 1);
    QCOMPARE(pendingContent(m_chapter->localId), text);
    QCOMPARE(storedContent(m_chapter->localId), text);
    QCOMPARE(m_chapter->content, text);
    QCOMPARE(m_chapter->wordCount, TextRules::countWords(text));
    QCOMPARE(m_book->lastEditChapterId, m_chapter->localId);
    // The book holds a single chapter, so its total must equal that chapter's count.
    QCOMPARE(m_book->wordNum, m_chapter->wordCount);
    QVERIFY(m_store.server().waitForRequests(1, 3000));
    // Either of the two chapter job types is accepted as proof that the edit went out.
    QTRY_VERIFY(requestsOfType(m_store.server(), 1017) + requestsOfType(m_store.server(), 1016) >= 1);
    // The folded edit is answered before the next case starts: a late answer
    // would start the runner in the middle of it.
    QTRY_COMPARE(jobRows(1017), 0);
}

void TestEditorSave::unchangedTextWritesNothing()
{
    openChapter({QStringLiteral("　　一字不改")});
    // A word lock and a non-zero day count are set up first, so a save that wrongly counted words
    // would have something to change.
    m_model->lockConf().lockType = 1;
    m_model->lockConf().lockWords = 100;
    m_model->todayStatistics().wordCountAll = 5;
    // Taken after the setup and compared as a before and after pair, so the check does not depend
    // on how many lock rows the store starts with.
    const int lockRows = count(QStringLiteral("select count(*) from tb_lock"));
    const int bookOrder = m_model->bookList().indexOf(m_book);
    // Sending is requested, yet with the text unchanged there must be no job, no statistics row,
    // no lock row and no move of the book within the list.
    m_content->saveChapter(true);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_job")), 0);
    QCOMPARE(statisticsRows(), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from tb_lock")), lockRows);
    QCOMPARE(m_model->bookList().indexOf(m_book), bookOrder);
    QCOMPARE(m_model->todayStatistics().wordCountAll, 5);
}

void TestEditorSave::saveWithoutSendingKeepsTheDayAlone()
{
    openChapter({QStringLiteral("　　先写")});
    m_model->todayStatistics().wordCountAll = 7;
    typeWords(4);
    // With false the text still reaches the database and the job queue. What is left out is the
    // sending and the storing of the day's statistics, which the checks below cover one by one.
    m_content->saveChapter(false);
    QCOMPARE(pendingContent(m_chapter->localId), m_content->getPlainText());
    QCOMPARE(storedContent(m_chapter->localId), m_content->getPlainText());
    QCOMPARE(statisticsRows(), 0);
    QCOMPARE(m_model->todayStatistics().wordCountAll, 7);
    // The absence of a request can be shown just by waiting, since a send would start from the
    // event loop after saveChapter() has returned.
    waits::expectNothingFor(200, "a send of the chapter or of the day's count");
    QCOMPARE(requestsOfType(m_store.server(), 1017) + requestsOfType(m_store.server(), 1016), 0);
}

void TestEditorSave::showChapterCases_data()
{
    QTest::addColumn<int>("bookId");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("createTime");
    QTest::addColumn<int>("updateTime");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("queued");
    QTest::newRow("tutorial book is read-only") << -1024 << "教程" << 1700000000 << 1700000000 << true << "教程" << 0;
    QTest::newRow("content | opens empty") << 11 << "|" << 1700000000 << 1700000000 << false << "" << 0;
    // Re-flow puts two full-width spaces before each paragraph and queues one edit. It applies
    // while both times lie before 1592193600, and here both are one second short of it.
    QTest::newRow("re-flowed one second before") << 11 << "第一段\n第二段" << 1592193599 << 1592193599 << false
                                                 << "　　第一段\n　　第二段" << 1;
    // One time at the mark is enough to stop the re-flow: here the update time, in the next row
    // the create time.
    QTest::newRow("not re-flowed at the mark (update)") << 11 << "第一段\n第二段" << 1592193599 << 1592193600
                                                        << false << "第一段\n第二段" << 0;
    QTest::newRow("not re-flowed at the mark (create)") << 11 << "第一段\n第二段" << 1592193600 << 1592193599
                                                        << false << "第一段\n第二段" << 0;
}

void TestEditorSave::showChapterCases()
{
    QFETCH(int, bookId);
    QFETCH(QString, stored);
    QFETCH(int, createTime);
    QFETCH(int, updateTime);
    QFETCH(bool, readOnly);
    QFETCH(QString, shown);
    QFETCH(int, queued);
    // The book is made directly and not through openChapter(), which would delete the very job
    // that the queued column expects.
    m_book = m_store.makeBook({stored}, bookId);
    QVERIFY(m_book);
    m_chapter = m_book->chapterList.first();
    // The times are set on the object before it is shown, because showChapter() decides on the
    // re-flow from them.
    m_chapter->createTime = createTime;
    m_chapter->updateTime = updateTime;
    m_content->showChapter(m_book, m_chapter, false);
    QCOMPARE(m_content->getTextEdit()->isReadOnly(), readOnly);
    QCOMPARE(m_content->getPlainText(), shown);
    QCOMPARE(m_content->getCurrentChapter(), m_chapter);
    QCOMPARE(m_model->userConf().curLocalChapterId, m_chapter->localId);
    QCOMPARE(jobRows(1017), queued);
    if (stored == QLatin1String("|"))
        QCOMPARE(m_chapter->content, QString());
    // The re-flow must move the update time to the mark or past it. Otherwise each later opening
    // would indent the text and queue an edit again.
    if (queued)
        QVERIFY(m_chapter->updateTime >= 1592193600);  // re-flowed once
}

// Walks through the ways of showing a chapter: the same one again and a reshow must not save,
// while a plain switch to another chapter must.
void TestEditorSave::switchingChaptersSavesTheOpenOneFirst()
{
    openChapter({QStringLiteral("一"), QStringLiteral("二")});
    typeWords(2);
    const QString typed = m_content->getPlainText();
    // The same chapter again: not saved.
    m_content->showChapter(m_book, m_chapter, false);
    QCOMPARE(jobRows(1017), 0);
    typeWords(1);
    const QString typedAgain = m_content->getPlainText();
    QVERIFY(typedAgain != typed);
    // reshow skips the save.
    m_content->showChapter(m_book, m_book->chapterList.at(1), true);
    QCOMPARE(jobRows(1017), 0);
    // Brings the first chapter back as the open one, again without a save. The text expected later
    // is read after this call, so it does not matter what became of the earlier unsaved words.
    m_content->showChapter(m_book, m_chapter, true);
    typeWords(1);
    const QString last = m_content->getPlainText();
    // A plain switch away: the first chapter must be stored before the editor takes the text of
    // the second.
    m_content->showChapter(m_book, m_book->chapterList.at(1), false);
    QCOMPARE(storedContent(m_chapter->localId), last);
    QCOMPARE(m_content->getPlainText(), QStringLiteral("二"));
}

void TestEditorSave::clearingTheEditorSavesTheOpenChapterFirst()
{
    openChapter({QStringLiteral("清空前")});
    typeWords(3);
    const QString typed = m_content->getPlainText();
    // A null chapter means that nothing is open. The typed text must be stored before the editor
    // is emptied, or the words would be lost with it.
    m_content->showChapter(m_book, nullptr, false);
    QCOMPARE(storedContent(m_chapter->localId), typed);
    QCOMPARE(m_content->getPlainText(), QString());
    QVERIFY(!m_content->getTextEdit()->isEnabled());
    QVERIFY(!m_content->getCurrentChapter());
}

void TestEditorSave::failedLoadKeepsThePreviousChaptersText()
{
    openChapter({QStringLiteral("旧章"), QStringLiteral("新章")});
    typeWords(5);
    const QString typed = m_content->getPlainText();
    T_Chapter *next = m_book->chapterList.at(1);
    // Clearing the loaded flag forces showChapter() to go to the store, where the id 0 set next
    // makes the load fail.
    next->isContentLoaded = false;
    next->localId = 0;  // the store refuses it
    m_content->showChapter(m_book, next, false);
    QCOMPARE(storedContent(m_chapter->localId), typed);
    QCOMPARE(m_chapter->content, typed);
    // After the failure no chapter is current and the editor is empty and disabled, so the old
    // text cannot be edited or saved under the wrong chapter.
    QVERIFY(!m_content->getCurrentChapter());
    QCOMPARE(m_content->getPlainText(), QString());
    QVERIFY(!m_content->getTextEdit()->isEnabled());
}

void TestEditorSave::closeBookAndMoveCursor()
{
    openChapter({QStringLiteral("甲乙丙")});
    QTextEdit *edit = m_content->getTextEdit();
    // 0 goes to the start, 1 to the end, and 2 leaves the cursor alone. 2 is tried while the
    // cursor is at 0, where a wrong jump to the end of the three characters would show.
    m_content->moveCursorTo(0);
    QCOMPARE(edit->textCursor().position(), 0);
    m_content->moveCursorTo(2);
    QCOMPARE(edit->textCursor().position(), 0);
    m_content->moveCursorTo(1);
    QCOMPARE(edit->textCursor().position(), edit->toPlainText().size());
    // openChapter() stopped the timer, so it is started again to give closeBook() something to
    // stop.
    m_content->tickTimer()->start();
    m_content->closeBook();
    QVERIFY(!m_content->tickTimer()->isActive());
    QVERIFY(!m_content->getCurrentChapter());
    QCOMPARE(m_content->getPlainText(), QString());
}

void TestEditorSave::selectionCountsWithTheOneRule()
{
    // Full-width spaces, the plain space, the line break and the tab do not count, which leaves
    // three words. Selection, chapter and tick must agree on that number.
    openChapter({QStringLiteral("　　甲 乙\n\t丙")});
    m_content->getTextEdit()->selectAll();
    QCOMPARE(m_model->writingState().selectedWords, 3);
    QCOMPARE(m_chapter->wordCount, 3);
    m_content->onCreationTimer();
    // The tick counts with the same rule: no growth from an unchanged text.
    QCOMPARE(m_model->todayStatistics().wordCountAll, 0);
}

// ---- the writing tick ------------------------------------------------------------

void TestEditorSave::tick_data()
{
    QTest::addColumn<QString>("scenario");
    // The row name is also the scenario text that tick() compares, so both spellings must match
    // exactly. A name without a branch there ends in QFAIL.
    for (const char *name :
         {"key 2 s ago is active", "key 3 s ago ends the run, next tick is free",
          "stored every tick, sent on the 61st active tick", "stored every tick, sent once after a pause",
          "free time stops at 301", "growth 11 is typed", "growth 12 is a paste",
          "deletion lowers the net increase", "200 typed words send one point", "199 typed words send none",
          "speed 18000 is the day's maximum", "speed 18360 is never the day's maximum", "speed halves after typing stops",
          "time lock ends and is stored", "time lock stops counting at 15600", "word lock ends and is stored",
          "word lock does not count at speed 0", "version at 300 changed words", "version postponed on an empty text",
          "game reports on even ticks only", "game growth is accepted by speed"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every scenario starts from 20 words and clean tick state, then sets just the fields it needs.
// Most drive growth through typeWords() and time through tickOnce().
void TestEditorSave::tick()
{
    QFETCH(QString, scenario);
    openChapter({QStringLiteral("　　") + words(20)});
    T_WritingState &state = m_model->writingState();
    T_Statistics &today = m_model->todayStatistics();
    T_LockConf &lock = m_model->lockConf();
    CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
    Widget_Creation_Content::resetTickCounters();
    state = T_WritingState();
    // The tick measures growth against this count. Left at 0, the 20 words already in the chapter
    // would look like newly added text.
    state.lastWordCount = m_chapter->wordCount;
    today = T_Statistics();
    today.date = CCommonHelper::currentDate();

    if (scenario == QLatin1String("key 2 s ago is active")) {
        keyNow();
        tickOnce(2);
        QVERIFY(state.isTyping);
        // Two seconds passed but one tick ran, and the counters rise by 1: they count ticks, not
        // elapsed time.
        QCOMPARE(state.typingSeconds, 1);
        QCOMPARE(today.writeTime, 1);
        QCOMPARE(state.freeSeconds, 0);
    } else if (scenario == QLatin1String("key 3 s ago ends the run, next tick is free")) {
        keyNow();
        tickOnce(3);
        QVERIFY(!state.isTyping);
        QCOMPARE(state.typingSeconds, 0);
        // The tick that ends a run belongs to neither side: it adds no typing second and no free
        // second.
        QCOMPARE(state.freeSeconds, 0);
        tickOnce();
        QCOMPARE(state.freeSeconds, 1);
        QCOMPARE(state.idleRun, 1);
    } else if (scenario == QLatin1String("stored every tick, sent on the 61st active tick")) {
        OpenRequests requests;
        for (int i = 1; i <= 60; ++i) {
            typeWords(1);
            keyNow();
            tickOnce();
            // In the store at the tick; the service waits for its own pace.
            QVERIFY2(m_chapter->content == m_content->getPlainText(), qPrintable(QString::number(i)));
            QVERIFY2(storedContent(m_chapter->localId) == m_content->getPlainText(), qPrintable(QString::number(i)));
        }
        QCOMPARE(jobRows(1017), 1);  // one folded edit
        QCOMPARE(requests.started(), 0);
        typeWords(1);
        keyNow();
        tickOnce();
        QCOMPARE(m_chapter->content, m_content->getPlainText());
        QVERIFY(requests.started() >= 1);  // the text, with the day's statistics
        // The send restarts the counter and the sending tick already counts for the next round,
        // hence 1 and not 0.
        QCOMPARE(Widget_Creation_Content::activeTicks(), 1);
        QVERIFY(requests.waitUntilNoneOpen());
        QCOMPARE(textRequestsOf(m_store.server(), m_chapter->localId), 1);
    } else if (scenario == QLatin1String("stored every tick, sent once after a pause")) {
        OpenRequests requests;
        typeWords(2);
        keyNow();
        tickOnce();
        QCOMPARE(storedContent(m_chapter->localId), m_content->getPlainText());
        tickOnce(3);  // the run ends; nothing sent yet
        QCOMPARE(requests.started(), 0);
        tickOnce();   // the first idle tick sends
        const int sent = requests.started();
        QVERIFY(sent >= 1);
        QCOMPARE(m_chapter->content, m_content->getPlainText());
        // The editor changes without a key (no growth is made here): it is
        // stored at the next tick but not sent while idle.
        QTextCursor cursor = m_content->getTextEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
        tickOnce();
        QCOMPARE(storedContent(m_chapter->localId), m_content->getPlainText());
        QCOMPARE(requests.started(), sent);
        QCOMPARE(Widget_Creation_Content::activeTicks(), 1);  // pauses do not reset the counter
        QVERIFY(requests.waitUntilNoneOpen());
        QCOMPARE(textRequestsOf(m_store.server(), m_chapter->localId), 1);
    } else if (scenario == QLatin1String("free time stops at 301")) {
        // No key and no growth occurs in this scenario, so the started flag is set by hand.
        state.isStarted = true;
        for (int i = 0; i < 400; ++i)
            tickOnce();
        QCOMPARE(state.freeSeconds, 301);
        QCOMPARE(state.idleRun, 301);
    } else if (scenario == QLatin1String("growth 11 is typed")) {
        // No keyNow() here: growth below 12 is enough by itself to mark the writer as started and
        // typing. The chapter goes from 20 to 31 words.
        typeWords(11);
        tickOnce();
        QCOMPARE(today.wordCount, 11);
        QCOMPARE(today.netIncrease, 11);
        QCOMPARE(today.wordCountAll, 11);
        QCOMPARE(state.windowWords, 11);
        QCOMPARE(state.scoreWords, 11);
        QVERIFY(state.isTyping && state.isStarted);
        QCOMPARE(m_chapter->wordCount, 31);
        QCOMPARE(state.lastWordCount, 31);
    } else if (scenario == QLatin1String("growth 12 is a paste")) {
        // From 12 words in one tick the growth counts as pasted. It goes into wordCountAll but not
        // into typed words, net increase, speed window or score.
        typeWords(12);
        tickOnce();
        QCOMPARE(today.wordCount, 0);
        QCOMPARE(today.netIncrease, 0);
        QCOMPARE(today.wordCountAll, 12);
        QCOMPARE(state.windowWords, 0);
        QCOMPARE(state.scoreWords, 0);
    } else if (scenario == QLatin1String("deletion lowers the net increase")) {
        QTextCursor cursor = m_content->getTextEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        for (int i = 0; i < 4; ++i)
            cursor.deletePreviousChar();
        tickOnce();
        // Deleting 4 words lowers the net increase by 4 but raises changedWords by 4, as that one
        // counts changes in either direction. wordCountAll does not go down.
        QCOMPARE(today.netIncrease, -4);
        QCOMPARE(state.changedWords, 4);
        QCOMPARE(today.wordCountAll, 0);
    } else if (scenario == QLatin1String("200 typed words send one point")
               || scenario == QLatin1String("199 typed words send none")) {
        const bool enough = scenario.startsWith(QLatin1String("200"));
        // Typing 10 words stays below the paste limit and lands on 200 or 199. Reaching 200 queues
        // one job of type 6 and restarts the score; 199 is kept for later.
        state.scoreWords = enough ? 190 : 189;
        typeWords(10);
        tickOnce();
        QCOMPARE(jobRows(6), enough ? 1 : 0);
        QCOMPARE(state.scoreWords, enough ? 0 : 199);
    } else if (scenario == QLatin1String("speed 18000 is the day's maximum")
               || scenario == QLatin1String("speed 18360 is never the day's maximum")) {
        // Speed is worked out over a window of ten ticks as words x 360. Five ticks of 10 words
        // give 50 x 360 = 18000, and one more word gives 51 x 360 = 18360, which is shown as the
        // speed but not taken as the day's maximum.
        const bool fifty = scenario.contains(QLatin1String("18000"));
        typeWords(10);
        tickOnce();
        for (int i = 0; i < 4; ++i) {
            typeWords(10);
            keyNow();
            tickOnce();
        }
        if (!fifty)
            typeWords(1);
        // Five more ticks fill the window to ten. The first of them also picks up the extra word,
        // and keyNow() keeps the run active.
        for (int i = 0; i < 5; ++i) {
            keyNow();
            tickOnce();
        }
        QCOMPARE(state.speed, fifty ? 18000 : 18360);
        QCOMPARE(today.writeSpeed, fifty ? 18000 : 0);
        QCOMPARE(state.speedTick, 0);
        QCOMPARE(state.windowWords, 0);
    } else if (scenario == QLatin1String("speed halves after typing stops")) {
        state.isStarted = true;
        state.speed = 3600;
        // A full window of ten ticks without words halves the old speed and does not drop it to 0:
        // 3600, 1800, 900.
        for (int i = 0; i < 10; ++i)
            tickOnce();
        QCOMPARE(state.speed, 1800);
        for (int i = 0; i < 10; ++i)
            tickOnce();
        QCOMPARE(state.speed, 900);
    } else if (scenario == QLatin1String("time lock ends and is stored")) {
        lock = T_LockConf();
        lock.lockType = 2;
        lock.lockTime = 1;
        // lockTime is in minutes and writeTime in seconds. One minute is 60, so 58 needs two
        // active ticks: the first gives 59, the second ends the lock and clears the count.
        lock.writeTime = 58;
        keyNow();
        tickOnce();
        QCOMPARE(lock.writeTime, 59);
        keyNow();
        tickOnce();
        QCOMPARE(lock.lockType, 0);
        QCOMPARE(lock.writeTime, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_lock where uid = ? and lockType = 0 and writeTime = 0"),
                       {Store::kUid}),
                 1);
    } else if (scenario == QLatin1String("time lock stops counting at 15600")) {
        lock = T_LockConf();
        lock.lockType = 2;
        lock.lockTime = 10;
        // The limit is exclusive: at 15600 an active second is not credited to the lock, at 15599
        // it is. The ten-minute lock keeps it from ending within the case.
        state.speed = 15600;
        keyNow();
        tickOnce();
        QCOMPARE(lock.writeTime, 0);
        state.speed = 15599;
        keyNow();
        tickOnce();
        QCOMPARE(lock.writeTime, 1);
    } else if (scenario == QLatin1String("word lock ends and is stored")) {
        lock = T_LockConf();
        lock.lockType = 1;
        lock.lockWords = 10;
        lock.writeWords = 5;
        // The speed must be above 0 for words to count towards the lock, as the speed 0 scenario
        // shows. 5 + 5 then reaches the goal of 10.
        state.speed = 1000;
        typeWords(5);
        tickOnce();
        QCOMPARE(lock.lockType, 0);
        QCOMPARE(lock.writeWords, 0);
        QCOMPARE(count(QStringLiteral("select count(*) from tb_lock where uid = ? and lockType = 0 and lockWords = 0"),
                       {Store::kUid}),
                 1);
    } else if (scenario == QLatin1String("word lock does not count at speed 0")) {
        lock = T_LockConf();
        lock.lockType = 1;
        lock.lockWords = 10;
        typeWords(5);
        tickOnce();
        QCOMPARE(lock.writeWords, 0);
        QCOMPARE(lock.lockType, 1);
    } else if (scenario == QLatin1String("version at 300 changed words")) {
        // A tick without changes leaves 297 as it is and queues nothing. Three deletions then make
        // 300, so removed words count towards a version too.
        state.changedWords = 297;
        tickOnce();
        QCOMPARE(jobRows(1019), 0);
        QTextCursor cursor = m_content->getTextEdit()->textCursor();
        cursor.movePosition(QTextCursor::End);
        for (int i = 0; i < 3; ++i)
            cursor.deletePreviousChar();
        tickOnce();
        QCOMPARE(jobRows(1019), 1);
        QCOMPARE(state.changedWords, 0);
    } else if (scenario == QLatin1String("version postponed on an empty text")) {
        state.changedWords = 280;
        // Clearing removes 20 words, and 280 + 20 reaches 300. With no text to keep, no version is
        // queued, and the count stays at 300 instead of restarting.
        m_content->getTextEdit()->clear();
        tickOnce();
        QCOMPARE(jobRows(1019), 0);
        QCOMPARE(state.changedWords, 300);
    } else if (scenario == QLatin1String("game reports on even ticks only")) {
        game->setRoomStatus(SpellingBee_Room_Status(3));
        state.speed = 1000;
        const quint64 start = m_content->tickCount();
        // Lines up the parity: after this the tick count is even, so the growth typed below is
        // first seen on an odd tick and has to wait for the next one to be reported.
        if (start % 2 == 1)
            tickOnce();  // the next tick is odd
        const int reports = game->wordNumReportCount();
        typeWords(5);
        tickOnce();  // odd
        QCOMPARE(game->m_writeNum, 5);
        QCOMPARE(today.wordCount, 5);
        QCOMPARE(game->wordNumReportCount(), reports);
        tickOnce();  // even, grew
        QCOMPARE(game->wordNumReportCount(), reports + 1);
        QCOMPARE(game->lastReportedWordNum(), 5);
        QCOMPARE(game->m_reportedWriteNum, 5);
        tickOnce();
        tickOnce();  // even, no growth
        QCOMPARE(game->wordNumReportCount(), reports + 1);
        QCOMPARE(state.scoreWords, 0);  // no points during a game
    } else if (scenario == QLatin1String("game growth is accepted by speed")) {
        game->setRoomStatus(SpellingBee_Room_Status(3));
        // The growth allowance is measured from this time, so it is set to now to make the first
        // interval exactly one second.
        game->m_lastCountTime = CCommonHelper::currentServerTime();
        const int refreshes = game->rankRefreshCount();
        typeWords(9);
        tickOnce();  // speed 0: 9 < 1 s x 10
        QCOMPARE(game->m_writeNum, 9);
        typeWords(11);
        tickOnce();  // 11 >= 1 s x 10: refused
        QCOMPARE(game->m_writeNum, 9);
        // Three words would fit the allowance of 10 easily, so their refusal comes from the speed
        // alone.
        state.speed = 18001;
        typeWords(3);
        tickOnce();  // too fast to be typed
        QCOMPARE(game->m_writeNum, 9);
        // Three ticks brought growth but one was accepted, and the ranking is refreshed for that
        // one alone.
        QCOMPARE(game->rankRefreshCount(), refreshes + 1);
    } else {
        QFAIL("unknown scenario");
    }
}

void TestEditorSave::statisticsBarTexts_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("speedTick");
    QTest::addColumn<int>("lockType");
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<QString>("lockText");
    // While the speed is 0 the bar counts down the ten-tick window: 10 - 3 leaves 7 seconds.
    QTest::newRow("counting down, word lock") << 0 << 3 << 1 << QStringLiteral("计算速度中:7秒")
                                              << QStringLiteral("锁定:4/50字");
    // The lock time is shown in seconds, so the 2 minutes set in the test appear as 120.
    QTest::newRow("speed known, time lock") << 1234 << 0 << 2 << QStringLiteral("速度:1234字/小时")
                                            << QStringLiteral("锁定:30/120秒");
    QTest::newRow("no lock") << 1 << 0 << 0 << QStringLiteral("速度:1字/小时") << QString();
}

void TestEditorSave::statisticsBarTexts()
{
    QFETCH(int, speed);
    QFETCH(int, speedTick);
    QFETCH(int, lockType);
    QFETCH(QString, speedText);
    QFETCH(QString, lockText);
    T_WritingState &state = m_model->writingState();
    state.speed = speed;
    state.speedTick = speedTick;
    state.lastWordCount = 3456;
    T_LockConf &lock = m_model->lockConf();
    // Word and time values are filled in for every row, so lockType alone decides which pair is
    // shown, or that the text is empty.
    lock = T_LockConf();
    lock.lockType = lockType;
    lock.lockWords = 50;
    lock.writeWords = 4;
    lock.lockTime = 2;
    lock.writeTime = 30;
    const QStringList texts = m_content->statusTexts();
    QCOMPARE(texts.size(), 4);
    // The first text is the current time. Just its format is checked, not its value.
    QVERIFY(QDateTime::fromString(texts.at(0), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    QCOMPARE(texts.at(1), speedText);
    // The number comes from lastWordCount in the writing state, as no chapter is opened in this
    // case.
    QCOMPARE(texts.at(2), QStringLiteral("本章字数：3456"));
    QCOMPARE(texts.at(3), lockText);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for the test slots to be found and linked.
QTEST_MAIN(TestEditorSave)
#include "tst_editorsave.moc"
