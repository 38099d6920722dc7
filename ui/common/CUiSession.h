#ifndef CUISESSION_H
#define CUISESSION_H

class QString;

// The program's session around the windows: the password lock, the idle
// counter, the boss key, the theme and closing the main window; a window
// gets the coordinator's from the one that makes it.
class CUiSession
{
public:
    virtual ~CUiSession() = default;

    virtual bool isLocked() const = 0;
    virtual void setLock(bool on, bool tip) = 0;
    virtual bool isUnlockShowing() const = 0;
    virtual void resetIdleCounter() = 0;
    virtual bool setBoosKey(const QString &key) = 0;
    virtual void closeMainWindow() = 0;
    virtual void applySkin(int style) = 0;
};

#endif // CUISESSION_H
