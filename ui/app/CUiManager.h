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

// The UI coordinator: owns the two main windows (the bookshelf and the
// writing window) and the sign-in dialog, switches between them, takes the
// launch parameter of a second start, offers the text rules that must be the
// same everywhere, and is the signal hub between the managers and windows.
// Its sections live in classes of their own (CUiWindows, CUiTray, CUiLock,
// CUiPlacement, CUiToasts); the coordinator keeps their names and forwards.
class CUiManager : public QObject, public CUiBridge
{
    Q_OBJECT
public:
    enum WindowMode { BookshelfMode = 0, CreationMode = 1 };
    enum Page { BookListPage = 1, SpellingBeePage = 6, CreationPage = 7 };
    enum TipKind { TipError = 0, TipSuccess = 1, TipStateOn = 2, TipStateOff = 3 };
    // The password-lock triggers of T_SystemConf::pwdLockType.
    enum PwdLockType { PwdLockEnabled = 1, PwdLockOnRestore = 2, PwdLockOnIdle = 4 };

    // Launch parameters accepted as a room id: letters, digits, "_" and "-".
    static constexpr int kMaxRoomIdLength = 64;
    // Delay before a hidden sign-in dialog is deleted, and before quitting
    // after the start lock was closed.
    static constexpr int kDeferMs = 500;
    static constexpr int kIdleTickMs = 1000;

    static CUiManager *getInstance();
    ~CUiManager() override;

    void initFont();

    // ---- windows and pages --------------------------------------------------
    bool initMain();
    void showCreation(T_Book *book);
    void showBookshelf();
    void showBookShelfPage();
    void switchPage(int page);
    void logOut();
    QPointer<QWidget> currentWindow() const;
    QRect currentWindowRect() const;
    int currentWindowHeight() const;
    T_Chapter *currentChapter() const;
    bool isBookshelfMode() const { return windowMode() == BookshelfMode; }
    int themeIndex() const;
    void applySkin(int style);
    bool showBindPhone();
    void openLevelUpgradeDlg(bool up, int ownLevelId, int levelId);
    void writingGame();
    QPointer<Widget_SpellingBee_RoomMemberList> roomMemberList();
    void setSettingWidget(QWidget *widget);

    Widget_Bookshelf *bookshelf() const;
    Widget_Creation *creation() const;
    Dialog_LoginMain *loginDialog() const;
    QWidget *settingWidget() const;

    // ---- state --------------------------------------------------------------
    int page() const;
    int windowMode() const;
    bool hasLaunchParam() const;
    QString launchParam() const;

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

    // ---- launch string ------------------------------------------------------
    bool parseParams(const QString &params);

    // ---- tray, boss key, quitting and start with the session -----------------
    void initTray();
    QSystemTrayIcon *trayIcon() const;
    QMenu *trayMenu() const;
    QxtGlobalShortcut *bossKey() const;
    bool setBoosKey(const QString &key);
    void toggleBossKey();
    void closeMainWindow();
    void quitApplication();
    void setPowerboot(bool on);
    static bool readExeAuto();
    static void writeExeAuto(bool on);

    // ---- password lock, dark room and placement -----------------------------
    bool checkPwdLock(int type);
    void showMainWindow();
    void setLock(bool on, bool tip);
    bool isLocked() const;
    bool isDarkRoomApplied() const;
    bool isUnlockShowing() const;
    void setWindowFullScreen(bool on);
    bool isFullScreen() const;
    void fitWindowToScreen();
    void toggleWindowSize();
    void showMinimized();
    void moveToCenter(QWidget *w, QWidget *over = nullptr);
    void moveToCursor(QWidget *w, bool free);
    void attachMemoWindow(QWidget *memo);
    int idleCounter() const;
    void resetIdleCounter();
    // Set while a chapter name is edited in a chapter list: the editor then
    // leaves the keyboard focus where it is.
    bool chapterNameEditing = false;
    QTimer *idleTimer() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- text rules (no state) ----------------------------------------------
    static int countWords(const QString &text);
    static void splitParagraphs(const QString &text, QStringList &out);
    static void formatChapterText(const QString &text, QString &out);
    static void formatText(const QString &text, QString &out, bool indent, bool spaces);
    // The paragraphs are escaped as text unless textIsMarkup says the caller
    // passes markup on purpose.
    static void textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                           bool textIsMarkup = false);
    static void setLineHeight(int height, QTextEdit *edit);
    // The paragraph spacing that belongs to a text of the given pixel height.
    static QTextBlockFormat lineHeightFormat(int height);

    // ---- toasts -------------------------------------------------------------
    void showTip(const QString &text, int kind, int msec);
    void showInfoTip(const QString &text, int msec);
    void showNoticeTip(const QString &text, int msec);
    void showStateTip(const QString &text, bool on, int msec);
    void listenToJobs();

    // ---- forwarders into the writing window ---------------------------------
    void copyText();
    void pasteText();
    void moveCursorTo(int where);
    void setEditorFocus();
    void setCreationSidebar(bool show);
    void placeFloatingButtons();
    int checkSensitiveWords(int lists);
    void replaceSensitiveWords(int mode);
    void showChapter(T_Book *book, T_Chapter *chapter);
    void refreshChapter(T_Book *book, T_Chapter *chapter);
    void reloadChapter(T_Book *book, T_Chapter *chapter);
    void renameChapterTab(int localChapterId, const QString &name);
    void chapterContent(T_Book *book, T_Chapter *chapter);
    bool saveChapter();
    // A chapter is about to be freed: the tabs that hold it close.
    void closeChapterTabs(int localChapterId) override;
    void showDbError(const QString &text);

    // A save-file chooser over the current window; "" when cancelled.
    QString chooseSaveFileName(const QString &title, const QString &path, const QString &filter);

signals:
    void sig_Creation_Btn_Press(T_ItemData *pItem);
    void sig_Creation_HotKey_Press(QKeyEvent *evt);
    void sig_GlobalKeyPressed(int keyCode);
    void sig_CleanCreationScroll();
    void sig_CreationScrollTimer();
    void sig_UserLevelChange(int levelId, int score);
    void sig_LevelUpgrade(int ownLevelId, int levelId);
    void sig_UserNotice(int status, int num);
    void sig_UserSign(int sign, QString msg);
    void sig_changeSkin();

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
    static bool isLayoutChar(QChar ch);
    static void layoutParagraphs(const QString &text, QString &out, bool indent, bool spaces, bool trim);
    Widget_Creation_Content *creationContent() const;
    bool onCreationPage() const;

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;

    std::unique_ptr<CUiWindows> m_windows;
    std::unique_ptr<CUiTray> m_tray;
    std::unique_ptr<CUiLock> m_lock;
    std::unique_ptr<CUiPlacement> m_placement;
    std::unique_ptr<CUiToasts> m_toasts;
};

#endif // CUIMANAGER_H
