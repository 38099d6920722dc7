/*
 * Crossfades through a list of pictures, with a row of dots to pick one and a web link behind a
 * click. Paths and links must be filled in before startBanner, which builds the dots and starts
 * the timer. Timer ticks and dot clicks share one path that loads the outgoing and incoming
 * pixmaps, moves m_currentIndex and restarts the fade. The fade animates a dynamic property, and
 * paintEvent reads it back as the opacity of the outgoing picture.
 */
#include "ui/login/Widget_Banner.h"

#include "ui_Widget_Banner.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char kOpacityProperty[] = "ImageOpacity";
const QColor kPlaceholderColour(0xD8, 0xD8, 0xD8);
constexpr int kDotSpacing = 14;
constexpr int kDotsBottomMargin = 20;
}

Widget_Banner::Widget_Banner(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Banner)
{
    ui->setupUi(this);
    // Set before the animation is made, because QPropertyAnimation warns about a property that
    // does not exist. The value 1.0 also keeps the first picture opaque until the first fade.
    setProperty(kOpacityProperty, 1.0);

    m_fade = new QPropertyAnimation(this, kOpacityProperty, this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::valueChanged, this, [this]() { update(); });

    m_imageTimer = new QTimer(this);
    m_imageTimer->setInterval(kIntervalMs);
    connect(m_imageTimer, &QTimer::timeout, this, &Widget_Banner::onImageChangeTimeout);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

Widget_Banner::~Widget_Banner()
{
    delete ui;
}

void Widget_Banner::addImage(const QString &path)
{
    m_images.append(path);
}

// Meant for one call: initButtons makes a dot for each path known at this moment and installs the
// widget's layout. A single picture gets its checked dot but no timer.
void Widget_Banner::startBanner()
{
    initButtons();
    if (m_images.isEmpty())
        return;
    m_dots.value(m_currentIndex)->setChecked(true);
    if (m_images.size() == 1)
        return;
    m_outgoing.load(m_images.value(m_currentIndex));
    m_imageTimer->start();
    update();
}

void Widget_Banner::initButtons()
{
    m_dotGroup = new QButtonGroup(this);
    m_dotGroup->setExclusive(true);

    auto *row = new QHBoxLayout;
    row->setSpacing(kDotSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (int i = 0; i < m_images.size(); ++i) {
        auto *dot = new QPushButton(this);
        dot->setObjectName(QStringLiteral("bannerBtn"));
        dot->setCheckable(true);
        dot->setCursor(Qt::PointingHandCursor);
        m_dotGroup->addButton(dot, i);
        m_dots.append(dot);
        row->addWidget(dot);
    }
    row->addStretch();
    // setChecked does not emit idClicked, so the timer can move the checked dot without coming
    // back through onDotClicked.
    connect(m_dotGroup, &QButtonGroup::idClicked, this,
            &Widget_Banner::onDotClicked, Qt::DirectConnection);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kDotsBottomMargin);
    column->addStretch();
    column->addLayout(row);
}

void Widget_Banner::onImageChangeTimeout()
{
    if (m_images.isEmpty())
        return;
    // A file that fails to load leaves a null pixmap, which paintEvent skips. The index wraps:
    // with 4 pictures, 3 becomes (3 + 1) % 4 = 0.
    m_outgoing.load(m_images.value(m_currentIndex));
    m_currentIndex = (m_currentIndex + 1) % m_images.size();
    m_incoming.load(m_images.value(m_currentIndex));
    if (QPushButton *dot = m_dots.value(m_currentIndex))
        dot->setChecked(true);
    // A dot click can arrive in mid-fade, and start() has no effect on a running animation, so it
    // is stopped first.
    m_fade->stop();
    m_fade->start();
}

// Steps back one place and lets onImageChangeTimeout step forward: with 4 pictures, dot 0 sets the
// index to 3, which then advances to 0. Restarting the timer gives the chosen picture a full
// interval.
void Widget_Banner::onDotClicked(int index)
{
    // The picture before the chosen one fades out over it.
    m_currentIndex = index == 0 ? m_images.size() - 1 : index - 1;
    onImageChangeTimeout();
    m_imageTimer->start();
    update();
}

void Widget_Banner::mousePressEvent(QMouseEvent *event)
{
    // Links pair with pictures by position; the link list may be shorter or hold empty entries.
    // During a fade the index already names the incoming picture.
    if (m_currentIndex >= 0 && m_currentIndex < m_links.size()
        && !m_links.at(m_currentIndex).isEmpty())
        openLink(m_links.at(m_currentIndex));
    QWidget::mousePressEvent(event);
}

void Widget_Banner::openLink(const QString &link)
{
    // Banner links come from the service: only web pages are opened, never
    // a local file or another program's scheme.
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qWarning() << "banner link ignored, not a web address:" << link;
        return;
    }
    QDesktopServices::openUrl(url);
}

void Widget_Banner::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect area = rect();
    if (m_images.isEmpty()) {
        painter.fillRect(area, kPlaceholderColour);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_images.size() == 1) {
        QPixmap image;
        if (image.load(m_images.first()))
            painter.drawPixmap(area, image.scaled(area.size(), Qt::IgnoreAspectRatio,
                                                  Qt::SmoothTransformation));
        return;
    }
    const double opacity = property(kOpacityProperty).toDouble();
    // The incoming picture lies opaque underneath while the outgoing one thins out above it. The
    // property stays at 0 after the fade, which leaves the incoming picture alone in view.
    painter.setOpacity(1.0);
    if (!m_incoming.isNull())
        painter.drawPixmap(area, m_incoming.scaled(area.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation));
    painter.setOpacity(opacity);
    if (!m_outgoing.isNull())
        painter.drawPixmap(area, m_outgoing.scaled(area.size(), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation));
}
