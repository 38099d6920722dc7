// The lock password dialog in its three modes and the lock screen's form,
// against a lock password kept derived as the store keeps it.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include "common/CCommonHelper.h"
#include "support/RecordingToasts.h"
#include "support/WindowKit.h"
#include "common/DPIAdapter.h"
#include "db/CLockPassword.h"
#include "manager/CPublicManager.h"
#include "../creation/CreationFixture.h"
#include "db/CInkfarnDb.h"
#include "ui/app/CUiWindows.h"
#include "ui/account/Dialog_ChangeLockPwd.h"
#include "ui/account/Dialog_ChangePwd.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/login/Dialog_Unlock.h"

namespace {

// Finds a child of type T by object name at any depth, or null. The tests use the result directly,
// so the names must match those in the forms.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Writes the scale into the settings file of the group "tests" and makes the shared DPIAdapter
// read it again. The change lasts for later tests too, so a caller has to set 1.0 back when it is
// done.
void useScale(double scale)
{
    const QString path = DPIAdapter::settingsPath("tests");
    QDir().mkpath(QFileInfo(path).path());
    {
        // The inner block ends the life of the QSettings object, and its destructor writes the
        // file before loadDpiScale reads it.
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        settings.setValue(QStringLiteral("dpiScale"), scale);
        // Grows with the scale: 1000 for scale 1 and 1450 for scale 1.5.
        settings.setValue(QStringLiteral("rheight"), int(900 * scale) + 100);
        settings.endGroup();
    }
    DPIAdapter::getInstance()->loadDpiScale("tests");
}

} // namespace

// Dialog_ChangeLockPwd takes its mode as a number: 0 creates a lock password, 1 changes it, 2
// verifies it. The tests put a derived password into the shared model first where the dialog has
// to compare against it.
class TestLockPassword : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void messagesInOrder_data();
    void messagesInOrder();
    void fieldsHoldEightCharacters();
    void resetEscapeAndHeights_data();
    void resetEscapeAndHeights();
    void lockScreen();
    void lockScreenReturnConfirms();
    void accountPasswordLengths_data();
    void accountPasswordLengths();
    void accountPasswordMismatchAndEscape();
    void mismatchIsToldOnTheToastsTheDialogWasGiven();

private:
    QTemporaryDir m_root;
    QTranslator m_catalogue;
    CPublicManager *m_model = CPublicManager::getInstance();
};

// The data root points to the temporary directory before the store is initialised, and the
// catalogue and theme are in place before the first dialog is built.
void TestLockPassword::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    QVERIFY(CInkfarnDb::getInstance()->init());
    CQssManager::getInstance()->loadCompiledThemes();
    CQssManager::getInstance()->setStyle(Style_Light);
}

// The rows pin the order of the checks as well as their texts: where several inputs are bad at
// once, the expected message is that of the check that comes first.
void TestLockPassword::messagesInOrder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typedNew");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");  // empty: accepted
    const QString newEmpty = QStringLiteral("请输入新密码");
    const QString repeatEmpty = QStringLiteral("请输入确认密码");
    const QString differ = QStringLiteral("两次密码不一致");
    const QString currentEmpty = QStringLiteral("请输入原始密码");
    const QString wrong = QStringLiteral("输入的原始密码错误");
    const QString zero = QStringLiteral("密码不能为0");
    QTest::newRow("create: all empty") << 0 << "" << "" << "" << newEmpty;
    QTest::newRow("create: repeat empty") << 0 << "" << "abc" << "" << repeatEmpty;
    QTest::newRow("create: differ") << 0 << "" << "abc" << "abd" << differ;
    QTest::newRow("create: case differs") << 0 << "" << "abc" << "ABC" << differ;
    // The text "0" is refused even though both fields agree. It is also what the store holds as
    // password once a lock has been cleared, as tst_initmain shows.
    QTest::newRow("create: zero refused") << 0 << "" << "0" << "0" << zero;
    QTest::newRow("create: accepted") << 0 << "" << "abc" << "abc" << QString();
    QTest::newRow("change: current empty first") << 1 << "" << "" << "" << currentEmpty;
    // The new password is empty too, but the wrong current one is reported, so the current
    // password is checked first.
    QTest::newRow("change: wrong before new") << 1 << "abd" << "" << "" << wrong;
    // The input is not trimmed: "abc " differs from the kept "abc".
    QTest::newRow("change: trailing space is wrong") << 1 << "abc " << "x" << "x" << wrong;
    QTest::newRow("change: new empty") << 1 << "abc" << "" << "" << newEmpty;
    QTest::newRow("change: repeat empty") << 1 << "abc" << "x" << "" << repeatEmpty;
    QTest::newRow("change: differ") << 1 << "abc" << "x" << "y" << differ;
    QTest::newRow("change: zero refused") << 1 << "abc" << "0" << "0" << zero;
    QTest::newRow("change: same as current accepted") << 1 << "abc" << "abc" << "abc" << QString();
    QTest::newRow("verify: current empty") << 2 << "" << "" << "" << currentEmpty;
    QTest::newRow("verify: wrong") << 2 << "abd" << "" << "" << wrong;
    // Verifying looks at the current password alone; the empty new and repeated ones raise no
    // message.
    QTest::newRow("verify: accepted with hidden fields empty") << 2 << "abc" << "" << "" << QString();
}

