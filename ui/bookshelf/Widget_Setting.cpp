/*
 * Fills the settings form from the shared system configuration and writes the author's choices
 * back into it, with save() storing the whole record. Construction builds the form, fills it, and
 * only then connects the signals, so filling sets off no slot. setWindowKit() has to follow before
 * the event loop runs on, because the delayed boss key setup, the tips and the logout go through
 * m_kit. Slots that run a modal dialog hold a QPointer to the page and stop if it is gone
 * afterwards. Boss key presses arrive through the event filter and end in applyBossKey().
 */
#include "ui/bookshelf/Widget_Setting.h"

#include "ui_Widget_Setting.h"

#include "IkQRCodeWriter/IkQRCodeWriter.h"
#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/DPIAdapter.h"
#include "db/CLockPassword.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "records/AuthorRecords.h"
#include "ui/bookshelf/CSettingDialogs.h"
#include "ui/bookshelf/CSettingsSkin.h"
#include "ui/common/CExeAutoSetting.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CUiShell.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CWheelFocusGuard.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/login/Widget_WeChatLogin.h"

#include <QDebug>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kTipMs = 1000;
constexpr int kBossKeyDelayMs = 100;
constexpr int kQrSide = 74;
// Bits of pwdLockType, where any non-zero value means the lock is on. Clearing both triggers from
// 7 leaves 7 & ~2 & ~4 = 1, so the lock itself stays on without them.
constexpr int kLockOnRestore = 2;
constexpr int kLockWhenIdle = 4;
constexpr int kLockAll = 7;
// Equals the first entry of the idle time list, so onLockSwitch() can select index 0 to show it.
constexpr int kFirstLockSeconds = 30;
const char kDxKey[] = "system/isDX";
}

// Hands out a reference to one list shared by the whole program, so other code can add its own key
// texts; initData() empties it first.
QStringList &Widget_Setting::reservedHotkeys()
{
    static QStringList keys;
    return keys;
}

QString Widget_Setting::defaultBossKey()
{
    return QStringLiteral("Ctrl+Shift+N");
}

QString Widget_Setting::officialSiteUrl()
{
    return CDeploySettings::webSite();
}

QString Widget_Setting::privacyPolicyUrl()
{
    return CDeploySettings::webSite() + QStringLiteral("/privacy");
}

Widget_Setting::Widget_Setting(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Setting)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    m_jobManager = CJobManager::getInstance();
    m_scale = DPIAdapter::getInstance()->getScale();
    ui->lineEditBoss->installEventFilter(this);
    CWheelFocusGuard::install(ui->scrollArea);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->buttonGroup->setId(ui->radioButton_tray, 0);
    ui->buttonGroup->setId(ui->radioButton_quit, 1);
    // The casts give the braced list a single element type; without them the loop could not deduce
    // it from different widget classes.
    for (QWidget *hidden : {static_cast<QWidget *>(ui->btnModifUserInfo), static_cast<QWidget *>(ui->radioButton_auto),
                            static_cast<QWidget *>(ui->radioButton_manual), static_cast<QWidget *>(ui->btnCheckUpdate),
                            static_cast<QWidget *>(ui->label_11), static_cast<QWidget *>(ui->lineEdit_6)})
        hidden->hide();
    // The rendering hint's font grows with the display scale: it wraps at the
    // page's edge rather than run past it.
    ui->labelTips_2->setWordWrap(true);
    // Both the viewport and the page inside it are watched, since a resize of either can change
    // the room that fitRenderingHint() measures.
    ui->scrollArea->viewport()->installEventFilter(this);
    ui->scrollArea->widget()->installEventFilter(this);
    ui->label_13->setText(tr("© Inkfarn Writing. All rights reserved. The program, its texts, pictures and design "
                             "are protected by copyright; copying, changing or passing them on needs our consent. "
                             "What authors write with it stays their own."));
    ui->label_En->setText(QStringLiteral(
        "© Inkfarn Writing. All rights reserved. The program, its texts, pictures and design are protected by "
        "copyright; copying, changing or passing them on needs our consent. What authors write with it stays their own."));
    // Must run before initConnects(): ticking boxes and filling the idle time list would otherwise
    // run the connected slots, which write and save settings while the form is still half filled.
    initData();
    initConnects();
    applySkin();
    connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, this, &Widget_Setting::applySkin);
}

