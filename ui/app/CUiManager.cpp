#include "ui/app/CUiManager.h"

#include "common/CCommonHelper.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CIMSdkManager.h"
#include "manager/CJobManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CJobState.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "platform/CKeyDownReporter.h"
#include "records/AuthorRecords.h"
#include "records/BookRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiEditor.h"
#include "ui/app/CUiLock.h"
#include "ui/app/CUiPlacement.h"
#include "ui/app/CUiToasts.h"
#include "ui/app/CUiTray.h"
#include "ui/app/CUiWindows.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_Setting.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/common/ZuMessageBox.h"
#include "common/CSensitiveWordEngine.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_WeChatLogin.h"
#include "ui/spellingbee/CSpellingBeeUiHost.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {
const char *const kCompiledFont = ":/res/fonts/PINGFANG REGULAR.TTF";
// Long enough to read the copy's name.
constexpr int kConflictCopyTipMs = 5000;
constexpr int kBindPhoneDeclinedSignOutMs = 500;
constexpr int kOpenUrlDelayMs = 1000;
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
    // First the parts the windows reach at run time: the sections below
    // reach the windows, which reach back.
    m_toasts = std::make_unique<CUiToasts>(*this);
    m_placement = std::make_unique<CUiPlacement>(*this);
    m_windows = std::make_unique<CUiWindows>(*this);
    m_editor = std::make_unique<CUiEditor>(*m_windows);
    m_publicManager = CPublicManager::getInstance();
    m_qssManager = CQssManager::getInstance();

    m_lock = std::make_unique<CUiLock>(*this);
    m_tray = std::make_unique<CUiTray>(*this);
    m_kit.reset(new CWindowKit{*m_toasts, *m_placement, *m_windows, *m_lock, *m_tray, *m_editor});

    connect(m_qssManager, &CQssManager::sig_StyleApplied, this, [this]() { m_windows->cleanCreationScroll(); });
    // The competition windows follow the competition manager.
    new CSpellingBeeUiHost(CSpellingBeeManager::getInstance(), *m_windows, *m_lock, *m_editor, *m_placement, this);

    if (qApp)
        qApp->installEventFilter(this);
    m_tray->setUpBossKey();
    // Key-down reports from the program's own key presses where the desktop
    // backend gives none.
    auto *keyReports = new CKeyDownReporter(this);
    connect(keyReports, &CKeyDownReporter::keyDown, this, &CUiManager::sig_GlobalKeyPressed);
    // A key going down anywhere counts as activity.
    connect(this, &CUiManager::sig_GlobalKeyPressed, this, [this]() { m_lock->resetIdleCounter(); });
    connectJobNotifier();
}

