// The editor's text area, formatting, status bar, scroll bar and toasts,
// offscreen, through their operations.
#include <QtTest>

#include "ui/common/CModalRunner.h"
#include "support/WindowKit.h"
#include "support/DisplayScale.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "ui/creation/T_ItemData.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Createtion_TextEdit_VScroll.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui_Widget_ClientTips.h"
#include "ui_Widget_Creation_Bottom.h"
#include "platform/CKeyDownReporter.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QSettings>
#include <QTextBlock>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTranslator>

// Lets the modifiers travel through QVariant, which addColumn and QFETCH use for the test data.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {
// The time that the application reads during these tests. A test moves it forward instead of
// waiting; it is not set back between tests, so they rely on differences and not on the absolute
// value.
qint64 g_now = 1800000000;
qint64 clock() { return g_now; }

// Delivers text as an input method does when it commits, without a key press. sendEvent returns
// after the event is handled, so the event can live on the stack.
void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

QImage picture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// One clipboard content in three forms: styled HTML with a picture, the same word as plain text,
// and an image. A paste that took either of the richer forms would leave a trace for
// hasForeignFormat(). The caller owns the object until it hands it to the clipboard.
QMimeData *richMime()
{
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<b style='font-size:40px;color:red'>粗体</b><img src='x.png'>"));
    data->setText(QStringLiteral("粗体"));
    data->setImageData(picture());
    return data;
}

// Walks the fragments of each block and reports a picture, a weight above normal or an explicit
// text colour, which are what richMime() would bring in. A block without text has no fragments and
// so cannot report anything.
bool hasForeignFormat(QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.fontWeight() > QFont::Normal || format.foreground().style() != Qt::NoBrush)
                return true;
        }
    }
    return false;
}
}

// Tests one real Widget_Creation_Content, which init() builds anew for each row and cleanup()
// deletes. The managers behind it are singletons that outlive the rows, so init() puts the
// settings and writing state back to their defaults. Tests change those settings through
// references and then act on the editor with events, signals or direct calls.
class TestEditorView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // text area
    void pairsByKey_data();
    void pairsByKey();
    void pairsByInputMethod_data();
    void pairsByInputMethod();
    void enter_data();
    void enter();
    void firstCharacterIndent();
    void controlKeysAreTakenFromTheEditor();
    void everyPastePathIsPlainText();
    void keyHook_data();
    void keyHook();
    void keyHookNeedsFocusAndKeepsSilentWithoutSound();
    void soundsReportNothingPerKey();
    void ownKeyPressesReportOnce_data();
    void ownKeyPressesReportOnce();
    void menuEntries();

    // formatting
    void formatting_data();
    void formatting();
    void focusColours_data();
    void focusColours();
    void toggleSkinFlipsTheDarkBit();
    void fontFollowsTheDisplayScale_data();
    void fontFollowsTheDisplayScale();
    void sizeChangeKeepsTextHistoryAndCursor();

    // status bar
    void statusBar_data();
    void statusBar();
    void remuneration_data();
    void remuneration();
    void levels_data();
    void levels();

    // scroll bar
    void scrollBarFades();
    void scrollBarColours_data();
    void scrollBarColours();

    // toasts
    void toastKinds_data();
    void toastKinds();
    void toastWidth_data();
    void toastWidth();
    void toastTiming();

private:
    // Goes through m_content, so it may be used between init() and cleanup() only.
    Creation_TextEdit *edit() const { return m_content->getTextEdit(); }
    void focusEditor();

    QTemporaryDir m_root;
    QTranslator m_catalogue;
    // Owned by the fixture and without a parent; null outside a test.
    Widget_Creation_Content *m_content = nullptr;
    CPublicManager *m_model = nullptr;
};

void TestEditorView::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    CQssManager::getInstance()->loadCompiledThemes();
    // From here on the application's clock is g_now, which makes the tests of key times and of the
    // scroll bar's delay independent of real time.
    CCommonHelper::setLocalClock(&clock);
    m_model = CPublicManager::getInstance();
}

void TestEditorView::init()
{
    // The settings and the style are reset before the widget is made, so that the editor is built
    // from the defaults and not from what the previous row left.
    m_model->creationConf() = T_CreationConf();
    m_model->systemConf() = T_SystemConf();
    m_model->writingState() = T_WritingState();
    CQssManager::getInstance()->setStyle(Style_Light);
    m_content = new Widget_Creation_Content;
    m_content->setWindowKit(windowKit());
    m_content->resize(1000, 700);
    m_content->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_content));
    // As the coordinator does for the writing window it makes.
    connect(CUiManager::getInstance(), &CUiManager::sig_GlobalKeyPressed, edit(), &Creation_TextEdit::on_GlobalKeyPressed);
    // A signal connected to a signal: when a style is applied, m_content announces that the scroll
    // bar is to be cleared. Both connections end when the widgets are deleted, so the long-lived
    // managers keep no link to an old editor.
    connect(CQssManager::getInstance(), &CQssManager::sig_StyleApplied, m_content,
            &Widget_Creation_Content::sig_CleanCreationScroll);
    focusEditor();
}

void TestEditorView::cleanup()
{
    // Deleting the widget by hand is needed because it has no parent. The clipboard is shared by
    // the whole process and is emptied so that one test's content cannot be pasted in the next.
    delete m_content;
    m_content = nullptr;
    QApplication::clipboard()->clear();
}

void TestEditorView::focusEditor()
{
    m_content->activateWindow();
    edit()->setFocus();
    // Activation comes through the window system and may arrive later, hence the polling. A
    // failure here leaves this helper only, not the test that called it, though the test is still
    // marked as failed.
    QTRY_VERIFY(edit()->hasEditorFocus());
}

// ---- text area -------------------------------------------------------------------

void TestEditorView::pairsByKey_data()
{
    QTest::addColumn<char>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("autoPunctuation");
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << '\'' << Qt::KeyboardModifiers() << true << "''";
    QTest::newRow("left bracket") << '[' << Qt::KeyboardModifiers() << true << "[]";
    QTest::newRow("quotation mark") << '"' << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "\"\"";
    QTest::newRow("Shift+9") << '(' << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "()";
    QTest::newRow("less-than") << '<' << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "<>";
    QTest::newRow("left brace") << '{' << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << "{}";
    // The character alone is not enough: a parenthesis that comes without Shift gets no partner.
    QTest::newRow("parenthesis without Shift") << '(' << Qt::KeyboardModifiers() << true << "(";
    QTest::newRow("setting off") << '(' << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << "(";
}

void TestEditorView::pairsByKey()
{
    QFETCH(char, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, autoPunctuation);
    QFETCH(QString, text);
    T_CreationConf &conf = m_model->creationConf();
    // With the indent on, the first character of an empty chapter would get two ideographic spaces
    // before it, and both the expected text and the cursor position would be off by two.
    conf.isIndent = 0;
    conf.isAutoPunctuation = autoPunctuation ? 1 : 0;
    QTest::keyClick(edit(), key, mods);
    // The closing mark is polled for, so the test passes whether it is inserted during the key
    // event or shortly after. Position 1 then lies between the two marks.
    QTRY_COMPARE(edit()->toPlainText(), text);
    QTRY_COMPARE(edit()->textCursor().position(), 1);
    // With the setting on, no closing mark may still be waiting once the text is right. With it
    // off the line demands nothing.
    QVERIFY(edit()->pendingClosingMark().isEmpty() || !autoPunctuation);
}

