/*
 * Moves the application between the sign-in dialog, the bookshelf and the writing window.
 * initMain() builds the signed-in state, showCreation() and showBookshelf() swap the two main
 * windows, and logOut() saves, retires both and brings the sign-in dialog back. m_windowMode says
 * which main window counts as current and m_page which bookshelf page is up; currentWindow() and
 * the saving steps depend on the mode, so it has to change together with the visible window. A
 * launch parameter is stored by parseParams() and used later by writingGame().
 */
#include "ui/app/CUiWindows.h"

#include "common/CLaunchString.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "db/CInkfarnDb.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CIMSdkManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "manager/CUserJobManager.h"
#include "outline/COutlineController.h"
#include "records/AuthorRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/app/CUiPlacement.h"
#include "ui/app/CUiToasts.h"
#include "ui/bookshelf/Dialog_ThemeOption.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowRetirement.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/login/Dialog_BindPhone.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Dialog_Unlock.h"
#include "ui/login/Widget_Login.h"
#include "ui/spellingbee/Dialog_PromotionMedal.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"
#include "manager/CJobState.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
const char *const kGeometryProperty = "CG";
constexpr double kCreationHeightFactor = 1.12;
constexpr int kLockTipMs = 1000;
constexpr int kDarkRoomDelayMs = 1000;
}

// No window is created here: until initMain() or logOut() runs, the window pointers are null and
// currentWindow() returns null. The managers are shared singletons that this class does not
// delete.
CUiWindows::CUiWindows(CUiManager &ui)
    : m_ui(ui)
    , m_windowMode(CUiKinds::BookshelfMode)
{
    m_publicManager = CPublicManager::getInstance();
    m_db = CInkfarnDb::getInstance();
    m_qssManager = CQssManager::getInstance();
    m_systemManager = CSystemManager::getInstance();
}

// Works in a fixed order: theme, password lock, bookshelf, then timers and a waiting launch
// parameter. Returns false when the unlock dialog was not accepted, in which case no bookshelf has
// been created here.
bool CUiWindows::initMain()
{
    if (m_loginDialog) {
        m_loginDialog->hide();
        // The dialog disappears at once but is deleted on a later pass of the event loop. The
        // pointer is tested again there because the dialog may be gone by then, and with m_ui as
        // context the call is dropped if the coordinator goes first.
        QTimer::singleShot(CUiKinds::kDeferMs, &m_ui, [this]() {
            if (m_loginDialog)
                m_loginDialog->deleteLater();
            m_loginDialog = nullptr;
        });
    }

    if (m_systemManager->isFirstRun) {
        Dialog_ThemeOption themeDialog;
        CModalRunner::exec(&themeDialog);
        // The result of exec() is not looked at, so the theme checked when the dialog ends is
        // applied even if the dialog was dismissed.
        applySkin(styleForTheme(themeDialog.checkedTheme()));
        m_systemManager->setFirstRun(false);
    }

    applySkin(m_publicManager->authorInfo().style);

    // This is a reference, so clearing the lock fields below changes the configuration itself and
    // not a copy.
    T_SystemConf &system = m_publicManager->systemConf();
    if (system.pwdLockType != 0) {
        Dialog_Unlock unlock;
        unlock.resetInput();
        if (CModalRunner::exec(&unlock) != QDialog::Accepted) {
            if (unlock.unlockResult == Dialog_Unlock::Closed) {
                // Quitting is put off so that initMain() can return false first. Both saves are
                // attempted before quit(), and a refused one is logged without holding the exit
                // up.
                QTimer::singleShot(CUiKinds::kDeferMs, &m_ui, [this]() {
                    if (m_windowMode == CUiKinds::CreationMode && !m_ui.editor().saveChapter())
                        qWarning() << "leaving with the open chapter's typing not stored";
                    if (!CJobManager::getInstance()->saveUserData())
                        qWarning() << "leaving with settings not stored";
                    QCoreApplication::quit();
                });
                return false;
            }
            // Any other refusal to unlock removes the password lock before signing out. With the
            // type back at 0 the test above is false, so the next sign-in does not meet this
            // dialog.
            system.pwdLockPwd = T_SystemConf().pwdLockPwd;
            system.pwdLockType = 0;
            system.pwdLockTime = 0;
            CJobManager::getInstance()->logoutReset();
            logOut();
            return false;
        }
    }

    m_windowMode = CUiKinds::BookshelfMode;
    // logOut() clears the pointer, so a new session gets a new bookshelf, while a repeated call
    // within a session reuses the existing one.
    if (!m_bookshelf)
        m_bookshelf = new Widget_Bookshelf(m_ui.windowKit(), nullptr);
    m_ui.followBookJobs();
    m_bookshelf->initBookList();
    CUserJobManager::getInstance()->client_statistics(2);

    const QSize size = DPIAdapter::getInstance()->getWindowSize();
    m_bookshelf->resize(size);
    qInfo() << "bookshelf size" << size;
    CCommonHelper::moveToScreenCenter(m_bookshelf);
    // Recorded after resizing and centring but before fitWindowToScreen(), so the property holds
    // the centred rectangle and not one the fitting may produce.
    m_bookshelf->setProperty(kGeometryProperty, m_bookshelf->geometry());
    m_ui.placement().fitWindowToScreen();

    if (m_publicManager->lockConf().lockType != 0)
        QTimer::singleShot(kDarkRoomDelayMs, &m_ui, [this]() { m_ui.lock().setLock(true, true); });

    // The author's own boss key replaces the one taken at start-up.
    m_ui.tray().setBoosKey(system.hideKey);
    // Counterpart of the stop() in logOut(): the idle timer does not run while the sign-in dialog
    // is up.
    m_ui.lock().idleTimer()->start();
    m_ui.lock().resetIdleCounter();
    writingGame();
    return true;
}