// Fills the dialog from one row and confirms. An empty message stands for acceptance, and then the
// error label, the visibility and the result must all agree: no text, closed, Accepted.
void TestLockPassword::messagesInOrder()
{
    QFETCH(int, mode);
    QFETCH(QString, current);
    QFETCH(QString, typedNew);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    // Every row is checked against the password abc, kept derived. The same string serves below to
    // show that neither the model nor a label has taken on something else.
    const QString stored = CLockPassword::derive(QStringLiteral("abc"));
    m_model->systemConf().pwdLockPwd = stored;
    const T_SystemConf before = m_model->systemConf();
    Dialog_ChangeLockPwd dialog(mode);
    dialog.show();
    // The data hold empty strings for the fields a mode does not use, so no keys are sent to
    // those.
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditOriginal"), current);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditNew"), typedNew);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditConfirm"), repeat);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnConfirm"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&dialog, "labelError")->text(), message);
    QCOMPARE(dialog.isVisible(), !message.isEmpty());
    QCOMPARE(dialog.result() == QDialog::Accepted, message.isEmpty());
    // Verifying sets no new password, so getPwd() is compared in the other two modes alone.
    if (message.isEmpty() && mode != 2)
        QCOMPARE(dialog.getPwd(), typedNew);
    // Accepting changes nothing: the caller stores the result.
    QCOMPARE(m_model->systemConf().pwdLockPwd, stored);
    QCOMPARE(m_model->systemConf().pwdLockType, before.pwdLockType);
    // The kept value is never shown.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        QVERIFY(!label->text().contains(stored));
}

// Mode 1 is used because it works with all three fields. Typing and pasting are tried separately,
// as both ways must stop at eight characters.
void TestLockPassword::fieldsHoldEightCharacters()
{
    Dialog_ChangeLockPwd dialog(1);
    for (const char *name : {"lineEditOriginal", "lineEditNew", "lineEditConfirm"}) {
        QLineEdit *field = child<QLineEdit>(&dialog, name);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(field, QStringLiteral("123456789"));
        QCOMPARE(field->text(), QStringLiteral("12345678"));
        // Cleared first: a full field would take nothing from the clipboard. Of the ten pasted
        // characters the first eight stay.
        field->clear();
        QApplication::clipboard()->setText(QStringLiteral("abcdefghij"));
        field->paste();
        QCOMPARE(field->text(), QStringLiteral("abcdefgh"));
    }
}

