// The editor's find-and-replace bar and its paint, and the sensitive-word
// treatments of the editor text, against a real store and a scripted
// service on loopback.
#include <QtTest>

#include "EditorFixture.h"
#include "support/WindowKit.h"

#include "common/CSensitiveWordEngine.h"
#include "records/DbBookRecords.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui_Dialog_Search.h"

#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTranslator>

using namespace editortest;
using StoreQueries::scalar;

namespace {
// Expected paint, written out here rather than read from the widget: the current match, the
// remaining matches, and a sensitive-word hit. An unpainted character is expected as a default,
// invalid QColor().
const QColor kCurrent(52, 112, 255);
const QColor kOther(188, 208, 255);
const QColor kHit(255, 0, 0, 128);

// Keys that carry characters beyond ASCII, as a keyboard with an input
// method delivers them.
void typeInto(QWidget *widget, const QString &text)
{
    // Each QChar goes out as its own click carrying its text, with Key_unknown as the code, so the
    // receiver has only the text to go by. A character outside the basic plane would arrive as two
    // events, one per surrogate half.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A long chapter: a line break about every 60 characters and the word at
// every 70th, nowhere else.
QString longChapter(const QString &word, int characters)
{
    // The pool has 34 characters and the index advances by 7, which shares no factor with 34, so
    // the filler runs through the whole pool before it repeats. The searched word must not be
    // built from pool characters, or matches could turn up between the planned places.
    static const QString pool = QStringLiteral("城门外的风裹着细雪一阵紧似她把灯笼举高照见石阶上行脚印远处传来更鼓声");
    QString text;
    text.reserve(characters + characters / 60 + 8);
    int sinceBreak = 0;
    while (text.size() < characters) {
        // Every other append adds one character, so the length lands exactly on each multiple of
        // 70 and no place is stepped over. With 350000 characters the word starts at 0, 70, and so
        // on up to 349930, which makes 5000 places.
        if (text.size() % 70 == 0) {
            text += word;
            sinceBreak += word.size();
        } else {
            text += pool.at((text.size() * 7) % pool.size());
            ++sinceBreak;
        }
        // A break that falls due when the length is a multiple of 70 waits until the word has been
        // added. Added at once, it would push the length to 70k + 1 and that place would lose its
        // word.
        if (sinceBreak >= 60 && text.size() % 70 != 0) {
            text += QLatin1Char('\n');
            sinceBreak = 0;
        }
    }
    return text;
}

// Reads the chapter's text back from the database, so a comparison with it shows that an edit was
// written to the store and not just held in the editor or the chapter object.
QString storedContent(int localChapterId)
{
    return scalar(QStringLiteral("select content from tb_chapter where localId = ?"), {localChapterId}).toString();
}
} // namespace

// Each test runs against a fresh content widget and a reset store. It opens a chapter, drives the
// editor through its own methods or the bar's controls, then compares text, match list, paint and
// stored content. Message boxes are answered by a handler instead of a person, so a test sets
// m_answer before it triggers a question.
class TestSearchBar : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each
    // data row. A slot ending in _data supplies the rows for the slot of the same name and does
    // not run as a test itself.
    void initTestCase();
    void init();
    void cleanup();

    void formAndTexts();
    void searchFindsMatchesWithoutOverlap();
    void steppingWrapsBothWays();
    void replaceCurrentKeepsLaterMatchesOnTheirCharacters();
    void replaceCurrentInsertsPlainText();
    void replaceAllAsksThenDeletesEveryOccurrence_data();
    void replaceAllAsksThenDeletesEveryOccurrence();
    void replaceAllWithoutSearchTextDoesNothing();
    void replaceAllKeepsParagraphsAndTheirFormat();
    void replacingIsRefusedForTheTutorialBook();
    void paintLeavesTheUndoHistoryAlone();
    void foreignChangesDropTheMatches_data();
    void foreignChangesDropTheMatches();
    void barButtonsDriveTheEditor();

    void longChapterPaintsEveryPlaceAndTheAuthorTypesOn_data();
    void longChapterPaintsEveryPlaceAndTheAuthorTypesOn();