// Keeps a pointer, not a copy, so the kit must outlive the page. It has to be set before the timer
// started in initData() fires, as applyBossKey() uses it without a check.
void Widget_Setting::setWindowKit(const CWindowKit &kit)
{
    m_kit = &kit;
    kit.navigation.setSettingWidget(this);
}

// The bind window has no parent to delete it, so the page does; if the bind button was never
// pressed the pointer is null and the delete does nothing.
Widget_Setting::~Widget_Setting()
{
    delete m_bindWindow;
    delete ui;
}

void Widget_Setting::applySkin()
{
    setStyleSheet(CSettingsSkin::styleSheet());
}

// Stores the whole system configuration under the current uid, so callers change systemConf()
// first and call this last.
void Widget_Setting::save()
{
    // The choice holds for this run either way; the author learns that it
    // will not survive a restart.
    if (!m_jobManager->updateSystemConf(m_publicManager->systemConf(), m_publicManager->userConf().uid))
        m_kit->toasts.showInfoTip(tr("The settings could not be stored"), 2000);
}

void Widget_Setting::showEvent(QShowEvent *event)
{
    // Read again at each showing, so a change made elsewhere since the page was built appears. If
    // the tick does change, the connected handler writes the same on or off state back and saves
    // it.
    ui->checkBox_audio->setChecked(m_publicManager->systemConf().isSound != 0);
    QWidget::showEvent(event);
}

void Widget_Setting::initData()
{
    // Every sign-in builds the page again: the list starts afresh.
    QStringList &reserved = reservedHotkeys();
    reserved.clear();
    // filterBossKey() compares whole texts, so entries must use its spelling: Ctrl, then Shift,
    // then Alt, then the key. "Shift+Ctrl+Z" would never match.
    reserved << QStringLiteral("Ctrl+S") << QStringLiteral("Ctrl+Z") << QStringLiteral("Ctrl+Y")
             << QStringLiteral("Ctrl+F") << QStringLiteral("Ctrl+P") << QStringLiteral("Ctrl+W")
             << QStringLiteral("Ctrl+Shift+Z");

    // A copy taken once for filling the form; the slots work on the live record instead.
    const T_SystemConf system = m_publicManager->systemConf();
    // The autostart state comes from CExeAutoSetting and not from the system configuration, and
    // its handler writes it back there without save().
    ui->checkBox_auto->setChecked(CExeAutoSetting::read());
    ui->checkBox_number->setChecked(system.isShowMsgPt != 0);
    ui->checkBox_notice->setChecked(system.isRecvMsg != 0);
    // Nothing in the program acts on these two flags: shown, not offered.
    ui->checkBox_number->setEnabled(false);
    ui->checkBox_notice->setEnabled(false);
    ui->checkBox_audio->setChecked(system.isSound != 0);
    if (system.isTray != 0)
        ui->radioButton_tray->setChecked(true);
    else
        ui->radioButton_quit->setChecked(true);

    // An account that is already bound gets a disabled button, the same state onBindResult() sets
    // after a successful bind.
    const bool bound = m_publicManager->authorInfo().isBindWx;
    ui->labelIcon->setEnabled(!bound);
    ui->btnBind->setEnabled(!bound);
    ui->btnBind->setText(bound ? tr("Binded") : tr("Bind"));
    qDebug() << "isBindWx" << bound;

    // The side follows the display scale and is cut to whole pixels: at 1.25, 74 * 1.25 = 92.5
    // gives 92.
    const int side = int(kQrSide * m_scale);
    ui->labelPixmap->setPixmap(
        QPixmap::fromImage(IkQRCodeWriter::makeQRcode(officialSiteUrl(), QSize(side, side), QColor("#000000"))));

    // Waits until the constructor has returned and the window could hand over its kit. With the
    // page as context the call is dropped if the page is destroyed first, and the key is read when
    // the timer fires, not now.
    QTimer::singleShot(kBossKeyDelayMs, this, [this]() {
        const QString key = m_publicManager->systemConf().hideKey;
        applyBossKey(key);
    });

    ui->labelCurV->setText(tr("Current Version%1").arg(m_publicManager->updateVersionName));

    // Each label carries its length in seconds as item data; findData() below and onIdleTime()
    // rely on that number, not on the position.
    const QList<QPair<QString, int>> times = {{tr("30s"), 30},   {tr("1min"), 60},   {tr("5min"), 300},
                                              {tr("15min"), 900}, {tr("30min"), 1800}, {tr("1h"), 3600}};
    for (const auto &entry : times)
        ui->comboBoxTime->addItem(QIcon(), entry.first, entry.second);

    // Shows the stored bits: a type of 5 ticks the lock and the idle trigger, as 5 & 4 is 4, but
    // not the restore trigger, as 5 & 2 is 0.
    ui->checkBoxPwdLock->setChecked(system.pwdLockType != 0);
    ui->checkBoxTray->setChecked((system.pwdLockType & kLockOnRestore) != 0);
    ui->checkBoxFree->setChecked((system.pwdLockType & kLockWhenIdle) != 0);
    // Comes after the ticks above, because the time list is enabled according to the idle box.
    setLockTriggersEnabled(ui->checkBoxPwdLock->isChecked());
    // A time that is not in the list gives -1 and shows the first entry; that is the case for the
    // 0 stored when the lock is switched off.
    const int index = ui->comboBoxTime->findData(system.pwdLockTime);
    ui->comboBoxTime->setCurrentIndex(index < 0 ? 0 : index);
    qDebug() << "PwdLock" << system.pwdLockType << system.pwdLockTime;

    ui->buttonGroup_2->setId(ui->radioButton_opengl, 0);
    ui->buttonGroup_2->setId(ui->radioButton_dx, 1);
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    // A missing key, or any value other than 1, selects OpenGL.
    if (settings.contains(QLatin1String(kDxKey)) && settings.value(QLatin1String(kDxKey)).toInt() == 1)
        ui->radioButton_dx->setChecked(true);
    else
        ui->radioButton_opengl->setChecked(true);
}

