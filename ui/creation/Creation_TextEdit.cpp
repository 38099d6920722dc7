/*
 * A plain-text editor for chapters that adds indents, paired punctuation, typing sounds and a
 * context menu to QTextEdit. It filters its own events, so keys and input method commits are
 * examined before the base class handles them; a handler that has done the whole work consumes the
 * event. Marks to be paired are stored first and inserted by a short timer, after the typed
 * character has landed. Menu picks leave through one signal carrying an item id, and the menu then
 * shows what the configuration says. Settings, writing state and sounds are shared through
 * CPublicManager.
 */
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/T_ItemData.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CUiSession.h"
#include "ui/creation/Createtion_TextEdit_VScroll.h"
#include "ui/common/CFramelessWindow.h"

#include <QAudioDeviceInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSoundEffect>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>

namespace {
// The filter runs before the typed mark is in the text. The delay lets the mark be inserted first,
// so that its partner is placed relative to it.
constexpr int kMarkDelayMs = 50;
// Two ideographic spaces (U+3000), each as wide as one full-width character.
const QString kIndent = QString(2, QChar(0x3000));
const char *const kCheckIcon = ":/res/skin/light/creation/plane2/select.png";

bool hasAudioOutput()
{
    // Determined once per run: an output device connected after the first call is not noticed.
    static const bool available = !QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty();
    return available;
}

// The path begins with ":/", so the prefix makes "qrc:/res/...", the URL form of a Qt resource.
// The object has no parent; initSounds stores it in the shared sound set.
QSoundEffect *makeSound(const char *path)
{
    auto *sound = new QSoundEffect;
    sound->setSource(QUrl(QStringLiteral("qrc") + QString::fromLatin1(path)));
    return sound;
}
}

Creation_TextEdit::Creation_TextEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_public(CPublicManager::getInstance())
{
    installEventFilter(this);
    // Runs before the two connections below because their lambdas use the undo and redo entries
    // created here.
    initContextMenu();
    connect(this, &QTextEdit::redoAvailable, this, [this](bool on) {
        redoAvailable = on;
        m_redoEntry->setEnabled(on);
    });
    connect(this, &QTextEdit::undoAvailable, this, [this](bool on) {
        undoAvailable = on;
        m_undoEntry->setEnabled(on);
    });
    m_scroll = new Createtion_TextEdit_VScroll;
    // The scroll bar is created without a parent; setVerticalScrollBar takes ownership and deletes
    // the bar it replaces.
    setVerticalScrollBar(m_scroll);
}

Creation_TextEdit::~Creation_TextEdit() = default;

// ---- events ------------------------------------------------------------------

void Creation_TextEdit::recordKeyMark(const QKeyEvent *event)
{
    // The keypad flag is dropped so that it cannot spoil the exact comparisons below. Control or
    // Alt together with a mark key therefore stores nothing.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool none = mods == Qt::NoModifier;
    const bool shift = mods == Qt::ShiftModifier;
    // Stores just the partner of the typed mark; autoPunctuation inserts it later. Any other key
    // leaves the stored mark as it is.
    switch (event->key()) {
    case Qt::Key_Apostrophe: if (none) m_closingMark = QStringLiteral("'"); break;
    case Qt::Key_BracketLeft: if (none) m_closingMark = QStringLiteral("]"); break;
    case Qt::Key_QuoteDbl: if (shift) m_closingMark = QStringLiteral("\""); break;
    case Qt::Key_ParenLeft: if (shift) m_closingMark = QStringLiteral(")"); break;
    case Qt::Key_Less: if (shift) m_closingMark = QStringLiteral(">"); break;
    case Qt::Key_BraceLeft: if (shift) m_closingMark = QStringLiteral("}"); break;
    default: break;
    }
}