    void sensitiveTreatments_data();
    void sensitiveTreatments();
    void markingClampsHitsToTheText();
    void noHitsChangesNothing();

private:
    // The default book id is an ordinary, editable book; pass -1024 to get the tutorial book, for
    // which replacing is refused.
    void openChapter(const QString &text, int bookId = 11);
    QString text() const { return m_content->getPlainText(); }
    QColor paint(int position) const { return m_content->highlightAt(position); }
    QList<QColor> paintOf(int from, int to) const;

    Store m_store;
    QTranslator m_catalogue;
    // Created in init and deleted in cleanup, so it is valid only while a test runs.
    Widget_Creation_Content *m_content = nullptr;
    T_Book *m_book = nullptr;
    // The first chapter of m_book, set by openChapter; tests use it for the local id to query and
    // for the in-memory content.
    T_Chapter *m_chapter = nullptr;
    // One entry per message box shown since init, as title, a bar, then text. An empty list proves
    // that no question was asked.
    QStringList m_questions;
    // The result handed back for any dialog run through the handler: 0 accepts the replace-all
    // question, 1 declines it.
    int m_answer = 0;
};

void TestSearchBar::initTestCase()
{
    QVERIFY(m_store.start());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    // Installed before any widget exists, so texts translated while a form is being built already
    // find the catalogue. The translator is a member because it has to outlive its use by the
    // application.
    QCoreApplication::installTranslator(&m_catalogue);
    CCommonHelper::setLocalClock(&fakeClock);
}

void TestSearchBar::init()
{
    m_store.reset();
    m_questions.clear();
    m_answer = 0;
    // Takes the place of running the dialog, so a test never blocks waiting for a click. Message
    // boxes are recorded, but other dialogs get m_answer as well. The handler reads m_answer at
    // the time of the call, so a test may change it after init.
    CModalRunner::setHandler([this](QDialog *dialog) {
        if (auto *box = qobject_cast<ZuMessageBox *>(dialog))
            m_questions << box->title() + QLatin1Char('|') + box->text();
        return m_answer;
    });
    // The configuration belongs to a shared manager that outlives the widget, so it is put back to
    // its defaults before the widget is built. Otherwise settings changed in one test would carry
    // over to the next.
    CPublicManager::getInstance()->creationConf() = T_CreationConf();
    m_content = new Widget_Creation_Content;
    m_content->setWindowKit(windowKit());
    m_content->resize(1000, 700);
    m_content->show();
}

void TestSearchBar::cleanup()
{
    delete m_content;
    m_content = nullptr;
}

void TestSearchBar::openChapter(const QString &text, int bookId)
{
    m_book = m_store.makeBook({text}, bookId);
    QVERIFY(m_book);
    m_chapter = m_book->chapterList.first();
    m_content->showChapter(m_book, m_chapter, false);
    // Several tests let the event loop run. With the timer stopped, its tick cannot act on the
    // editor in the middle of their checks.
    m_content->tickTimer()->stop();
    // The tests count positions in the string they passed in, so the editor must hold exactly the
    // same characters, line breaks included.
    QCOMPARE(this->text(), text);
}

// Covers the half-open range from from up to but not including to, one colour per character, with
// an invalid colour where nothing is painted.
QList<QColor> TestSearchBar::paintOf(int from, int to) const
{
    QList<QColor> colours;
    for (int i = from; i < to; ++i)
        colours << paint(i);
    return colours;
}