void TestEditorView::pairsByInputMethod_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<bool>("autoPunctuation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::newRow("“") << "“" << true << "“”" << 1;
    // A closing quotation mark committed alone is turned into the full pair with the cursor
    // inside. Chinese input methods alternate the two quotation marks, so the editor can receive
    // the closing one first.
    QTest::newRow("” alone") << "”" << true << "“”" << 1;
    QTest::newRow("‘") << "‘" << true << "‘’" << 1;
    QTest::newRow("’ alone") << "’" << true << "‘’" << 1;
    QTest::newRow("《") << "《" << true << "《》" << 1;
    QTest::newRow("（") << "（" << true << "（）" << 1;
    QTest::newRow("【") << "【" << true << "【】" << 1;
    QTest::newRow("{") << "{" << true << "{}" << 1;
    // Unlike the quotation marks, a closing title mark stays single, and the cursor ends after it.
    QTest::newRow("》 adds nothing") << "》" << true << "》" << 1;
    QTest::newRow("setting off") << "“" << false << "“" << 1;
}

void TestEditorView::pairsByInputMethod()
{
    // The fetched value is a local variable named commit and hides the helper of that name, so the
    // helper is called with a leading :: below.
    QFETCH(QString, commit);
    QFETCH(bool, autoPunctuation);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    T_CreationConf &conf = m_model->creationConf();
    conf.isIndent = 0;
    conf.isAutoPunctuation = autoPunctuation ? 1 : 0;
    ::commit(edit(), commit);
    QTRY_COMPARE(edit()->toPlainText(), text);
    QTRY_COMPARE(edit()->textCursor().position(), cursor);
}

void TestEditorView::enter_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("spaces");
    QTest::addColumn<QString>("text");
    // Indent adds two ideographic spaces to the new line, and isSpaces adds one more line break
    // before it. With both, the text has 1 + 2 + 2 = 5 characters and the cursor must stand at 5.
    QTest::newRow("indent only") << 1 << 0 << QStringLiteral("甲\n　　");
    QTest::newRow("blank line only") << 0 << 1 << QStringLiteral("甲\n\n");
    QTest::newRow("both") << 1 << 1 << QStringLiteral("甲\n\n　　");
    QTest::newRow("neither") << 0 << 0 << QStringLiteral("甲\n");
}

void TestEditorView::enter()
{
    QFETCH(int, indent);
    QFETCH(int, spaces);
    QFETCH(QString, text);
    T_CreationConf &conf = m_model->creationConf();
    conf.isIndent = indent;
    conf.isSpaces = spaces;
    edit()->setPlainText(QStringLiteral("甲"));
    // setPlainText() leaves the cursor at the start; without this move, Enter would split the text
    // in front of the character.
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(edit()->toPlainText(), text);
    QCOMPARE(edit()->textCursor().position(), text.size());
}

void TestEditorView::firstCharacterIndent()
{
    // Pairing is switched off to keep it out of the way; the indent is left at the default that
    // init() restored, which is on.
    m_model->creationConf().isAutoPunctuation = 0;
    QTest::keyClick(edit(), 'a');
    QCOMPARE(edit()->toPlainText(), QStringLiteral("　　a"));
    // The second character shows that the indent belongs to the empty chapter and is not repeated
    // with each key.
    QTest::keyClick(edit(), 'b');
    QCOMPARE(edit()->toPlainText(), QStringLiteral("　　ab"));
    edit()->clear();
    // The same rule has to hold for text that arrives from an input method and not from a key
    // press.
    commit(edit(), QStringLiteral("字"));
    QCOMPARE(edit()->toPlainText(), QStringLiteral("　　字"));
    // A shortcut on an empty chapter types nothing, not even the indent.
    edit()->clear();
    QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), QString());
    m_model->creationConf().isIndent = 0;
    edit()->clear();
    QTest::keyClick(edit(), 'c');
    QCOMPARE(edit()->toPlainText(), QStringLiteral("c"));
}

