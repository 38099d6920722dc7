/*
 * Runs the chapter editor: it loads a chapter into the text edit, formats and centres the text,
 * and stores and counts what is typed. showChapter saves the open chapter, fills the editor
 * through setEditorText and starts a one-second tick. That tick, onCreationTimer, compares the
 * editor with the chapter in memory, calls saveChapter, and feeds statistics, locks, points, the
 * game and the status bar. Settings and writing state live in CPublicManager and are reached
 * through m_conf and m_state. setWindowKit must be called before the widget is shown or given a
 * chapter, because both use m_kit.
 */
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/search/CEditorHighlighter.h"
#include "common/TextRules.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CEditorTextRules.h"
#include "ui_Widget_Creation_Content.h"

#include "common/CCommonHelper.h"
#include "common/CSensitiveWordEngine.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowToasts.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/Widget_Creation_Plane3.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QtMath>

namespace {
constexpr int kStatusBarHeight = 39;
// The tick adds one to the typing, free and lock times each time it counts, so those counters are
// seconds only as long as this stays at 1000.
constexpr int kTickMs = 1000;
// A book with this id opens read-only, and pasteText refuses to change it.
constexpr int kTutorialBookId = -1024;
// 2020-06-15 04:00:00 UTC: chapters written before it are re-flowed once.
constexpr int kReflowBefore = 1592193600;
// Once this many seconds have passed since lastKeyTime, the tick changes from typing to idle.
constexpr qint64 kTypingWindowSecs = 3;
constexpr int kSaveEveryActiveTicks = 60;
// Idle ticks count as free time while idleRun is at most this, so one pause adds up to 301 seconds
// (idleRun 0 to 300).
constexpr int kMaxIdleRun = 300;
// Words added plus words removed, not the net change, before makeVersion is called.
constexpr int kVersionWords = 300;
// Growth of this many words or more within one tick is treated as pasted: it enters wordCountAll
// but not the typed word count, the speed or the points.
constexpr int kPasteWords = 12;
constexpr int kWordsPerPoint = 200;
constexpr int kSpeedWindowTicks = 10;
// In words per hour. With a window of ten ticks this equals 50 words in a window, as 50 * 360 =
// 18000.
constexpr int kMaxCountedSpeed = 18000;
constexpr int kTimeLockMaxSpeed = 15600;
constexpr int kPlayingRoom = 3;
constexpr int kFullRanking = 3;

// Process-wide: they survive chapter changes.
struct TickCounters
{
    // Typing ticks since the last periodic save; idle ticks leave it unchanged.
    int activeTicks = 0;
    // Set by the first idle tick after typing, so a pause saves once and not on every idle tick.
    bool savedAfterStop = false;
};

TickCounters &tickCounters()
{
    static TickCounters counters;
    return counters;
}
}

// Shared by all editors of the process; sideMargin reads it and showGamePanel switches it.
int Widget_Creation_Content::s_textWidth = Widget_Creation_Content::kTextWidth;

Widget_Creation_Content::Widget_Creation_Content(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Creation_Content)
    , m_jobs(CJobManager::getInstance())
    , m_public(CPublicManager::getInstance())
    , m_qss(CQssManager::getInstance())
    , m_game(CSpellingBeeManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    ui->setupUi(this);
    // The status bar's height follows the display scale, as its captions do.
    ui->widget_creation_bottom_origin->setFixedHeight(int(kStatusBarHeight * m_scale));
    // The page colour comes from the theme sheet, which a plain widget
    // subclass does not paint by itself.
    setAttribute(Qt::WA_StyledBackground);
    // These point into the manager's own structures, so the status bar, which reads the same
    // writing state, sees every change. The handlers connected below use both pointers.
    m_conf = &m_public->creationConf();
    m_state = &m_public->writingState();
    ui->widget_creation_spellingbee->hide();
    ui->widget_line->setObjectName(QStringLiteral("CommonLine"));
    // Pasted or dropped rich text arrives as plain text, so foreign formats cannot mix with the
    // author's settings.
    ui->tedit_creation->setAcceptRichText(false);
    // Only the interval is set here; showChapter starts the timer once there is a chapter to
    // watch.
    m_tickTimer.setInterval(kTickMs);
    initFloatButtons();
    initConnect();
    initSearch();
    setWindowModified(ui->tedit_creation->document()->isModified());
}

Widget_Creation_Content::~Widget_Creation_Content()
{
    // The pop-ups are top-level windows without parent: they go with the editor.
    delete m_plane2_1.data();
    delete m_plane2.data();
    delete m_plane3.data();
    delete ui;
}