void TestSearchBar::formAndTexts()
{
    Dialog_Search bar;
    Ui::Dialog_Search *form = bar.form();
    QCOMPARE(bar.size(), QSize(420, 278));
    QCOMPARE(bar.objectName(), QStringLiteral("Dialog_Search"));
    QVERIFY(bar.findChild<QWidget *>(QStringLiteral("CommonWidgetBg")));
    QVERIFY(bar.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(bar.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->widgetTitle->title(), QStringLiteral("查找替换"));
    QCOMPARE(form->widgetTitle->minimumHeight(), 46);
    QCOMPARE(form->widgetTitle->maximumHeight(), 46);
    QCOMPARE(form->lineEditSearch->placeholderText(), QStringLiteral("请输入查找内容"));
    QCOMPARE(form->lineEditReplace->placeholderText(), QStringLiteral("请输入替换内容"));
    QCOMPARE(form->lineEditSearch->minimumSize(), QSize(280, 26));
    QCOMPARE(form->btnReplaceCur->text(), QStringLiteral("替换当前"));
    QCOMPARE(form->btnReplaceAll->text(), QStringLiteral("替换全部"));
    QCOMPARE(form->btnReplaceAll->minimumSize(), QSize(74, 26));
    QCOMPARE(form->btnConfirm->text(), QStringLiteral("确认"));
    QCOMPARE(form->btnCancel->text(), QStringLiteral("取消"));
    QCOMPARE(form->btnConfirm->minimumSize(), QSize(92, 30));
    QCOMPARE(form->btnLeft->minimumSize(), QSize(20, 20));
    QVERIFY(form->btnLeft->text().isEmpty() && form->btnRight->text().isEmpty());
    QCOMPARE(form->btnLeft->cursor().shape(), Qt::PointingHandCursor);
    // A child of a window that is not shown reports itself invisible whatever its own state. Only
    // after show does the next check prove that btnUndo is hidden on purpose.
    bar.show();
    QVERIFY(!form->btnUndo->isVisible());
    QCOMPARE(form->verticalLayout_4->spacing(), 24);
    QCOMPARE(form->horizontalLayout_3->contentsMargins(), QMargins(24, 0, 24, 0));
}

void TestSearchBar::searchFindsMatchesWithoutOverlap()
{
    openChapter(QStringLiteral("aaaa"));
    m_content->searchText(QStringLiteral("aa"));
    // Matches are kept as end positions. The search goes on after the end of a match, so "aa" in
    // "aaaa" is found at 0 and 2 with ends 2 and 4; an overlapping search would also give 3.
    QCOMPARE(m_content->matchEnds(), (QList<int>{2, 4}));
    QCOMPARE(m_content->currentMatch(), 0);
    QCOMPARE(paintOf(0, 4), (QList<QColor>{kCurrent, kCurrent, kOther, kOther}));
    // The cursor is placed at the end of the current match, not at its start.
    QCOMPARE(m_content->getTextEdit()->textCursor().position(), 2);
    // Nothing found: nothing painted, stepping does nothing.
    m_content->searchText(QStringLiteral("b"));
    QVERIFY(m_content->matchEnds().isEmpty());
    QCOMPARE(paint(0), QColor());
    // With an empty list there is no index to wrap around, so the step must leave the current
    // index at 0.
    m_content->searchStep(2);
    QCOMPARE(m_content->currentMatch(), 0);
    // Case-sensitive.
    m_content->searchText(QStringLiteral("A"));
    QVERIFY(m_content->matchEnds().isEmpty());
}

void TestSearchBar::steppingWrapsBothWays()
{
    openChapter(QStringLiteral("猫一猫二猫"));
    m_content->searchText(QStringLiteral("猫"));
    QCOMPARE(m_content->matchEnds(), (QList<int>{1, 3, 5}));
    m_content->searchStep(1);  // previous from the first: the last
    QCOMPARE(m_content->currentMatch(), 2);
    QCOMPARE(paint(4), kCurrent);
    QCOMPARE(paint(0), kOther);
    QCOMPARE(m_content->getTextEdit()->textCursor().position(), 5);
    m_content->searchStep(2);  // next from the last: the first
    QCOMPARE(m_content->currentMatch(), 0);
    QCOMPARE(paint(0), kCurrent);
    QCOMPARE(paint(4), kOther);
    m_content->searchStep(2);
    QCOMPARE(m_content->currentMatch(), 1);
    QCOMPARE(paintOf(0, 5), (QList<QColor>{kOther, QColor(), kCurrent, QColor(), kOther}));
}

void TestSearchBar::replaceCurrentKeepsLaterMatchesOnTheirCharacters()
{
    openChapter(QStringLiteral("猫和猫和猫"));
    m_content->searchText(QStringLiteral("猫"));
    m_content->searchStep(2);  // the middle one
    m_content->replaceCurrent(QStringLiteral("小狗"));
    QCOMPARE(text(), QStringLiteral("猫和小狗和猫"));
    QCOMPARE(storedContent(m_chapter->localId), text());
    // The ends were 1, 3 and 5. Replacing the middle match removes its entry, and the text grows
    // by one character, so the later end moves from 5 to 6 while the earlier one stays.
    QCOMPARE(m_content->matchEnds(), (QList<int>{1, 6}));
    QCOMPARE(m_content->currentMatch(), 1);  // the next match became current
    QCOMPARE(paint(5), kCurrent);
    QCOMPARE(paint(0), kOther);
    // The inserted characters are no longer a match, so they must not take over the paint of the
    // character they replaced.
    QCOMPARE(paint(2), QColor());
    m_content->replaceCurrent(QString());
    QCOMPARE(text(), QStringLiteral("猫和小狗和"));
    QCOMPARE(storedContent(m_chapter->localId), text());
    // The removed match was the last in the list, so the current index 1 no longer exists and the
    // one remaining match, at the start, becomes current. The next call replaces it, which shows
    // that the index was brought back into range.
    QCOMPARE(m_content->matchEnds(), (QList<int>{1}));
    m_content->replaceCurrent(QStringLiteral("鼠"));
    QCOMPARE(text(), QStringLiteral("鼠和小狗和"));
    // The last match replaced: an empty list, and still saved.
    QVERIFY(m_content->matchEnds().isEmpty());
    QCOMPARE(storedContent(m_chapter->localId), text());
    // Three replacements have been stored by now, yet the count for this job is still one.
    QCOMPARE(jobRows(1017), 1);
    // The list is empty, so a further replacement has no target and must leave the text as it is.
    m_content->replaceCurrent(QStringLiteral("x"));
    QCOMPARE(text(), QStringLiteral("鼠和小狗和"));
}

void TestSearchBar::replaceCurrentInsertsPlainText()
{
    openChapter(QStringLiteral("一个词"));
    m_content->searchText(QStringLiteral("词"));
    m_content->replaceCurrent(QStringLiteral("<b>x</b>&amp;"));
    QCOMPARE(text(), QStringLiteral("一个<b>x</b>&amp;"));
    QCOMPARE(storedContent(m_chapter->localId), text());
    // The new characters carry the editor's format, not a bold run.
    QTextCursor cursor(m_content->getTextEdit()->document());
    // A cursor reports the format of the character before it, so position 4 reads the "b" at index
    // 3, which would be bold had the replacement been parsed as markup.
    cursor.setPosition(4);
    QCOMPARE(cursor.charFormat().fontWeight(), m_content->editorFont().weight());
}

void TestSearchBar::replaceAllAsksThenDeletesEveryOccurrence_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("result");
    // An empty replacement is legal and deletes the word; the question then shows 空 in place of
    // the missing text. In the answer column 0 is yes and 1 is no.
    QTest::newRow("empty, yes") << QString() << 0 << QStringLiteral("你确定将所有 坏 替换为 空 吗？")
                                << QStringLiteral("好好好");
    QTest::newRow("text, yes") << QStringLiteral("妙") << 0 << QStringLiteral("你确定将所有 坏 替换为 妙 吗？")
                               << QStringLiteral("好妙好妙好妙");
    QTest::newRow("no") << QStringLiteral("妙") << 1 << QStringLiteral("你确定将所有 坏 替换为 妙 吗？")
                        << QStringLiteral("好坏好坏好坏");
}