void TestEditorView::controlKeysAreTakenFromTheEditor()
{
    // Outside the writing page the coordinator does nothing: the keys are
    // consumed all the same, so the editor's own paste never runs.
    edit()->setPlainText(QStringLiteral("第一行\n第二行"));
    edit()->moveCursor(QTextCursor::End);
    // The clipboard is filled with content that could be pasted, so a Ctrl+V that reached the text
    // edit would change the text and be noticed.
    QApplication::clipboard()->setMimeData(richMime());
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit()->toPlainText(), QStringLiteral("第一行\n第二行"));
    // The text edit's own Ctrl+Up would move the cursor away from the end, so an unmoved cursor
    // shows that the key was taken.
    QTest::keyClick(edit(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(edit()->textCursor().position(), edit()->toPlainText().size());
}

void TestEditorView::everyPastePathIsPlainText()
{
    // Without this the pasted word might gain an indent and the comparisons below would no longer
    // test the paste alone.
    m_model->creationConf().isIndent = 0;
    // Shift+Insert: the editor's own paste.
    QApplication::clipboard()->setMimeData(richMime());
    QTest::keyClick(edit(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(edit()->toPlainText(), QStringLiteral("粗体"));
    QVERIFY(!hasForeignFormat(edit()->document()));
    // A drop.
    edit()->clear();
    // A drop event does not take over its data. The object must therefore live through both events
    // and is deleted by hand afterwards, unlike the data given to the clipboard, which the
    // clipboard then owns.
    QMimeData *dropped = richMime();
    const QPoint at(20, 20);
    // The drop is preceded by a drag enter event, as in a real drag, and both go to the viewport,
    // the widget that receives drops in a text edit.
    QDragEnterEvent enter(at, Qt::CopyAction, dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit()->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit()->viewport(), &drop);
    QCOMPARE(edit()->toPlainText(), QStringLiteral("粗体"));
    QVERIFY(!hasForeignFormat(edit()->document()));
    delete dropped;
    // A picture alone brings nothing.
    edit()->clear();
    auto *image = new QMimeData;
    image->setImageData(picture());
    QApplication::clipboard()->setMimeData(image);
    // The refusal is tested twice: canPaste() has to say no, and a direct paste() that skips this
    // question still has to leave the text empty.
    QVERIFY(!edit()->canPaste());
    edit()->paste();
    QCOMPARE(edit()->toPlainText(), QString());
    // Copying out gives plain text too.
    edit()->setPlainText(QStringLiteral("复制"));
    edit()->selectAll();
    edit()->copy();
    QVERIFY(!QApplication::clipboard()->mimeData()->hasHtml());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("复制"));
}

void TestEditorView::keyHook_data()
{
    // The codes are those of the key hook. In the rows called held, 0x4000 is added to the code:
    // Backspace 0x0E becomes 0x400E. The sound is the expected number, and -1 marks rows in which
    // the key is ignored and no sound is compared.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<int>("sound");
    QTest::newRow("letter") << 0x1E << true << 0;
    QTest::newRow("Backspace") << 0x0E << true << 1;
    QTest::newRow("held Backspace") << 0x400E << true << 1;
    QTest::newRow("Insert (0x152)") << 0x152 << true << 1;
    QTest::newRow("held 0x152") << 0x4152 << true << 1;
    // Delete gets the ordinary sound 0, while Insert next to it shares sound 1 with Backspace.
    QTest::newRow("Delete (0x153)") << 0x153 << true << 0;
    QTest::newRow("Enter") << 0x1C << true << 2;
    QTest::newRow("keypad Enter") << 0x11C << true << 2;
    QTest::newRow("held Enter") << 0x401C << true << 2;
    QTest::newRow("F10 counts") << 0x44 << true << 0;
    // 0x1D is in the ignored list below, yet 0x401D counts: the match is made on the complete
    // code, with the held bit included.
    QTest::newRow("held Ctrl counts") << 0x401D << true << 0;
    for (int code : {0x3B, 0x43, 0x57, 0x58, 0x1D, 0x11D, 0x15B, 0x15C, 0x15D, 0x14B, 0x148, 0x150, 0x14D})
        QTest::newRow(qPrintable(QStringLiteral("ignored 0x%1").arg(code, 0, 16))) << code << false << -1;
}

void TestEditorView::keyHook()
{
    QFETCH(int, code);
    QFETCH(bool, counted);
    QFETCH(int, sound);
    m_model->systemConf().isSound = 1;
    // Moves the clock so that the time stored for this key differs from that of earlier rows.
    g_now += 5;
    // Emitting the signal stands in for a system-wide key press. The slot connected in init() runs
    // before emit returns, so the state can be read at once.
    emit CUiManager::getInstance()->sig_GlobalKeyPressed(code);
    const T_WritingState &state = m_model->writingState();
    QCOMPARE(state.isTyping, counted);
    QCOMPARE(state.isStarted, counted);
    // An ignored key must leave the 0 that init() restored.
    QCOMPARE(state.lastKeyTime, counted ? int(CCommonHelper::currentServerTime()) : 0);
    if (counted)
        QCOMPARE(edit()->lastSound(), sound);
    // soundForKey() has no value for "none" and gives 0 for the ignored codes, so the -1 of those
    // rows is compared as 0.
    QCOMPARE(int(Creation_TextEdit::soundForKey(code)), sound < 0 ? 0 : sound);
    QCOMPARE(Creation_TextEdit::isIgnoredKey(code), !counted);
    // Reads as an implication: if the key counted while sound is on, the typing sounds must have
    // been created by now.
    QVERIFY(m_model->typingSounds().created || !counted);
}

void TestEditorView::keyHookNeedsFocusAndKeepsSilentWithoutSound()
{
    m_model->systemConf().isSound = 0;
    emit CUiManager::getInstance()->sig_GlobalKeyPressed(0x1E);
    QVERIFY(m_model->writingState().isTyping);
    // The key counts as typing but chooses no sound, so the new editor still has its starting
    // value -1.
    QCOMPARE(edit()->lastSound(), -1);
    // Clears the typing flag that the first key set; otherwise the check after the second key
    // could not tell whether that key was ignored.
    m_model->writingState() = T_WritingState();
    // A separate window takes the focus from the editor. The same code is then sent again and must
    // have no effect, because the hook reports keys wherever they are pressed.
    QLineEdit other;
    other.show();
    other.activateWindow();
    other.setFocus();
    QTRY_VERIFY(!edit()->hasEditorFocus());
    emit CUiManager::getInstance()->sig_GlobalKeyPressed(0x1E);
    QVERIFY(!m_model->writingState().isTyping);
    QCOMPARE(CUiManager::getInstance()->lock().idleCounter(), 0);
}

namespace {
// The message handler is a plain function without context, so its count has to be kept outside the
// test object.
int g_warnings = 0;
// Counts warnings and critical messages. It passes nothing on, so no message is printed while it
// is installed.
void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        ++g_warnings;
}
}

void TestEditorView::soundsReportNothingPerKey()
{
    m_model->systemConf().isSound = 1;
    // The sounds are created before the handler is installed, so messages from their creation are
    // not counted as messages per key.
    Creation_TextEdit::initSounds();
    QVERIFY(m_model->typingSounds().created);
    g_warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    for (int i = 0; i < 30; ++i) {
        // The remainder of i by 3 picks Backspace, Enter or a letter in turn, ten times each in 30
        // rounds, which takes in sounds 1, 2 and 0. Handling events in between lets queued work of
        // the sound output run and report.
        emit CUiManager::getInstance()->sig_GlobalKeyPressed(i % 3 == 0 ? 0x0E : i % 3 == 1 ? 0x1C : 0x1E);
        QCoreApplication::processEvents();
    }
    // The old handler is put back before the comparison: a failed QCOMPARE returns from the test,
    // and the counter would then go on swallowing messages.
    qInstallMessageHandler(previous);
    QCOMPARE(g_warnings, 0);
    QVERIFY(m_model->writingState().isTyping);
}

void TestEditorView::ownKeyPressesReportOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("repeat");
    // The code that the editor must send for its own key press, in the same numbering as
    // keyHook_data(); 0 means that nothing is sent.
    QTest::addColumn<int>("report");
    QTest::newRow("a") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false << 0x1E;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << false << 0x0E;
    QTest::newRow("held Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << true << 0x400E;
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 0x1C;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false
                                  << 0x11C;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << false << 0x153;
    // The character needs Shift, but the report names the physical key, which on a US keyboard is
    // the 9 with scan code 0x0A.
    QTest::newRow("left parenthesis") << int(Qt::Key_ParenLeft) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << false << 0x0A;
    QTest::newRow("Alt held: none") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << false << 0;
    // The editor makes no report of its own for F10, although a 0x44 that arrives by the signal
    // counts as typing in keyHook().
    QTest::newRow("F10: none") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false << 0;
}

void TestEditorView::ownKeyPressesReportOnce()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, repeat);
    QFETCH(int, report);
    // The mapping is checked by itself first, then through a real event, so a failure shows
    // whether the table or the event path is wrong.
    QCOMPARE(CKeyDownReporter::reportFor(key, mods, repeat), report);
    QSignalSpy spy(CUiManager::getInstance(), &CUiManager::sig_GlobalKeyPressed);
    // The event carries no text, so the press can be reported without a character being typed.
    QKeyEvent press(QEvent::KeyPress, key, mods, QString(), repeat);
    QApplication::sendEvent(edit(), &press);
    QCOMPARE(spy.count(), report ? 1 : 0);
    if (report)
        QCOMPARE(spy.first().first().toInt(), report);
    // Two presses of the same key are two reports; a press the editor
    // ignores and hands to its parents is still one.
    spy.clear();
    QTest::keyClick(edit(), Qt::Key_F1);
    QTest::keyClick(edit(), Qt::Key_F1);
    QCOMPARE(spy.count(), 2);
}