// The time list needs two things, the lock switched on and the idle trigger ticked; the other
// controls depend on the lock alone.
void Widget_Setting::setLockTriggersEnabled(bool enabled)
{
    ui->checkBoxTray->setEnabled(enabled);
    ui->checkBoxFree->setEnabled(enabled);
    ui->btnChangePwd->setEnabled(enabled);
    ui->btnForgotPwd->setEnabled(enabled);
    ui->comboBoxTime->setEnabled(enabled && ui->checkBoxFree->isChecked());
}

void Widget_Setting::initConnects()
{
    connect(ui->btnBind, &QPushButton::clicked, this, &Widget_Setting::onBind);
    connect(ui->btnChangeUser, &QPushButton::clicked, this, &Widget_Setting::onChangeAccount);
    connect(ui->btnModifPwd, &QPushButton::clicked, this, &Widget_Setting::onChangeAccountPassword);
    connect(ui->btnRestore, &QPushButton::clicked, this, &Widget_Setting::onRestoreBossKey);
    connect(ui->buttonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), ui->buttonGroup,
            [this](QAbstractButton *button) { onCloseBehaviour(button); });
    connect(ui->checkBox_auto, &QCheckBox::stateChanged, this,
            [](int state) { CExeAutoSetting::write(state == Qt::Checked); });
    connect(ui->checkBox_audio, &QCheckBox::stateChanged, this, [this](int state) {
        m_publicManager->systemConf().isSound = state == Qt::Checked ? 1 : 0;
        save();
    });
    connect(ui->btnPrivacy, &QPushButton::clicked, this,
            []() { QDesktopServices::openUrl(QUrl(privacyPolicyUrl())); });
    connect(ui->btnWebsite, &QPushButton::clicked, this,
            []() { QDesktopServices::openUrl(QUrl(officialSiteUrl())); });
    // The lock boxes use clicked, which setChecked() does not emit. The slots can therefore put a
    // tick back or set the triggers from code without calling themselves again.
    connect(ui->checkBoxPwdLock, &QCheckBox::clicked, this, &Widget_Setting::onLockSwitch);
    connect(ui->btnChangePwd, &QPushButton::clicked, this, &Widget_Setting::onChangeLockPassword);
    connect(ui->btnForgotPwd, &QPushButton::clicked, this, &Widget_Setting::onForgotLockPassword);
    connect(ui->checkBoxTray, &QCheckBox::clicked, this, &Widget_Setting::onLockOnRestore);
    connect(ui->checkBoxFree, &QCheckBox::clicked, this, &Widget_Setting::onLockWhenIdle);
    // Unlike clicked, this signal also fires when code changes the index, so onIdleTime() can run
    // from within onLockSwitch().
    connect(ui->comboBoxTime, QOverload<int>::of(&QComboBox::currentIndexChanged), ui->comboBoxTime,
            [this](int index) { onIdleTime(index); });
    connect(ui->buttonGroup_2, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &Widget_Setting::onRendering);
}