void TestSearchBar::replaceAllAsksThenDeletesEveryOccurrence()
{
    QFETCH(QString, replacement);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, result);
    openChapter(QStringLiteral("好坏好坏好坏"));
    m_answer = answer;
    m_content->searchText(QStringLiteral("坏"));
    m_content->replaceAll(replacement);
    QCOMPARE(m_questions.size(), 1);
    // Everything after the first bar is the box text; the title before it is not compared.
    QCOMPARE(m_questions.first().section(QLatin1Char('|'), 1), question);
    QCOMPARE(text(), result);
    // After a refusal only the unchanged text is checked. The store, paint and undo checks apply
    // when the replacement was carried out.
    if (answer == 0) {
        QCOMPARE(storedContent(m_chapter->localId), result);
        QCOMPARE(m_chapter->content, result);
        QVERIFY(!m_content->isHighlighted());
        QVERIFY(m_content->matchEnds().isEmpty());
        QCOMPARE(paint(1), QColor());
        // One edit: the cursor at the end, and one undo gives the text back.
        Creation_TextEdit *edit = m_content->getTextEdit();
        QCOMPARE(edit->textCursor().position(), result.size());
        edit->undo();
        QCOMPARE(text(), QStringLiteral("好坏好坏好坏"));
        // Nothing is left to undo after one step, so the whole replacement was a single edit and
        // loading the chapter had left no undo step of its own.
        QVERIFY(!edit->document()->isUndoAvailable());
    }
}