// Handles marks committed by an input method. The whole commit has to equal one mark, so a longer
// text containing a bracket matches nothing. The comparison uses translated strings, so the
// characters that match depend on the loaded language.
void Creation_TextEdit::recordInputMark(const QString &commit)
{
    if (commit.isEmpty())
        return;
    if (commit == tr("<"))
        m_closingMark = tr(">");
    else if (commit == tr("("))
        m_closingMark = tr(")");
    else if (commit == tr("["))
        m_closingMark = tr("]");
    else if (commit == QStringLiteral("{"))
        m_closingMark = QStringLiteral("}");
    else if (commit == tr("doubleLeft"))
        m_closingMark = tr("doubleRight");
    else if (commit == tr("doubleRight"))
        m_openingMark = tr("doubleLeft");
    else if (commit == tr("singleLeft"))
        m_closingMark = tr("singleRight");
    else if (commit == tr("singleRight"))
        m_openingMark = tr("singleLeft");
}

// The mark is recorded before the branches that may consume the event. Returning true skips both
// the base class and the scheduling below, so a mark recorded before such a return stays stored
// until a later event gets that far.
bool Creation_TextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            recordKeyMark(key);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            // Requires Control alone and a set m_editor; otherwise these keys fall through to
            // QTextEdit's own handling.
            if (mods == Qt::ControlModifier && m_focus && m_editor) {
                switch (key->key()) {
                case Qt::Key_C: m_editor->copyText(); return true;
                case Qt::Key_V: m_editor->pasteText(); return true;
                case Qt::Key_Up: m_editor->moveCursorTo(0); return true;
                case Qt::Key_Down: m_editor->moveCursorTo(1); return true;
                case Qt::Key_S: m_editor->saveChapter(); return true;  // a refusal is told by the save itself
                default: break;
                }
            }
            // Enter is consumed only if insertParagraph has something to add. The other branch
            // admits key codes 0x20 to 0xFF, such as Key_A at 0x41; Qt's arrow and function keys
            // lie far above that range and do not count as text.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (insertParagraph())
                    return true;
            } else if (key->key() >= 0x20 && key->key() <= 0xFF && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
                // A shortcut such as Ctrl+Z types nothing: its control
                // character must not land in an empty chapter.
                if (insertIndent(key->text()))
                    return true;
            }
        } else if (type == QEvent::FocusIn) {
            // Focus is tracked here because focusOutEvent drops its event. The flag gates the
            // shortcuts above and the key reports in on_GlobalKeyPressed.
            m_focus = true;
        } else if (type == QEvent::FocusOut) {
            m_focus = false;
        } else if (type == QEvent::InputMethod) {
            const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
            recordInputMark(commit);
            if (insertIndent(commit))
                return true;
        }
        // Runs for any event of this widget while a mark is stored, so several timers may be
        // pending for one mark. The first to fire inserts and clears it, and the others find it
        // empty.
        if (CCommonHelper::isTrue(m_public->creationConf().isAutoPunctuation)) {
            if (!m_closingMark.isEmpty())
                QTimer::singleShot(kMarkDelayMs, this, &Creation_TextEdit::autoPunctuation);
            if (!m_openingMark.isEmpty())
                QTimer::singleShot(kMarkDelayMs, this, &Creation_TextEdit::autoFrontPunctuation);
        }
    }
    return QTextEdit::eventFilter(watched, event);
}

