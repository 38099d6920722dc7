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

#include "ui/app/CUiEditor.h"
#include "ui/app/CUiLock.h"
#include "ui/app/CUiTray.h"
#include "ui/common/CUiKinds.h"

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
class CUiEditor;
class CUiLock;
class CUiPlacement;
class CUiToasts;
class CUiTray;
class CUiWindows;
struct CWindowKit;

// The UI coordinator: owns the two main windows (the bookshelf and the
// writing window) and the sign-in dialog, switches between them, takes the
// launch parameter of a second start, and passes the managers' news to the
// windows. The windows it makes get its parts (toasts,
// placement, navigation, session, editor) as a CWindowKit and pass them on.
// Its sections live in classes of their own (CUiWindows, CUiEditor,
// CUiTray, CUiLock, CUiPlacement, CUiToasts) and are reached as themselves.
class CUiManager : public QObject
{
    Q_OBJECT
public:
    static CUiManager *getInstance();
    ~CUiManager() override;

    void initFont();

    // ---- its sections ---------------------------------------------------------
    CUiWindows &windows() const;
    CUiEditor &editor() const;
    CUiTray &tray() const;
    CUiLock &lock() const;
    CUiPlacement &placement() const;
    CUiToasts &toasts() const;
    // What the windows get from the coordinator; it lives as long as the
    // coordinator does.
    const CWindowKit &windowKit() const;

    // ---- what the book jobs tell the bookshelf ----------------------------------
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

    bool eventFilter(QObject *watched, QEvent *event) override;
    void listenToJobs();

    // The book is about to be freed: the writing window that holds it closes.
    void releaseBook(int localBookId);
    // The shelf's rows and the editor follow the book jobs' notifications
    // from the first window on (once).
    void followBookJobs();
    void showDbError(const QString &text);

signals:
    // A key went down: reported by the desktop's key grab or, where it gives
    // none, by the program's own key presses. The editor counts typing on it
    // and the idle lock starts counting anew.
    void sig_GlobalKeyPressed(int keyCode);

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

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;

    std::unique_ptr<CUiWindows> m_windows;
    std::unique_ptr<CUiEditor> m_editor;
    std::unique_ptr<CUiTray> m_tray;
    std::unique_ptr<CUiLock> m_lock;
    std::unique_ptr<CUiPlacement> m_placement;
    std::unique_ptr<CUiToasts> m_toasts;
    std::unique_ptr<CWindowKit> m_kit;
    bool m_followingBookJobs = false;
};

#endif // CUIMANAGER_H