void Widget_Creation_Content::initFloatButtons()
{
    btnPlaneTool = new QPushButton(this);
    btnPlaneTool->setObjectName(QStringLiteral("btnPlaneTool"));
    btnPlaneFocus = new QPushButton(this);
    btnPlaneFocus->setObjectName(QStringLiteral("btnPlaneFocus"));
    for (QPushButton *button : {btnPlaneTool, btnPlaneFocus}) {
        button->setFixedSize(int(24 * m_scale), int(24 * m_scale));
        button->setCursor(Qt::PointingHandCursor);
        // A click on the button leaves the keyboard focus in the editor, so typing can go on.
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(btnPlaneTool, &QPushButton::clicked, this, &Widget_Creation_Content::on_btn_creation_setup2_clicked);
    connect(btnPlaneFocus, &QPushButton::clicked, this, &Widget_Creation_Content::on_btn_creation_setup3_clicked);
    m_outlineBall = new QPushButton(this);
    m_outlineBall->setObjectName(QStringLiteral("OutlineBall"));
    m_outlineBall->setFixedSize(int(36 * m_scale), int(36 * m_scale));
    m_outlineBall->setCursor(Qt::PointingHandCursor);
    m_outlineBall->setFocusPolicy(Qt::NoFocus);
    m_outlineBall->hide();
    // The application's filter sees every event of the program, those of the
    // editor, the buttons and the ball included, each once.
    qApp->installEventFilter(this);
    initToolConnections();
}

void Widget_Creation_Content::initConnect()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // While the button is down, cursor moves do not recentre the text; scrolling under the pointer
    // would disturb a selection being dragged.
    connect(edit, &Creation_TextEdit::sig_mousePress, this, [this]() {
        m_mouseDown = true;
        m_wheelScrolled = false;
    });
    connect(edit, &Creation_TextEdit::sig_mouseRelease, this, [this]() {
        m_mouseDown = false;
        if (m_recentrePending) {
            // The recentring put off during the drag happens here, shortly after the release.
            QTimer::singleShot(100, this, [this]() {
                autoCenter();
                applyPalette();
                onCurrentLine();
            });
        }
    });
    // Scrolling away from the cursor in focus mode lifts the dimming, so the text can be read; the
    // next cursor move dims it again.
    connect(edit, &Creation_TextEdit::sig_wheel, this, [this]() {
        m_wheelScrolled = true;
        applyPalette();
    });
    connect(edit, &QTextEdit::cursorPositionChanged, this, [this]() {
        m_wheelScrolled = false;
        if (m_conf->isFocusing) {
            // Remembers that centring is due and repaints only the focus line; the release handler
            // does the rest.
            if (m_mouseDown) {
                m_recentrePending = true;
                onCurrentLine();
                return;
            }
            autoCenter();
            applyPalette();
            m_recentrePending = false;
        }
        onCurrentLine();
    });
    connect(edit, &QTextEdit::textChanged, this, &Widget_Creation_Content::onTextChanged);
    connect(edit->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &Widget_Creation_Content::onTextScrollBarRangeChanged);
    // sliderMoved comes from dragging the handle, not from setValue, so autoCenter's own scrolling
    // does not lift the dimming.
    connect(
        edit->verticalScrollBar(), &QScrollBar::sliderMoved, this,
        [this]() {
            m_wheelScrolled = true;
            applyPalette();
        },
        Qt::DirectConnection);
    connect(&m_tickTimer, &QTimer::timeout, this, &Widget_Creation_Content::onCreationTimer);
    connect(m_qss, &CQssManager::sig_StyleApplied, this, &Widget_Creation_Content::onStyleApplied);
    connect(statusBar(), &Widget_Creation_Bottom::sig_openSetMoneyDlg, this,
            &Widget_Creation_Content::on_OpenSetMoneyDlg);
    // Redraws at once, so the selected word count does not lag behind the selection until the next
    // tick.
    connect(edit, &QTextEdit::selectionChanged, this, [this]() {
        m_state->selectedWords =
            TextRules::countWords(ui->tedit_creation->textCursor().selection().toPlainText());
        statusBar()->refresh(m_state->isTyping, kSpeedWindowTicks);
    });
}

// ---- accessors -----------------------------------------------------------------

void Widget_Creation_Content::setWindowKit(const CWindowKit &kit)
{
    // Keeps a pointer and no copy: the kit has to outlive this widget.
    m_kit = &kit;
    ui->tedit_creation->setEditor(kit.editor);
}

Creation_TextEdit *Widget_Creation_Content::getTextEdit() const
{
    return ui->tedit_creation;
}

Widget_Creation_Bottom *Widget_Creation_Content::statusBar() const
{
    return ui->widget_creation_bottom_origin;
}

QWidget *Widget_Creation_Content::gameHost() const
{
    return ui->widget_creation_spellingbee;
}

QString Widget_Creation_Content::getPlainText() const
{
    return ui->tedit_creation->toPlainText();
}

QPushButton *Widget_Creation_Content::floatingButton(int index) const
{
    return index == 0 ? btnPlaneTool : index == 1 ? btnPlaneFocus : nullptr;
}

void Widget_Creation_Content::focusEditor()
{
    ui->tedit_creation->setFocus(Qt::OtherFocusReason);
}

// A chapter name being edited keeps the focus when the editor appears.
void Widget_Creation_Content::showEvent(QShowEvent *event)
{
    if (!m_kit->editor.isChapterNameEditing())
        focusEditor();
    QWidget::showEvent(event);
}

// 0 moves to the start and 1 to the end; other values leave the cursor where it is.
void Widget_Creation_Content::moveCursorTo(int where)
{
    if (where == 0)
        ui->tedit_creation->moveCursor(QTextCursor::Start);
    else if (where == 1)
        ui->tedit_creation->moveCursor(QTextCursor::End);
}

void Widget_Creation_Content::setStatisticsBar(QWidget *bar)
{
    // Null detaches the bar; updateLockLabel and updateStatusTexts then do nothing.
    m_statisticsBar = bar;
    if (bar)
        bar->hide();
}

void Widget_Creation_Content::updateLockLabel()
{
    // The bar is known only as a QWidget, so the call goes by name. Renaming setLockVisible or
    // changing its parameter still compiles and fails only at run time.
    if (m_statisticsBar)
        QMetaObject::invokeMethod(m_statisticsBar, "setLockVisible", Q_ARG(bool, CWritingLock::isOn()));
}

// ---- showing and saving a chapter ------------------------------------------------