void TestEditorView::menuEntries()
{
    // The font colour entry opens the picker: answered through the modal seam.
    CModalRunner::setHandler([](QDialog *) { return 0; });
    QStringList sizes;
    QList<int> data;
    for (QAction *action : edit()->sizeMenu()->actions()) {
        sizes << action->text();
        data << action->data().toInt();
    }
    QCOMPARE(sizes, QStringList({"10号", "12号", "14号", "16号", "18号", "20号", "22号", "24号", "26号"}));
    QCOMPARE(data, QList<int>({10, 12, 14, 16, 18, 20, 22, 24, 26}));
    QStringList texts;
    for (QAction *action : edit()->contextMenu()->actions()) {
        if (!action->isSeparator())
            texts << action->text();
        // Separators are checked as well, since the test stands outside the condition above.
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(texts, QStringList({"14号", "微软雅黑", "字体颜色", "粗体", "斜体", "下划线", "分割线", "剪切", "复制",
                                 "粘贴", "全选", "撤销", "重做", "文字铺满"}));

    QApplication::clipboard()->clear();
    // The enabled states are worked out when the menu is about to open. The test calls this by
    // hand after changing the selection, the clipboard or the settings; without it the entries
    // would show the earlier state.
    edit()->prepareContextMenu();
    QVERIFY(!edit()->cutEntry()->isEnabled());
    QVERIFY(!edit()->copyEntry()->isEnabled());
    QVERIFY(!edit()->pasteEntry()->isEnabled());
    QVERIFY(!edit()->undoEntry()->isEnabled());
    QVERIFY(!edit()->redoEntry()->isEnabled());
    QVERIFY(!edit()->layoutEntry()->isEnabled());  // focus mode is on
    // Leaving focus mode is what makes the layout entry available; it was the reason for the
    // disabled state above.
    m_model->creationConf().isFocusing = 0;
    edit()->setPlainText(QStringLiteral("选中"));
    edit()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    edit()->prepareContextMenu();
    QVERIFY(edit()->cutEntry()->isEnabled());
    QVERIFY(edit()->copyEntry()->isEnabled());
    QVERIFY(edit()->pasteEntry()->isEnabled());
    QVERIFY(edit()->layoutEntry()->isEnabled());
    // Typing over the selection creates the first undo step, since setPlainText() had cleared the
    // history. The undo entry follows without another prepareContextMenu().
    QTest::keyClick(edit(), 'z');
    QVERIFY(edit()->undoEntry()->isEnabled());

    QList<int> ids;
    QStringList shortcuts;
    // The lambda writes to local lists by reference, so the connection is cut before they go out
    // of scope. It copies the number and the text out of the item and does not keep the pointer.
    auto connection = connect(m_content, &Widget_Creation_Content::sig_Creation_Btn_Press, this,
                              [&](T_ItemData *item) {
                                  ids << item->id;
                                  shortcuts << item->shortcut;
                              });
    QSignalSpy colour(edit(), &Creation_TextEdit::sig_fontColor);
    for (QAction *action : edit()->contextMenu()->actions()) {
        // Entries that open a submenu are left out here; the size submenu is tried separately
        // below.
        if (!action->isSeparator() && !action->menu())
            action->trigger();
    }
    // Index 3 in 10, 12, 14, 16 is size 16. The item sent for it has the number 36 and carries the
    // size as text in its shortcut field.
    edit()->sizeMenu()->actions().at(3)->trigger();
    disconnect(connection);
    // Eleven menu entries send a number, in menu order from bold (29) to the text layout (21), and
    // the size adds 36. The colour entry is missing from the list because it emits sig_fontColor
    // instead.
    QCOMPARE(ids, QList<int>({29, 30, 31, 16, 17, 18, 19, 24, 22, 23, 21, 36}));
    QCOMPARE(shortcuts.last(), QStringLiteral("16"));
    QCOMPARE(colour.count(), 1);
}

// ---- formatting --------------------------------------------------------------------

void TestEditorView::formatting_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("game");
    QTest::addColumn<int>("margin");
    // The expected margin is half of what the text limit leaves over, but at least 108. At 1000
    // wide, (1000 - 820) / 2 is only 90, so 108 applies; at 1200 it is 190.
    QTest::newRow("1: 1000 wide") << 1.0 << 1000 << false << 108;
    QTest::newRow("1: 1200 wide") << 1.0 << 1200 << false << 190;
    // The panel takes 212, which leaves 1200, and the limit drops to 620: (1200 - 620) / 2 = 290.
    QTest::newRow("1: game panel") << 1.0 << 1412 << true << 290;
    QTest::newRow("1.5: 1000 wide") << 1.5 << 1000 << false << 108;
    // The limit grows with the scale, 820 * 1.5 = 1230, so (1600 - 1230) / 2 = 185. The minimum of
    // 108 does not grow, as the row before shows.
    QTest::newRow("1.5: 1600 wide") << 1.5 << 1600 << false << 185;
    QTest::newRow("1.5: game panel") << 1.5 << 1812 << true << 335;
}

void TestEditorView::formatting()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(bool, game);
    QFETCH(int, margin);
    T_CreationConf &conf = m_model->creationConf();
    // Below the smallest allowed size on purpose: applying the format has to raise it to 10 and
    // write that back to the settings.
    conf.fontSize = 8;
    conf.isBlod = 1;
    conf.isFocusing = 0;
    conf.isCenter = 1;
    m_content->setScale(scale);
    m_content->resize(width, 700);
    m_content->showGamePanel(game);
    // The layout may settle after the resize, and the margins are computed from the editor's
    // width, so the test waits for that width first. The 212 of the panel are the same at both
    // scales.
    QTRY_COMPARE(edit()->width(), game ? width - 212 : width);
    // The limit is given for scale 1 and does not contain the scale of the row.
    QCOMPARE(Widget_Creation_Content::textWidthLimit(), game ? 620 : 820);
    // An empty chapter stays empty when centred.
    edit()->clear();
    m_content->applyEditorFormat();
    QCOMPARE(edit()->toPlainText(), QString());
    QTextFrameFormat frame = edit()->document()->rootFrame()->frameFormat();
    QCOMPARE(int(frame.leftMargin()), margin);
    QCOMPARE(int(frame.rightMargin()), margin);
    QCOMPARE(int(frame.topMargin()), 12);
    QCOMPARE(conf.fontSize, 10);
    // The scale is applied to the font only, not to the stored size: at 1.5 the setting stays 10
    // and the font has 15 points.
    QCOMPARE(m_content->editorFont().pointSizeF(), 10 * scale);
    // In Qt 5's scale of weights 75 is bold and 50 is normal.
    QCOMPARE(m_content->editorFont().weight(), 75);
    // Bold off returns to weight 50 on every character.
    edit()->setPlainText(QStringLiteral("正文 文字"));
    m_content->applyEditorFormat();
    edit()->selectAll();
    m_content->setBold(false);
    QCOMPARE(conf.isBlod, 0);
    QCOMPARE(m_content->editorFont().weight(), 50);
    QTextCursor probe(edit()->document());
    // charFormat() describes the character before the cursor, so position 2 reads the second one.
    // This proves that the text itself changed and not just the font for new input.
    probe.setPosition(2);
    QCOMPARE(probe.charFormat().fontWeight(), 50);
    // 16 point text and back.
    edit()->selectAll();
    m_content->setFontSize(16);
    QCOMPARE(conf.fontSize, 16);
    QCOMPARE(m_content->editorFont().pointSizeF(), 16 * scale);
    // A size below 10 given through the setter is raised in the same way as one found in the
    // settings.
    m_content->setFontSize(9);
    QCOMPARE(conf.fontSize, 10);
    // Not centred: 36 all round.
    conf.isCenter = 0;
    // Changing the setting alone moves nothing; the margins are written to the document's root
    // frame by this call.
    m_content->relayoutText();
    frame = edit()->document()->rootFrame()->frameFormat();
    QCOMPARE(int(frame.leftMargin()), 36);
    QCOMPARE(int(frame.topMargin()), 36);
    // textWidthLimit() is asked without an object, so the panel is switched off again before the
    // next row begins.
    m_content->showGamePanel(false);
}

