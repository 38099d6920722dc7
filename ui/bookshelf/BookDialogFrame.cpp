#include "ui/bookshelf/BookDialogFrame.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/NcFramelessHelper.h"

#include <QDialog>
#include <QVBoxLayout>

BookDialogFrame BookDialogFrame::build(QDialog *dialog, const QString &dialogName, int titleHeight)
{
    BookDialogFrame frame;
    dialog->setObjectName(dialogName);
    dialog->setWindowTitle(QStringLiteral("Dialog"));
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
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
    column->addWidget(frame.content, 1);
    CCommonHelper::addShadow(frame.panel);
    frame.frameless = new NcFramelessHelper(dialog);
    frame.frameless->setMovable(true);
    frame.frameless->setResizable(false);
    frame.frameless->attachTo(dialog);
    QObject::connect(frame.title, &CBaseTitleBar::sig_close, dialog, &QDialog::reject);
    return frame;
}

int BookDialogFrame::px(int length)
{
    return int(length * DPIAdapter::getInstance()->getScale());
}