void Widget_Creation_Content::showChapter(T_Book *book, T_Chapter *chapter, bool reshow)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    if (!book || !chapter) {
        // The open chapter keeps what was typed before the editor empties.
        // Its callers empty the editor because the chapter goes away; a
        // refusal (told by the save) cannot keep it open.
        if (!saveChapter(true))
            qWarning() << "the editor empties with typing not stored";
        // Cleared before the editor is emptied: with no chapter, saveChapter and the tick return
        // early, so the empty text cannot overwrite the stored one.
        m_chapter = nullptr;
        m_textUnsent = false;
        edit->setPlainText(QString());
        edit->setEnabled(false);
        return;
    }
    qInfo() << "showChapter" << chapter->name;
    edit->setEnabled(true);
    edit->setReadOnly(book->bookId == kTutorialBookId);
    // A reshow neither saves nor loads: it puts the text already in memory back into the editor
    // and resets the per-chapter state below.
    if (!reshow) {
        // Saved before the next one loads, so a failed load loses nothing.
        if (m_chapter && m_chapter != chapter && !saveChapter(true)) {
            // The store refused the open chapter's text: it stays on screen
            // rather than being replaced by the next chapter.
            return;
        }
        // Content is fetched on first use. If that fails the editor is left empty, disabled and
        // without a chapter, so nothing can be typed that would have no place to go.
        if (!chapter->isContentLoaded && !m_jobs->getChapterContent(chapter)) {
            qWarning() << "getChapterContent db error!";
            m_chapter = nullptr;
            edit->setPlainText(QString());
            edit->setEnabled(false);
            return;
        }
    }
    ui->widget_creation_spellingbee->setVisible(m_game->roomStatus() == kPlayingRoom
                                                && m_game->panelMode() == kFullRanking);
    // Only the per-chapter part is reset; speed, typing time and free time run on across chapters.
    m_state->isTyping = false;
    m_state->isStarted = false;
    m_state->idleRun = 0;
    m_state->windowWords = 0;
    m_state->changedWords = 0;
    m_state->selectedWords = 0;
    // Start from the stored count: from zero, the first tick would take a chapter of 2000 words as
    // 2000 words of growth.
    m_state->lastWordCount = chapter->wordCount;
    m_state->bookMoney = book->money;
    // These flags describe the text of the chapter being left. They stay when the same chapter is
    // shown again, so an owed sending is not forgotten.
    if (m_chapter != chapter) {
        // A text the tick stored and not sent goes out with the queue.
        m_textUnsent = false;
        m_saveFailing = false;
        m_sendOwed = false;
    }
    m_book = book;
    m_chapter = chapter;
    m_public->userConf().curLocalChapterId = chapter->localId;

    // Must run after m_chapter is set, because saveChapter compares with that chapter and stores
    // into it. The editor is then filled from chapter->content, so a refused save shows the text
    // as it was before the re-flow.
    if (chapter->updateTime < kReflowBefore && chapter->createTime < kReflowBefore) {
        qInfo() << "reflow" << book->bookName << book->bookId << chapter->chapterId;
        QString flowed;
        TextRules::formatText(chapter->content, flowed, true, false);
        edit->setPlainText(flowed);
        saveChapter(true);
    }
    setEditorText(chapter->content, true);
    // Runs one tick by hand, so the counts and captions are right at once and not a second later.
    onCreationTimer();
    // Starting a running timer would begin its interval anew, so a running one is left alone.
    if (!m_tickTimer.isActive())
        m_tickTimer.start(kTickMs);
}

void Widget_Creation_Content::setEditorText(const QString &text, bool fromChapter)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    setFormattedText(text);
    if (m_chapter) {
        // The text is read back because the document may normalise it, for example line ends.
        // Without this, hasUnstoredText would report a difference the author never typed.
        if (fromChapter)
            m_chapter->content = edit->toPlainText();
        // A lone "|" is the placeholder of an empty chapter: it opens empty.
        if (m_chapter->content == QStringLiteral("|")) {
            m_chapter->content.clear();
            edit->clear();
            // Clearing replaces the document's content, so the formats are applied again for the
            // first typed character to take.
            applyEditorFormat();
        }
    }
    // The highlights belong to positions in the previous text.
    if (m_highlighted)
        clearHighlights();
    if (!m_kit->editor.isChapterNameEditing())
        edit->setFocus(Qt::OtherFocusReason);
    edit->moveCursor(QTextCursor::End);
    // In focus mode autoCenter places the view instead, through the cursor move above.
    if (m_conf->isFocusing == 0)
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

void Widget_Creation_Content::setFormattedText(const QString &text)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // The empty document takes every format first; the text then comes in
    // with them, so a long chapter is laid out once, as it is shown, and not
    // again for each format. Like a new plain text, it starts a new history.
    edit->setPlainText(QString());
    applyEditorFormat();
    QTextDocument *document = edit->document();
    // Switching undo off empties the history and keeps the insertion out of it, so undo cannot
    // take away the loaded chapter.
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(text, editorCharFormat());
    document->setUndoRedoEnabled(true);
    // The insertion marks the document as modified although the author has typed nothing.
    document->setModified(false);
}

// Compares the whole text, not its length or word count, so replacing one letter is noticed too.
bool Widget_Creation_Content::hasUnstoredText() const
{
    return m_chapter && ui->tedit_creation->toPlainText() != m_chapter->content;
}

