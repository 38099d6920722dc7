/*
 * Ends the running modal dialogs, hides the given windows and deletes them: through deleteLater()
 * directly if no dialog was ended, otherwise from a timer that polls the depth of the thread's
 * event loops.
 */
#include "ui/common/CWindowRetirement.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kRetryMs = 10;
}

int CWindowRetirement::retire(const QList<QPointer<QWidget>> &windows)
{
    int ended = 0;
    while (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        dialog->reject();
        ++ended;
        // A dialog that stays active after reject() would keep this loop turning forever.
        if (QApplication::activeModalWidget() == dialog)
            break;
    }
    for (const QPointer<QWidget> &window : windows) {
        if (window)
            window->hide();
    }
    if (ended == 0) {
        for (const QPointer<QWidget> &window : windows) {
            if (window)
                window->deleteLater();
        }
        return 0;
    }
    // At loop level 3 with 2 dialogs ended the target is 1: the timer rearms itself until the
    // level is down to 1.
    deleteAtLoopLevel(windows, QThread::currentThread()->loopLevel() - ended);
    return ended;
}

void CWindowRetirement::deleteAtLoopLevel(const QList<QPointer<QWidget>> &windows, int level)
{
    QTimer::singleShot(kRetryMs, qApp, [windows, level]() {
        // Still inside the loop of an ended dialog: its caller has not
        // returned yet.
        if (QThread::currentThread()->loopLevel() > level) {
            deleteAtLoopLevel(windows, level);
            return;
        }
        for (const QPointer<QWidget> &window : windows) {
            if (window)
                window->deleteLater();
        }
    });
}
