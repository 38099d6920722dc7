#include "ui/app/CUiManager.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "common/TextRules.h"
#include "db/CInkfarnDb.h"
#include "db/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/app/CQssManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "manager/CUserJobManager.h"
#include "common/CDeploySettings.h"
#include "platform/CKeyDownReporter.h"
#include "platform/CSessionAutostart.h"
#include "platform/QxtGlobalShortcut.h"
#include "outline/COutlineController.h"
#include "platform/imsdk/TIMCloud.h"
#include "remote/AuthorRecords.h"
#include "remote/BookRecords.h"
#include "ui/bookshelf/Dialog_ThemeOption.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CTabButton.h"
#include "common/CSensitiveWordEngine.h"
#include "ui/common/CWindowRetirement.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/login/Dialog_BindPhone.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"
#include "ui/login/Widget_WeChatLogin.h"
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {
const char *const kCompiledFont = ":/res/fonts/PINGFANG REGULAR.TTF";
const char *const kGeometryProperty = "CG";
constexpr double kCreationHeightFactor = 1.12;
constexpr int kLockTipMs = 1000;
constexpr int kFullScreenTipMs = 3000;
constexpr int kDarkRoomDelayMs = 1000;
constexpr int kOpenUrlDelayMs = 1000;
const char *const kTrayIconImage = ":/res/skin/light/main/iinkfarn.ico";
const char *const kExeAutoKey = "system/exeAuto";
// The author's own start-with-session choice, kept while the dark room
// forces it on, so leaving restores it even after a restart.
const char *const kExeAutoBeforeLockKey = "system/exeAutoBeforeLock";
}

// ==== life ====================================================================

CUiManager *CUiManager::getInstance()
{
    static CUiManager instance;
    return &instance;
}

CUiManager::CUiManager()
    : QObject(nullptr)
{
    m_publicManager = CPublicManager::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_qssManager = CQssManager::getInstance();
    m_systemManager = CSystemManager::getInstance();

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleTickMs);
    connect(m_idleTimer, &QTimer::timeout, this, &CUiManager::onIdleTick);

    connect(m_qssManager, &CQssManager::sig_StyleApplied, this, &CUiManager::sig_CleanCreationScroll);

    if (qApp) {
        qApp->installEventFilter(this);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            connect(screen, &QScreen::availableGeometryChanged, this, &CUiManager::onScreenGeometryChanged);
    }
    setUpBossKey();
    // Key-down reports from the program's own key presses where the desktop
    // backend gives none.
    auto *keyReports = new CKeyDownReporter(this);
    connect(keyReports, &CKeyDownReporter::keyDown, this, &CUiManager::sig_GlobalKeyPressed);
    connect(keyReports, &CKeyDownReporter::keyDown, this, [this]() { m_idleCounter = 0; });
}

// The windows belong to the application; the coordinator only lets go.
CUiManager::~CUiManager()
{
    if (qApp) {
        qApp->removeEventFilter(this);
        delete m_trayMenu;
    }
    m_idleTimer->stop();
}

void CUiManager::initFont()
{
    if (QFile::exists(QString::fromLatin1(kCompiledFont)))
        QFontDatabase::addApplicationFont(QString::fromLatin1(kCompiledFont));
    // The windows name the family of another platform; it stands for the
    // system's CJK font here.
    const QString cjk = CCommonHelper::systemChineseFontFamily();
    if (!cjk.isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), cjk);
        QFont::insertSubstitution(QStringLiteral("微软雅黑"), cjk);
    }
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(12);
    QApplication::setFont(font);
}

// ==== windows and pages =======================================================

