#ifndef RECORDINGTOASTS_H
#define RECORDINGTOASTS_H

#include <QString>
#include <QStringList>

#include "ui/common/CWindowToasts.h"

// Toasts that only write down what a window told, for a test that makes the
// window with them instead of the coordinator's.
class RecordingToasts : public CWindowToasts
{
public:
    void showTip(const QString &text, int, int) override { told << text; }
    void showInfoTip(const QString &text, int) override { told << text; }
    void showNoticeTip(const QString &text, int) override { told << text; }
    void showStateTip(const QString &text, bool, int) override { told << text; }

    QStringList told;
};

#endif // RECORDINGTOASTS_H