// Returns false only when the store refuses; no chapter or nothing to save counts as success. A
// full save also sends the text to the service. Typing is usually stored first by the tick with
// full off, which sets m_textUnsent; the next full save then finds the text unchanged but still
// passes it on.
bool Widget_Creation_Content::saveChapter(bool full)
{
    if (!m_chapter)
        return true;
    const QString text = ui->tedit_creation->toPlainText();
    const bool changed = text != m_chapter->content;
    // A text the tick stored without sending goes out at the next full save.
    if (!changed && !(full && m_textUnsent))
        return true;
    if (changed)
        qInfo() << "saveChapter" << m_chapter->content.size() << text.size();
    // The chapter in memory is what the store holds (the save changes it
    // only once stored): on a refusal it keeps the stored text, so every
    // later save (the tick's, the one at quit) still sees the editor's text
    // as unsaved and tries again.
    TC_Chapter_Edit_Content request;
    request.custom.localBookId = m_chapter->localBookId;
    request.custom.localChapterId = m_chapter->localId;
    request.custom.jobType = JobType::ChapterEditContent;
    request.content = text;
    request.update_time = int(CCommonHelper::currentServerTime());
    // A refused sending save (the pause's, Ctrl+S) still owes the service
    // its text: the save that finally stores it sends it.
    const bool sending = full || m_sendOwed;
    request.isSendToSrv = sending;
    // On a refusal the flags and the chapter stay such that the next tick tries again, and the
    // steps below, which assume a stored text, are skipped.
    if (!m_jobs->chapter_edit_content(request)) {
        qWarning() << "saveChapter: the store refused chapter" << m_chapter->localId << m_jobs->lastError();
        m_sendOwed = sending;
        reportSaveFailure();
        return false;
    }
    // A store without sending leaves the text owed to the next full save; a sending one settles
    // it.
    m_textUnsent = !sending;
    m_sendOwed = false;
    m_saveFailing = false;

    const int uid = m_public->authorInfo().uid;
    T_LockConf &lock = m_public->lockConf();
    // The lock's progress stays in memory when its row is refused and is
    // stored again with the next save or when the lock ends.
    if (lock.lockType != 0 && !m_jobs->updateWriteLock(lock, uid))
        qWarning() << "saveChapter: the writing lock's progress was not stored";
    // The day's statistics follow the slower pace of the sending saves, not each stored tick.
    if (sending)
        m_jobs->updateStatictics(uid, m_public->todayStatistics(), 0);
    if (m_book) {
        m_book->lastEditChapterId = m_chapter->localId;
        m_book->updateWordNum();
        m_jobs->setBookToTop(m_book, true);
    }
    return true;
}

void Widget_Creation_Content::reportSaveFailure()
{
    // Told once per run of refusals: the tick retries every second.
    if (m_saveFailing)
        return;
    // The next stored save or another chapter clears this, so a later run of refusals is told
    // again.
    m_saveFailing = true;
    m_kit->toasts.showInfoTip(tr("The text could not be stored; it is kept and will be stored again"), 3000);
}

// Stores no text: typing that must be kept has to go through saveChapter first, while m_chapter is
// still set.
void Widget_Creation_Content::closeBook()
{
    // Stopped first, so no tick meets a half-closed book.
    m_tickTimer.stop();
    if (m_book) {
        m_book->updateWordNum();
        m_jobs->setBookToTop(m_book, true);
    }
    m_book = nullptr;
    m_chapter = nullptr;
    ui->tedit_creation->setPlainText(QString());
}


// Outside focus mode, typing at the end of the text keeps the view at the bottom, using the
// maximum last reported by onTextScrollBarRangeChanged.
void Widget_Creation_Content::onTextChanged()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    if (m_chapter && m_conf->isFocusing == 0 && edit->textCursor().atEnd())
        edit->verticalScrollBar()->setValue(m_scrollMax);
}

void Widget_Creation_Content::onTextScrollBarRangeChanged(int min, int max)
{
    Q_UNUSED(min)
    m_scrollMax = max;
}

// ---- copy and paste --------------------------------------------------------------

void Widget_Creation_Content::copyCursorText(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return;
    const QString text = ui->tedit_creation->toPlainText();
    // The anchor lies behind the position when the selection was made backwards, so the ends are
    // sorted and then kept inside the text.
    const int from = qMax(qMin(cursor.anchor(), cursor.position()), 0);
    const int to = qMin(qMax(cursor.anchor(), cursor.position()), text.size());
    QApplication::clipboard()->setText(text.mid(from, to - from));
}

void Widget_Creation_Content::pasteText(QTextCursor &cursor)
{
    if (!m_book || m_book->bookId == kTutorialBookId)
        return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    m_public->todayStatistics().wordCountAll += TextRules::countWords(text);
    // Replaces the cursor's selection if it has one; the editor then takes over the moved cursor.
    cursor.insertText(text);
    ui->tedit_creation->setTextCursor(cursor);
    // Stored and sent at once, without waiting for the tick.
    saveChapter(true);
}

void Widget_Creation_Content::copySelection()
{
    QTextCursor cursor = ui->tedit_creation->textCursor();
    copyCursorText(cursor);
}

void Widget_Creation_Content::pastePlainText()
{
    QTextCursor cursor = ui->tedit_creation->textCursor();
    pasteText(cursor);
}

// ---- writing tick -----------------------------------------------------------------

void Widget_Creation_Content::resetTickCounters()
{
    // Needed because the counters are process-wide and no chapter change resets them.
    tickCounters() = TickCounters();
}

int Widget_Creation_Content::activeTicks()
{
    return tickCounters().activeTicks;
}

void Widget_Creation_Content::endLock()
{
    T_LockConf &lock = m_public->lockConf();
    lock = T_LockConf();
    // The lock ends for this run either way; a stale row only brings back a
    // finished lock at the next start, which the author can end again.
    if (!m_jobs->updateWriteLock(lock, m_public->authorInfo().uid))
        qWarning() << "the ended writing lock was not stored";
    m_kit->session.setLock(false, true);
}