// Reports of the jobs the windows tell the author of. Not in the
// constructor: the job managers reach the coordinator while they are made.
void CUiManager::listenToJobs()
{
    connect(CBookJobManager::getInstance(), &CBookJobManager::conflictCopyArrived, this,
            [this](int, const QStringList &copyNames) {
                const QString notice = tr("conflict copy kept").arg(copyNames.join(QStringLiteral("、")));
                m_toasts->showStateTip(notice, true, kConflictCopyTipMs);
                // The run that found it ends right after: its toast must not
                // take the notice's place before the author could read it.
                const QPointer<Widget_ClientTips> tips = m_toasts->currentTips();
                if (windows().bookshelf() && tips)
                    windows().bookshelf()->getTop()->holdEndToastWhile(
                        [tips, notice]() { return tips && !tips->isHidden() && tips->text() == notice; });
            });
    connect(CIMSdkManager::getInstance(), &CIMSdkManager::sig_kickedOut, this, &CUiManager::onKickedOut,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

// The windows belong to the application; the coordinator only lets go.
CUiManager::~CUiManager()
{
    if (qApp)
        qApp->removeEventFilter(this);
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

// ==== windows and pages (CUiWindows) =========================================

CUiWindows &CUiManager::windows() const { return *m_windows; }
CUiEditor &CUiManager::editor() const { return *m_editor; }
CUiTray &CUiManager::tray() const { return *m_tray; }
CUiLock &CUiManager::lock() const { return *m_lock; }
CUiPlacement &CUiManager::placement() const { return *m_placement; }
CUiToasts &CUiManager::toasts() const { return *m_toasts; }
const CWindowKit &CUiManager::windowKit() const { return *m_kit; }

// A second start handed its launch string over: the main window (or the
// sign-in dialog) comes to the front, past the lock on restore, and a room
// to join is joined.
void CUiManager::activeWindows(QString arg)
{
    qInfo() << "activeWindows" << arg;
    if (m_lock->checkPwdLock(CUiKinds::PwdLockOnRestore))
        return;
    Dialog_LoginMain *login = m_windows->loginDialog();
    QWidget *target = login ? static_cast<QWidget *>(login) : m_windows->currentWindow().data();
    // The boss key may have hidden the tray icon along with the main window.
    if (!login && m_tray->trayIcon())
        m_tray->trayIcon()->show();
    if (!target)
        return;
    target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    target->show();
    target->raise();
    target->activateWindow();
    if (m_windows->parseParams(arg) && target != login)
        m_windows->writingGame();
}

void CUiManager::onOpenUrl(QString url)
{
    m_windows->parseParams(url);
    QTimer::singleShot(kOpenUrlDelayMs, this, [this]() {
        qInfo() << "mac" << m_windows->hasLaunchParam();
        m_windows->writingGame();
    });
}

void CUiManager::onDockClicked()
{
    qInfo() << "onDockClicked";
    m_lock->showMainWindow();
}

bool CUiManager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::KeyPress)
        m_lock->resetIdleCounter();
    return QObject::eventFilter(watched, event);
}

// ==== what the book jobs tell the bookshelf ==================================

void CUiManager::addBook(TC_Books_AddBook &request, int row, bool select)
{
    if (m_windows->bookshelf())
        m_windows->bookshelf()->getContent()->getBookShelfList()->addBook(request, row, select);
}

void CUiManager::removeBook(T_Book *book)
{
    // A book's row on the shelf is its place in the shared list.
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_windows->bookshelf() && row >= 0)
        m_windows->bookshelf()->getContent()->getBookShelfList()->removeBook(row, book);
}

void CUiManager::insertBook(T_Book *book)
{
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_windows->bookshelf() && row >= 0)
        m_windows->bookshelf()->getContent()->getBookShelfList()->insertRow(row);
}

void CUiManager::refreshBook(T_Book *book)
{
    const int row = m_publicManager->bookList().indexOf(book);
    if (m_windows->bookshelf() && row >= 0)
        m_windows->bookshelf()->getContent()->getBookShelfList()->refreshRow(row);
}

void CUiManager::initUserInfo(TS_Author_Info &author)
{
    if (m_windows->bookshelf())
        m_windows->bookshelf()->initUserInfo(author);
}

void CUiManager::loadUserHeadImg(const QString &pathOrUrl)
{
    if (m_windows->bookshelf())
        m_windows->bookshelf()->loadUserHeadImg(pathOrUrl);
}

void CUiManager::beginSynData()
{
    if (!CJobState::instance()->isShowSyncProgress() || !m_windows->bookshelf())
        return;
    Widget_Bookshelf_Top *top = m_windows->bookshelf()->getTop();
    if (!top->isSynIndicatorShown())
        top->beginSynData();
}

void CUiManager::endSynData(bool success)
{
    if (m_windows->bookshelf())
        m_windows->bookshelf()->getTop()->endSynData(success);
}

void CUiManager::pollingWx(TS_Author_PollingWx &reply)
{
    if (m_windows->loginDialog())
        m_windows->loginDialog()->weChatLogin()->pollingWx(reply);
}

void CUiManager::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    // The bind window has no parent: the settings page hands it over.
    auto *page = qobject_cast<Widget_Setting *>(m_windows->settingWidget());
    if (!page)
        return;
    if (Widget_WeChatLogin *view = page->bindWindow())
        view->pollingBindWx(reply);
}

void CUiManager::showDbError(const QString &text)
{
    qDebug() << text;
}

// The book is freed next (deleted for good, here or on another computer).
// The writing window keeps it while hidden too, so it goes for good; if the
// author was writing in it, the bookshelf shows and the author is told.
void CUiManager::releaseBook(int localBookId)
{
    Widget_Creation *window = m_windows->creation();
    const T_Book *shown = window ? window->book() : nullptr;
    if (!shown || shown->localId != localBookId)
        return;
    const bool inUse = window->isVisible();
    qInfo() << "book" << localBookId << "is freed; its writing window closes";
    if (inUse)
        m_windows->showBookshelf();
    m_windows->retireCreation(inUse);
    if (inUse)
        m_toasts->showInfoTip(tr("This book was deleted on another device"), 2000);
}