bool CUiManager::initMain()
{
    if (m_loginDialog) {
        m_loginDialog->hide();
        QTimer::singleShot(kDeferMs, this, [this]() {
            if (m_loginDialog)
                m_loginDialog->deleteLater();
            m_loginDialog = nullptr;
        });
    }

    if (m_systemManager->isFirstRun) {
        Dialog_ThemeOption themeDialog;
        CModalRunner::exec(&themeDialog);
        applySkin(styleForTheme(themeDialog.checkedTheme()));
        m_systemManager->setFirstRun(false);
    }

    applySkin(m_publicManager->authorInfo().style);

    T_SystemConf &system = m_publicManager->systemConf();
    if (system.pwdLockType != 0) {
        Dialog_Unlock unlock;
        unlock.resetInput();
        if (CModalRunner::exec(&unlock) != QDialog::Accepted) {
            if (unlock.unlockResult == Dialog_Unlock::Closed) {
                QTimer::singleShot(kDeferMs, this, [this]() {
                    if (m_windowMode == CreationMode)
                        saveChapter();
                    CJobManager::getInstance()->saveUserData();
                    QCoreApplication::quit();
                });
                return false;
            }
            system.pwdLockPwd = T_SystemConf().pwdLockPwd;
            system.pwdLockType = 0;
            system.pwdLockTime = 0;
            CJobManager::getInstance()->logoutReset();
            logOut();
            return false;
        }
    }

    m_windowMode = BookshelfMode;
    if (!m_bookshelf)
        m_bookshelf = new Widget_Bookshelf(nullptr);
    m_bookshelf->initBookList();
    CUserJobManager::getInstance()->client_statistics(2);

    const QSize size = DPIAdapter::getInstance()->getWindowSize();
    m_bookshelf->resize(size);
    qInfo() << "bookshelf size" << size;
    CCommonHelper::moveToScreenCenter(m_bookshelf);
    m_bookshelf->setProperty(kGeometryProperty, m_bookshelf->geometry());
    fitWindowToScreen();

    if (m_publicManager->lockConf().lockType != 0)
        QTimer::singleShot(kDarkRoomDelayMs, this, [this]() { setLock(true, true); });

    // The author's own boss key replaces the one taken at start-up.
    setBoosKey(system.hideKey);
    m_idleTimer->start();
    m_idleCounter = 0;
    writingGame();
    return true;
}

void CUiManager::showCreation(T_Book *book)
{
    MemoItemManager::getInstance()->closeAll();
    if (!m_creation) {
        m_creation = new Widget_Creation(nullptr);
        const QSize size = DPIAdapter::getInstance()->getWindowSize();
        m_creation->resize(size.width(), int(size.height() * kCreationHeightFactor));
        CCommonHelper::moveToScreenCenter(m_creation);
        m_creation->setProperty(kGeometryProperty, m_creation->geometry());
    }
    if (m_bookshelf) {
        m_bookshelf->closeBookPopups();
        m_bookshelf->hide();
    }
    m_page = CreationPage;
    m_windowMode = CreationMode;
    CUserJobManager::getInstance()->client_statistics(4);
    if (!isLocked()) {
        if (!m_creation->isFullScreen())
            fitWindowToScreen();
    } else {
        setLock(true, false);
    }
    m_creation->setPanelLayout();
    refreshGameWindows();
    m_creation->setBook(book);
}

void CUiManager::showBookshelf()
{
    MemoItemManager::getInstance()->closeAll();
    emit sig_CleanCreationScroll();
    if (m_bookshelf) {
        if (m_creation) {
            m_creation->getLeftWidget()->closePreview();
            m_creation->hide();
        }
        m_page = BookListPage;
        m_windowMode = BookshelfMode;
        CUserJobManager::getInstance()->client_statistics(2);
    }
    if (!isLocked()) {
        if (m_darkRoomApplied)
            setLock(false, false);
        fitWindowToScreen();
    } else {
        if (!m_darkRoomApplied)
            setLock(true, false);
        if (m_bookshelf)
            m_bookshelf->show();
    }
    if (m_bookshelf)
        m_bookshelf->updateFrameState();
    refreshGameWindows();
    T_Http_Custom custom;
    custom.jobType = 7;
    CJobManager::getInstance()->author_htmlRed(custom);
}

void CUiManager::showBookShelfPage()
{
    if (!m_bookshelf)
        return;
    m_page = BookListPage;
    m_bookshelf->getContent()->toggleBookShelf(BookListPage);
    m_bookshelf->setTabChecked(BookListPage);
    refreshGameWindows();
}

void CUiManager::switchPage(int page)
{
    if (!m_bookshelf)
        return;
    m_page = page;
    if (page == 2 || page == 5 || page == 8)
        m_bookshelf->clearTabChecked();
    else
        m_bookshelf->getTop()->clearChecked();
    m_bookshelf->getContent()->toggleBookShelf(page);
    refreshGameWindows();
}

void CUiManager::logOut()
{
    if (m_signInState == SignedOut)
        return;
    TIMLogout(nullptr, nullptr);
    if (m_windowMode == CreationMode)
        saveChapter();
    CJobManager::getInstance()->saveUserData();
    m_signInState = SignedOut;
    // A code-300 answer can arrive while a modal dialog runs over a window.
    CWindowRetirement::retire({QPointer<QWidget>(m_bookshelf.data()), QPointer<QWidget>(m_creation.data())});
    m_bookshelf = nullptr;
    m_creation = nullptr;
    COutlineController::getInstance()->detachView();
    if (!m_loginDialog)
        m_loginDialog = new Dialog_LoginMain(nullptr);
    m_idleTimer->stop();
    m_loginDialog->show();
    m_loginDialog->activateWindow();
}