// Opens a book in the writing window, which is built on first use and afterwards hidden by
// showBookshelf() and reused. The book is set last, when the window has its size, mode and panel
// layout.
void CUiWindows::showCreation(T_Book *book)
{
    MemoItemManager::getInstance()->closeAll();
    if (!m_creation) {
        m_creation = new Widget_Creation(m_ui.windowKit(), nullptr);
        m_ui.followBookJobs();
        // Connected once, where the window is created. Moved out of this block, it would add a
        // connection per opened book and deliver one key press several times.
        QObject::connect(&m_ui, &CUiManager::sig_GlobalKeyPressed, m_creation->getContentWidget()->getTextEdit(),
                         &Creation_TextEdit::on_GlobalKeyPressed);
        const QSize size = DPIAdapter::getInstance()->getWindowSize();
        // The height alone is enlarged, and int() cuts the fraction: a window size of 1000 by 800
        // gives 1000 by 896.
        m_creation->resize(size.width(), int(size.height() * kCreationHeightFactor));
        CCommonHelper::moveToScreenCenter(m_creation);
        m_creation->setProperty(kGeometryProperty, m_creation->geometry());
    }
    if (m_bookshelf) {
        m_bookshelf->closeBookPopups();
        m_bookshelf->hide();
    }
    m_page = CUiKinds::CreationPage;
    // From here on currentWindow() returns the writing window, and the locking and fitting below
    // run with that mode in place.
    m_windowMode = CUiKinds::CreationMode;
    CUserJobManager::getInstance()->client_statistics(4);
    if (!m_ui.lock().isLocked()) {
        if (!m_creation->isFullScreen())
            m_ui.placement().fitWindowToScreen();
    } else {
        m_ui.lock().setLock(true, false);
    }
    m_creation->setPanelLayout();
    refreshGameWindows();
    m_creation->setBook(book);
}

void CUiWindows::cleanCreationScroll()
{
    if (m_creation)
        emit m_creation->getContentWidget()->sig_CleanCreationScroll();
}

void CUiWindows::showBookshelf()
{
    MemoItemManager::getInstance()->closeAll();
    cleanCreationScroll();
    // Mode and page change only if there is a bookshelf; otherwise currentWindow() would switch to
    // a null pointer.
    if (m_bookshelf) {
        if (m_creation) {
            m_creation->getLeftWidget()->closePreview();
            m_creation->hide();
        }
        m_page = CUiKinds::BookListPage;
        m_windowMode = CUiKinds::BookshelfMode;
        CUserJobManager::getInstance()->client_statistics(2);
    }
    // isLocked() and isDarkRoomApplied() can disagree after a window change. setLock() runs just
    // when they do: unlocked but still applied lifts the dark room, locked but not yet applied
    // puts it on.
    if (!m_ui.lock().isLocked()) {
        if (m_ui.lock().isDarkRoomApplied())
            m_ui.lock().setLock(false, false);
        m_ui.placement().fitWindowToScreen();
    } else {
        if (!m_ui.lock().isDarkRoomApplied())
            m_ui.lock().setLock(true, false);
        if (m_bookshelf)
            m_bookshelf->show();
    }
    if (m_bookshelf)
        m_bookshelf->updateFrameState();
    refreshGameWindows();
    CJobManager::getInstance()->askForumNotice();
}

// Changes the page inside the bookshelf and leaves m_windowMode alone, so it does not bring the
// bookshelf forward from the writing window; showBookshelf() does that.
void CUiWindows::showBookShelfPage()
{
    if (!m_bookshelf)
        return;
    m_page = CUiKinds::BookListPage;
    m_bookshelf->getContent()->toggleBookShelf(CUiKinds::BookListPage);
    m_bookshelf->setTabChecked(CUiKinds::BookListPage);
    refreshGameWindows();
}