// Needs an open chapter, which the tick has checked. An empty text makes no version and leaves
// changedWords standing, so the version is made at the first tick that finds text again.
void Widget_Creation_Content::makeVersion(const QString &text, int words, int count, qint64 now)
{
    qInfo() << "creat Blade==" << words << count;
    if (text.isEmpty())
        return;
    if (!m_jobs->keepChapterVersion(m_chapter->localBookId, m_chapter->localId, text, int(now)))
        qWarning() << m_jobs->lastError();
    // Reset even when the store refused, so the next attempt comes after another 300 changed words
    // and not at the next tick.
    m_state->changedWords = 0;
}

// Called by the tick with a positive delta only; shrinking text is handled there. It also switches
// the state to typing, which the next tick acts on.
void Widget_Creation_Content::countGrowth(int delta)
{
    T_Statistics &today = m_public->todayStatistics();
    m_state->isStarted = true;
    m_state->isTyping = true;
    if (delta < kPasteWords) {
        m_state->windowWords += delta;
        today.wordCount += delta;
        today.netIncrease += delta;
        if (m_game->roomStatus() != kPlayingRoom) {
            m_state->scoreWords += delta;
            // The remainder is carried over: 195 words plus 8 make 203, which gives one point and
            // leaves 3. As delta is below 12 here, one tick cannot earn two points.
            if (m_state->scoreWords >= kWordsPerPoint) {
                qInfo() << "addScore";
                m_jobs->addPoints(1);
                m_state->scoreWords -= kWordsPerPoint;
            }
        } else {
            const qint64 t = CCommonHelper::currentServerTime();
            const qint64 gap = qAbs(t - m_game->m_lastCountTime);
            // A known speed decides. Without one, fewer than ten words per second since the last
            // count are accepted: after one second 9 words pass and 10 do not, and with no time
            // passed nothing does.
            const bool accepted = m_state->speed > 0 ? m_state->speed <= kMaxCountedSpeed : delta < gap * 10;
            if (accepted) {
                m_game->m_writeNum += delta;
                m_game->refreshRankWordNum();
            }
            // Moved on even when the words were refused, so the next gap is measured from this
            // growth.
            m_game->m_lastCountTime = t;
        }
    }
    today.wordCountAll += delta;
    T_LockConf &lock = m_public->lockConf();
    // Words count toward the lock only while a speed is known and below the limit; growth during
    // the first speed window adds nothing.
    if (lock.lockType == 1) {
        if (m_state->speed > 0 && m_state->speed < kMaxCountedSpeed)
            lock.writeWords += delta;
        if (lock.writeWords >= lock.lockWords)
            endLock();
    }
}

void Widget_Creation_Content::onCreationTimer()
{
    if (!m_chapter)
        return;
    const qint64 now = CCommonHelper::currentServerTime();
    // The editor's count at the last tick; the chapter's own count is what
    // the store holds and changes only with a stored save.
    const int count = m_state->lastWordCount;
    T_Statistics &today = m_public->todayStatistics();
    T_LockConf &lock = m_public->lockConf();
    TickCounters &counters = tickCounters();

    // isTyping was set by countGrowth in an earlier tick. The tick that finds the typing window
    // over only changes the state and adds neither typing nor free time.
    if (m_state->isTyping) {
        m_state->idleRun = 0;
        if (now - m_state->lastKeyTime < kTypingWindowSecs) {
            // Checked before counting, so the first save falls on the 61st typing tick and later
            // ones every 60.
            if (counters.activeTicks >= kSaveEveryActiveTicks) {
                saveChapter(true);
                counters.activeTicks = 0;
            }
            ++m_state->typingSeconds;
            ++counters.activeTicks;
            counters.savedAfterStop = false;
            ++today.writeTime;
            if (lock.lockType == 2) {
                // The lock's time stands still while the speed is at or above this limit.
                if (m_state->speed < kTimeLockMaxSpeed)
                    ++lock.writeTime;
                // lockTime is in minutes and writeTime in seconds: a lock of 25 ends at 1500.
                if (lock.writeTime >= lock.lockTime * 60)
                    endLock();
            }
        } else {
            m_state->isTyping = false;
        }
    } else if (m_state->isStarted && m_state->idleRun <= kMaxIdleRun) {
        ++m_state->freeSeconds;
        ++m_state->idleRun;
        // The first idle tick after typing sends the text; later idle ticks find the flag set.
        if (!counters.savedAfterStop) {
            counters.savedAfterStop = true;
            saveChapter(true);
        }
    }
    // The store has what was typed within a tick; the saves above keep the
    // service's pace. A refused text is tried again here every tick.
    if (hasUnstoredText())
        saveChapter(false);
    // A save above may have closed nothing but may have recounted the
    // chapter; the tick compares against the count it started with.
    const QString text = ui->tedit_creation->toPlainText();
    // Counted after the saves and compared with count, taken at the top, so a save in between
    // cannot hide growth.
    const int words = TextRules::countWords(text);
    // Deleting 5 words and later writing 5 adds 10, while an edit that keeps the count within one
    // tick adds nothing.
    m_state->changedWords += qAbs(words - count);
    if (m_state->changedWords >= kVersionWords)
        makeVersion(text, words, count, now);

    // Shrinking text lowers only the net increase; words already counted as written stay counted.
    if (words > count)
        countGrowth(words - count);
    else
        today.netIncrease += words - count;

    // Set after the comparisons above and before the status bar is refreshed, which shows this
    // value.
    m_state->lastWordCount = words;

    if (m_state->isStarted) {
        if (++m_state->speedTick >= kSpeedWindowTicks) {
            m_state->speedTick = 0;
            // Ten ticks of a second are 1/360 of an hour. 20 words in a window give 7200; averaged
            // with an earlier 3600 the speed becomes 5400. An empty window halves it, here to
            // 2700, so the speed fades during a pause.
            int s = m_state->windowWords * 360;
            if (m_state->speed > 0)
                s = (s + m_state->speed) / 2;
            m_state->speed = s;
            // A speed above the limit is shown but not kept as the day's best.
            if (s <= kMaxCountedSpeed && s > today.writeSpeed)
                today.writeSpeed = s;
            m_state->windowWords = 0;
        }
    }

    statusBar()->refresh(m_state->isTyping, kSpeedWindowTicks);
    updateStatusTexts();

    ++m_tickCount;
    // Reports the running total at most every second tick, and only if it has grown since the last
    // report.
    if (m_tickCount % 2 == 0 && m_game->roomStatus() == kPlayingRoom
        && m_game->m_writeNum > m_game->m_reportedWriteNum) {
        m_game->reportWordNum(m_game->m_writeNum);
        m_game->m_reportedWriteNum = m_game->m_writeNum;
    }
    emit sig_CreationScrollTimer();
}

