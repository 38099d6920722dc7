#ifndef CUISESSION_H
#define CUISESSION_H

// The password lock and the dark room around the windows, and the idle
// counter they reset; a window gets the coordinator's from the one that
// makes it.
class CUiSession
{
public:
    virtual ~CUiSession() = default;

    virtual bool isLocked() const = 0;
    virtual void setLock(bool on, bool tip) = 0;
    virtual bool isUnlockShowing() const = 0;
    virtual void resetIdleCounter() = 0;
};

#endif // CUISESSION_H