void TestEditorView::focusColours_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QColor>("dimmed");
    QTest::addColumn<QColor>("normal");
    // An author's own colour has no dimmed partner in the table. It is dimmed by its opacity
    // instead, to 60 %.
    QColor ownDim("#FDF1DB");
    ownDim.setAlphaF(0.6);
    QTest::newRow("dark") << 1 << "" << QColor("#5A5A5A") << QColor("#BCBBBB");
    // 3 contains the bit of the dark style as well as that of the light one, and dark wins.
    QTest::newRow("dark family 3") << 3 << "" << QColor("#5A5A5A") << QColor("#BCBBBB");
    QTest::newRow("light") << 2 << "" << QColor("#C3C4C7") << QColor("#424242");
    QTest::newRow("custom") << 16 << "" << QColor("#C3C4C7") << QColor("#424242");
    QTest::newRow("green") << 4 << "" << QColor("#6E9A80") << QColor("#255D3C");
    QTest::newRow("geek") << 8 << "" << QColor("#0F5E21") << QColor("#21CC47");
    QTest::newRow("own colour") << 2 << "#FDF1DB" << ownDim << QColor("#FDF1DB");
    // A style without colours gives an invalid QColor, which callers can tell from a real one.
    QTest::newRow("outside the table") << 32 << "" << QColor() << QColor();
}

void TestEditorView::focusColours()
{
    QFETCH(int, style);
    QFETCH(QString, own);
    QFETCH(QColor, dimmed);
    QFETCH(QColor, normal);
    QCOMPARE(Widget_Creation_Content::textColor(style, own, true), dimmed);
    QCOMPARE(Widget_Creation_Content::textColor(style, own, false), normal);
    // The remaining part needs a window in the given style and is run for two rows, plain dark and
    // light with an own colour. The others end after the two lookups above.
    if (style != 1 && !(style == 2 && !own.isEmpty()))
        return;
    // Through the editor: focus mode dims, the current line is in full
    // colour, the wheel shows everything in full colour until the next click.
    CQssManager::getInstance()->setStyle(style);
    QCOMPARE(CQssManager::getInstance()->currentStyle(), style);
    T_CreationConf &conf = m_model->creationConf();
    conf.isFocusing = 1;
    conf.fontColor = own;
    // The cursor is at the start after this call, so the first line is the current one.
    edit()->setPlainText(QStringLiteral("一行\n二行"));
    m_content->applyEditorFormat();
    QCOMPARE(edit()->palette().color(QPalette::Active, QPalette::Text), dimmed);
    // Focus mode works with two layers: the palette dims the entire text, and a single extra
    // selection paints the current line in the normal colour over it.
    const QList<QTextEdit::ExtraSelection> current = edit()->extraSelections();
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.first().format.foreground().color(), normal);
    // The editor's own signal is emitted in place of a wheel event, so the test reaches the
    // reaction of m_content without having to scroll.
    emit edit()->sig_wheel();
    QVERIFY(m_content->isWheelScrolled());
    QCOMPARE(edit()->palette().color(QPalette::Active, QPalette::Text), normal);
    // Press, cursor move and release are played in the order of a real click. The move to the
    // second line comes between the signals, so the release finds the new current line.
    emit edit()->sig_mousePress();
    edit()->moveCursor(QTextCursor::End);
    emit edit()->sig_mouseRelease();
    QTRY_COMPARE(edit()->palette().color(QPalette::Active, QPalette::Text), dimmed);
}

void TestEditorView::toggleSkinFlipsTheDarkBit()
{
    TS_Author_Info &author = m_model->authorInfo();
    // The author's data is not among the things init() resets, so the starting value is set here,
    // both in the data and in the style manager.
    author.style = 16;
    CQssManager::getInstance()->setStyle(16);
    m_content->toggleSkin();
    // The toggle changes the lowest bit and keeps the rest: 16 becomes 17, and 17 becomes 16
    // again. The custom style is thus still known while its dark form is shown.
    QCOMPARE(author.style, 17);
    QCOMPARE(CQssManager::getInstance()->currentStyle(), 17);
    m_content->toggleSkin();
    QCOMPARE(author.style, 16);
}

namespace {

// Measurements of one editor, taken while it exists, so that two display scales can be compared
// after both editors are gone. The requested size, the size in the document and the size the font
// system delivers are kept apart because they can differ.
struct ShownSize
{
    qreal fontPoints = 0;
    qreal textPoints = 0;
    int pixels = 0;
    qreal topMargin = 0;
};

// An editor made at the given display scale shows a chapter of two lines.
ShownSize shownAt(double scale, int fontSize)
{
    // The scale has to be set before the widget is made, for the editor is to be built at it. It
    // is global and stays in force after the return, so the caller sets it back.
    useDisplayScale(scale);
    CPublicManager::getInstance()->creationConf().fontSize = fontSize;
    Widget_Creation_Content content;
    content.setWindowKit(windowKit());
    content.resize(1000, 700);
    content.show();
    content.setEditorText(QStringLiteral("第一行\n第二行"), false);
    QTextCursor probe(content.getTextEdit()->document());
    // Position 1 reads the format of the first character.
    probe.setPosition(1);
    ShownSize shown;
    shown.fontPoints = content.editorFont().pointSizeF();
    shown.textPoints = probe.charFormat().fontPointSize();
    // QFontInfo tells the size of the font that was really matched, not the size that was asked
    // for.
    shown.pixels = QFontInfo(content.getTextEdit()->font()).pixelSize();
    shown.topMargin = content.getTextEdit()->document()->lastBlock().blockFormat().topMargin();
    return shown;
}
}

void TestEditorView::fontFollowsTheDisplayScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("1.5, size 16") << 1.5 << 16;
    QTest::newRow("1.5, size 10") << 1.5 << 10;
    QTest::newRow("1.75, size 22") << 1.75 << 22;
}