// The replaced text keeps its paragraphs, each with the editor's paragraph
// and character format, and markup in the replacement stays characters.
void TestSearchBar::replaceAllKeepsParagraphsAndTheirFormat()
{
    const QString original = QStringLiteral("好坏\n坏好\n\n好坏好");
    openChapter(original);
    QTextDocument *doc = m_content->getTextEdit()->document();
    // Taken from the last paragraph before the edit as the reference for all paragraphs
    // afterwards, so the editor is expected to format the whole chapter alike.
    const QTextBlockFormat paragraph = doc->lastBlock().blockFormat();
    const QTextCharFormat characters = QTextCursor(doc->lastBlock()).charFormat();
    m_answer = 0;
    m_content->searchText(QStringLiteral("坏"));
    m_content->replaceAll(QStringLiteral("<b>&amp;"));
    const QString result = QStringLiteral("好<b>&amp;\n<b>&amp;好\n\n好<b>&amp;好");
    QCOMPARE(text(), result);
    QCOMPARE(storedContent(m_chapter->localId), result);
    // The empty line in the original counts as a paragraph too: two single breaks are not merged,
    // so three breaks give four blocks.
    QCOMPARE(doc->blockCount(), 4);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat(), paragraph);
        QTextCursor inBlock(block);
        // At the end of a filled paragraph the cursor reports the format of its last character,
        // and in the empty one the format that typing there would use, so one check serves both.
        inBlock.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(inBlock.charFormat().font(), characters.font());
        QCOMPARE(inBlock.charFormat().foreground(), characters.foreground());
    }
    doc->undo();
    QCOMPARE(text(), original);
}

void TestSearchBar::replaceAllWithoutSearchTextDoesNothing()
{
    openChapter(QStringLiteral("原文"));
    // An empty search text leaves replaceAll with nothing to look for, so it must return before it
    // asks.
    m_content->searchText(QString());
    m_content->replaceAll(QStringLiteral("X"));
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(text(), QStringLiteral("原文"));
}

void TestSearchBar::replacingIsRefusedForTheTutorialBook()
{
    openChapter(QStringLiteral("教程里的词"), -1024);
    m_content->searchText(QStringLiteral("词"));
    // Searching still works in the tutorial book. With a match present, the unchanged text below
    // comes from the refusal and not from an empty list.
    QCOMPARE(m_content->matchEnds().size(), 1);
    m_content->replaceCurrent(QStringLiteral("字"));
    m_content->replaceAll(QStringLiteral("字"));
    // The refusal comes before the question, so the user is not asked about something that will
    // not happen.
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(text(), QStringLiteral("教程里的词"));
    m_content->openSensitiveWords();
    QVERIFY(!m_content->sensitiveWordsWindow());
}

void TestSearchBar::paintLeavesTheUndoHistoryAlone()
{
    openChapter(QStringLiteral("甲乙甲乙"));
    QTextDocument *doc = m_content->getTextEdit()->document();
    QTextCursor typing(doc);
    typing.movePosition(QTextCursor::End);
    // A real edit provides an undo step and a modified flag to compare against. Paint stored as
    // character formats in the document would add steps on top of it.
    typing.insertText(QStringLiteral("甲"));
    const int steps = doc->availableUndoSteps();
    QVERIFY(steps > 0);
    const bool modified = doc->isModified();
    m_content->searchText(QStringLiteral("甲"));
    QCOMPARE(m_content->matchEnds().size(), 3);
    m_content->searchStep(2);
    m_content->clearHighlights();
    CPublicManager::getInstance()->sensitiveWordEngine()->setCustomWords(QStringLiteral("乙"));
    // The engine keeps the hits of its latest check, and replaceSensitiveWords takes only a mode
    // and works from those hits. The check must therefore come first, on the text the editor
    // holds.
    CPublicManager::getInstance()->sensitiveWordEngine()->checkText(text(), 2);
    m_content->replaceSensitiveWords(1);
    QCOMPARE(paint(1), kHit);
    m_content->clearHighlights();
    QCOMPARE(doc->availableUndoSteps(), steps);
    QCOMPARE(doc->isModified(), modified);
    QCOMPARE(text(), QStringLiteral("甲乙甲乙甲"));
    // If painting had entered the history, this undo would take back some paint instead of the
    // typed character.
    doc->undo();
    QCOMPARE(text(), QStringLiteral("甲乙甲乙"));
}