// Inserts the closing mark and steps back between the pair: with "(" typed the caret is at 1, the
// insertion moves it to 2, and it ends at 1. The single step fits marks of one character.
void Creation_TextEdit::autoPunctuation()
{
    if (m_closingMark.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(m_closingMark);
    m_closingMark.clear();
    cursor.setPosition(qMax(cursor.position() - 1, 0));
    setTextCursor(cursor);
}

// Puts the opening mark before the closing one just typed: from caret 1 it goes to 0, inserts, and
// ends at 1, between the two.
void Creation_TextEdit::autoFrontPunctuation()
{
    if (m_openingMark.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.setPosition(qMax(cursor.position() - 1, 0));
    cursor.insertText(m_openingMark);
    m_openingMark.clear();
    setTextCursor(cursor);
}

// Returns false when neither setting is on, which leaves Enter to QTextEdit. With both on it adds
// an empty block, then a second block that starts with the indent.
bool Creation_TextEdit::insertParagraph()
{
    const T_CreationConf &conf = m_public->creationConf();
    const bool indent = CCommonHelper::isTrue(conf.isIndent);
    const bool spaces = CCommonHelper::isTrue(conf.isSpaces);
    if (!indent && !spaces)
        return false;
    QTextCursor cursor = textCursor();
    if (spaces)
        cursor.insertBlock();
    cursor.insertBlock();
    if (indent)
        cursor.insertText(kIndent);
    // textCursor returned a copy, so the widget's caret moves only when the copy is set back.
    setTextCursor(cursor);
    return true;
}

// Acts on the first input into an empty document. The typed text has to be inserted together with
// the indent because the caller then consumes the event: typing "a" yields two ideographic spaces
// and "a".
bool Creation_TextEdit::insertIndent(const QString &text)
{
    if (!CCommonHelper::isTrue(m_public->creationConf().isIndent) || !toPlainText().isEmpty())
        return false;
    QTextCursor cursor = textCursor();
    cursor.insertText(kIndent + text);
    setTextCursor(cursor);
    return true;
}

// The signal precedes the base call, so a directly connected receiver still finds the caret and
// selection from before the press.
void Creation_TextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_mousePress();
    QTextEdit::mousePressEvent(event);
}

void Creation_TextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_mouseRelease();
    if (event->button() == Qt::RightButton) {
        // The entries are refreshed before the menu opens. popup does not wait for a choice, so
        // the release still reaches the base class below.
        prepareContextMenu();
        m_menu->popup(event->globalPos());
    }
    QTextEdit::mouseReleaseEvent(event);
}

void Creation_TextEdit::wheelEvent(QWheelEvent *event)
{
    emit sig_wheel();
    QTextEdit::wheelEvent(event);
}

void Creation_TextEdit::focusOutEvent(QFocusEvent *event)
{
    // The caret stays visible while a tool panel or dialog has the focus.
    Q_UNUSED(event)
}

// ---- paste: plain text only --------------------------------------------------

bool Creation_TextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // canPaste asks this as well, so the paste entry is enabled only for a clipboard that offers
    // text.
    return source && source->hasText();
}

// Takes the text alone, so formats and pictures from the source are dropped. The read-only test is
// needed because edits through a QTextCursor ignore the widget's read-only state.
void Creation_TextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    setTextCursor(cursor);
}

// Going through the fragment turns paragraph separators into ordinary newlines, which selectedText
// would not do. The caller owns the returned object.
QMimeData *Creation_TextEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(textCursor().selection().toPlainText());
    return data;
}

// ---- key-down reports and sounds ---------------------------------------------

bool Creation_TextEdit::isIgnoredKey(int keyCode)
{
    // Both ends belong to the range, which makes nine codes.
    if (keyCode >= 0x3B && keyCode <= 0x43)
        return true;
    switch (keyCode) {
    case 0x57: case 0x58: case 0x1D: case 0x11D: case 0x15B: case 0x15C: case 0x15D:
    case 0x14B: case 0x148: case 0x150: case 0x14D:
        return true;
    default:
        return false;
    }
}

// Compares the whole reported code, so each variant has to be listed: 0x001C and 0x011C both give
// LineBreakSound. A code not listed gives the typing sound.
Creation_TextEdit::Sound Creation_TextEdit::soundForKey(int keyCode)
{
    switch (keyCode) {
    case 0x000E: case 0x0152: case 0x400E: case 0x4152:
        return DeletionSound;
    case 0x001C: case 0x011C: case 0x401C:
        return LineBreakSound;
    default:
        return TypingSound;
    }
}

