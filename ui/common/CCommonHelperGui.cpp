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
#include <QScreen>
#include <QWidget>

#include <fontconfig/fontconfig.h>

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

// Asked of the system's font configuration in the program itself: Qt has
// loaded that configuration already, while starting fc-match would load it a
// second time in a process of its own, which delays every start.
QString CCommonHelper::systemChineseFontFamily()
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif:lang=zh-cn"));
    if (!pattern)
        return QString();
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    QString family;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    if (family.isEmpty())
        return QString();
    // The configuration always answers; only a family that covers Chinese will do.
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

