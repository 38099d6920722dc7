/*
 * Lays out a panel of four text lines at the display scale and shows the strings it is handed. The
 * constructor does all the sizing once; afterwards setTexts and setLockVisible only pass values to
 * the labels.
 */
#include "ui/creation/Widget_StatisticsBar.h"

#include "ui_Widget_StatisticsBar.h"

#include "common/DPIAdapter.h"

namespace {
constexpr int kWidth = 144;
constexpr int kHeight = 108;
// Four lines of 18 and three gaps of 12 add up to the height of 108, so a change to one length
// needs the others adjusted.
constexpr int kLineHeight = 18;
constexpr int kLineSpacing = 12;
}

Widget_StatisticsBar::Widget_StatisticsBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_StatisticsBar)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // The form's lengths at the display scale; the lines' font grows with it.
    const double s = DPIAdapter::getInstance()->getScale();
    resize(int(kWidth * s), int(kHeight * s));
    ui->verticalLayout_2->setSpacing(int(kLineSpacing * s));
    // The theme sheets style the four lines under one name.
    for (QLabel *label : {ui->labelTime, ui->labelSpeed, ui->labelWords, ui->labelLock}) {
        label->setFixedHeight(int(kLineHeight * s));
        // Renaming is harmless to the code, which reaches the labels through the form's pointers.
        label->setObjectName(QStringLiteral("labelStatus"));
    }
}

Widget_StatisticsBar::~Widget_StatisticsBar()
{
    delete ui;
}

void Widget_StatisticsBar::setTexts(const QString &time, const QString &speed, const QString &words,
                                    const QString &lock)
{
    ui->labelTime->setText(time);
    ui->labelSpeed->setText(speed);
    ui->labelWords->setText(words);
    ui->labelLock->setText(lock);
}

void Widget_StatisticsBar::setLockVisible(bool visible)
{
    ui->labelLock->setVisible(visible);
}
