/*
 * Swallows Escape key presses by returning true before the dialog sees them; the dialog is the
 * filter's parent and deletes it.
 */
#include "ui/common/CEscapeFilter.h"

#include <QDialog>
#include <QKeyEvent>

void CEscapeFilter::install(QDialog *dialog)
{
    dialog->installEventFilter(new CEscapeFilter(dialog));
}

bool CEscapeFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
    return QObject::eventFilter(watched, event);
}
