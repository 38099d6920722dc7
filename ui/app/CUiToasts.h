#ifndef CUITOASTS_H
#define CUITOASTS_H

#include "ui/common/CWindowToasts.h"

class QString;
class CUiManager;

// The coordinator's toasts: a short tip over the current main window.
class CUiToasts : public CWindowToasts
{
public:
    explicit CUiToasts(CUiManager &ui);

    void showTip(const QString &text, int kind, int msec) override;
    void showInfoTip(const QString &text, int msec) override;
    void showNoticeTip(const QString &text, int msec) override;
    void showStateTip(const QString &text, bool on, int msec) override;

private:
    CUiManager &m_ui;
};

#endif // CUITOASTS_H
