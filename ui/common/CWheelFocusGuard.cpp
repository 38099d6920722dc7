#include "ui/common/CWheelFocusGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

QList<QWidget *> wheelFields(QWidget *page)
{
    QList<QWidget *> fields;
    for (QWidget *field : page->findChildren<QWidget *>()) {
        // A page's own scroll bars are what the wheel should move.
        if (qobject_cast<QComboBox *>(field) || qobject_cast<QAbstractSpinBox *>(field)
            || (qobject_cast<QAbstractSlider *>(field) && !field->inherits("QScrollBar")))
            fields << field;
    }
    return fields;
}

} // namespace

void CWheelFocusGuard::install(QWidget *page)
{
    auto *guard = new CWheelFocusGuard(page);
    for (QWidget *field : wheelFields(page)) {
        // The wheel alone no longer hands such a field the keyboard.
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(guard);
    }
}

bool CWheelFocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *field = static_cast<QWidget *>(watched);
        if (!field->hasFocus()) {
            // Left unaccepted, the wheel goes on to the page around the field.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