QPointer<QWidget> CUiManager::currentWindow() const
{
    if (m_windowMode == BookshelfMode)
        return QPointer<QWidget>(m_bookshelf.data());
    return QPointer<QWidget>(m_creation.data());
}

QRect CUiManager::currentWindowRect() const
{
    QPointer<QWidget> window = currentWindow();
    return window ? window->rect() : QRect();
}

int CUiManager::currentWindowHeight() const
{
    QPointer<QWidget> window = currentWindow();
    return window ? window->height() : 0;
}

T_Chapter *CUiManager::currentChapter() const
{
    Widget_Creation_Content *content = creationContent();
    return content ? content->getCurrentChapter() : nullptr;
}

int CUiManager::themeIndex() const
{
    const int style = m_qssManager->currentStyle();
    if (style == Style_Light || style == Style_Custom)
        return 0;
    if (style & 1)
        return 1;
    if (style == Style_Green)
        return 2;
    if (style == Style_Geek)
        return 3;
    return 0;
}

void CUiManager::applySkin(int style)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    author.style = style;
    m_db->updateUser(author);
    m_qssManager->setStyle(style);
    emit sig_changeSkin();
    if (m_bookshelf)
        m_bookshelf->changeSkin();
    if (m_creation)
        m_creation->changeSkin();
}

int CUiManager::styleForTheme(int checkedTheme)
{
    switch (checkedTheme) {
    case 0: return Style_Light;
    case 1: return 3; // a dark-family value: the dark sheet serves every odd style
    case 2: return Style_Green;
    case 3: return Style_Geek;
    default: return Style_Light;
    }
}

bool CUiManager::showBindPhone()
{
    if (m_publicManager->authorInfo().isBindPhone)
        return true;
    Dialog_BindPhone dialog(m_bookshelf);
    return CModalRunner::exec(&dialog) == QDialog::Accepted;
}

void CUiManager::openLevelUpgradeDlg(bool up, int ownLevelId, int levelId)
{
    qInfo() << "openLevelUpgradeDlg == " << up << ownLevelId << levelId;
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    Dialog_PromotionMedal dialog(window);
    dialog.setLevelChange(up, ownLevelId, levelId);
    CModalRunner::exec(&dialog);
}

void CUiManager::clearLaunchParam()
{
    m_paramFlag = false;
}

void CUiManager::writingGame()
{
    if (!m_paramFlag)
        return;
    qInfo() << "=============Begin Game============" << m_paramValue;
    if (isLocked()) {
        showTip(tr("Please exit the dark room first"), TipSuccess, kLockTipMs);
        clearLaunchParam();
        return;
    }
    if (m_systemManager->getNetWorkState() == CSystemManager::kNoNetwork) {
        clearLaunchParam();
        showTip(tr("network error"), TipError, kLockTipMs);
        return;
    }
    if (isFullScreen())
        setWindowFullScreen(false);
    showBookshelf();
    if (!m_bookshelf)
        return;
    m_page = SpellingBeePage;
    m_bookshelf->getContent()->toggleBookShelf(SpellingBeePage);
    m_bookshelf->setTabChecked(SpellingBeePage);
    clearLaunchParam();
    refreshGameWindows();
}

QPointer<Widget_SpellingBee_RoomMemberList> CUiManager::roomMemberList()
{
    if (!m_roomMemberList)
        m_roomMemberList = new Widget_SpellingBee_RoomMemberList(nullptr);
    return m_roomMemberList;
}

Widget_Bookshelf *CUiManager::bookshelf() const
{
    return m_bookshelf;
}

Widget_Creation *CUiManager::creation() const
{
    return m_creation;
}

Dialog_LoginMain *CUiManager::loginDialog() const
{
    return m_loginDialog;
}

QWidget *CUiManager::settingWidget() const
{
    return m_settingWidget;
}

void CUiManager::setSettingWidget(QWidget *widget)
{
    m_settingWidget = widget;
}

void CUiManager::refreshGameWindows()
{
    CSpellingBeeManager::getInstance()->refreshGameWindow();
}

// ==== forwarders to the bookshelf =============================================