void TestSearchBar::foreignChangesDropTheMatches_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("typing") << 0;
    QTest::newRow("paste") << 1;
    QTest::newRow("input method") << 2;
    QTest::newRow("new chapter text") << 3;
    QTest::newRow("delete key") << 4;
}

void TestSearchBar::foreignChangesDropTheMatches()
{
    QFETCH(int, change);
    openChapter(QStringLiteral("词和词和词"));
    Creation_TextEdit *edit = m_content->getTextEdit();
    m_content->searchText(QStringLiteral("词"));
    QCOMPARE(m_content->matchEnds().size(), 3);
    edit->setFocus();
    QTextCursor at = edit->textCursor();
    // The change is made at the start of the text, ahead of or on the first match, so the old end
    // positions would no longer point at the right characters.
    at.setPosition(0);
    edit->setTextCursor(at);
    switch (change) {
    case 0: QTest::keyClicks(edit, QStringLiteral("x")); break;
    case 1:
        QGuiApplication::clipboard()->setText(QStringLiteral("贴"));
        m_content->pastePlainText();
        break;
    case 2: {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("输"));
        QCoreApplication::sendEvent(edit, &event);
        break;
    }
    case 3: m_content->setEditorText(QStringLiteral("新词新词"), true); break;
    case 4: QTest::keyClick(edit, Qt::Key_Delete); break;
    }
    // The match list must be empty as soon as the change returns, because a replacement could
    // follow at once. The paint may go a little later, which is why the next check waits for the
    // event loop.
    QVERIFY(m_content->matchEnds().isEmpty());
    QTRY_VERIFY(!m_content->isHighlighted());
    const QString now = text();
    for (int i = 0; i < now.size(); ++i)
        QCOMPARE(paint(i), QColor());
    // A stale replace has nothing to act on.
    m_content->replaceCurrent(QStringLiteral("Z"));
    QCOMPARE(text(), now);
}

void TestSearchBar::barButtonsDriveTheEditor()
{
    openChapter(QStringLiteral("风和风和风"));
    QTextCursor cursor = m_content->getTextEdit()->textCursor();
    cursor.setPosition(0);
    // A selection of two characters, to show that opening the bar leaves the editor without one.
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    m_content->openSearch(cursor);
    QVERIFY(!m_content->getTextEdit()->textCursor().hasSelection());
    Dialog_Search *bar = m_content->searchBar();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->parentWidget(), m_content);
    Ui::Dialog_Search *form = bar->form();
    typeInto(form->lineEditSearch, QStringLiteral("风"));
    QCOMPARE(m_content->matchEnds(), (QList<int>{1, 3, 5}));
    QTest::mouseClick(form->btnRight, Qt::LeftButton);
    QCOMPARE(m_content->currentMatch(), 1);
    QTest::mouseClick(form->btnLeft, Qt::LeftButton);
    // The first click on the left button goes from match 1 to 0, the second wraps from 0 to the
    // last match, 2.
    QTest::mouseClick(form->btnLeft, Qt::LeftButton);
    QCOMPARE(m_content->currentMatch(), 2);
    form->lineEditReplace->setText(QStringLiteral("雨"));
    QTest::mouseClick(form->btnReplaceCur, Qt::LeftButton);
    QCOMPARE(text(), QStringLiteral("风和风和雨"));
    // The question is answered with m_answer, still 0 from init, so the replacement goes ahead. It
    // also shows that the bar passes on its search and replacement texts after a single
    // replacement has changed the list.
    QTest::mouseClick(form->btnReplaceAll, Qt::LeftButton);
    QCOMPARE(text(), QStringLiteral("雨和雨和雨"));
    form->lineEditSearch->setText(QString());
    typeInto(form->lineEditSearch, QStringLiteral("和"));
    QVERIFY(m_content->isHighlighted());
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QVERIFY(!m_content->isHighlighted());
    QVERIFY(form->lineEditSearch->text().isEmpty() && form->lineEditReplace->text().isEmpty());
    // Opened again: the same bar.
    m_content->openSearch(cursor);
    // Closing hides the bar and keeps the object, so opening again must reuse it. The pointer
    // taken earlier stays valid for the checks below.
    QCOMPARE(m_content->searchBar(), bar);
    // The signal is emitted directly, which tests the bar's reaction without needing the position
    // of the title bar's close button.
    emit bar->form()->widgetTitle->sig_close();
    QVERIFY(!bar->isVisible());
}

