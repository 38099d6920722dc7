#ifndef CWINDOWRETIREMENT_H
#define CWINDOWRETIREMENT_H

#include <QList>
#include <QPointer>
#include <QWidget>

// Takes windows away at sign-out. A modal dialog may run over a window at
// that moment (its loop is on the stack, the window is its parent): such
// dialogs are ended first and the windows are deleted only once the loops of
// those dialogs have returned.
class CWindowRetirement
{
public:
    CWindowRetirement() = delete;

    // Hides the windows and deletes them as soon as that is safe; returns the
    // number of modal dialogs it ended.
    static int retire(const QList<QPointer<QWidget>> &windows);

private:
    static void deleteAtLoopLevel(const QList<QPointer<QWidget>> &windows, int level);
};

#endif // CWINDOWRETIREMENT_H