void TestLockPassword::resetEscapeAndHeights_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// Builds each mode at each scale and checks its size, then that resetInput() empties fields and
// message, and that Escape rejects.
void TestLockPassword::resetEscapeAndHeights()
{
    QFETCH(double, scale);
    useScale(scale);
    // Indexed by mode. At scale 1.5 the heights become 354, 402 and 306, and the common width of
    // 428 becomes 642.
    const int heights[] = {236, 268, 204};
    for (int mode = 0; mode < 3; ++mode) {
        Dialog_ChangeLockPwd dialog(mode);
        QCOMPARE(dialog.height(), int(heights[mode] * scale));
        QCOMPARE(dialog.width(), int(428 * scale));
        dialog.show();
        // This input fails in each mode, so there is a message to reset: creating lacks the
        // repeated password, while changing and verifying meet a wrong current one.
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditOriginal"), QStringLiteral("wrong"));
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEditNew"), QStringLiteral("n"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnConfirm"), Qt::LeftButton);
        QVERIFY(!child<QLabel>(&dialog, "labelError")->text().isEmpty());
        dialog.resetInput();
        for (const char *name : {"lineEditOriginal", "lineEditNew", "lineEditConfirm"})
            QVERIFY(child<QLineEdit>(&dialog, name)->text().isEmpty());
        QVERIFY(child<QLabel>(&dialog, "labelError")->text().isEmpty());
        QTest::keyClick(child<QLineEdit>(&dialog, "lineEditNew"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    // The scale is shared state, and the tests that follow compare dialogs with fixed sizes.
    useScale(1.0);
}

// Walks through the lock screen by its buttons: confirm disabled while empty, a wrong password, an
// edit that clears the message, Escape ignored, and finally the unlock.
void TestLockPassword::lockScreen()
{
    m_model->systemConf().pwdLockPwd = CLockPassword::derive(QStringLiteral("Ab1"));
    Dialog_Unlock dialog;
    dialog.show();
    QCOMPARE(dialog.size(), QSize(348, 442));
    QVERIFY(!child<QPushButton>(&dialog, "btnConfirm")->isEnabled());
    for (const char *hidden : {"btnCloseMac", "btnMinMac", "btnMaxMac"})
        QVERIFY(child<QPushButton>(&dialog, hidden)->isHidden());
    // Only the presence of this button is checked, as findChild gives null for a missing one.
    QVERIFY(child<QPushButton>(&dialog, "btn_close_popup"));
    QCOMPARE(child<QLabel>(&dialog, "labelIk")->text(), QStringLiteral("Inkfarn写作"));
    // A missing resource gives a null pixmap without any error, so both pictures are loaded here
    // to prove that they are built in.
    QVERIFY(!QPixmap(QStringLiteral(":/res/common/logo.png")).isNull());
    QVERIFY(!QPixmap(QStringLiteral(":/res/skin/light/account/lock.png")).isNull());
    // The check is exact: a text that differs in case is wrong.
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("ab1"));
    QVERIFY(dialog.confirmButton()->isEnabled());
    dialog.confirmButton()->click();
    QCOMPARE(dialog.errorLabel()->text(), QStringLiteral("密码错误"));
    // One edit is enough to remove the message; the text is now "ab".
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Backspace);
    QVERIFY(dialog.errorLabel()->text().isEmpty());
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("1"));
    // setText replaces the whole text, so the "ab1" typed before it does not matter.
    dialog.passwordEdit()->setText(QStringLiteral("Ab1"));
    dialog.confirmButton()->click();
    // Two results are kept: unlockResult tells how the lock screen ended, and result() is the
    // usual one of QDialog.
    QCOMPARE(dialog.unlockResult, int(Dialog_Unlock::Unlocked));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Return in the password field is the confirm button: nothing while the
// field is empty, the message for a wrong password, the unlock for the
// right one; never the close or the forgot-password button.
void TestLockPassword::lockScreenReturnConfirms()
{
    m_model->systemConf().pwdLockPwd = CLockPassword::derive(QStringLiteral("Ab1"));
    int questions = 0;
    // Counts every dialog that runs through CModalRunner. In a QDialog, Return may press an
    // auto-default button, so a question turning up here would mean that the key had reached a
    // button other than confirm.
    CModalRunner::setHandler([&](QDialog *) {
        ++questions;
        return 1;
    });
    Dialog_Unlock dialog;
    dialog.show();
    // The window has to be on the screen before the field is given the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.passwordEdit()->setFocus();
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // Closed is the value before any attempt, so an empty field has changed nothing.
    QCOMPARE(dialog.unlockResult, int(Dialog_Unlock::Closed));
    QCOMPARE(questions, 0);
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("ab1"));
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.errorLabel()->text(), QStringLiteral("密码错误"));
    QCOMPARE(questions, 0);
    dialog.passwordEdit()->clear();
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("Ab1"));
    // Enter is the key of the number pad, which Qt reports separately from Return; both must
    // confirm.
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Enter);
    QCOMPARE(dialog.unlockResult, int(Dialog_Unlock::Unlocked));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The handler holds a reference to the local counter and must be gone before this function
    // returns.
    CModalRunner::clearHandler();
}

