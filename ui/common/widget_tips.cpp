/*
 * Shows a text on top of its siblings for m_duration milliseconds and works out the centre of the
 * parent anew at each show.
 */
#include "ui/common/widget_tips.h"

#include "ui_widget_tips.h"

#include <QTimer>

widget_tips::widget_tips(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::widget_tips)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

widget_tips::~widget_tips()
{
    delete ui;
}

void widget_tips::showTip(const QString &text)
{
    ui->labelTips->setText(text);
    raise();
    show();
    QTimer::singleShot(m_duration, this, &QWidget::hide);
}

QString widget_tips::text() const
{
    return ui->labelTips->text();
}

void widget_tips::showEvent(QShowEvent *event)
{
    // An 800 by 600 parent and a 200 by 40 tip give (300, 280).
    if (QWidget *p = parentWidget())
        move((p->width() - width()) / 2, (p->height() - height()) / 2);
    QWidget::showEvent(event);
}
