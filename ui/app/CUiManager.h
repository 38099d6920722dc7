#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTextFormat>

#include <memory>

#include "manager/CUiBridge.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CUiKinds.h"
#include "ui/common/CUiSession.h"

struct T_Book;
struct T_Chapter;
struct T_ItemData;
struct TC_Books_AddBook;
struct TS_Author_Info;
struct TS_Author_PollingWx;
struct TS_Author_PollingBindWx;
class QKeyEvent;
class QMenu;
class QTextEdit;
class QTimer;
class QWidget;
class CInkfarnDb;
class CPublicManager;
class CQssManager;
class CSystemManager;
class Dialog_LoginMain;
class Dialog_Unlock;
class QxtGlobalShortcut;
class Widget_Bookshelf;
class Widget_Creation;
class Widget_Creation_Content;
class Widget_SpellingBee_RoomMemberList;
class CUiLock;
class CUiPlacement;
class CUiToasts;
class CUiTray;
class CUiWindows;
struct CWindowKit;

// The UI coordinator: owns the two main windows (the bookshelf and the
// writing window) and the sign-in dialog, switches between them, takes the
// launch parameter of a second start, and passes the managers' news to the
// windows (CUiSignals). The windows it makes get its parts (toasts,
// placement, navigation, session, editor) as a CWindowKit and pass them on.
// Its sections live in classes of their own (CUiWindows, CUiTray, CUiLock,
// CUiPlacement, CUiToasts); the windows and pages, the toasts and the
// placement are reached as themselves (windows(), toasts(), placement()).
class CUiManager : public QObject,
                   public CUiBridge,
                   public CUiSession,
                   public CEditorAccess
{
    Q_OBJECT
public:
    static CUiManager *getInstance();
    ~CUiManager() override;

    void initFont();

    // ---- windows and pages --------------------------------------------------
    CUiWindows &windows() const;
    // What the windows get from the coordinator; it lives as long as the
    // coordinator does.
    const CWindowKit &windowKit() const;
    T_Chapter *currentChapter() const override;
    void applySkin(int style) override;

    // ---- forwarders to the bookshelf ----------------------------------------
    void addBook(TC_Books_AddBook &request, int row, bool select);
    void removeBook(T_Book *book);
    void insertBook(T_Book *book);
    void refreshBook(T_Book *book);
    void initUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &pathOrUrl);
    void beginSynData();
    void endSynData(bool success);
    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);

    // ---- tray, boss key, quitting and start with the session -----------------
    void initTray();
    QSystemTrayIcon *trayIcon() const;
    QMenu *trayMenu() const;
    QxtGlobalShortcut *bossKey() const;
    bool setBoosKey(const QString &key) override;
    void toggleBossKey();
    void closeMainWindow() override;
    void quitApplication();
    void setPowerboot(bool on);
    static bool readExeAuto();
    static void writeExeAuto(bool on);

    // ---- password lock, dark room and placement -----------------------------
    bool checkPwdLock(int type);
    void showMainWindow();
    void setLock(bool on, bool tip) override;
    bool isLocked() const override;
    bool isDarkRoomApplied() const;
    bool isUnlockShowing() const override;
    CUiPlacement &placement() const;
    int idleCounter() const;
    void resetIdleCounter() override;
    QTimer *idleTimer() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- toasts -------------------------------------------------------------
    CUiToasts &toasts() const;
    void listenToJobs();

    // ---- forwarders into the writing window ---------------------------------
    void copyText() override;
    void pasteText() override;
    void moveCursorTo(int where) override;
    void setEditorFocus() override;
    void setCreationSidebar(bool show) override;
    void placeFloatingButtons() override;
    int checkSensitiveWords(int lists) override;
    void replaceSensitiveWords(int mode) override;
    void showChapter(T_Book *book, T_Chapter *chapter) override;
    void refreshChapter(T_Book *book, T_Chapter *chapter) override;
    void reloadChapter(T_Book *book, T_Chapter *chapter) override;
    void renameChapterTab(int localChapterId, const QString &name);
    void chapterContent(T_Book *book, T_Chapter *chapter);
    bool saveChapter() override;
    QWidget *gamePanel() const override;
    bool isChapterNameEditing() const override { return m_chapterNameEditing; }
    void setChapterNameEditing(bool editing) override { m_chapterNameEditing = editing; }
    // A chapter is about to be freed: the tabs that hold it close.
    void closeChapterTabs(int localChapterId);
    // Whether the editor holds the chapter, its typed text stored first.
    bool isChapterOpen(T_Chapter *chapter);
    // A chapter is about to be freed: the editor and its tabs let go of it.
    void releaseChapter(T_Book *book, T_Chapter *chapter);
    void releaseBook(int localBookId);
    // The shelf's rows and the editor follow the book jobs' notifications
    // from the first window on (once).
    void followBookJobs();
    void showDbError(const QString &text);

public slots:
    void activeWindows(QString arg);
    void onOpenUrl(QString url);
    void onDockClicked();

private:
    CUiManager();
    // What the jobs tell reaches the windows.
    void connectJobNotifier();
    void openSession();
    void onKickedOut();
    Widget_Creation_Content *creationContent() const;
    bool onCreationPage() const;

    bool m_chapterNameEditing = false;

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;

    std::unique_ptr<CUiWindows> m_windows;
    std::unique_ptr<CUiTray> m_tray;
    std::unique_ptr<CUiLock> m_lock;
    std::unique_ptr<CUiPlacement> m_placement;
    std::unique_ptr<CUiToasts> m_toasts;
    std::unique_ptr<CWindowKit> m_kit;
    bool m_followingBookJobs = false;
};

#endif // CUIMANAGER_H