// Not in the constructor: the job managers reach the coordinator while they
// are made. Until a window exists every forwarder does nothing anyway.
void CUiManager::followBookJobs()
{
    if (m_followingBookJobs)
        return;
    m_followingBookJobs = true;
    CBookJobManager *books = CBookJobManager::getInstance();
    connect(books, &CBookJobManager::bookRowAdded, this,
            [this](TC_Books_AddBook &request) { addBook(request, 0, request.isImport != 0); });
    connect(books, &CBookJobManager::bookRowRemoved, this, &CUiManager::removeBook);
    connect(books, &CBookJobManager::bookRowRestored, this, &CUiManager::insertBook);
    connect(books, &CBookJobManager::bookRowChanged, this, &CUiManager::refreshBook);
    connect(books, &CBookJobManager::chapterTextArrived, this,
            [this](T_Book *book, T_Chapter *chapter) { m_editor->chapterContent(book, chapter); });
    connect(books, &CBookJobManager::chapterRenamed, this,
            [this](int localChapterId, const QString &name) { m_editor->renameChapterTab(localChapterId, name); });
    connect(books, &CBookJobManager::chapterReleasing, this,
            [this](T_Book *book, T_Chapter *chapter) { m_editor->releaseChapter(book, chapter); });
    connect(books, &CBookJobManager::bookReleasing, this, &CUiManager::releaseBook);
}


// ==== what the jobs tell ========================================================

void CUiManager::connectJobNotifier()
{
    CJobNotifier *jobs = CJobNotifier::instance();
    connect(jobs, &CJobNotifier::sig_sessionLoaded, this, &CUiManager::openSession);
    connect(jobs, &CJobNotifier::sig_signedOut, this, [this]() { m_windows->logOut(); });
    connect(jobs, &CJobNotifier::sig_sessionRefused, this,
            [this](const QString &reason) { m_windows->showSignInReason(reason); });
    connect(jobs, &CJobNotifier::sig_powerbootChanged, this, [this](bool on) { m_tray->setPowerboot(on); });
    connect(jobs, &CJobNotifier::sig_autostartRequested, this, [](bool on) { CUiTray::writeExeAuto(on); });
    connect(jobs, &CJobNotifier::sig_authorInfoChanged, this, &CUiManager::initUserInfo);
    connect(jobs, &CJobNotifier::sig_headImageChanged, this, &CUiManager::loadUserHeadImg);
    connect(jobs, &CJobNotifier::sig_weChatPolled, this, &CUiManager::pollingWx);
    connect(jobs, &CJobNotifier::sig_weChatBindPolled, this, &CUiManager::pollingBindWx);
    connect(jobs, &CJobNotifier::sig_levelMoved, this, [this](bool up, int ownLevelId, int levelId) {
        m_windows->openLevelUpgradeDlg(up, ownLevelId, levelId);
    });
    connect(jobs, &CJobNotifier::sig_synStarted, this, &CUiManager::beginSynData);
    connect(jobs, &CJobNotifier::sig_synEnded, this, &CUiManager::endSynData);
    connect(jobs, &CJobNotifier::sig_failed, this,
            [this](const QString &text, int msec) { m_toasts->showInfoTip(text, msec); });
    connect(jobs, &CJobNotifier::sig_succeeded, this,
            [this](const QString &text, int msec) { m_toasts->showNoticeTip(text, msec); });
    connect(jobs, &CJobNotifier::sig_storeRefused, this, &CUiManager::showDbError);
}

// The author's data is loaded: the windows open, an author without a bound
// phone who declines to bind one is signed out, and the jobs go on.
void CUiManager::openSession()
{
    if (!m_windows->initMain())
        return;
    if (!m_windows->showBindPhone()) {
        QTimer::singleShot(kBindPhoneDeclinedSignOutMs, this, [this]() { m_windows->logOut(); });
        return;
    }
    CJobManager::getInstance()->startSession();
}

// Signed in elsewhere: the author reads why before the sign-in returns. The
// texts are the messaging client's in the catalogue.
void CUiManager::onKickedOut()
{
    ZuMessageBox::showQuestion(m_windows->currentWindow(), QCoreApplication::translate("CIMSdkManager", "IM kick"),
                               QCoreApplication::translate("CIMSdkManager", "same account login"),
                               QCoreApplication::translate("CIMSdkManager", "Ok"), QString(), 0);
    m_windows->logOut();
    CIMSdkManager::getInstance()->kickAnswered();
}

