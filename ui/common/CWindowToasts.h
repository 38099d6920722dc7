#ifndef CWINDOWTOASTS_H
#define CWINDOWTOASTS_H

class QString;

// Short tips over the current main window; a window gets the coordinator's
// from the one that makes it.
class CWindowToasts
{
public:
    virtual ~CWindowToasts() = default;

    // kind is a CUiKinds::TipKind.
    virtual void showTip(const QString &text, int kind, int msec) = 0;
    virtual void showInfoTip(const QString &text, int msec) = 0;
    virtual void showNoticeTip(const QString &text, int msec) = 0;
    virtual void showStateTip(const QString &text, bool on, int msec) = 0;
};

#endif // CWINDOWTOASTS_H