void CUiManager::addBook(TC_Books_AddBook &request, int row, bool select)
{
    if (m_bookshelf)
        m_bookshelf->getContent()->getBookShelfList()->addBook(request, row, select);
}

void CUiManager::removeBook(T_Book *book)
{
    // A book's row on the shelf is its place in the shared list.
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_bookshelf && row >= 0)
        m_bookshelf->getContent()->getBookShelfList()->removeBook(row, book);
}

void CUiManager::insertBook(T_Book *book)
{
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_bookshelf && row >= 0)
        m_bookshelf->getContent()->getBookShelfList()->insertRow(row);
}

void CUiManager::refreshBook(T_Book *book)
{
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_bookshelf && row >= 0)
        m_bookshelf->getContent()->getBookShelfList()->refreshRow(row);
}

void CUiManager::initUserInfo(TS_Author_Info &author)
{
    if (m_bookshelf)
        m_bookshelf->initUserInfo(author);
}

void CUiManager::loadUserHeadImg(const QString &pathOrUrl)
{
    if (m_bookshelf)
        m_bookshelf->loadUserHeadImg(pathOrUrl);
}

void CUiManager::beginSynData()
{
    if (!m_showSyncProgress || !m_bookshelf)
        return;
    Widget_Bookshelf_Top *top = m_bookshelf->getTop();
    if (!top->isSynIndicatorShown())
        top->beginSynData();
}

void CUiManager::endSynData(bool success)
{
    if (m_bookshelf)
        m_bookshelf->getTop()->endSynData(success);
    m_synRunning = false;
}

void CUiManager::pollingWx(TS_Author_PollingWx &reply)
{
    if (m_loginDialog)
        m_loginDialog->weChatLogin()->pollingWx(reply);
}

void CUiManager::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    if (!m_settingWidget)
        return;
    if (auto *view = m_settingWidget->findChild<Widget_WeChatLogin *>())
        view->pollingBindWx(reply);
}

// ==== second start and opened links ===========================================

bool CUiManager::isValidRoomId(const QString &value)
{
    static const QRegularExpression roomId(QStringLiteral("^[A-Za-z0-9_-]{1,%1}$").arg(kMaxRoomIdLength));
    return roomId.match(value).hasMatch();
}

bool CUiManager::parseParams(const QString &params)
{
    qInfo() << "parseParams" << params;
    const QStringList parts = params.split(QStringLiteral("//?"), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        clearLaunchParam();
        qInfo() << "param is failed.";
        return false;
    }
    const QStringList pairs = parts.at(1).split(QLatin1Char('&'), Qt::KeepEmptyParts);
    const QStringList keyValue = pairs.first().split(QLatin1Char('='));
    // The string comes from another process: only a bounded room id is used.
    if (keyValue.size() != 2 || !isValidRoomId(keyValue.at(1))) {
        clearLaunchParam();
        qInfo() << "param is failed.";
        return false;
    }
    m_paramFlag = true;
    m_paramValue = keyValue.at(1);
    return true;
}

void CUiManager::activeWindows(QString arg)
{
    qInfo() << "activeWindows" << arg;
    if (checkPwdLock(PwdLockOnRestore))
        return;
    QWidget *target = m_loginDialog ? static_cast<QWidget *>(m_loginDialog.data()) : currentWindow().data();
    // The boss key may have hidden the tray icon along with the main window.
    if (!m_loginDialog && m_trayIcon)
        m_trayIcon->show();
    if (!target)
        return;
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->show();
    target->raise();
    target->activateWindow();
    if (parseParams(arg) && target != m_loginDialog)
        writingGame();
}

void CUiManager::onOpenUrl(QString url)
{
    parseParams(url);
    QTimer::singleShot(kOpenUrlDelayMs, this, [this]() {
        qInfo() << "mac" << m_paramFlag;
        writingGame();
    });
}

void CUiManager::onDockClicked()
{
    qInfo() << "onDockClicked";
    showMainWindow();
}

// ==== tray, boss key, quitting and start with the session =====================

void CUiManager::initTray()
{
    if (m_trayIcon)
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::desktop());
    m_trayIcon->setIcon(QIcon(QString::fromLatin1(kTrayIconImage)));
    m_trayIcon->setVisible(true);

    m_trayMenu = new QMenu(nullptr);
    m_trayMenu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_trayMenu->setAttribute(Qt::WA_TranslucentBackground);
    QAction *mainClient = m_trayMenu->addAction(tr("Main Client"));
    QAction *quit = m_trayMenu->addAction(tr("Quick"));
    connect(mainClient, &QAction::triggered, this, &CUiManager::showMainWindow);
    connect(quit, &QAction::triggered, this, &CUiManager::quitApplication);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &CUiManager::onTrayActivated);
}

