/*
 * Runs one floating note window, from the first typed character to the last save before it closes.
 * Each edit enters through onTextChanged, which has CJobManager create the note on the first
 * non-empty text and afterwards only changes the T_Memo in memory and marks it dirty. saveMemo
 * then takes later text to the store: the timer calls it without sending, while focus loss, Ctrl+S
 * and closing call it with sending. Row changes go to MemoItemManager by way of updateList. m_memo
 * is borrowed and not deleted here; while it is null there is no note to save, recolour or pin.
 */
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui_MemoItemWidget.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/creation/memo/MemoColorPallet.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/common/CFramelessWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kNotesStatistics = 2;
// The palette is placed and shown this long after the colour button asks for it.
constexpr int kPalletDelayMs = 20;
constexpr int kTickMs = 1000;

int now()
{
    return int(CCommonHelper::currentServerTime());
}
}

// The toasts and the editor are kept as references, so both have to outlive the window.
MemoItemWidget::MemoItemWidget(CWindowToasts &toasts, CEditorAccess &editor, QWidget *parent)
    : QWidget(parent)
    , m_toasts(toasts)
    , m_editor(editor)
    , m_jobs(CJobManager::getInstance())
    , m_public(CPublicManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::MemoItemWidget)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("memoItemWidget"));
    m_frameless = CFramelessWindow::frame(this, ui->MemoItemWidget_Bg, Qt::Dialog, CFramelessWindow::Drag::MoveAndResize);

    ui->textEdit->setMaxLength(kMaxLength);
    ui->textEdit->counterLabel()->hide();
    ui->textEdit->installEventFilter(this);
    ui->textEdit->setAcceptDrops(false);
    ui->textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    // The keys belong to the text: a space must not press the title's
    // buttons, and the window's own focus is the text's.
    for (QPushButton *button : {ui->btnAddMemo, ui->btnDing, ui->btnClose, ui->btnColorPallet})
        button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(ui->textEdit);

    ui->labelPixmap->hide();
    ui->labelBookName->hide();
    ui->labelChapterName->hide();
    ui->btnDing->hide();
    initMenu();
    initConnects();
    initRefusalNotice();
    // A note being written reaches the store within a second.
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &MemoItemWidget::onTick);
    m_tick.start();
}

MemoColorPallet *MemoItemWidget::pallet() const
{
    return m_pallet;
}

MemoItemWidget::~MemoItemWidget()
{
    // The frame helper lets go while the window is still whole. Deleting ui frees only the struct
    // of pointers; the child widgets go later, with QWidget's own destructor.
    m_frameless->detachFrom(this);
    delete ui;
}

void MemoItemWidget::initMenu()
{
    m_menu = new QMenu(this);
    m_menu->setMinimumWidth(120);
    CFramelessWindow::menu(m_menu);
    m_cut = m_menu->addAction(tr("Cut"));
    m_copy = m_menu->addAction(tr("Copy"));
    m_paste = m_menu->addAction(tr("Paste"));
    // The copy has to come first, because the removal also ends the selection. textCursor()
    // returns a copy of the cursor, but removing through it edits the shared document, so
    // textChanged fires and onTextChanged records the cut like typed text.
    connect(m_cut, &QAction::triggered, this, [this]() {
        copySelection();
        ui->textEdit->textCursor().removeSelectedText();
    });
    connect(m_copy, &QAction::triggered, this, &MemoItemWidget::copySelection);
    // Only the clipboard's plain text is inserted, so formatting from other programs does not get
    // into the note.
    connect(m_paste, &QAction::triggered, this,
            [this]() { ui->textEdit->insertPlainText(QApplication::clipboard()->text()); });
    connect(ui->textEdit, &QWidget::customContextMenuRequested, this, &MemoItemWidget::showMenu);
}

void MemoItemWidget::showMenu(const QPoint &pos)
{
    // The selection and the clipboard change between two openings, so the actions are enabled
    // afresh each time. The work hangs on their triggered signals, which is why the chosen action
    // is not needed here.
    const bool selected = ui->textEdit->textCursor().hasSelection();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_paste->setEnabled(ui->textEdit->canPaste());
    if (QAction *chosen = CModalRunner::execMenu(m_menu, ui->textEdit->mapToGlobal(pos)))
        Q_UNUSED(chosen)
}