void TestEditorView::fontFollowsTheDisplayScale()
{
    QFETCH(double, scale);
    QFETCH(int, fontSize);
    const ShownSize one = shownAt(1.0, fontSize);
    const ShownSize scaled = shownAt(scale, fontSize);
    // Set back before the first check, since a failed check returns at once and would leave the
    // later tests at the wrong scale.
    useDisplayScale(1.0);
    QCOMPARE(DPIAdapter::getInstance()->getScale(), 1.0);
    QCOMPARE(one.fontPoints, qreal(fontSize));
    QCOMPARE(one.textPoints, qreal(fontSize));
    // For example size 22 at 1.75 must give 38.5 points, so the product is not rounded for the
    // font.
    QCOMPARE(scaled.fontPoints, fontSize * scale);
    QCOMPARE(scaled.textPoints, fontSize * scale);
    // Pixel sizes are whole and the font picks its nearest: within 5 %.
    QVERIFY2(qAbs(scaled.pixels - one.pixels * scale) <= 0.05 * scaled.pixels,
             qPrintable(QStringLiteral("%1 px against %2 px").arg(scaled.pixels).arg(one.pixels)));
    // The space above a paragraph is a whole number, unlike the font size: 38.5 becomes 39.
    QCOMPARE(scaled.topMargin, qreal(qRound(fontSize * scale)));
    // The stored setting stays the author's size at scale 1.
    QCOMPARE(m_model->creationConf().fontSize, fontSize);
}

void TestEditorView::sizeChangeKeepsTextHistoryAndCursor()
{
    T_CreationConf &conf = m_model->creationConf();
    // Focus mode, indent and pairing are switched off so that the typed characters are the sole
    // change to the text.
    conf.isFocusing = 0;
    conf.isIndent = 0;
    conf.isAutoPunctuation = 0;
    conf.fontSize = 14;
    QString chapterText;
    // Numbered lines are added until there are at least 20000 characters, enough to need
    // scrolling. The text ends in a line break, so its last block is empty and the new words will
    // stand there.
    for (int line = 0; chapterText.size() < 20000; ++line)
        chapterText += QStringLiteral("第%1行，风雪夜归人，灯火照见长街尽头。\n").arg(line);
    T_Book book;
    book.bookId = 7;
    auto *chapter = new T_Chapter;
    chapter->isContentLoaded = true;
    chapter->content = chapterText;
    chapter->createTime = chapter->updateTime = 1800000000;
    book.chapterList.append(chapter);
    m_content->showChapter(&book, chapter, true);
    // No periodic work may run while the text and its undo history are compared.
    m_content->tickTimer()->stop();
    // A chapter opens with nothing to undo, the cursor at its end, the end in sight.
    QCOMPARE(edit()->toPlainText(), chapterText);
    QVERIFY(!edit()->document()->isUndoAvailable());
    QCOMPARE(edit()->textCursor().position(), chapterText.size());
    QScrollBar *bar = edit()->verticalScrollBar();
    // Makes sure that there is something to scroll; with a maximum of 0 the next comparison would
    // hold without proving anything.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    focusEditor();
    // The keys are sent to the widget that really has the focus, as the system would do, without
    // assuming which one that is.
    QWidget *typing = QApplication::focusWidget();
    QVERIFY(typing);
    // Chinese characters have no key code of their own, so each is sent as the text of an unknown
    // key.
    for (const QChar ch : QStringLiteral("新写的"))
        QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    const QString typed = chapterText + QStringLiteral("新写的");
    QCOMPARE(edit()->toPlainText(), typed);
    const int cursorAt = edit()->textCursor().position();

    // The size item of the tool bar: the whole text takes the size and its spacing.
    T_ItemData size;
    // The same number and text that the size submenu sends in menuEntries().
    size.id = 36;
    size.shortcut = QStringLiteral("20");
    m_content->creation_btnPress(&size);
    QCOMPARE(conf.fontSize, 20);
    QCOMPARE(edit()->toPlainText(), typed);
    QCOMPARE(edit()->textCursor().position(), cursorAt);
    QVERIFY(!edit()->textCursor().hasSelection());
    // The first and the last block stand for the whole chapter. The space above equals the size,
    // 20, and the line height value is half of it, 10.
    for (const QTextBlock &block : {edit()->document()->firstBlock(), edit()->document()->lastBlock()}) {
        QCOMPARE(block.blockFormat().topMargin(), 20.0);
        QCOMPARE(block.blockFormat().lineHeight(), 10.0);
    }
    QTextCursor probe(edit()->document());
    // A character from the middle shows that the size reached the entire text, not just the part
    // in view.
    probe.setPosition(chapterText.size() / 2);
    QCOMPARE(probe.charFormat().fontPointSize(), 20.0);
    // The cursor stays in sight.
    QVERIFY(edit()->viewport()->rect().intersects(edit()->cursorRect()));

    // Undo goes back through the author's own text only, down to the chapter as opened.
    T_ItemData undo;
    // The number of the undo entry in the context menu.
    undo.id = 22;
    int steps = 0;
    // The bound of 20 ends the loop if undo stays available without making progress; reaching it
    // fails the test below.
    while (edit()->document()->isUndoAvailable() && steps < 20) {
        m_content->creation_btnPress(&undo);
        ++steps;
        const QString now = edit()->toPlainText();
        // After each step the complete chapter must still be there, followed by a beginning of the
        // typed words. This allows undo to take back the three characters together or one by one,
        // but not to touch the opened text.
        QVERIFY2(now.startsWith(chapterText) && typed.startsWith(now), qPrintable(now.right(10)));
    }
    QVERIFY(steps >= 1 && steps < 20);
    QCOMPARE(edit()->toPlainText(), chapterText);
    // The book is a local object whose address was given to m_content, and cleanup() deletes
    // m_content after this function has returned. Closing the book ends that use while the object
    // still exists.
    m_content->closeBook();
}

// ---- status bar ----------------------------------------------------------------------

void TestEditorView::statusBar_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("speedTick");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("selectText");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QString>("speedText");
    // The countdown is the period passed to refresh() minus the seconds passed: 10 - 3 = 7.
    QTest::newRow("no selection, counting down") << 0 << 0 << 3 << false << "" << "3456"
                                                 << QStringLiteral("计算速度中：7秒");
    // With a selection its count stands in a label of its own, and the total gets a leading slash,
    // so the two read as 12/3456.
    QTest::newRow("12 selected, speed known") << 12 << 1500 << 0 << true << "12" << "/3456"
                                              << QStringLiteral("输入速度：1500字/时");
}