// The order time, speed, words, lock is fixed: updateStatusTexts passes the texts on by index.
// Without a word or time lock the last one is empty, but it is still in the list.
QStringList Widget_Creation_Content::statusTexts() const
{
    const T_LockConf &lock = m_public->lockConf();
    const QString time = CCommonHelper::currentDateTime();
    const QString speed = m_state->speed < 1 ? tr("speed:%1sec").arg(kSpeedWindowTicks - m_state->speedTick)
                                             : tr("speed:%1hour").arg(m_state->speed);
    const QString words = tr("Chapter Number: %1").arg(m_state->lastWordCount);
    QString lockText;
    if (lock.lockType == 1)
        lockText = tr("lock:%1/%2word").arg(lock.writeWords).arg(lock.lockWords);
    else if (lock.lockType == 2)
        lockText = tr("lock:%1/%2sec").arg(lock.writeTime).arg(lock.lockTime * 60);
    return {time, speed, words, lockText};
}

void Widget_Creation_Content::updateStatusTexts()
{
    if (!m_statisticsBar)
        return;
    const QStringList texts = statusTexts();
    // Called by name, so the bar's setTexts must take exactly four QStrings; a mismatch shows only
    // at run time.
    QMetaObject::invokeMethod(m_statisticsBar, "setTexts", Q_ARG(QString, texts.at(0)),
                              Q_ARG(QString, texts.at(1)), Q_ARG(QString, texts.at(2)),
                              Q_ARG(QString, texts.at(3)));
}

// ---- formatting and layout ---------------------------------------------------------

int Widget_Creation_Content::currentStyle() const
{
    return m_qss->currentStyle();
}

// The author's own colour wins over the theme and is dimmed by transparency. The result is an
// invalid colour when no style matches, so callers that need a real one must check isValid.
QColor Widget_Creation_Content::textColor(int style, const QString &ownColor, bool dimmed)
{
    if (!ownColor.isEmpty()) {
        QColor color(ownColor);
        if (dimmed)
            color.setAlphaF(0.6);
        return color;
    }
    // Dark is a bit that can be combined with another style, so it is tested first and with &; the
    // others are compared whole.
    if (style & Style_Dark)
        return QColor(dimmed ? "#5A5A5A" : "#BCBBBB");
    if (style == Style_Light || style == Style_Custom)
        return QColor(dimmed ? "#C3C4C7" : "#424242");
    if (style == Style_Green)
        return QColor(dimmed ? "#6E9A80" : "#255D3C");
    if (style == Style_Geek)
        return QColor(dimmed ? "#0F5E21" : "#21CC47");
    return QColor();
}

void Widget_Creation_Content::applyPalette()
{
    // Focus mode dims the whole text through the palette, and onCurrentLine paints the current
    // line or paragraph back in the normal colour.
    const bool dimmed = m_conf->isFocusing && !m_wheelScrolled;
    const QColor color = textColor(currentStyle(), m_conf->fontColor, dimmed);
    Creation_TextEdit *edit = ui->tedit_creation;
    QPalette palette = edit->palette();
    // Setting the three groups alike keeps the colour when the window loses focus or the editor is
    // disabled. HighlightedText gets the same colour, so selecting text does not change it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Text, color);
        palette.setBrush(group, QPalette::HighlightedText, color);
    }
    edit->setPalette(palette);
}

void Widget_Creation_Content::onStyleApplied()
{
    applyPalette();
    onCurrentLine();
}

void Widget_Creation_Content::onCurrentLine()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // Outside focus mode the list stays empty, and handing it over below removes the earlier focus
    // line.
    QList<QTextEdit::ExtraSelection> selections;
    if (m_conf->isFocusing) {
        QTextEdit::ExtraSelection selection;
        const QColor normal = textColor(currentStyle(), m_conf->fontColor, false);
        if (normal.isValid())
            selection.format.setForeground(normal);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = edit->textCursor();
        selection.cursor.clearSelection();
        // A line here is one as wrapped on screen; the other choice is the whole paragraph.
        if (m_conf->isFocusLine == 1) {
            selection.cursor.movePosition(QTextCursor::StartOfLine);
            selection.cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        } else {
            selection.cursor.movePosition(QTextCursor::StartOfBlock);
            selection.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        }
        selections.append(selection);
    }
    // The search and sensitive-word paint is drawn over the focus line.
    if (m_highlighter)
        m_highlighter->setLineSelections(selections);
    else
        edit->setExtraSelections(selections);
}