void MemoItemWidget::copySelection()
{
    const QTextCursor cursor = ui->textEdit->textCursor();
    if (!cursor.hasSelection())
        return;
    // The text is cut out of toPlainText() because QTextCursor::selectedText() would give U+2029
    // separators in place of line breaks.
    const QString text = ui->textEdit->toPlainText();
    // A selection made backwards has its anchor behind the position: with anchor 9 and position 4,
    // from is 4 and to is 9, so five characters are copied. The outer bounds keep both ends inside
    // the text.
    const int from = qMax(qMin(cursor.anchor(), cursor.position()), 0);
    const int to = qMin(qMax(cursor.anchor(), cursor.position()), text.size());
    QApplication::clipboard()->setText(text.mid(from, to - from));
}

void MemoItemWidget::initConnects()
{
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnAddMemo, &QPushButton::clicked, this,
            []() { MemoItemManager::getInstance()->creatItemWidget(); });
    connect(ui->btnDing, &QPushButton::clicked, this, &MemoItemWidget::toggleDing);
    connect(ui->btnColorPallet, &QPushButton::clicked, this, &MemoItemWidget::openPallet);
    connect(ui->textEdit, &QTextEdit::textChanged, this, &MemoItemWidget::onTextChanged);
}

// ---- text ---------------------------------------------------------------------------

void MemoItemWidget::onTextChanged()
{
    const QString text = ui->textEdit->toPlainText();
    T_Statistics &today = m_public->todayStatistics();
    // With a note in place, an edit costs no store call: memory and the list follow at once, and
    // m_dirty leaves the writing to saveMemo. Equal text returns early, which also covers the
    // textChanged that setMemo causes by filling the box.
    if (m_memo) {
        if (text == m_memo->content)
            return;
        m_dirty = true;
        // Counts the difference, so it must run before content is overwritten: going from 10 to 12
        // characters adds 2, going back to 10 takes 2 away. today is a reference, so the manager's
        // own figures change here, and saveMemo passes them on with its next sending save.
        today.memoNum += text.size() - m_memo->content.size();
        m_memo->content = text;
        m_memo->colorUpdateTime = now();
        updateList();
        return;
    }
    // An empty box without a note creates nothing, so a window opened and left blank leaves no
    // trace.
    if (text.isEmpty())
        return;
    qInfo() << "Create Memo" << "length" << text.size() << m_color;
    int localMemoId = 0;
    if (!m_jobs->addMemo(text, m_color, localMemoId))
        return;  // the next change tries again
    today.memoNum = text.size();
    m_jobs->updateStatictics(m_public->authorInfo().uid, today, kNotesStatistics);
    // The new note is fetched by the local id that addMemo filled in. From here on m_memo is set,
    // and further edits take the branch above.
    m_memo = m_public->getMemoByLocalId(localMemoId);
    if (m_memo)
        m_memo->color = m_color;
    MemoItemManager::getInstance()->memoAdded(0);
}

