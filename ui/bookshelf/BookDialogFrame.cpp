/*
 * Gives the bookshelf's popup dialogs a common frame. build() creates the panel, title bar and
 * content area in an empty dialog, while attach() dresses the ones a form already has and scales
 * their lengths. Both end in finish(), which needs panel and title filled in.
 */
#include "ui/bookshelf/BookDialogFrame.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CFramelessWindow.h"

#include <QDialog>
#include <QLayout>
#include <QVBoxLayout>

// The content widget comes back without a layout, for the caller to fill. titleHeight is a design
// length: 40 becomes 60 at scale 1.5.
BookDialogFrame BookDialogFrame::build(QDialog *dialog, const QString &dialogName, int titleHeight)
{
    BookDialogFrame frame;
    dialog->setObjectName(dialogName);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    frame.panel = new QWidget(dialog);
    frame.panel->setObjectName(QStringLiteral("CommonWidgetBg"));
    frame.panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(frame.panel);
    auto *column = new QVBoxLayout(frame.panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    frame.title = new CBaseTitleBar(frame.panel);
    frame.title->setObjectName(QStringLiteral("widgetTitle"));
    frame.title->setFixedHeight(px(titleHeight));
    column->addWidget(frame.title);
    frame.content = new QWidget(frame.panel);
    frame.content->setObjectName(QStringLiteral("widgetContent"));
    // Stretch 1 sends spare height to the content, as the title bar has a fixed height.
    column->addWidget(frame.content, 1);
    finish(dialog, &frame);
    return frame;
}

void BookDialogFrame::finish(QDialog *dialog, BookDialogFrame *frame)
{
    frame->frameless = CFramelessWindow::frame(dialog, frame->panel, Qt::NoDropShadowWindowHint);
    QObject::connect(frame->title, &CBaseTitleBar::sig_close, dialog, &QDialog::reject);
}

BookDialogFrame BookDialogFrame::attach(QDialog *dialog, QWidget *panel, CBaseTitleBar *title, QWidget *content)
{
    BookDialogFrame frame;
    frame.panel = panel;
    frame.title = title;
    frame.content = content;
    panel->setObjectName(QStringLiteral("CommonWidgetBg"));
    panel->setAttribute(Qt::WA_StyledBackground);
    const QSize minimum = dialog->minimumSize();
    // Equal limits mark a form of fixed size.
    if (minimum == dialog->maximumSize()) {
        dialog->setFixedSize(px(minimum.width()), px(minimum.height()));
    } else {
        // A form that may grow keeps its lower limit and starts at its design size.
        const QSize design = dialog->size();
        dialog->setMinimumSize(px(minimum.width()), px(minimum.height()));
        dialog->resize(px(design.width()), px(design.height()));
    }
    // The design height is read from the minimum height, so the form has to set one; otherwise the
    // bar would get height 0.
    title->setFixedHeight(px(title->minimumHeight()));
    scaleLengths(content);
    finish(dialog, &frame);
    return frame;
}

// Must run once per form, since a second pass would scale the scaled lengths again.
void BookDialogFrame::scaleLengths(QWidget *content)
{
    const double scale = DPIAdapter::getInstance()->getScale();
    if (scale == 1.0)
        return;
    const QList<QWidget *> widgets = content->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QSize min = widget->minimumSize();
        const QSize max = widget->maximumSize();
        // Equal, non-zero limits mean a fixed width; widgets with a range are left to their
        // layout.
        if (min.width() > 0 && min.width() == max.width())
            widget->setFixedWidth(px(min.width()));
        if (min.height() > 0 && min.height() == max.height())
            widget->setFixedHeight(px(min.height()));
    }
    QList<QLayout *> layouts = content->findChildren<QLayout *>();
    for (QLayout *layout : layouts) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
        // Zero needs no scaling, and a negative spacing is not a length.
        if (layout->spacing() > 0)
            layout->setSpacing(px(layout->spacing()));
    }
}

int BookDialogFrame::px(int length)
{
    // The cast cuts the fraction: 23 at scale 1.25 is 28.75 and becomes 28.
    return int(length * DPIAdapter::getInstance()->getScale());
}