QSystemTrayIcon *CUiManager::trayIcon() const
{
    return m_trayIcon;
}

QMenu *CUiManager::trayMenu() const
{
    return m_trayMenu;
}

void CUiManager::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        showMainWindow();
}

void CUiManager::setUpBossKey()
{
    if (!m_bossKey) {
        m_bossKey = new QxtGlobalShortcut(this);
        connect(m_bossKey, &QxtGlobalShortcut::activated, this, &CUiManager::toggleBossKey);
        connect(m_bossKey, &QxtGlobalShortcut::sig_globalKeyDown, this, &CUiManager::sig_GlobalKeyPressed);
        // A key going down anywhere in the program counts as activity.
        connect(m_bossKey, &QxtGlobalShortcut::sig_globalKeyDown, this, [this]() { m_idleCounter = 0; });
    }
    setBoosKey(m_publicManager->systemConf().hideKey);
}

bool CUiManager::setBoosKey(const QString &key)
{
    if (!m_bossKey)
        return false;
    // Key code 0: the boss key also carries the program's key-down reports.
    const bool registered =
        m_bossKey->setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText), 0);
    qInfo() << "setShortcut:" << key << registered;
    return registered;
}

void CUiManager::toggleBossKey()
{
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
        if (m_trayIcon)
            m_trayIcon->hide();
        return;
    }
    // Whoever holds the keyboard gets the window back only past the lock.
    if (checkPwdLock(PwdLockOnRestore))
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    if (m_trayIcon)
        m_trayIcon->show();
}

void CUiManager::saveAndQuit()
{
    if (m_windowMode == CreationMode)
        saveChapter();
    CJobManager::getInstance()->saveUserData();
    QCoreApplication::quit();
}

void CUiManager::closeMainWindow()
{
    if (isLocked()) {
        showTip(tr("Currently locked"), TipError, kLockTipMs);
        return;
    }
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (m_publicManager->systemConf().isTray == 0) {
        saveAndQuit();
        return;
    }
    window->hide();
}

void CUiManager::quitApplication()
{
    if (isLocked())
        return;
    saveAndQuit();
}

void CUiManager::setPowerboot(bool on)
{
    const QString program = QCoreApplication::applicationFilePath();
    const bool done = CSessionAutostart::setEnabled(program, on);
    qInfo() << "setReg" << QFileInfo(program).completeBaseName() << QDir::toNativeSeparators(program) << on
            << CSessionAutostart::entryPath(program) << done;
}

bool CUiManager::readExeAuto()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    if (!settings.contains(QLatin1String(kExeAutoKey)))
        return false;
    bool ok = false;
    return settings.value(QLatin1String(kExeAutoKey)).toString().trimmed().toInt(&ok) == 1 && ok;
}

void CUiManager::writeExeAuto(bool on)
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kExeAutoKey), on ? 1 : 0);
}

// ==== password lock, dark room and placement ==================================

bool CUiManager::isLocked() const
{
    return m_publicManager->lockConf().lockType != 0;
}

bool CUiManager::isHiddenForRestore(const QWidget *window)
{
    // A minimised window is out of sight as much as a hidden one.
    return window->isHidden() || window->isMinimized();
}

void CUiManager::hideForLock(QWidget *window)
{
    if (window->isFullScreen())
        m_fullScreenBeforeHide = true;
    window->hide();
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (widget->isVisible())
            widget->hide();
    }
}

bool CUiManager::checkPwdLock(int type)
{
    T_SystemConf &system = m_publicManager->systemConf();
    if (isLocked() || (system.pwdLockType & type) == 0)
        return false;
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return false;

    if (type == PwdLockOnIdle) {
        if (window->isHidden()) {
            m_idleCounter = 0;
            return false;
        }
        // A lock after no idle time at all would shut the author out again
        // at every tick.
        if (system.pwdLockTime <= 0)
            return false;
        ++m_idleCounter;
        if (m_idleCounter < system.pwdLockTime)
            return false;
        hideForLock(window);
    } else if (type == PwdLockOnRestore) {
        if (!isHiddenForRestore(window))
            return false;
    }

    if (m_unlockShowing)
        return true;
    const bool accepted = runUnlockDialog();
    if (accepted && type == PwdLockOnIdle && window) {
        if (m_fullScreenBeforeHide) {
            qInfo() << "=======lock full";
            setWindowFullScreen(true);
            m_fullScreenBeforeHide = false;
        } else {
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            window->show();
        }
        m_idleCounter = 0;
    }
    return !accepted;
}