// Check marks live in two places, the tab row and the top bar, and one of them is cleared here:
// page 5 clears the tabs, page 3 the top bar. The mark for the new page is not set here.
void CUiWindows::switchPage(int page)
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

// Ends the session. The chapter, the settings and the notes are saved while their windows still
// exist, and only then are the windows retired; reversing that would leave nothing to save from.
void CUiWindows::logOut()
{
    // Signed out once is enough, unless a window of the ended session is
    // still up: it never stays over a signed-out state.
    if (CJobState::instance()->signInState() == CJobState::SignedOut && !m_bookshelf && !m_creation)
        return;
    CIMSdkManager::getInstance()->logout();
    // A sign-out the service ordered cannot wait for the store; the
    // refusal is in the log beside the toast the author saw.
    if (m_windowMode == CUiKinds::CreationMode && !m_ui.editor().saveChapter())
        qWarning() << "signing out with the open chapter's typing not stored";
    if (!CJobManager::getInstance()->saveUserData())
        qWarning() << "leaving with settings not stored";
    // Typed note text reaches the store before the note windows' owners go;
    // like the chapter's, a refused one cannot hold the sign-out up.
    MemoItemManager::getInstance()->discardAll();
    CJobState::instance()->setSignInState(CJobState::SignedOut);
    // A code-300 answer can arrive while a modal dialog runs over a window.
    CWindowRetirement::retire({QPointer<QWidget>(m_bookshelf.data()), QPointer<QWidget>(m_creation.data())});
    // retire() was given pointers of its own. Clearing the members makes bookshelf(), creation()
    // and currentWindow() return null at once, even if the windows themselves are deleted later.
    m_bookshelf = nullptr;
    m_creation = nullptr;
    COutlineController::getInstance()->detachView();
    if (!m_loginDialog)
        m_loginDialog = new Dialog_LoginMain(nullptr);
    m_ui.lock().idleTimer()->stop();
    m_loginDialog->show();
    m_loginDialog->activateWindow();
}

// Without a sign-in dialog the reason is dropped silently, so logOut(), which creates the dialog,
// has to come first.
void CUiWindows::showSignInReason(const QString &reason)
{
    if (m_loginDialog && m_loginDialog->loginPage())
        m_loginDialog->loginPage()->showMessage(reason);
}

// The result is null when the window of the current mode has not been built or is already gone, so
// callers must test it.
QPointer<QWidget> CUiWindows::currentWindow() const
{
    if (m_windowMode == CUiKinds::BookshelfMode)
        return QPointer<QWidget>(m_bookshelf.data());
    return QPointer<QWidget>(m_creation.data());
}

QRect CUiWindows::currentWindowRect() const
{
    QPointer<QWidget> window = currentWindow();
    // rect() is in the window's own coordinates: a 1200 by 800 window gives (0, 0, 1200, 800)
    // wherever it stands on the screen.
    return window ? window->rect() : QRect();
}

int CUiWindows::currentWindowHeight() const
{
    QPointer<QWidget> window = currentWindow();
    return window ? window->height() : 0;
}

// Stores the style with the author in memory and in the database, then repaints. setStyle() has to
// precede the signal and the changeSkin() calls, because painting code such as CBookListDelegate
// asks CQssManager for the current style.
void CUiWindows::applySkin(int style)
{
    TS_Author_Info &author = m_publicManager->authorInfo();
    author.style = style;
    m_db->requireWrite(m_db->updateUser(author), "updateUser");
    m_qssManager->setStyle(style);
    emit m_qssManager->sig_changeSkin();
    if (m_bookshelf)
        m_bookshelf->changeSkin();
    if (m_creation)
        m_creation->changeSkin();
}

// Turns the position chosen in the theme dialog into a style value; an unknown position falls back
// to light. Position 1 becomes 3, which the bookshelf delegate takes as dark because 3 & 1 is 1.
int CUiWindows::styleForTheme(int checkedTheme)
{
    switch (checkedTheme) {
    case 0: return Style_Light;
    case 1: return 3; // a dark-family value: the dark sheet serves every odd style
    case 2: return Style_Green;
    case 3: return Style_Geek;
    default: return Style_Light;
    }
}

bool CUiWindows::showBindPhone()
{
    if (m_publicManager->authorInfo().isBindPhone)
        return true;
    // The dialog is on the stack with the bookshelf as parent, so that window must not be deleted
    // while exec() runs; the parent would then delete a stack object. logOut() retires its windows
    // instead of deleting them directly.
    Dialog_BindPhone dialog(m_bookshelf);
    return CModalRunner::exec(&dialog) == QDialog::Accepted;
}

