#ifndef CUIBRIDGE_H
#define CUIBRIDGE_H

#include <QString>

struct TS_Author_Info;
struct TS_Author_PollingWx;
struct TS_Author_PollingBindWx;

// What the jobs may ask of the user interface: toasts, dialogs and window
// hooks. The jobs hold no window; the user interface installs the one it
// offers (the coordinator) and until then every call does nothing. The
// sign-in and synchronisation state lives here, in the jobs' own layer.
class CUiBridge
{
public:
    enum SignInState { NotSignedIn = 0, SignedIn = 1, SignedOut = 2 };

    // The installed bridge, or a silent one when the user interface is absent.
    static CUiBridge *instance();
    // Called once by the user interface library: how to reach its bridge.
    // The provider is asked lazily, at the first call of instance().
    using Provider = CUiBridge *(*)();
    static void setProvider(Provider provider);

    virtual ~CUiBridge();

    // ---- state ------------------------------------------------------------
    int signInState() const { return m_signInState; }
    void setSignInState(int state) { m_signInState = state; }
    bool isSynRunning() const { return m_synRunning; }
    void setSynRunning(bool running) { m_synRunning = running; }
    bool isImportRunning() const { return m_importRunning; }
    void setImportRunning(bool running) { m_importRunning = running; }
    bool isShowSyncProgress() const { return m_showSyncProgress; }
    void setShowSyncProgress(bool show) { m_showSyncProgress = show; }

    // ---- windows ----------------------------------------------------------
    virtual bool initMain() { return true; }
    virtual void logOut() {}
    virtual bool showBindPhone() { return false; }
    virtual void openLevelUpgradeDlg(bool up, int ownLevelId, int levelId);
    virtual void setPowerboot(bool on);
    // The start-with-session setting of the program.
    virtual void writeAutostart(bool on);
    // A save-file chooser over the current window; "" when cancelled.
    virtual QString chooseSaveFileName(const QString &title, const QString &path,
                                       const QString &filter);

    // ---- bookshelf --------------------------------------------------------
    virtual void initUserInfo(TS_Author_Info &author);
    virtual void loadUserHeadImg(const QString &pathOrUrl);
    virtual void beginSynData() {}
    virtual void endSynData(bool success);
    virtual void pollingWx(TS_Author_PollingWx &reply);
    virtual void pollingBindWx(TS_Author_PollingBindWx &reply);

    // ---- author's level, notices and sign-in days -------------------------
    virtual void notifyUserLevelChange(int levelId, int score);
    virtual void notifyLevelUpgrade(int ownLevelId, int levelId);
    virtual void notifyUserNotice(int status, int num);
    virtual void notifyUserSign(int sign, const QString &message);

    // ---- toasts -----------------------------------------------------------
    virtual void showInfoTip(const QString &text, int msec);
    virtual void showNoticeTip(const QString &text, int msec);
    virtual void showStateTip(const QString &text, bool on, int msec);
    virtual void showDbError(const QString &text);

    // ---- editor -----------------------------------------------------------
    // Stores the open chapter's text; false: the store refused it and the
    // text stays in the editor, unsaved.
    virtual bool saveChapter() { return true; }

    // ---- message boxes ----------------------------------------------------
    // A modal question over the current main window (an empty second button
    // text: one button); the index of the button pressed. Without windows
    // the default button answers.
    virtual int showQuestion(const QString &title, const QString &text, const QString &button0,
                             const QString &button1, int defaultIndex)
    {
        Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(button0) Q_UNUSED(button1)
        return defaultIndex;
    }

protected:
    int m_signInState = NotSignedIn;
    bool m_synRunning = false;
    bool m_importRunning = false;
    bool m_showSyncProgress = true;
};

#endif // CUIBRIDGE_H
