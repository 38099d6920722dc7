#ifndef CJOBNOTIFIER_H
#define CJOBNOTIFIER_H

#include <QObject>
#include <QString>

struct TS_Author_Info;
struct TS_Author_PollingWx;
struct TS_Author_PollingBindWx;

// What the jobs tell the user interface: a session loaded or ended, the
// author's profile, level, notices and sign-in days changed, a
// synchronisation started or ended, an outcome the author should hear of.
// The windows decide what each means on screen; without them nothing
// listens and the jobs run on alone.
class CJobNotifier : public QObject
{
    Q_OBJECT
public:
    static CJobNotifier *instance();

    // The synchronisation state is the jobs' own: set, then told.
    void reportSynStarted();
    void reportSynEnded(bool success);

signals:
    // ---- session ------------------------------------------------------------
    // The signed-in author's data is loaded: the windows open and, when the
    // author may go on, call CJobManager::startSession().
    void sig_sessionLoaded();
    // The session is over (signed out, refused or pushed out).
    void sig_signedOut();
    // The service ended the session; reason is what the author reads on the
    // sign-in dialog.
    void sig_sessionRefused(const QString &reason);
    // Starting with the desktop session: the program's own switch and the
    // start-up entry the author asked for.
    void sig_powerbootChanged(bool on);
    void sig_autostartRequested(bool on);

    // ---- the author ---------------------------------------------------------
    void sig_authorInfoChanged(TS_Author_Info &author);
    void sig_headImageChanged(const QString &pathOrUrl);
    void sig_weChatPolled(TS_Author_PollingWx &reply);
    void sig_weChatBindPolled(TS_Author_PollingBindWx &reply);
    void sig_userLevelChanged(int levelId, int score);
    void sig_levelUpgraded(int ownLevelId, int levelId);
    // The level moved up (up) or down with the points of a finished game.
    void sig_levelMoved(bool up, int ownLevelId, int levelId);
    void sig_userNotice(int status, int num);
    void sig_userSign(int sign, const QString &message);

    // ---- synchronisation ----------------------------------------------------
    void sig_synStarted();
    void sig_synEnded(bool success);

    // ---- outcomes the author hears of ---------------------------------------
    // Something did not work (text: what, for the author).
    void sig_failed(const QString &text, int msec);
    // Something worked or came back.
    void sig_succeeded(const QString &text, int msec);
    // The store refused a write.
    void sig_storeRefused(const QString &text);

private:
    CJobNotifier() = default;
};

#endif // CJOBNOTIFIER_H
