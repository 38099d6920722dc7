#ifndef CUITOASTS_H
#define CUITOASTS_H

#include "ui/common/CWindowToasts.h"

class QString;
class CUiManager;
class Widget_ClientTips;

// The coordinator's toasts: a short tip over the current main window.
class CUiToasts : public CWindowToasts
{
public:
    explicit CUiToasts(CUiManager &ui);

    void showTip(const QString &text, int kind, int msec) override;
    void showInfoTip(const QString &text, int msec) override;
    void showNoticeTip(const QString &text, int msec) override;
    void showStateTip(const QString &text, bool on, int msec) override;
    // The toast the next tip shows in: the current main window's.
    Widget_ClientTips *currentTips() const;

private:
    CUiManager &m_ui;
};

#endif // CUITOASTS_H