// Fills only the empty slots of the set shared through CPublicManager, so sounds that already
// exist are kept.
void Creation_TextEdit::initSounds()
{
    T_TypingSounds &sounds = CPublicManager::getInstance()->typingSounds();
    // Without an audio output the editor stays silent instead of reporting
    // an error for every key.
    if (hasAudioOutput()) {
        if (!sounds.typing)
            sounds.typing = makeSound(":/res/sound/creation/writing.wav");
        if (!sounds.deletion)
            sounds.deletion = makeSound(":/res/sound/creation/delete.wav");
        if (!sounds.lineBreak)
            sounds.lineBreak = makeSound(":/res/sound/creation/enter.wav");
    }
    // Set even when no output device was found, so that the next key does not start the setup
    // again.
    sounds.created = true;
}

// Reports arrive whether or not the editor has the focus, so m_focus decides if they count as
// writing. The writing state is updated before the sound setting is checked, so typing is recorded
// with sounds off as well.
void Creation_TextEdit::on_GlobalKeyPressed(int keyCode)
{
    if (!m_focus || isIgnoredKey(keyCode))
        return;
    T_WritingState &state = m_public->writingState();
    state.isStarted = true;
    state.isTyping = true;
    state.lastKeyTime = int(CCommonHelper::currentServerTime());
    // -1 means that the key chose no sound. The choice below is recorded even if there is no sound
    // object to play it.
    m_lastSound = -1;
    if (!CCommonHelper::isTrue(m_public->systemConf().isSound))
        return;
    T_TypingSounds &sounds = m_public->typingSounds();
    if (!sounds.created)
        initSounds();
    const Sound choice = soundForKey(keyCode);
    m_lastSound = choice;
    QSoundEffect *sound = choice == DeletionSound ? sounds.deletion
                          : choice == LineBreakSound ? sounds.lineBreak
                                                     : sounds.typing;
    // The pointer is null when initSounds found no audio output.
    if (sound)
        sound->play();
}

// ---- context menu ------------------------------------------------------------

QIcon Creation_TextEdit::checkIcon(bool on)
{
    // The empty icon removes a check mark set earlier.
    return on ? QIcon(QString::fromLatin1(kCheckIcon)) : QIcon();
}

// The id is captured by value, so each entry keeps its own. These ids match the editing panel's in
// CreationControlItemModel, so a receiver can treat both sources alike.
QAction *Creation_TextEdit::addEntry(const QString &text, int id)
{
    QAction *action = m_menu->addAction(text);
    connect(action, &QAction::triggered, this, [this, id]() { emitItem(id); });
    return action;
}

// Sends a pointer to one member item reused for every entry, so a receiver must not delete it or
// rely on it after the call. Except after a size or family pick, its name and shortcut are left
// over from earlier.
void Creation_TextEdit::emitItem(int id)
{
    m_item.id = id;
    emit sig_Creation_Btn_Press(&m_item);
    // Read after the signal, so the check mark shows what the receivers have set during it, not
    // what was clicked.
    const T_CreationConf &conf = m_public->creationConf();
    if (id == 29)
        m_boldEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isBlod)));
    else if (id == 30)
        m_italicEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isItalics)));
    else if (id == 31)
        m_underlineEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isUnderLine)));
}

