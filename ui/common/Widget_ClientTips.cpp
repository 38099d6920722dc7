/*
 * Fills the toast from a kind and a text, sizes and places it, then runs it through a hold timer
 * and an opacity animation whose end hides the widget. showTip is the entry point and may be
 * called while an earlier toast is visible: it cuts a running fade short and restarts the hold.
 * restyle changes only the icon and the background and leaves text, stored kind and timing alone.
 * The parent's resize events pass through eventFilter, which keeps the toast centred.
 */
#include "ui/common/Widget_ClientTips.h"
#include "ui_Widget_ClientTips.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>

const char *const Widget_ClientTips::kErrorSheet =
    "#Widget_ClientTips_Bg {background:#FDEAE8; border-radius:2px;}";
const char *const Widget_ClientTips::kSuccessSheet =
    "#Widget_ClientTips_Bg {background:#CFF4DE; border-radius:2px;}";
const char *const Widget_ClientTips::kNoticeLightSheet =
    "#Widget_ClientTips_Bg {background:#D6E2FF; border-radius:2px;}";
const char *const Widget_ClientTips::kNoticeDarkSheet =
    "#Widget_ClientTips_Bg {background:#8FA3D4; border-radius:2px;}";

Widget_ClientTips::Widget_ClientTips(QWidget *parent)
    : QWidget(parent)
    , m_qss(CQssManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::Widget_ClientTips)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->Widget_ClientTips_Bg->setAttribute(Qt::WA_StyledBackground);
    // The pictures of the three icons and the text colour on the pale
    // backgrounds, the same under every theme.
    ui->btnInfo->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-image:url(:/res/skin/common/tips/info_off.png);}"
        "QPushButton:checked{border-image:url(:/res/skin/common/tips/info_on.png);}"));
    ui->btnInfo2->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-image:url(:/res/skin/common/tips/notice.png);}"));
    ui->btnTips->setStyleSheet(QStringLiteral(
        "QPushButton{border:none;border-image:url(:/res/skin/common/tips/error.png);}"
        "QPushButton:checked{border-image:url(:/res/skin/common/tips/tip.png);}"));
    ui->labelTips->setStyleSheet(QStringLiteral("color:#333333;background:transparent;"));

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setEasingCurve(QEasingCurve::Linear);
    // Runs when a fade reaches its end, not when showTip stops it halfway. The opacity goes back
    // to 1 only after hiding, so the old toast does not flash up and the next one starts opaque.
    connect(m_fade, &QPropertyAnimation::finished, this, [this]() {
        hide();
        m_opacity->setOpacity(1.0);
    });

    m_holdTimer = new QTimer(this);
    m_holdTimer->setInterval(kHoldMs);
    m_holdTimer->setSingleShot(true);
    connect(m_holdTimer, &QTimer::timeout, this, [this]() {
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        m_fade->setDuration(m_fadeMs);
        if (m_fade->state() != QAbstractAnimation::Running)
            m_fade->start();
    });
    if (parent)
        parent->installEventFilter(this);
    hide();
}

Widget_ClientTips::~Widget_ClientTips()
{
    delete ui;
}

QWidget *Widget_ClientTips::background() const
{
    return ui->Widget_ClientTips_Bg;
}

QString Widget_ClientTips::text() const
{
    return ui->labelTips->text();
}

void Widget_ClientTips::setBackgroundSheet(const char *sheet)
{
    ui->Widget_ClientTips_Bg->setStyleSheet(QString::fromLatin1(sheet));
}

void Widget_ClientTips::setNoticeSheet()
{
    // Style_Dark is tested as a bit, so a style that combines it with others also counts as dark;
    // the remaining styles must match exactly. A style outside both branches leaves the previous
    // background in place.
    const int style = m_qss->currentStyle();
    if ((style & Style_Dark) || style == Style_Geek)
        setBackgroundSheet(kNoticeDarkSheet);
    else if (style == Style_Light || style == Style_Green || style == Style_Custom)
        setBackgroundSheet(kNoticeLightSheet);
}

void Widget_ClientTips::showTip(const QString &text, int kind, int msec)
{
    m_fadeMs = msec;
    m_kind = kind;
    // A new toast during the fade: stopping halfway does not emit finished, so the toast is not
    // hidden, and the opacity has to be set back by hand.
    if (m_fade->state() == QAbstractAnimation::Running) {
        m_opacity->setOpacity(1.0);
        m_fade->stop();
    }
    ui->btnInfo->hide();
    ui->btnInfo2->hide();
    ui->btnTips->hide();
    switch (kind) {
    case Error:
        ui->btnTips->show();
        ui->btnTips->setChecked(false);
        setBackgroundSheet(kErrorSheet);
        break;
    case Success:
        ui->btnTips->show();
        ui->btnTips->setChecked(true);
        setBackgroundSheet(kSuccessSheet);
        break;
    case StateOn:
        restyle(2, true);
        break;
    case StateOff:
        restyle(2, false);
        break;
    case Info:
    case InfoLight:
        ui->btnInfo2->show();
        setNoticeSheet();
        break;
    default:
        setBackgroundSheet(kSuccessSheet);
        break;
    }
    // Toasts carry the service's messages and names: shown as text, never markup.
    ui->labelTips->setTextFormat(Qt::PlainText);
    ui->labelTips->setText(text);

    QFont font(QStringLiteral("微软雅黑"));
    // The font is complete before the text is measured, since the width depends on it. With a
    // scale of 1.5 the font is 24 pixels and a 200 pixel text gives 1.5 * 86 + 200 = 329 pixels of
    // width.
    font.setPixelSize(int(m_scale * 16.0));
    ui->labelTips->setFont(font);
    const int textWidth = QFontMetrics(font).boundingRect(text).width();
    setFixedWidth(int(m_scale * 86.0 + textWidth));

    // Comes after setFixedWidth because centring uses the new width.
    placeIn(parentWidget());
    show();
    raise();
    // Restarting gives the newest text its full 1200 ms even when the previous hold had not run
    // out.
    m_holdTimer->stop();
    m_holdTimer->start();
}

void Widget_ClientTips::restyle(int variant, bool on)
{
    ui->btnInfo->hide();
    ui->btnInfo2->hide();
    ui->btnTips->hide();
    switch (variant) {
    case 0:
        setBackgroundSheet(kSuccessSheet);
        break;
    case 1:
        ui->btnTips->show();
        ui->btnTips->setChecked(on);
        setBackgroundSheet(on ? kSuccessSheet : kErrorSheet);
        break;
    case 2:
        ui->btnInfo->show();
        ui->btnInfo->setChecked(on);
        setNoticeSheet();
        break;
    case 3:
        ui->btnInfo2->show();
        setNoticeSheet();
        break;
    default:
        break;
    }
}

void Widget_ClientTips::placeIn(const QWidget *window)
{
    // A 1000 pixel window and a 286 pixel toast give x = 357. Without a window the position stays
    // as it is.
    if (window)
        move((window->width() - width()) / 2, kTopY);
}

bool Widget_ClientTips::eventFilter(QObject *watched, QEvent *event)
{
    // The parent already has its new size when this event arrives. The event is not consumed, so
    // the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeIn(parentWidget());
    return QWidget::eventFilter(watched, event);
}