void Widget_Creation_Content::applyBold()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // A font change lays the text out again and can move the view, so the scroll position is put
    // back at the end.
    const int scroll = edit->verticalScrollBar()->value();
    const int weight = m_conf->isBlod ? 75 : 50;
    m_font.setWeight(weight);
    // Reaches the selection or the next typed characters, while setFont below changes the editor's
    // default font.
    edit->setFontWeight(weight);
    edit->setFont(m_font);
    edit->verticalScrollBar()->setValue(scroll);
}

void Widget_Creation_Content::applyItalic()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    const int scroll = edit->verticalScrollBar()->value();
    const bool on = m_conf->isItalics != 0;
    edit->setFontItalic(on);
    m_font.setStyle(on ? QFont::StyleItalic : QFont::StyleNormal);
    edit->setFont(m_font);
    edit->verticalScrollBar()->setValue(scroll);
}

void Widget_Creation_Content::applyUnderline()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    const bool on = m_conf->isUnderLine != 0;
    edit->setFontUnderline(on);
    m_font.setUnderline(on);
    edit->setFont(m_font);
}

qreal Widget_Creation_Content::scaledPointSize() const
{
    // The author's size is a size at scale 1: the text grows with the display
    // as every other size of the window does.
    return m_conf->fontSize * m_scale;
}

int Widget_Creation_Content::lineHeightPixels() const
{
    // Rounded to whole pixels, unlike the point size: a size of 15 at scale 1.25 gives 18.75
    // points and a line height of 19.
    return qRound(m_conf->fontSize * m_scale);
}

void Widget_Creation_Content::applySize()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    const qreal points = scaledPointSize();
    m_font.setPointSizeF(points);
    edit->setFont(m_font);
    // The size and the paragraph spacing are one change of the document: one
    // layout of the whole text and one step of the undo history.
    QTextDocument *document = edit->document();
    QTextCursor whole(document);
    // The edit block belongs to the document, so the size change made through the editor joins the
    // one made through this cursor.
    whole.beginEditBlock();
    edit->setFontPointSize(points);
    whole.select(QTextCursor::Document);
    whole.mergeBlockFormat(CEditorTextRules::lineHeightFormat(lineHeightPixels()));
    whole.endEditBlock();
    // Where the spacing pass has always left the cursor: at the start of the
    // last paragraph (placed after the change, so the text is laid out once).
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(document->lastBlock().position());
    edit->setTextCursor(cursor);
}

void Widget_Creation_Content::applyFamily()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    edit->setFontFamily(m_conf->fontFamily);
    m_font.setFamily(m_conf->fontFamily);
    edit->setFont(m_font);
}

// With apply false it first flips the stored setting, as for a click; with true it only applies
// what is stored. setItalic and setUnderline work the same way.
void Widget_Creation_Content::setBold(bool apply)
{
    if (!apply)
        CCommonHelper::toggle(m_conf->isBlod);
    applyBold();
}

void Widget_Creation_Content::setItalic(bool apply)
{
    if (!apply)
        CCommonHelper::toggle(m_conf->isItalics);
    applyItalic();
}

void Widget_Creation_Content::setUnderline(bool apply)
{
    if (!apply)
        CCommonHelper::toggle(m_conf->isUnderLine);
    applyUnderline();
}

void Widget_Creation_Content::setFontSize(int size)
{
    // Sizes below 10 are raised to 10, as applyEditorFormat does for a stored one.
    m_conf->fontSize = qMax(size, 10);
    applySize();
}

void Widget_Creation_Content::setFontFamily(const QString &family)
{
    m_conf->fontFamily = family;
    applyFamily();
}

// Used both for inserted text and for reformatting, so a loaded chapter looks the same as one
// reformatted in place.
QTextCharFormat Widget_Creation_Content::editorCharFormat() const
{
    QTextCharFormat chars;
    chars.setFontWeight(m_conf->isBlod ? 75 : 50);
    chars.setFontItalic(m_conf->isItalics != 0);
    chars.setFontUnderline(m_conf->isUnderLine != 0);
    chars.setFontPointSize(scaledPointSize());
    chars.setFontFamily(m_conf->fontFamily);
    return chars;
}

void Widget_Creation_Content::applyEditorFormat()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // Keeps the format changes from becoming undo steps.
    edit->setUndoRedoEnabled(false);
    const QTextCursor kept = edit->textCursor();
    m_conf->fontSize = qMax(m_conf->fontSize, 10);
    const int weight = m_conf->isBlod ? 75 : 50;
    const bool italic = m_conf->isItalics != 0;
    const bool underline = m_conf->isUnderLine != 0;
    m_font.setWeight(weight);
    m_font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    m_font.setUnderline(underline);
    m_font.setPointSizeF(scaledPointSize());
    m_font.setFamily(m_conf->fontFamily);
    edit->setFont(m_font);
    // Every setting reaches every character and paragraph in one change of
    // the document, so a long chapter is laid out once, not once per setting
    // or per paragraph.
    const QTextCharFormat chars = editorCharFormat();
    QTextCursor whole(edit->document());
    whole.beginEditBlock();
    whole.select(QTextCursor::Document);
    whole.mergeCharFormat(chars);
    // Also sets the format of the paragraphs themselves, which empty ones need because they hold
    // no character to carry it.
    whole.mergeBlockCharFormat(chars);
    whole.mergeBlockFormat(CEditorTextRules::lineHeightFormat(lineHeightPixels()));
    whole.endEditBlock();
    applyPalette();
    // Put back before onCurrentLine, which paints around the editor's cursor.
    edit->setTextCursor(kept);
    onCurrentLine();
    edit->setUndoRedoEnabled(true);
    relayoutText();
}