void Creation_TextEdit::initContextMenu()
{
    m_sizeMenu = new QMenu(this);
    m_familyMenu = new QMenu(this);
    m_menu = new QMenu(this);
    m_menu->setMinimumWidth(120);
    for (QMenu *menu : {m_sizeMenu, m_familyMenu, m_menu})
        CFramelessWindow::menu(menu);
    for (int size = 10; size <= 26; size += 2) {
        QAction *action = m_sizeMenu->addAction(tr("%1px").arg(size, 0, 10));
        // The number is kept as data because the visible text is translated and cannot be compared
        // with the configured size.
        action->setData(size);
    }
    for (const QString &family : CCommonHelper::chineseFontFamilies())
        m_familyMenu->addAction(family);

    // addMenu returns the action that opens the submenu; its text is later set to the current
    // size, and likewise for the family.
    m_sizeEntry = m_menu->addMenu(m_sizeMenu);
    m_familyEntry = m_menu->addMenu(m_familyMenu);
    QAction *color = m_menu->addAction(tr("Font Color"));
    connect(color, &QAction::triggered, this, &Creation_TextEdit::sig_fontColor);
    m_menu->addSeparator();
    m_boldEntry = addEntry(tr("Bold"), 29);
    m_italicEntry = addEntry(tr("Italics"), 30);
    m_underlineEntry = addEntry(tr("Underline"), 31);
    m_menu->addSeparator();
    addEntry(tr("Split"), 16);
    m_cutEntry = addEntry(tr("Cut"), 17);
    m_copyEntry = addEntry(tr("Copy"), 18);
    m_pasteEntry = addEntry(tr("Paste"), 19);
    addEntry(tr("SelectAll"), 24);
    m_undoEntry = addEntry(tr("Undo"), 22);
    m_redoEntry = addEntry(tr("Redo"), 23);
    m_layoutEntry = addEntry(tr("Center"), 21);
    // Nothing can be undone or redone yet; the connections made in the constructor switch these
    // entries afterwards.
    m_undoEntry->setEnabled(false);
    m_redoEntry->setEnabled(false);

    // Fills the item before emitItem sends it, in the form of a font size entry: for 18 the
    // shortcut is "18" and the id 36. The check marks are refreshed last, from the configuration
    // the receivers leave behind.
    connect(m_sizeMenu, &QMenu::triggered, this, [this](QAction *picked) {
        m_sizeEntry->setText(picked->text());
        m_item.name = picked->text();
        m_item.shortcut = QString::number(picked->data().toInt());
        emitItem(36);
        updateFontSizeMenu();
    });
    // The family travels in name with id 37; shortcut is not touched here.
    connect(m_familyMenu, &QMenu::triggered, this, [this](QAction *picked) {
        m_familyEntry->setText(picked->text());
        m_item.name = picked->text();
        emitItem(37);
        updateFontFamilyMenu();
    });
    updateFontSizeMenu();
    updateFontFamilyMenu();
    updateMenuState();
}

void Creation_TextEdit::updateFontSizeMenu()
{
    const int size = m_public->creationConf().fontSize;
    // Each entry is set anew, which also clears the old mark. A configured size that is not in the
    // menu leaves all entries unmarked.
    for (QAction *action : m_sizeMenu->actions())
        action->setIcon(checkIcon(action->data().toInt() == size));
}

void Creation_TextEdit::updateFontFamilyMenu()
{
    const QString &family = m_public->creationConf().fontFamily;
    for (QAction *action : m_familyMenu->actions())
        action->setIcon(checkIcon(action->text() == family));
}

// The layout entry names the layout a click would switch to, so it reads "Bespread" while the text
// is centred. It is disabled while a focus mode is on.
void Creation_TextEdit::updateMenuState()
{
    const T_CreationConf &conf = m_public->creationConf();
    m_layoutEntry->setEnabled(conf.isFocusing == 0);
    m_layoutEntry->setText(CCommonHelper::isTrue(conf.isCenter) ? tr("Bespread") : tr("Center"));
    m_sizeEntry->setText(tr("%1px").arg(conf.fontSize, 0, 10));
    m_familyEntry->setText(conf.fontFamily);
    m_boldEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isBlod)));
    m_italicEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isItalics)));
    m_underlineEntry->setIcon(checkIcon(CCommonHelper::isTrue(conf.isUnderLine)));
}

// Everything is read again on opening, since the configuration, selection and clipboard may have
// changed since the last time.
void Creation_TextEdit::prepareContextMenu()
{
    updateFontSizeMenu();
    updateFontFamilyMenu();
    updateMenuState();
    const bool selected = !textCursor().selectedText().isEmpty();
    m_cutEntry->setEnabled(selected);
    m_copyEntry->setEnabled(selected);
    m_pasteEntry->setEnabled(canPaste());
}