bool CUiManager::runUnlockDialog()
{
    if (!m_unlockDialog)
        m_unlockDialog = new Dialog_Unlock(currentWindow());
    m_unlockShowing = true;
    m_unlockDialog->resetInput();
    m_unlockDialog->activateWindow();
    const int result = CModalRunner::exec(m_unlockDialog);
    const bool forgotten = m_unlockDialog && m_unlockDialog->unlockResult == Dialog_Unlock::ForgotPassword;
    if (forgotten) {
        T_SystemConf &system = m_publicManager->systemConf();
        system.pwdLockPwd = T_SystemConf().pwdLockPwd;
        system.pwdLockType = 0;
        system.pwdLockTime = 0;
        CJobManager::getInstance()->logoutReset();
        logOut();
    }
    m_unlockShowing = false;
    return result == QDialog::Accepted && !forgotten;
}

void CUiManager::showMainWindow()
{
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (checkPwdLock(PwdLockOnRestore))
        return;
    if (m_fullScreenBeforeHide) {
        setWindowFullScreen(true);
        m_fullScreenBeforeHide = false;
    } else {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
    }
    window->raise();
    window->activateWindow();
    m_idleCounter = 0;
}

void CUiManager::rememberOwnExeAuto()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    // Entered again while it runs (a window switch, a restart at log-on):
    // the value kept from the first entry stays.
    if (!settings.contains(QLatin1String(kExeAutoBeforeLockKey)))
        settings.setValue(QLatin1String(kExeAutoBeforeLockKey), readExeAuto() ? 1 : 0);
}

void CUiManager::restoreOwnExeAuto()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    if (settings.contains(QLatin1String(kExeAutoBeforeLockKey))) {
        const bool own = settings.value(QLatin1String(kExeAutoBeforeLockKey)).toInt() == 1;
        settings.remove(QLatin1String(kExeAutoBeforeLockKey));
        settings.sync();
        writeExeAuto(own);
    } else if (!readExeAuto()) {
        writeExeAuto(false);
    }
}

void CUiManager::setLock(bool on, bool tip)
{
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    if (on) {
        rememberOwnExeAuto();
        writeExeAuto(true);
    } else {
        restoreOwnExeAuto();
    }
    setWindowFullScreen(on);
    if (window == m_bookshelf)
        m_darkRoomApplied = on;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        window->show();
    if (tip) {
        const QString text = on ? tr("Client opens locked") : tr("Client close locked");
        QTimer::singleShot(kDeferMs, this, [this, text]() { showTip(text, TipSuccess, kLockTipMs); });
    }
}

bool CUiManager::isFullScreen() const
{
    QPointer<QWidget> window = currentWindow();
    return window && (window->windowState() & Qt::WindowFullScreen);
}

void CUiManager::setWindowFullScreen(bool on)
{
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    const Qt::WindowStates before = window->windowState();
    window->showNormal();
    Qt::WindowStates state;
    if (on) {
        state = before == Qt::WindowMaximized ? (Qt::WindowMaximized | Qt::WindowFullScreen)
                                              : Qt::WindowStates(Qt::WindowFullScreen);
        QTimer::singleShot(kDeferMs, this, [this]() {
            showTip(tr("turn off the full screen by pressing esc key."), TipSuccess, kFullScreenTipMs);
        });
    } else {
        state = before & ~Qt::WindowFullScreen;
    }
    window->setWindowState(state);
    qInfo() << "window state" << state;
    if (m_bookshelf)
        m_bookshelf->updateFrameState();
    if (m_creation)
        m_creation->setPanelLayout();
}

void CUiManager::fitWindowToScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QWidget *target = m_windowMode == BookshelfMode ? static_cast<QWidget *>(m_bookshelf.data())
                                                    : static_cast<QWidget *>(m_creation.data());
    if (!screen || !target)
        return;
    const QRect available = screen->availableGeometry();
    const QRect full = screen->geometry();
    if (m_publicManager->authorInfo().windowSize == 1) {
        if (available != full)
            target->setGeometry(available);
        else
            target->setGeometry(0, 0, full.width(), full.height() - 2);
    } else {
        target->setGeometry(target->property(kGeometryProperty).toRect());
    }
    if (target == m_bookshelf)
        m_bookshelf->updateFrameState();
    else
        m_creation->setPanelLayout();
    target->show();
}