void Widget_Creation_Content::autoCenter()
{
    if (!m_conf->isFocusing)
        return;
    Creation_TextEdit *edit = ui->tedit_creation;
    QScrollBar *bar = edit->verticalScrollBar();
    const QRect rect = edit->cursorRect();
    const int half = edit->height() / 2;
    const double doc = edit->document()->size().height();
    const int max = bar->maximum();
    // Nothing to scroll, and the division below needs a maximum above zero.
    if (max == 0)
        return;
    // Text height per scroll step: 3000 of text with a maximum of 2400 gives 1.
    int step = int(doc / max);
    if (step == 0)
        return;
    // For text shorter than two views the quotient is too large, so only the hidden part is
    // divided: 1000 of text in a view of 600 with a maximum of 400 gives 1 and not 2.
    if (int(doc) < 2 * edit->height())
        step = (int(doc) - edit->height()) / max;
    if (step == 0) {
        qInfo() << "autoCenter err:" << doc << edit->height() << max;
        return;
    }
    int value;
    // Scrolls by the distance between cursor and middle: with a half height of 300 and the cursor
    // at 450, a step of 1 moves 150 down. Both ends are limited to the bar's range.
    if (rect.top() <= half)
        value = qMax(bar->value() - (half - rect.top()) / step, 0);
    else
        value = qMin(bar->value() + (rect.top() - half) / step, max);
    bar->setValue(value);
}

// Halves what the text column leaves free, but keeps at least 108. With a text width of 800 at
// scale 1, an editor of 1200 gets 200 on each side, and one of 900 gets 108 instead of 50.
int Widget_Creation_Content::sideMargin() const
{
    const int width = ui->tedit_creation->width();
    return qMax(int((width - s_textWidth * m_scale) * 0.5), 108);
}

void Widget_Creation_Content::setRootFrameFormat(const QTextFrameFormat &format)
{
    QTextFrame *root = ui->tedit_creation->document()->rootFrame();
    // A new frame format lays the whole text out again: only a real change.
    if (root->frameFormat() != format)
        root->setFrameFormat(format);
}

void Widget_Creation_Content::layoutRootFrame(bool centred)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    QTextFrame *root = edit->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    if (!centred) {
        format.setMargin(36);
        setRootFrameFormat(format);
        return;
    }
    // Half a view of space above and below lets the first and last lines reach the middle in focus
    // mode.
    const int vertical = m_conf->isFocusing ? edit->height() / 2 : 12;
    const int side = sideMargin();
    const bool empty = edit->document()->isEmpty();
    QTextCursor kept = edit->textCursor();
    QTextCursor marker = kept;
    // An empty document holds a temporary character while its margins change. It is removed below,
    // before control returns to the event loop, so the tick cannot store it.
    if (empty)
        marker.insertText(QStringLiteral("|"));
    format.setTopMargin(vertical);
    format.setBottomMargin(vertical);
    format.setLeftMargin(side);
    format.setRightMargin(side);
    setRootFrameFormat(format);
    if (empty) {
        marker.movePosition(QTextCursor::Start);
        marker.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        marker.removeSelectedText();
        edit->setTextCursor(kept);
    }
}

void Widget_Creation_Content::relayoutText()
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // Margins and the temporary character must not become steps the author can undo.
    edit->setUndoRedoEnabled(false);
    layoutRootFrame(m_conf->isFocusing || m_conf->isCenter);
    edit->setUndoRedoEnabled(true);
}

void Widget_Creation_Content::toggleSkin()
{
    const int value = m_public->authorInfo().style;
    // The other bits keep the base theme, so clearing the dark bit returns to the theme that was
    // in use before.
    if (currentStyle() & Style_Dark)
        m_kit->navigation.applySkin(value ^ Style_Dark);
    else
        m_kit->navigation.applySkin(value | Style_Dark);
    applyPalette();
    applyFamily();
    onCurrentLine();
}

void Widget_Creation_Content::showGamePanel(bool show)
{
    ui->widget_creation_spellingbee->setVisible(show);
    // Set before relayoutText, whose side margins are worked out from it.
    s_textWidth = show ? kTextWidthWithGame : kTextWidth;
    relayoutText();
    placeFloatButtons();
}

bool Widget_Creation_Content::isGamePanelVisible() const
{
    // isVisible would also be false while a parent is hidden; this asks only whether the panel
    // itself was hidden.
    return !ui->widget_creation_spellingbee->isHidden();
}

void Widget_Creation_Content::resizeEvent(QResizeEvent *event)
{
    relayoutText();
    placeOutline();
    // The margins follow the new size at once, and the steps that need the finished layout wait a
    // moment. With this as context, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(100, this, [this]() {
        placeFloatButtons();
        Creation_TextEdit *edit = ui->tedit_creation;
        // A cursor at the end keeps the last line in view after the text has wrapped anew.
        if (!m_conf->isFocusing && edit->textCursor().atEnd())
            edit->verticalScrollBar()->setValue(m_scrollMax);
        autoCenter();
        onCurrentLine();
        if (!m_kit->editor.isChapterNameEditing())
            focusEditor();
    });
    QWidget::resizeEvent(event);
}