void CUiWindows::openLevelUpgradeDlg(bool up, int ownLevelId, int levelId)
{
    qInfo() << "openLevelUpgradeDlg == " << up << ownLevelId << levelId;
    QPointer<QWidget> window = currentWindow();
    if (!window)
        return;
    auto *dialog = new Dialog_PromotionMedal(window);
    dialog->setLevelChange(up, ownLevelId, levelId);
    // Here the dialog is deleted by hand after exec(), so WA_DeleteOnClose must stay on the other
    // path; with both, it would be deleted twice.
    if (CModalRunner::hasHandler()) {
        CModalRunner::exec(dialog);
        delete dialog;
        return;
    }
    // Window-modal without a nested event loop: a sign-out that deletes the
    // window meanwhile takes the card with it, and a second level message
    // opens its own card.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void CUiWindows::clearLaunchParam()
{
    // Just the flag is dropped: launchParam() still returns the last room id, so callers have to
    // ask hasLaunchParam() first.
    m_paramFlag = false;
}

// Uses up a waiting launch parameter by opening the spelling bee page. A locked dark room or a
// missing network cancels the parameter with a tip, so it is not tried again later.
void CUiWindows::writingGame()
{
    if (!m_paramFlag)
        return;
    qInfo() << "=============Begin Game============" << m_paramValue;
    if (m_ui.lock().isLocked()) {
        m_ui.toasts().showTip(CUiManager::tr("Please exit the dark room first"), CUiKinds::TipSuccess, kLockTipMs);
        clearLaunchParam();
        return;
    }
    if (m_systemManager->getNetWorkState() == CSystemManager::kNoNetwork) {
        clearLaunchParam();
        m_ui.toasts().showTip(CUiManager::tr("network error"), CUiKinds::TipError, kLockTipMs);
        return;
    }
    if (m_ui.placement().isFullScreen())
        m_ui.placement().setWindowFullScreen(false);
    showBookshelf();
    // Before sign-in there is no bookshelf. The flag stays set in that case, and the call at the
    // end of initMain() takes the parameter up.
    if (!m_bookshelf)
        return;
    m_page = CUiKinds::SpellingBeePage;
    m_bookshelf->getContent()->toggleBookShelf(CUiKinds::SpellingBeePage);
    m_bookshelf->setTabChecked(CUiKinds::SpellingBeePage);
    clearLaunchParam();
    refreshGameWindows();
}

QPointer<Widget_SpellingBee_RoomMemberList> CUiWindows::roomMemberList()
{
    // Built on first request and without a parent. If the list is deleted elsewhere the QPointer
    // reads null, and the next call builds a new one.
    if (!m_roomMemberList)
        m_roomMemberList = new Widget_SpellingBee_RoomMemberList(nullptr);
    return m_roomMemberList;
}

Widget_Bookshelf *CUiWindows::bookshelf() const
{
    return m_bookshelf;
}

void CUiWindows::retireCreation(bool wasInUse)
{
    if (!m_creation)
        return;
    QPointer<Widget_Creation> window = m_creation;
    // Cleared before on_creation_close(), so code reached from there gets null from creation() and
    // cannot start on a window that is going.
    m_creation = nullptr;
    window->on_creation_close();
    if (wasInUse)
        CWindowRetirement::retire({QPointer<QWidget>(window.data())});
    else
        delete window.data();
}

Widget_Creation *CUiWindows::creation() const
{
    return m_creation;
}

Dialog_LoginMain *CUiWindows::loginDialog() const
{
    return m_loginDialog;
}

QWidget *CUiWindows::settingWidget() const
{
    return m_settingWidget;
}

void CUiWindows::setSettingWidget(QWidget *widget)
{
    // Remembered without taking ownership; the QPointer reads null once the widget is deleted.
    m_settingWidget = widget;
}

void CUiWindows::refreshGameWindows()
{
    CSpellingBeeManager::getInstance()->refreshGameWindow();
}

// ==== second start and opened links ===========================================

bool CUiWindows::isValidRoomId(const QString &value)
{
    return CLaunchString::isValidRoomId(value);
}

// Records the room and opens nothing; writingGame() acts on it. A string without a usable room id
// returns false and also cancels a parameter still waiting from an earlier call.
bool CUiWindows::parseParams(const QString &params)
{
    qInfo() << "parseParams" << params;
    // The string comes from another process: only a bounded room id is used.
    const QString room = CLaunchString::roomId(params);
    if (room.isEmpty()) {
        clearLaunchParam();
        qInfo() << "param is failed.";
        return false;
    }
    m_paramFlag = true;
    m_paramValue = room;
    return true;
}