void CUiManager::onScreenGeometryChanged()
{
    if (isFullScreen() || m_publicManager->authorInfo().windowSize == 0)
        return;
    fitWindowToScreen();
}

void CUiManager::toggleWindowSize()
{
    int &size = m_publicManager->authorInfo().windowSize;
    size = size != 0 ? 0 : 1;
    fitWindowToScreen();
}

void CUiManager::showMinimized()
{
    if (QPointer<QWidget> window = currentWindow())
        window->showMinimized();
}

void CUiManager::moveToCenter(QWidget *w, QWidget *over)
{
    if (!w)
        return;
    if (over) {
        w->move((over->width() - w->width()) / 2, (over->height() - w->height()) / 2);
        return;
    }
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    const QRect main = window->geometry();
    w->move(main.x() + (main.width() - w->width()) / 2, main.y() + (main.height() - w->height()) / 2);
}

void CUiManager::moveToCursor(QWidget *w, bool free)
{
    if (!w)
        return;
    QPoint target = QCursor::pos();
    if (!free) {
        QPointer<QWidget> window = currentWindow();
        if (!window)
            return;
        const QRect main = window->geometry();
        const int bottom = main.y() + main.height();
        if (target.y() + w->height() > bottom)
            target.setY(bottom - w->height());
    }
    w->move(target);
}

void CUiManager::attachMemoWindow(QWidget *memo)
{
    if (!memo)
        return;
    QWidget *parent = nullptr;
    if (m_windowMode == BookshelfMode && m_bookshelf)
        parent = m_bookshelf;
    else if (m_windowMode == CreationMode && creationContent())
        parent = creationContent()->getTextEdit();
    // Re-parenting resets the flags; the note keeps its own and floats.
    const Qt::WindowFlags flags = memo->windowFlags() | Qt::Dialog;
    if (parent)
        memo->setParent(parent, flags);
    else
        memo->setWindowFlags(flags);
}

void CUiManager::onIdleTick()
{
    checkPwdLock(PwdLockOnIdle);
}

bool CUiManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::KeyPress)
        m_idleCounter = 0;
    return QObject::eventFilter(watched, event);
}

// ==== text rules ===============================================================

bool CUiManager::isLayoutChar(QChar ch)
{
    return TextRules::isLayoutChar(ch);
}

int CUiManager::countWords(const QString &text)
{
    return TextRules::countWords(text);
}

void CUiManager::splitParagraphs(const QString &text, QStringList &out)
{
    TextRules::splitParagraphs(text, out);
}

void CUiManager::layoutParagraphs(const QString &text, QString &out, bool indent, bool spaces, bool trim)
{
    TextRules::layoutParagraphs(text, out, indent, spaces, trim);
}

void CUiManager::formatChapterText(const QString &text, QString &out)
{
    const T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
    TextRules::layoutParagraphs(text, out, conf.isIndent != 0, conf.isSpaces != 0, true);
}

void CUiManager::formatText(const QString &text, QString &out, bool indent, bool spaces)
{
    TextRules::formatText(text, out, indent, spaces);
}

void CUiManager::textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                            bool textIsMarkup)
{
    TextRules::textToHtml(text, html, fontSize, lineHeight, indent, textIsMarkup);
}

void CUiManager::setLineHeight(int height, QTextEdit *edit)
{
    if (!edit)
        return;
    QTextDocument *document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(height / 2, QTextBlockFormat::LineDistanceHeight);
        format.setTopMargin(height);
        cursor.setBlockFormat(format);
        edit->setTextCursor(cursor);
    }
}

// ==== toasts ===================================================================

void CUiManager::showTip(const QString &text, int kind, int msec)
{
    if (m_windowMode == BookshelfMode) {
        if (m_bookshelf)
            m_bookshelf->showTip(text, kind, msec);
    } else if (m_creation) {
        m_creation->showTip(text, kind, msec);
    }
}

void CUiManager::showInfoTip(const QString &text, int msec)
{
    showTip(text, TipError, msec);
}

void CUiManager::showNoticeTip(const QString &text, int msec)
{
    showTip(text, TipSuccess, msec);
}

void CUiManager::showStateTip(const QString &text, bool on, int msec)
{
    showTip(text, on ? TipStateOn : TipStateOff, msec);
}

// ==== forwarders into the writing window =======================================

Widget_Creation_Content *CUiManager::creationContent() const
{
    return m_creation ? m_creation->getContentWidget() : nullptr;
}