void TestSearchBar::longChapterPaintsEveryPlaceAndTheAuthorTypesOn_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("last");
    QTest::newRow("search from the bar") << true << kCurrent << kOther;
    QTest::newRow("sensitive-word marking") << false << kHit << kHit;
}

void TestSearchBar::longChapterPaintsEveryPlaceAndTheAuthorTypesOn()
{
    QFETCH(bool, search);
    QFETCH(QColor, first);
    QFETCH(QColor, last);
    const QString word = QStringLiteral("夜色");
    openChapter(longChapter(word, 350000));
    Creation_TextEdit *edit = m_content->getTextEdit();
    if (search) {
        QTextCursor cursor = edit->textCursor();
        m_content->openSearch(cursor);
        typeInto(m_content->searchBar()->form()->lineEditSearch, word);
    } else {
        CSensitiveWordEngine *engine = CPublicManager::getInstance()->sensitiveWordEngine();
        engine->setCustomWords(word);
        // One hit for each place in longChapter: 350000 / 70 = 5000.
        QCOMPARE(engine->checkText(text(), 2), 5000);
        m_content->replaceSensitiveWords(1);
    }
    const int firstAt = text().indexOf(word);
    const int lastAt = text().lastIndexOf(word);
    if (search) {
        QCOMPARE(m_content->matchEnds().size(), 5000);
        QCOMPARE(m_content->matchEnds().first(), firstAt + word.size());
        QCOMPARE(m_content->matchEnds().last(), lastAt + word.size());
    }
    // The paint is still there once the event loop has run.
    QCoreApplication::processEvents();
    // The range runs one character past the word, and the next one also starts one before it, so
    // paint that spills over either edge is caught.
    QCOMPARE(paintOf(firstAt, firstAt + word.size() + 1), (QList<QColor>{first, first, QColor()}));
    QCOMPARE(paintOf(lastAt - 1, lastAt + word.size() + 1), (QList<QColor>{QColor(), last, last, QColor()}));
    // Half of 350000 is 175000, itself a multiple of 70, so the search lands on a place right
    // there. A painter that handled only the ends of a long text would fail here.
    const int middle = text().indexOf(word, text().size() / 2);
    QCOMPARE(paint(middle + 1), search ? kOther : kHit);
    QVERIFY(m_content->isHighlighted());
    QCOMPARE(edit->textCursor().position(), firstAt + word.size());

    // The author comes back to the editor and types on at once.
    m_content->activateWindow();
    QTRY_VERIFY(edit->hasEditorFocus());
    // The key event below goes to whichever widget has the focus, as real typing would, so the
    // test first makes sure that this is the editor and not the bar.
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("新"),
                        Qt::NoModifier);
    // The cursor was left at the end of the first match, so the typed character follows that word
    // directly.
    QCOMPARE(text().mid(firstAt, word.size() + 1), word + QStringLiteral("新"));
    QTRY_VERIFY(!m_content->isHighlighted());
    QCOMPARE(paint(firstAt), QColor());
    // The inserted character moved the last word on by one, so its first character is now at
    // lastAt + 1.
    QCOMPARE(paint(lastAt + 1), QColor());
}

