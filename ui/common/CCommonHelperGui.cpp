// The helpers of CCommonHelper that need Qt Gui or Widgets: images, fonts and
// widget placement. They belong to the user interface library.
#include "common/CCommonHelper.h"

#include <QBitmap>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>

QPixmap CCommonHelper::roundPixmap(const QPixmap &pixmap, int radius)
{
    if (pixmap.isNull())
        return QPixmap();
    const QSize size(2 * radius, 2 * radius);
    QBitmap mask(size);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(mask.rect(), Qt::white);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(mask.rect(), 99, 99, Qt::RelativeSize);
    painter.end();
    QPixmap round = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    round.setMask(mask);
    return round;
}

QStringList CCommonHelper::chineseFontFamilies()
{
    return chineseFontFamilies(QFontDatabase().families(QFontDatabase::SimplifiedChinese));
}

QString CCommonHelper::systemChineseFontFamily()
{
    QProcess match;
    match.start(QStringLiteral("fc-match"),
                {QStringLiteral("-f"), QStringLiteral("%{family[0]}"),
                 QStringLiteral("sans-serif:lang=zh-cn")});
    if (!match.waitForFinished(5000) || match.exitStatus() != QProcess::NormalExit)
        return QString();
    const QString family = QString::fromUtf8(match.readAllStandardOutput()).trimmed();
    if (family.isEmpty())
        return QString();
    // fc-match always answers; only a family that covers Chinese will do.
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase().writingSystems(family);
    return systems.contains(QFontDatabase::SimplifiedChinese) ? family : QString();
}

void CCommonHelper::addShadow(QWidget *widget)
{
    if (!widget)
        return;
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 60));
    shadow->setBlurRadius(20);
    widget->setGraphicsEffect(shadow);
}

void CCommonHelper::moveToScreenCenter(QWidget *widget)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!widget || !screen)
        return;
    const QSize available = screen->availableSize();
    widget->move(available.width() / 2 - widget->width() / 2,
                 available.height() / 2 - widget->height() / 2);
}