void TestEditorView::statusBar()
{
    QFETCH(int, selected);
    QFETCH(int, speed);
    QFETCH(int, speedTick);
    QFETCH(bool, typing);
    QFETCH(QString, selectText);
    QFETCH(QString, countText);
    QFETCH(QString, speedText);
    T_WritingState &state = m_model->writingState();
    state.selectedWords = selected;
    state.lastWordCount = 3456;
    state.speed = speed;
    state.speedTick = speedTick;
    // Becomes 01:02:05; the 61 seconds below become 00:01:01.
    state.typingSeconds = 3725;
    state.freeSeconds = 61;
    Widget_Creation_Bottom *bar = m_content->statusBar();
    bar->refresh(typing, 10);
    Ui::Widget_Creation_Bottom *form = bar->form();
    // isVisibleTo() asks whether the label would be seen if the bar were, so the result does not
    // depend on the state of the window.
    QCOMPARE(form->label_selectWord->isVisibleTo(bar), selected > 0);
    if (selected > 0)
        QCOMPARE(form->label_selectWord->text(), selectText);
    QCOMPARE(form->lb_wordCount->text(), countText);
    QCOMPARE(form->lb_speed->text(), speedText);
    QCOMPARE(form->lb_writeTime->text(), QStringLiteral("输入：01:02:05"));
    QCOMPARE(form->lb_freeTime->text(), QStringLiteral("偷闲：00:01:01"));
    // The two buttons work in opposition: the write button is checked while nobody types, and the
    // free button while somebody does.
    QCOMPARE(form->btn_write->isChecked(), !typing);
    QCOMPARE(form->btn_free->isChecked(), typing);
    QCOMPARE(bar->height(), 39);
}

void TestEditorView::remuneration_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    // The rate is the price of 1000 words: 1234 * 30 / 1000 = 37.02.
    QTest::newRow("1234 at 30") << 1234 << 30.0 << QStringLiteral("37.02元");
    // The amount is cut, not rounded: 0.999 shows as 0.99.
    QTest::newRow("999 at 1") << 999 << 1.0 << QStringLiteral("0.99元");
    QTest::newRow("100 at 0.05") << 100 << 0.05 << QStringLiteral("0.00元");
    // Cutting must not lose a cent to floating point: an exact 12 may not come out as 11.99.
    QTest::newRow("exact cents") << 1000 << 12.0 << QStringLiteral("12.00元");
    QTest::newRow("rate 0") << 5000 << 0.0 << QStringLiteral("0.00元");
}

void TestEditorView::remuneration()
{
    QFETCH(int, words);
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(Widget_Creation_Bottom::moneyText(words, rate), text);
    // After the direct call the same amount is taken through the writing state and the label,
    // which proves that refresh() reads both the word count and the rate.
    m_model->writingState().lastWordCount = words;
    m_model->writingState().bookMoney = rate;
    m_content->statusBar()->refresh(false, 10);
    QCOMPARE(m_content->statusBar()->form()->lb_money->text(), text);
}

void TestEditorView::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("god");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("tip");
    // At this level a title replaces the progress bar. The progress of -1 is a filler, since the
    // bar is not compared in this row.
    QTest::newRow("top level") << 34 << 10 << 0 << true << -1 << "";
    // The value is held between 0 and 100, in the bar and in its tip; the next row tests the lower
    // end.
    QTest::newRow("150 points") << 5 << 150 << 0 << false << 100 << "100/100";
    QTest::newRow("negative score shows 0") << 5 << -20 << 0 << false << 0 << "0/100";
    QTest::newRow("during a game") << 5 << 40 << 3 << false << 40 << QStringLiteral("比赛结束后结算");
}

void TestEditorView::levels()
{
    QFETCH(int, level);
    QFETCH(int, score);
    QFETCH(int, room);
    QFETCH(bool, god);
    QFETCH(int, progress);
    QFETCH(QString, tip);
    Widget_Creation_Bottom *bar = m_content->statusBar();
    Ui::Widget_Creation_Bottom *form = bar->form();
    bar->updateLevle(5, 60);  // a previous value the next one must not keep
    // The room status belongs to a singleton and is read during the update, so it is set just
    // before and put back right after, ahead of the first check that could end the test.
    CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(room));
    bar->updateLevle(level, score);
    CSpellingBeeManager::getInstance()->setRoomStatus(SpellingBee_Room_Status(0));
    QCOMPARE(form->labelGod->isVisibleTo(bar), god);
    // The title's text is there at lower levels too; what changes is whether it is shown.
    QCOMPARE(form->labelGod->text(), QStringLiteral("至尊神"));
    QCOMPARE(form->progressBar->isVisibleTo(bar), !god);
    QCOMPARE(form->labelMedal_2->isVisibleTo(bar), !god);
    if (!god) {
        QCOMPARE(form->progressBar->value(), progress);
        QCOMPARE(form->widgetTip->toolTip(), tip);
    }
}

// ---- scroll bar -----------------------------------------------------------------------

void TestEditorView::scrollBarFades()
{
    Createtion_TextEdit_VScroll *bar = edit()->scrollBar();
    // The custom bar has to be the one the text edit really uses, or the events below would test
    // an unconnected widget.
    QCOMPARE(bar, edit()->verticalScrollBar());
    QCOMPARE(bar->opacityEffect()->opacity(), 0.0);
    QVERIFY(!bar->isShown());
    // A turn of one notch downwards: 120 is the usual angle for a notch, and no pixel distance is
    // given.
    QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    QVERIFY(bar->isShown());
    QCOMPARE(bar->animation()->duration(), 300);
    QTRY_COMPARE(bar->opacityEffect()->opacity(), 1.0);
    g_now += 1;
    // The signal is the tick on which the bar checks its age. The test moves the clock and emits
    // it by hand, so the bar has to go after two seconds of g_now, with no real waiting.
    emit m_content->sig_CreationScrollTimer();
    QVERIFY(bar->isShown());  // one second is not enough
    g_now += 1;
    emit m_content->sig_CreationScrollTimer();
    QVERIFY(!bar->isShown());
    QTRY_COMPARE(bar->opacityEffect()->opacity(), 0.0);
    // Hovered: stays.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->isShown());
    // Ten seconds are far beyond the limit, so the bar stays because of the pointer over it and
    // not because it is too early.
    g_now += 10;
    emit m_content->sig_CreationScrollTimer();
    QVERIFY(bar->isShown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    // A tick right after leaving must not hide the bar: the two seconds do not count from the
    // moment the pointer came in.
    emit m_content->sig_CreationScrollTimer();
    QVERIFY(bar->isShown());
    g_now += 2;
    emit m_content->sig_CreationScrollTimer();
    QVERIFY(!bar->isShown());
    // Keyboard scrolling does not show it.
    edit()->setPlainText(QString(4000, QChar(0x5B57)));
    QTRY_VERIFY(bar->maximum() > 0);
    QTest::keyClick(edit(), Qt::Key_PageUp);
    QVERIFY(!bar->isShown());
}

void TestEditorView::scrollBarColours_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("colour");
    QTest::newRow("dark") << 1 << "#525252";
    QTest::newRow("green") << 4 << "#255D3C";
    QTest::newRow("geek") << 8 << "#2A793C";
    QTest::newRow("light") << 2 << "#B9BFCC";
    QTest::newRow("custom") << 16 << "#B9BFCC";
}