bool CUiManager::onCreationPage() const
{
    return m_creation && m_page == CreationPage;
}

void CUiManager::copyText()
{
    if (!onCreationPage())
        return;
    Widget_Creation_Content *content = creationContent();
    QTextCursor cursor = content->getTextEdit()->textCursor();
    content->copyCursorText(cursor);
}

void CUiManager::pasteText()
{
    if (!onCreationPage())
        return;
    Widget_Creation_Content *content = creationContent();
    QTextCursor cursor = content->getTextEdit()->textCursor();
    content->pasteText(cursor);
}

void CUiManager::moveCursorTo(int where)
{
    if (onCreationPage())
        creationContent()->moveCursorTo(where);
}

void CUiManager::setEditorFocus()
{
    if (Widget_Creation_Content *content = creationContent())
        content->setFocus(Qt::OtherFocusReason);
}

void CUiManager::setCreationSidebar(bool show)
{
    if (Widget_Creation_Content *content = creationContent())
        content->showGamePanel(show);
}

void CUiManager::placeFloatingButtons()
{
    if (Widget_Creation_Content *content = creationContent())
        content->placeFloatButtons();
}

int CUiManager::checkSensitiveWords(int lists)
{
    if (!m_creation)
        return 0;
    return m_publicManager->sensitiveWordEngine()->checkText(m_creation->getPlainText(), lists);
}

void CUiManager::replaceSensitiveWords(int mode)
{
    Widget_Creation_Content *content = creationContent();
    if (!content)
        return;
    content->clearHighlights();
    const QList<T_SensitiveHit *> &hits = m_publicManager->sensitiveWordEngine()->hits();
    if (hits.isEmpty())
        return;
    if (mode == 1)
        content->highlightSensitiveWords(hits);
    else if (mode >= 2 && mode <= 4)
        content->replaceSensitiveHits(hits, mode);
}

void CUiManager::showChapter(T_Book *book, T_Chapter *chapter)
{
    if (m_creation)
        m_creation->openChapter(book, chapter);
}

void CUiManager::refreshChapter(T_Book *book, T_Chapter *chapter)
{
    if (m_creation)
        m_creation->openChapterInTab(book, chapter);
}

void CUiManager::reloadChapter(T_Book *book, T_Chapter *chapter)
{
    if (Widget_Creation_Content *content = creationContent())
        content->showChapter(book, chapter, true);
}

void CUiManager::renameChapterTab(int localChapterId, const QString &name)
{
    if (m_creation)
        m_creation->renameChapterTab(localChapterId, name);
}

void CUiManager::chapterContent(T_Book *book, T_Chapter *chapter)
{
    Widget_Creation_Content *content = creationContent();
    if (!content || !book || !chapter)
        return;
    T_Chapter *shown = content->getCurrentChapter();
    if (!shown)
        return;
    const int openBook = m_publicManager->userConf().curLocalBookId;
    qInfo() << "current chapter:" << openBook << shown->chapterId;
    // Chapters are matched by local id: chapters the service has not
    // answered yet all have the service id 0.
    if (book->localId == openBook && chapter->localId == shown->localId)
        content->showChapter(book, chapter, true);
}

void CUiManager::saveChapter()
{
    qInfo() << "CUiManager::saveChapter";
    if (Widget_Creation_Content *content = creationContent())
        content->saveChapter(true);
}

void CUiManager::showDbError(const QString &text)
{
    qDebug() << text;
}

void CUiManager::closeChapterTabs(int localChapterId)
{
    if (m_creation)
        m_creation->getTopWidget()->releaseChapter(localChapterId);
}

// ==== what the jobs ask through their bridge ===================================

void CUiManager::writeAutostart(bool on)
{
    writeExeAuto(on);
}

QString CUiManager::chooseSaveFileName(const QString &title, const QString &path,
                                       const QString &filter)
{
    return CModalRunner::getSaveFileName(currentWindow(), title, path, filter);
}

void CUiManager::notifyUserLevelChange(int levelId, int score)
{
    emit sig_UserLevelChange(levelId, score);
}

void CUiManager::notifyLevelUpgrade(int ownLevelId, int levelId)
{
    emit sig_LevelUpgrade(ownLevelId, levelId);
}

void CUiManager::notifyUserNotice(int status, int num)
{
    emit sig_UserNotice(status, num);
}

void CUiManager::notifyUserSign(int sign, const QString &message)
{
    emit sig_UserSign(sign, message);
}
