#ifndef CWHEELFOCUSGUARD_H
#define CWHEELFOCUSGUARD_H

#include <QObject>

class QWidget;

// On a page that scrolls, the wheel scrolls the page: a combo box, spin box
// or slider that passes under the pointer takes the wheel only once the
// author has given it the keyboard (by a click or Tab), so no setting
// changes by a scroll over it.
class CWheelFocusGuard : public QObject
{
    Q_OBJECT
public:
    // Guards every such field inside page, as it is now.
    static void install(QWidget *page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

#endif // CWHEELFOCUSGUARD_H