// ---- general ------------------------------------------------------------------

void Widget_Setting::onCloseBehaviour(QAbstractButton *button)
{
    m_publicManager->systemConf().isTray = button == ui->radioButton_tray ? 1 : 0;
    save();
}

void Widget_Setting::onRendering(QAbstractButton *button)
{
    // Read at the next start; the form's tip says so.
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    // Goes straight to the settings file, not through save(), since the option belongs to the
    // machine and not to the account.
    settings.setValue(QLatin1String(kDxKey), button == ui->radioButton_dx ? 1 : 0);
}

// ---- password lock ------------------------------------------------------------

void Widget_Setting::onLockSwitch(bool checked)
{
    // The box has already flipped when this runs, so each refusal has to flip it back. Switching
    // off asks for the password first and changes nothing until onVerifyResult(); switching on
    // asks for a new password and sets up both triggers.
    CSettingDialogs *dialogs = CSettingDialogs::instance();
    if (!checked) {
        // The dialog is made once and reused, with its finished signal connected only at creation
        // so that one answer calls the slot once. The QPointer turns null if the dialog is
        // deleted, and the next use makes another.
        if (!m_verifyLockDialog) {
            m_verifyLockDialog = dialogs->createLockDialog(CSettingDialogs::LockVerify, this);
            connect(m_verifyLockDialog, &QDialog::finished, this, &Widget_Setting::onVerifyResult);
        }
        // A reused dialog would otherwise open with the earlier input still in it.
        dialogs->clearLockInput(m_verifyLockDialog);
        m_verifyLockDialog->open();
        return;
    }
    // The modal dialog runs its own event loop, in which the page may be destroyed. After that
    // neither the members nor the dialog may be touched, hence the early return.
    QPointer<Widget_Setting> self(this);
    QDialog *dialog = dialogs->createLockDialog(CSettingDialogs::LockCreate, this);
    const int result = CModalRunner::exec(dialog);
    if (!self)
        return;
    const QString password = dialogs->lockPassword(dialog);
    dialog->deleteLater();
    // Nothing has been written yet, so taking the tick back is all a cancelled dialog needs.
    if (result != QDialog::Accepted) {
        ui->checkBoxPwdLock->setChecked(false);
        return;
    }
    T_SystemConf &system = m_publicManager->systemConf();
    system.pwdLockPwd = CLockPassword::derive(password);
    system.pwdLockTime = kFirstLockSeconds;
    system.pwdLockType = kLockAll;
    // These calls only bring the form in line with the values just set. Selecting index 0 may run
    // onIdleTime(), which writes the same 30 seconds again.
    ui->checkBoxFree->setChecked(true);
    ui->checkBoxTray->setChecked(true);
    ui->comboBoxTime->setCurrentIndex(0);
    // Has to follow the tick of the idle box, or the time list would stay disabled.
    setLockTriggersEnabled(true);
    save();
}

// A result of 0 is QDialog::Rejected: the lock stays on and the box, unticked by the click, is
// ticked again. Any other result clears password, time and triggers together, so that no part of
// the old lock is left in the record.
void Widget_Setting::onVerifyResult(int result)
{
    if (result == 0) {
        ui->checkBoxPwdLock->setChecked(true);
        return;
    }
    T_SystemConf &system = m_publicManager->systemConf();
    system.pwdLockPwd = CLockPassword::placeholder();
    system.pwdLockTime = 0;
    system.pwdLockType = 0;
    setLockTriggersEnabled(false);
    ui->comboBoxTime->setEnabled(false);
    save();
}

// Changes its own bit and keeps the others: unticking turns 7 into 7 & ~2 = 5, and ticking turns 5
// back into 7.
void Widget_Setting::onLockOnRestore(bool checked)
{
    T_SystemConf &system = m_publicManager->systemConf();
    system.pwdLockType = checked ? (system.pwdLockType | kLockOnRestore) : (system.pwdLockType & ~kLockOnRestore);
    save();
}

void Widget_Setting::onLockWhenIdle(bool checked)
{
    T_SystemConf &system = m_publicManager->systemConf();
    system.pwdLockType = checked ? (system.pwdLockType | kLockWhenIdle) : (system.pwdLockType & ~kLockWhenIdle);
    // The lock is on whenever this box can be clicked, so the tick alone decides whether a time
    // can be chosen.
    ui->comboBoxTime->setEnabled(checked);
    save();
}

