/*
 * Shows one step of the first-use guide as a bubble whose picture and height depend on the step
 * number. setGuide stores the step, fills in the texts and resizes the widget; the buttons then
 * only report that step through signals. The bubble neither moves nor advances itself, so its
 * owner has to answer sig_next with another setGuide call.
 */
#include "ui/bookshelf/Widget_GuideTips.h"

#include "ui_Widget_GuideTips.h"

#include "common/DPIAdapter.h"

Widget_GuideTips::Widget_GuideTips(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_GuideTips)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    m_scale = DPIAdapter::getInstance()->getScale();
    applyScale();
    // Next carries the number of the following step, Skip the number of the step shown: at step 3
    // they send 4 and 3.
    connect(ui->btnNext, &QPushButton::clicked, this, [this]() { emit sig_next(m_step + 1); });
    connect(ui->btnSkip, &QPushButton::clicked, this, [this]() { emit sig_skip(m_step); });
}

Widget_GuideTips::~Widget_GuideTips()
{
    delete ui;
}

void Widget_GuideTips::applyScale()
{
    // The buttons, their margins and the gap above them are designed at
    // scale 1 and grow with the display scale like the bubble itself.
    if (m_scale == 1.0)
        return;
    // Each size is read from the form and written back scaled, so this may run only once per
    // bubble; a second pass would scale the scaled values.
    for (QPushButton *button : {ui->btnSkip, ui->btnNext})
        button->setFixedSize(px(button->minimumWidth()), px(button->minimumHeight()));
    const QMargins m = ui->layoutButtons->contentsMargins();
    ui->layoutButtons->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
    ui->layoutBg->setSpacing(px(ui->layoutBg->spacing()));
}

int Widget_GuideTips::px(int length) const
{
    // Cuts off the fraction: a length of 10 at scale 1.25 gives 12.
    return int(length * m_scale);
}

QString Widget_GuideTips::message() const
{
    return ui->labelMsg->text();
}

QString Widget_GuideTips::buttonText() const
{
    return ui->btnNext->text();
}

QString Widget_GuideTips::bubbleSheet() const
{
    return ui->labelMsg->styleSheet();
}

void Widget_GuideTips::setGuide(int step, const QString &message, const QString &buttonText)
{
    m_step = step;
    ui->labelMsg->setText(message);
    ui->btnNext->setText(buttonText);
    const int width = int(218 * m_scale);
    setFixedSize(width, int(120 * m_scale));

    const QString top = QStringLiteral("border-image: url(:/res/common/guide_top.png);padding-top: %1px;").arg(px(10));
    const QString center = QStringLiteral("border-image: url(:/res/common/guide_center.png);padding-top: 0px;");
    const QString right = QStringLiteral("border-image: url(:/res/common/guide_right.png);padding-bottom: 0px;");
    const QString bottom =
        QStringLiteral("border-image: url(:/res/common/guide_bottom.png);padding-bottom: %1px;").arg(px(10));
    const QString left = QStringLiteral("border-image: url(:/res/common/guide_left.png);padding-bottom: 0px;");
    QString sheet;
    double height = 120;
    // The step picks the border picture and the design height together. At scale 1.5, step 4 gives
    // 327 x 159 and step 12 gives 327 x 303.
    switch (step) {
    case 2: case 3: case 6: case 7: case 8: case 16:
        sheet = top;
        break;
    case 4: case 17:
        sheet = center;
        height = 106;
        break;
    case 9: case 10:
        sheet = right;
        height = 106;
        break;
    case 11:
        sheet = bottom;
        break;
    case 12:
        sheet = center;
        height = 202;
        break;
    case 1: case 14: case 15:
        sheet = left;
        height = 106;
        break;
    default:
        break;
    }
    // A step outside the table keeps the previous step's sheet and gets the default height of 120.
    if (!sheet.isEmpty())
        ui->labelMsg->setStyleSheet(sheet);
    setFixedSize(width, int(height * m_scale));
}