// Rows on both sides of the lower limit of eight, for the old and the new password in turn, and
// one at the upper limit of sixteen.
void TestLockPassword::accountPasswordLengths_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("old 7") << "1234567" << "abcdefgh" << false;
    QTest::newRow("new 7") << "12345678" << "abcdefg" << false;
    QTest::newRow("all 8") << "12345678" << "abcdefgh" << true;
    QTest::newRow("all 16") << "1234567890123456" << "abcdefghijklmnop" << true;
}

void TestLockPassword::accountPasswordLengths()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(bool, enabled);
    Dialog_ChangePwd dialog(windowKit().toasts);
    QCOMPARE(dialog.size(), QSize(420, 264));
    auto *submit = child<QPushButton>(&dialog, "btnConfirm");
    QVERIFY(!submit->isEnabled());
    // Three extra characters test the upper limit: 16 + 3 is cut back to the original 16, while 7
    // + 3 gives 10 and fits.
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_oldPwd"), oldPassword + QStringLiteral("XYZ"));
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_newPwd"), newPassword);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_verifyPwd"), newPassword);
    // A 17th character is refused; the three extra ones go only where room is left.
    auto *old = child<QLineEdit>(&dialog, "lineEdit_oldPwd");
    QCOMPARE(old->text(), (oldPassword + QStringLiteral("XYZ")).left(16));
    // Takes the extra characters off again. Otherwise the row with seven characters would hold ten
    // and count as long enough.
    old->setText(oldPassword);
    QCOMPARE(submit->isEnabled(), enabled);
    // The button's state and checkInput() must give the same answer.
    QCOMPARE(dialog.checkInput(), enabled);
    if (!enabled)
        return;
    submit->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QString typedOld, typedNew;
    dialog.getPassword(typedOld, typedNew);
    QCOMPARE(typedOld, oldPassword);
    QCOMPARE(typedNew, newPassword);
}

// Uses a real creation window, because the toasts of the window kit show their text in that
// window's tips.
void TestLockPassword::accountPasswordMismatchAndEscape()
{
    creationtest::resetAll();
    T_Book *book = creationtest::makeBook(1, QStringLiteral("设置"));
    creationtest::makeChapter(book, 1, QStringLiteral("章"));
    CUiManager::getInstance()->windows().showCreation(book);
    Widget_Creation *window = CUiManager::getInstance()->windows().creation();
    window->show();
    {
        // The dialog is a child of the window but lives on the stack. The inner block destroys it
        // before resetAll() runs, so the window cannot delete it.
        Dialog_ChangePwd dialog(windowKit().toasts, window);
        dialog.show();
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_oldPwd"), QStringLiteral("oldpassword"));
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_newPwd"), QStringLiteral("NewPassword"));
        // Differs from the new password in case alone, which counts as a mismatch. The dialog
        // stays open and keeps the text.
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_verifyPwd"), QStringLiteral("newpassword"));
        child<QPushButton>(&dialog, "btnConfirm")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(window->clientTips()->text(), QStringLiteral("两次输入密码不一致"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_verifyPwd")->text(), QStringLiteral("newpassword"));
        QTest::keyClick(child<QLineEdit>(&dialog, "lineEdit_newPwd"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    creationtest::resetAll();
}

// The dialog tells through the toasts its maker handed it, whatever the
// coordinator has: no window reaches for them on its own.
void TestLockPassword::mismatchIsToldOnTheToastsTheDialogWasGiven()
{
    // Declared before the dialog and so destroyed after it, since the dialog is handed these
    // toasts to speak through.
    RecordingToasts toasts;
    Dialog_ChangePwd dialog(toasts);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_oldPwd"), QStringLiteral("oldpassword"));
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_newPwd"), QStringLiteral("NewPassword"));
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit_verifyPwd"), QStringLiteral("newpassword"));
    child<QPushButton>(&dialog, "btnConfirm")->click();
    // Comparing the whole list shows that the message was told exactly once.
    QCOMPARE(toasts.told, QStringList{QStringLiteral("两次输入密码不一致")});
    // Rejected is 0, which is also the result of a dialog that has not finished, so this shows
    // that the mismatch was not accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestLockPassword)
#include "tst_lockpassword.moc"