void Widget_Setting::onIdleTime(int index)
{
    // Takes the seconds from the item data, so index 2 (5min) stores 300.
    m_publicManager->systemConf().pwdLockTime = ui->comboBoxTime->itemData(index).toInt();
    save();
}

// Replaces only the password; the triggers and the idle time stay as they are. A cancelled dialog
// leaves the record untouched.
void Widget_Setting::onChangeLockPassword()
{
    CSettingDialogs *dialogs = CSettingDialogs::instance();
    QPointer<Widget_Setting> self(this);
    QDialog *dialog = dialogs->createLockDialog(CSettingDialogs::LockChange, this);
    const int result = CModalRunner::exec(dialog);
    if (!self)
        return;
    const QString password = dialogs->lockPassword(dialog);
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        return;
    m_publicManager->systemConf().pwdLockPwd = CLockPassword::derive(password);
    save();
    m_kit->toasts.showNoticeTip(tr("Changed password lock password successfully"), kTipMs);
}

void Widget_Setting::onForgotLockPassword()
{
    QPointer<Widget_Setting> self(this);
    const int answer = ZuMessageBox::showWarning(this, tr("Forget Password"),
                                                 tr("log out of your account, reset the password."), tr("Ok"),
                                                 tr("Cancel"), 0);
    // Only an answer of 0 goes on; with any other the lock and the session stay as they were.
    if (!self || answer != 0)
        return;
    // The lock is cleared before the logout steps, with the same three values that
    // onVerifyResult() sets.
    T_SystemConf &system = m_publicManager->systemConf();
    system.pwdLockPwd = CLockPassword::placeholder();
    system.pwdLockType = 0;
    system.pwdLockTime = 0;
    m_jobManager->logoutReset();
    m_kit->navigation.logOut();
}

// ---- account ------------------------------------------------------------------

void Widget_Setting::onBind()
{
    // Made on the first press and shown again on later ones. Connecting inside this branch keeps
    // repeated presses from adding further connections.
    if (!m_bindWindow) {
        m_bindWindow = new Widget_WeChatLogin(1, nullptr);
        connect(m_bindWindow, &Widget_WeChatLogin::sig_bind, this, &Widget_Setting::onBindResult);
    }
    m_bindWindow->show();
}

void Widget_Setting::onBindResult(bool bound)
{
    // A failed bind leaves the button enabled, so the author can try again.
    if (!bound) {
        qDebug() << "bind wechat failed";
        return;
    }
    ui->btnBind->setText(tr("Binded"));
    ui->btnBind->setEnabled(false);
    ui->labelIcon->setEnabled(false);
}

void Widget_Setting::onChangeAccountPassword()
{
    CSettingDialogs *dialogs = CSettingDialogs::instance();
    QPointer<Widget_Setting> self(this);
    QDialog *dialog = dialogs->createAccountPasswordDialog(m_kit->toasts, this);
    const int result = CModalRunner::exec(dialog);
    if (!self)
        return;
    // Both texts are copied out before the dialog is given up for deletion.
    const QString oldPassword = dialogs->oldAccountPassword(dialog);
    const QString newPassword = dialogs->newAccountPassword(dialog);
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        return;
    // The digests of both passwords go to the job manager, not the typed texts.
    const T_Http_S answer = m_jobManager->changePassword(CCommonHelper::passwordDigest(oldPassword),
                                                         CCommonHelper::passwordDigest(newPassword));
    // Checked a second time in case the page went away during the request.
    if (!self)
        return;
    if (answer.code == 200) {
        m_kit->toasts.showNoticeTip(tr("Password changed successfully"), kTipMs);
        return;
    }
    // No answer at all leaves the message empty: say what happened.
    const QString message = answer.msg.isEmpty() ? tr("Network error, please try again later") : answer.msg;
    qDebug() << message;
    m_kit->toasts.showInfoTip(message, kTipMs);
}

