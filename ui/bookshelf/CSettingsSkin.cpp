/*
 * Loads the style sheet resource of a theme and adapts it to the display scale. An unknown theme
 * or an unreadable resource gives an empty sheet.
 */
#include "ui/bookshelf/CSettingsSkin.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBookshelfSkin.h"

#include <QFile>

namespace {
// Appended after the loaded sheet, because of two rules with equal specificity the later one wins.
const char kCustomPart[] =
    "\n#Widget_Setting, #Widget_Setting #scrollArea, #Widget_Setting #scrollAreaWidgetContents,"
    " #Widget_Setting #widgetUser, #Widget_Setting #widgetCommon, #Widget_Setting #widgetSecurity,"
    " #Widget_Setting #widgetHotkeys, #Widget_Setting #widgetVersion, #Widget_Setting #widgetAbout,"
    " #Widget_Setting #widgetBtn, #Widget_ThemeSettings, #Widget_ThemeSettings #Widget_ThemeSettingsBg"
    " { background: transparent; }\n";
}

QString CSettingsSkin::styleSheet()
{
    return styleSheet(CQssManager::getInstance()->currentStyle());
}

QString CSettingsSkin::styleSheet(int theme)
{
    const QString name = CBookshelfSkin::skinName(theme);
    if (name.isEmpty())
        return QString();
    QFile file(QStringLiteral(":/res/qss/settings/%1.qss").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString sheet = QString::fromUtf8(file.readAll());
    if (theme == Style_Custom)
        sheet += QLatin1String(kCustomPart);
    // Scaling comes last so that it covers the whole text; at scale 1.0 the sheet is returned as
    // it was read.
    const double scale = DPIAdapter::getInstance()->getScale();
    return scale == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, scale);
}