void TestEditorView::scrollBarColours()
{
    QFETCH(int, style);
    QFETCH(QString, colour);
    // Begins with a style other than the one tested, so that the second setStyle() is a real
    // change. For the light row that is green, for the rest light.
    CQssManager::getInstance()->setStyle(style == Style_Light ? Style_Green : Style_Light);
    Createtion_TextEdit_VScroll *bar = edit()->scrollBar();
    QEvent enter(QEvent::Enter);
    // The bar is made visible first, because hiding it is part of what is tested.
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->isShown());
    CQssManager::getInstance()->setStyle(style);
    QVERIFY(!bar->isShown());
    // Compared without waiting: a change of style hides the bar at once, without the fade it has
    // after a pause.
    QCOMPARE(bar->opacityEffect()->opacity(), 0.0);
    QCOMPARE(bar->styleSheet(), QStringLiteral("QScrollBar::handle:vertical{background:%1;}").arg(colour));
}

// ---- toasts ------------------------------------------------------------------------------

void TestEditorView::toastKinds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("colour");
    // Kinds 0 and 1 share one icon button and 2 and 3 another; the checked state tells the two
    // members of a pair apart. Kinds 4 and 5 use a third button with a single look.
    QTest::newRow("error") << 2 << 0 << "btnTips" << false << "#FDEAE8";
    QTest::newRow("success") << 2 << 1 << "btnTips" << true << "#CFF4DE";
    QTest::newRow("state on, dark") << 1 << 2 << "btnInfo" << true << "#8FA3D4";
    QTest::newRow("state off, light") << 2 << 3 << "btnInfo" << false << "#D6E2FF";
    // For the state toasts geek takes the dark colour, while green in the next row takes the light
    // one.
    QTest::newRow("state on, geek") << 8 << 2 << "btnInfo" << true << "#8FA3D4";
    QTest::newRow("state on, green") << 4 << 2 << "btnInfo" << true << "#D6E2FF";
    QTest::newRow("notice 4") << 2 << 4 << "btnInfo2" << false << "#D6E2FF";
    QTest::newRow("notice 5, dark") << 3 << 5 << "btnInfo2" << false << "#8FA3D4";
    // A kind outside the known ones shows no icon and takes the colour of a success.
    QTest::newRow("kind 7") << 2 << 7 << "" << false << "#CFF4DE";
}

void TestEditorView::toastKinds()
{
    QFETCH(int, style);
    QFETCH(int, kind);
    QFETCH(QString, icon);
    QFETCH(bool, checked);
    QFETCH(QString, colour);
    CQssManager::getInstance()->setStyle(style);
    QWidget window;
    window.resize(800, 600);
    // A child is visible only if its parent is, so the window must be shown before the toast.
    window.show();
    Widget_ClientTips tips(&window);
    tips.showTip(QStringLiteral("已保存"), kind, 1000);
    QVERIFY(tips.isVisible());
    QCOMPARE(tips.text(), QStringLiteral("已保存"));
    QCOMPARE(tips.kind(), kind);
    for (const char *name : {"btnInfo", "btnInfo2", "btnTips"}) {
        auto *button = tips.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QCOMPARE(button->isVisibleTo(&tips), icon == QLatin1String(name));
        // btnInfo2 is left out because its checked state has no meaning for the kinds that use it;
        // the false in those rows is a filler.
        if (icon == QLatin1String(name) && icon != QLatin1String("btnInfo2"))
            QCOMPARE(button->isChecked(), checked);
    }
    QCOMPARE(tips.background()->styleSheet(),
             QStringLiteral("#Widget_ClientTips_Bg {background:%1; border-radius:2px;}").arg(colour));
    QCOMPARE(tips.height(), 52);
}

void TestEditorView::toastWidth_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.0") << 1.0 << QStringLiteral("章节已保存到本地");
    QTest::newRow("1.5") << 1.5 << QStringLiteral("章节已保存到本地");
    // With no text the frame alone remains: 86 at scale 1 and 129 at 1.5.
    QTest::newRow("1.0 empty") << 1.0 << QString();
    QTest::newRow("1.5 empty") << 1.5 << QString();
}

void TestEditorView::toastWidth()
{
    QFETCH(double, scale);
    QFETCH(QString, text);
    QWidget window;
    window.resize(900, 600);
    window.show();
    Widget_ClientTips tips(&window);
    tips.setScale(scale);
    tips.showTip(text, 1, 1000);
    // The test measures the text itself, with the font the toast is expected to use: 16 pixels at
    // scale 1 and 24 at 1.5.
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(int(scale * 16.0));
    const int textWidth = QFontMetrics(font).boundingRect(text).width();
    // The sum is cut to a whole number once, after adding; cutting the parts separately could give
    // a different width.
    QCOMPARE(tips.width(), int(scale * 86.0 + textWidth));
    QCOMPARE(tips.y(), 66);
    QCOMPARE(tips.x(), (900 - tips.width()) / 2);
    // The toast has to follow its window. The empty one at scale 1 moves from (900 - 86) / 2 = 407
    // to (1200 - 86) / 2 = 557.
    window.resize(1200, 600);
    QCOMPARE(tips.x(), (1200 - tips.width()) / 2);
}

void TestEditorView::toastTiming()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    Widget_ClientTips tips(&window);
    // The last argument is the length of the fade, not of the display: the toast is held for 1200
    // ms first and then fades for 300.
    tips.showTip(QStringLiteral("一"), 1, 300);
    QCOMPARE(tips.holdTimer()->interval(), 1200);
    QVERIFY(tips.holdTimer()->isActive());
    QCOMPARE(tips.opacityEffect()->opacity(), 1.0);
    QSignalSpy faded(tips.fadeAnimation(), &QPropertyAnimation::finished);
    // Three seconds leave room for the 1200 ms hold and the 300 ms fade on a slow machine.
    QVERIFY(faded.wait(3000));
    QCOMPARE(tips.fadeAnimation()->duration(), 300);
    QVERIFY(!tips.isVisible());
    // Though faded out, the toast is back at full opacity once hidden, so the next one does not
    // start transparent.
    QCOMPARE(tips.opacityEffect()->opacity(), 1.0);
    // No fade: hidden right after the hold.
    tips.showTip(QStringLiteral("二"), 1, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!tips.isVisible(), 2500);
    // A second toast replaces the first and holds its own full time; one
    // that comes during a fade stops it at full opacity.
    tips.showTip(QStringLiteral("三"), 0, 2000);
    // Setting the interval of a running QTimer starts it again, so the fade begins 1200 ms from
    // here.
    tips.holdTimer()->setInterval(1200);
    QTRY_VERIFY_WITH_TIMEOUT(tips.fadeAnimation()->state() == QAbstractAnimation::Running, 3000);
    tips.showTip(QStringLiteral("四"), 1, 1000);
    QCOMPARE(tips.fadeAnimation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(tips.opacityEffect()->opacity(), 1.0);
    // Nearly the full 1200 ms must be left, which shows that the hold was started anew for the
    // second toast.
    QVERIFY(tips.holdTimer()->remainingTime() > 1100);
    QCOMPARE(tips.text(), QStringLiteral("四"));
}

QTEST_MAIN(TestEditorView)
#include "tst_editorview.moc"