void TestSearchBar::sensitiveTreatments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("result");
    QTest::newRow("pinyin") << QStringLiteral("仙侠很好") << QStringLiteral("仙侠") << 2 << QStringLiteral("xianxia很好");
    QTest::newRow("stars") << QStringLiteral("仙侠很好") << QStringLiteral("仙侠") << 3 << QStringLiteral("**很好");
    QTest::newRow("hyphens") << QStringLiteral("仙侠很好") << QStringLiteral("仙侠") << 4 << QStringLiteral("仙-侠很好");
    // A character without a pinyin syllable stays as it is inside a hit: A and 國 are kept and only
    // 仙 becomes xian.
    QTest::newRow("pinyin keeps what has no syllable")
        << QStringLiteral("说A國仙。") << QStringLiteral("A國仙") << 2 << QStringLiteral("说A國xian。");
    QTest::newRow("every occurrence") << QStringLiteral("仙侠与仙侠\n仙侠") << QStringLiteral("仙侠") << 3
                                      << QStringLiteral("**与**\n**");
    // A mode without a treatment must leave the text alone even though the engine has a hit.
    QTest::newRow("unknown mode") << QStringLiteral("仙侠很好") << QStringLiteral("仙侠") << 5 << QStringLiteral("仙侠很好");
}

void TestSearchBar::sensitiveTreatments()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(int, mode);
    QFETCH(QString, result);
    openChapter(text);
    CSensitiveWordEngine *engine = CPublicManager::getInstance()->sensitiveWordEngine();
    engine->setCustomWords(words);
    QVERIFY(engine->checkText(m_content->getPlainText(), 2) > 0);
    m_content->replaceSensitiveWords(mode);
    QCOMPARE(this->text(), result);
    // Without an edit there is no new cursor position to check and nothing to undo.
    if (result != text) {
        // The expected position is the end of the first hit counted in the old text. For "说A國仙。"
        // that is 1 + 3 = 4, although the new text is longer.
        QCOMPARE(m_content->getTextEdit()->textCursor().position(), text.indexOf(words) + words.size());
        // One undo gives the old text back.
        m_content->getTextEdit()->document()->undo();
        QCOMPARE(this->text(), text);
    }
}

void TestSearchBar::markingClampsHitsToTheText()
{
    openChapter(QStringLiteral("甲乙"));
    CSensitiveWordEngine *engine = CPublicManager::getInstance()->sensitiveWordEngine();
    engine->setCustomWords(QStringLiteral("甲乙"));
    // Hits of a longer text: those past the end are skipped, the rest cut.
    QCOMPARE(engine->checkText(QStringLiteral("丙甲乙甲乙甲乙"), 2), 3);
    m_content->replaceSensitiveWords(1);
    // The hits cover 1 to 3, 3 to 5 and 5 to 7, while the editor holds two characters. The first
    // is cut to 1 to 2 and the other two start at or beyond the end, so only position 1 is
    // painted.
    QCOMPARE(paintOf(0, 2), (QList<QColor>{QColor(), kHit}));
    QVERIFY(m_content->isHighlighted());
    // The cursor follows the clamped end, 2, since the hit's own end, 3, lies outside the text.
    QCOMPARE(m_content->getTextEdit()->textCursor().position(), 2);
    QCOMPARE(text(), QStringLiteral("甲乙"));
    // A new request first removes the paint.
    engine->checkText(QStringLiteral("甲乙"), 2);
    m_content->replaceSensitiveWords(1);
    QCOMPARE(paintOf(0, 2), (QList<QColor>{kHit, kHit}));
    QCOMPARE(paint(0).alpha(), 128);
}

void TestSearchBar::noHitsChangesNothing()
{
    openChapter(QStringLiteral("干净的文字"));
    // Leaves search paint in place, so the check below shows that a request without hits still
    // clears it.
    m_content->searchText(QStringLiteral("文"));
    CSensitiveWordEngine *engine = CPublicManager::getInstance()->sensitiveWordEngine();
    // An empty word list replaces the words set by earlier tests, because the engine is shared by
    // the whole run.
    engine->setCustomWords(QString());
    QCOMPARE(engine->checkText(text(), 3), 0);
    m_content->replaceSensitiveWords(3);
    QVERIFY(!m_content->isHighlighted());
    QCOMPARE(text(), QStringLiteral("干净的文字"));
}

QTEST_MAIN(TestSearchBar)
#include "tst_searchbar.moc"