// Asks first and then tests what forbids leaving: the writing lock and a game room, status 2. Both
// tests stand before logoutReset(), so a refusal leaves the session whole.
void Widget_Setting::onChangeAccount()
{
    QPointer<Widget_Setting> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Tips"),
                                                  tr("Are you sure to log out or log in with another account?"),
                                                  tr("Ok"), tr("Cancel"), 0);
    if (!self || answer != 0)
        return;
    if (CWritingLock::isOn()) {
        m_kit->toasts.showInfoTip(tr("You cant change your account under the black room"), kTipMs);
        return;
    }
    if (CSpellingBeeManager::getInstance()->roomStatus() == 2) {
        m_kit->toasts.showInfoTip(tr("please quit the game room first!"), kTipMs);
        return;
    }
    m_jobManager->logoutReset();
    m_kit->navigation.logOut();
}

// ---- boss key -----------------------------------------------------------------

void Widget_Setting::onRestoreBossKey()
{
    // applyBossKey() changes the record in memory only, so save() follows. If the default is
    // refused, hideKey keeps its former value and that is what gets saved.
    applyBossKey(defaultBossKey());
    save();
}

// The shell decides whether the key can be had. A refusal empties the field and shows the conflict
// but leaves hideKey alone; the record changes only after the shell has accepted the key.
void Widget_Setting::applyBossKey(const QString &key)
{
    if (!m_kit->shell.setBoosKey(key)) {
        ui->lineEditBoss->clear();
        ui->labelError->setText(tr("Shortcut key conflict"));
        return;
    }
    ui->lineEditBoss->setText(key);
    ui->labelError->clear();
    m_publicManager->systemConf().hideKey = key;
}

bool Widget_Setting::eventFilter(QObject *watched, QEvent *event)
{
    // A true result keeps the event from the line edit, so the field shows only what
    // applyBossKey() puts there. The resize and show events below are merely observed and still
    // passed on.
    if (watched == ui->lineEditBoss && filterBossKey(event))
        return true;
    if ((watched == ui->scrollArea->viewport() || watched == ui->scrollArea->widget())
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitRenderingHint();
    return QWidget::eventFilter(watched, event);
}

void Widget_Setting::fitRenderingHint()
{
    // On one line where the page has room for it, wrapped at the page's
    // right edge where it has not.
    QLabel *hint = ui->labelTips_2;
    // The width the text needs on one line, with its margins and one spare pixel.
    const int oneLine = hint->fontMetrics().horizontalAdvance(hint->text()) + hint->contentsMargins().left()
                        + hint->contentsMargins().right() + 2 * hint->margin() + 1;
    // Measured against the page inside the scroll area, so the scroll position does not affect it.
    const int start = hint->mapTo(ui->scrollArea->widget(), QPoint(0, 0)).x();
    const int room = ui->scrollArea->viewport()->width() - start;
    // With 301 pixels needed, room for 420 gives 301 and one line, while room for 180 gives 180
    // and wraps. Negative room gives 0.
    hint->setMinimumWidth(qBound(0, room, oneLine));
}

// Builds the shortcut text on key press and applies it on release. Holding Ctrl and Shift and
// pressing N gives "Ctrl+Shift+N", which takes effect when the first of the three is let go.
bool Widget_Setting::filterBossKey(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Each press starts over, so a refused or incomplete combination cannot leave an earlier
        // one waiting for the release.
        m_keyCaptured = false;
        m_capturedKey.clear();
        const Qt::KeyboardModifiers mods = key->modifiers();
        // A key without a modifier cannot be a boss key; it is swallowed, so plain typing does not
        // reach the field.
        if (mods == Qt::NoModifier)
            return true;
        if (mods & Qt::ControlModifier)
            m_capturedKey += QStringLiteral("Ctrl+");
        if (mods & Qt::ShiftModifier)
            m_capturedKey += QStringLiteral("Shift+");
        if (mods & Qt::AltModifier)
            m_capturedKey += QStringLiteral("Alt+");
        const int code = key->key();
        // Only modifiers are down so far: the text ends in "+" and is not marked as captured, so
        // letting go applies nothing.
        if (code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt)
            return true;
        m_capturedKey += QKeySequence(code).toString(QKeySequence::PortableText);
        if (reservedHotkeys().contains(m_capturedKey)) {
            ui->labelError->setText(tr("Shortcut key conflict"));
            return true;
        }
        m_keyCaptured = true;
        return true;
    }
    case QEvent::KeyRelease:
        if (m_keyCaptured) {
            applyBossKey(m_capturedKey);
            // Cleared so that releasing the remaining keys of the combination does not apply it
            // again.
            m_keyCaptured = false;
        }
        return true;
    // Swallowed as well, or text composed by an input method would get into the field past the key
    // handling.
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