bool MemoItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Focus and key events are watched on the text box because it holds the keyboard. Focus loss
    // is only observed and goes on to the box, while Ctrl+S is swallowed by returning true.
    if (watched == ui->textEdit) {
        if (event->type() == QEvent::FocusOut) {
            saveMemo(true);
        } else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // The keypad flag is masked out and the rest compared exactly, so Ctrl+Shift+S does
            // not count as a save.
            if (key->key() == Qt::Key_S && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                // Ctrl+S stores the note and the open chapter at once; a
                // refusal of either is told by its own save.
                saveMemo(true);
                m_editor.saveChapter();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MemoItemWidget::onTick()
{
    saveMemo(false);
}

// Returns true when there is nothing to do as well as after a successful store, so false means a
// refusal and nothing else. Example: a tick stores an edit with send false, leaving m_dirty false
// and m_unsent true; the next tick finds nothing to do, but a focus loss still gets through on
// m_unsent, sends, and clears it.
bool MemoItemWidget::saveMemo(bool send)
{
    // A text the tick stored without sending goes out with the next sending save.
    if (!m_memo || !(m_dirty || (send && m_unsent)))
        return true;
    const bool saved = m_jobs->storeMemoText(m_memo->localId, send);
    qInfo() << "saveMemo" << saved << m_memo->localId << m_memo->color << "length" << m_memo->content.size();
    if (!saved) {
        // The text stays in the note and marked unsaved: the next tick,
        // focus change or close tries again.
        qWarning() << "memoEdit interface error";
        // A sending save may have started from m_unsent alone. Without setting m_dirty here, the
        // following ticks would skip the refused text.
        m_dirty = true;
        // The tick tries again every second; this flag keeps the author from being told each time.
        // The next success resets it, so a later run of refusals is announced again.
        if (!m_saveFailing) {
            m_saveFailing = true;
            tellRefusal();
        }
        return false;
    }
    m_dirty = false;
    m_unsent = !send;
    m_saveFailing = false;
    m_refusalNotice->hide();
    updateList();
    if (send)
        m_jobs->updateStatictics(m_public->authorInfo().uid, m_public->todayStatistics(), kNotesStatistics);
    return true;
}

void MemoItemWidget::updateList()
{
    if (!m_memo)
        return;
    // The row is looked up by local id on each call, since a note's place in the shared list can
    // change. A note that is no longer listed gives a negative row, and nobody is notified.
    const int row = m_public->getMemoRow(m_memo->localId);
    if (row < 0) {
        qInfo() << "saveMemo error" << row << m_public->memoList().size();
        return;
    }
    MemoItemManager::getInstance()->memoUpdated(row, m_memo->localId, false);
}

// ---- showing a note -------------------------------------------------------------------

void MemoItemWidget::takeKeyboard()
{
    raise();
    activateWindow();
    ui->textEdit->setFocus(Qt::ActiveWindowFocusReason);
}

void MemoItemWidget::setMemo(T_Memo *memo)
{
    if (!memo)
        return;
    // m_memo must be set before the text is filled in. setPlainText fires textChanged at once, and
    // with m_memo still null onTextChanged would take the loaded text for a new note and create a
    // second one.
    m_memo = memo;
    ui->textEdit->setPlainText(memo->content);
    ui->labelBookName->setText(tr("<") + memo->bookName + tr(">"));
    ui->labelChapterName->setText(memo->chapterName);
    setColor(memo->color);
}

void MemoItemWidget::setColor(const QString &color)
{
    // Remembered even without a note: addMemo gets this colour when the first text is typed.
    m_color = color;
    setStyleSheet(QStringLiteral("#MemoItemWidget_Bg{background:%1;}").arg(color));
    const bool dark = color == MemoItemManager::kDarkColour;
    const QString suffix = dark ? QStringLiteral("Dark") : QStringLiteral("Light");
    const QList<QPair<QWidget *, QString>> names{
        {ui->btnAddMemo, QStringLiteral("btnAddMemo")}, {ui->btnDing, QStringLiteral("btnDing")},
        {ui->textEdit, QStringLiteral("textEdit")},     {ui->btnClose, QStringLiteral("btnClose")},
        {ui->labelBookName, QStringLiteral("labelMemo")}, {ui->labelChapterName, QStringLiteral("labelMemo")}};
    for (const auto &named : names) {
        // The object name carries the light or dark variant, for example btnCloseDark. Qt does not
        // apply style sheet rules for a new name by itself, so each widget is unpolished and
        // polished again.
        named.first->setObjectName(named.second + suffix);
        style()->unpolish(named.first);
        style()->polish(named.first);
    }
}

// ---- colour -------------------------------------------------------------------------------

QPoint MemoItemWidget::palletPosition() const
{
    const QPoint global = mapToGlobal(ui->btnColorPallet->parentWidget()->mapTo(this, ui->btnColorPallet->pos()));
    // 234 and 80 stand in for the palette's size until it exists.
    const int width = m_pallet ? m_pallet->width() : 234;
    const int height = m_pallet ? m_pallet->height() : 80;
    // With a palette 234 wide and a button 24 wide, the left edge lies (234 - 48) / 2 = 93 left of
    // the button's, which puts the palette's middle on the button's right edge. With height 80 and
    // scale 1.5, the top lies 80 - 30 = 50 below the button's top.
    return QPoint(global.x() - (width - 2 * ui->btnColorPallet->width()) / 2,
                  global.y() + height - int(20 * m_scale));
}

void MemoItemWidget::openPallet()
{
    // Made on first use and again if it has been deleted meanwhile, which the QPointer shows as
    // null.
    if (!m_pallet) {
        m_pallet = new MemoColorPallet(this);
        connect(m_pallet.data(), &MemoColorPallet::sig_color, this, &MemoItemWidget::onColorChosen);
        connect(m_pallet.data(), &MemoColorPallet::sig_closed, this,
                [this]() { ui->btnColorPallet->setChecked(false); });
    }
    m_pallet->setCurrentColor(m_memo ? m_memo->color : m_color);
    // Having this as context drops the call if the window is destroyed during the delay. The
    // palette can vanish on its own, hence the second check, and the position is worked out only
    // now, so a window moved meanwhile still gets it in the right place.
    QTimer::singleShot(kPalletDelayMs, this, [this]() {
        if (!m_pallet)
            return;
        m_pallet->move(palletPosition());
        m_pallet->show();
    });
}

void MemoItemWidget::onColorChosen(const QString &color)
{
    // The window takes the colour at once. The note and its card follow only when the store
    // accepts it; without a note the choice just waits in m_color.
    setColor(color);
    if (!m_memo)
        return;
    const bool saved = m_jobs->recolourMemo(m_memo->localId, color);
    qInfo() << "memoColorEdit" << saved << m_memo->localId << color;
    if (saved) {
        m_memo->color = color;
        updateList();
    }
}

// ---- pin -----------------------------------------------------------------------------------

bool MemoItemWidget::currentDing() const
{
    if (!m_memo)
        return false;
    const T_UserConf &conf = m_public->userConf();
    qInfo() << "DING--->" << conf.curLocalBookId << m_memo->localBookId << conf.curLocalChapterId
            << m_memo->localChapterId;
    // Pinned means pinned to the chapter that is open now. A note held in chapter 7 counts as
    // unpinned while chapter 9 is open, so toggleDing then pins it to chapter 9 instead of
    // releasing it.
    return m_memo->isHold && m_memo->localBookId == conf.curLocalBookId
           && m_memo->localChapterId == conf.curLocalChapterId;
}

void MemoItemWidget::toggleDing()
{
    if (!m_memo)
        return;
    const T_UserConf &conf = m_public->userConf();
    if (currentDing()) {
        const bool unpinned = m_jobs->unpinMemo(m_memo->localId);
        qInfo() << "UnDing" << unpinned;
        if (!unpinned)
            tellRefusal();
    } else {
        const bool pinned = m_jobs->pinMemo(m_memo->localId, conf.curLocalBookId,
                                            conf.curLocalChapterId, pos().x(), pos().y());
        qInfo() << "Ding" << pinned << conf.curLocalBookId << conf.curLocalChapterId << pos();
        if (!pinned)
            tellRefusal();
    }
    updateList();
    // Showing the note again brings the book and chapter labels and the colour in line with it
    // after the change.
    setMemo(m_memo);
}

// ---- closing -------------------------------------------------------------------------------

void MemoItemWidget::closeWithoutSaving()
{
    // All three are set before close(), which runs closeEvent at once. With m_memo null and text
    // still in the box, storeBeforeClosing would otherwise go through onTextChanged and create the
    // deleted note anew. Clearing m_memo also keeps later ticks and focus changes off it.
    m_discarding = true;
    m_dirty = false;
    m_memo = nullptr;
    close();
}

bool MemoItemWidget::storeBeforeClosing()
{
    if (m_discarding)
        return true;
    if (m_memo)
        return saveMemo(true);
    // A first text whose create was refused: the create is tried again.
    if (!ui->textEdit->toPlainText().isEmpty())
        onTextChanged();
    // True when the retry produced a note or there was no text to lose; false leaves closeEvent to
    // keep the window open.
    return m_memo || ui->textEdit->toPlainText().isEmpty();
}

void MemoItemWidget::initRefusalNotice()
{
    m_refusalNotice = new QLabel(ui->widgetContent);
    m_refusalNotice->setObjectName(QStringLiteral("labelSaveRefused"));
    m_refusalNotice->setTextFormat(Qt::PlainText);
    m_refusalNotice->setWordWrap(true);
    m_refusalNotice->setStyleSheet(QStringLiteral("color:#D9363E;background:transparent;"));
    m_refusalNotice->hide();
    // Under the text, above the colour button: it stays until the note is stored.
    ui->verticalLayout_3->insertWidget(ui->verticalLayout_3->indexOf(ui->textEdit) + 1, m_refusalNotice);
}

void MemoItemWidget::tellRefusal()
{
    const QString text = tr("The note could not be stored; it is kept and will be stored again");
    if (!isVisible()) {
        // A note that is closing can only tell it on the writing window.
        m_toasts.showInfoTip(text, 3000);
        return;
    }
    m_refusalNotice->setText(text);
    m_refusalNotice->show();
}

void MemoItemWidget::closeEvent(QCloseEvent *event)
{
    // What was typed reaches the store before the window goes; while the
    // store refuses it the window stays open with its text.
    if (!storeBeforeClosing()) {
        event->ignore();
        m_refusalNotice->setText(tr("The note could not be stored; it stays open until it is"));
        m_refusalNotice->show();
        return;
    }
    // Reached only when the close goes ahead, so listeners do not hear of a refused one.
    emit sig_closed();
    QWidget::closeEvent(event);
}
