/*
 * Joins a theme's style sheet with a common one, scales the pixel sizes and sets the result on a
 * panel. The theme is read at the moment of the call, so a panel follows a later theme change only
 * when apply() is called again.
 */
#include "ui/spellingbee/CSpellingBeeRankSkin.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"

#include <QFile>
#include <QWidget>

namespace {
QString readSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

QString CSpellingBeeRankSkin::skinName(int theme)
{
    if (theme % 2 == 1)
        return QStringLiteral("dark");
    if (theme == Style_Green)
        return QStringLiteral("green");
    if (theme == Style_Geek)
        return QStringLiteral("geek");
    return QStringLiteral("light");
}

QString CSpellingBeeRankSkin::styleSheet(int theme)
{
    // The common sheet comes second, so its rules win over equally specific theme rules.
    const QString sheet = readSheet(QStringLiteral(":/res/qss/spellingbee_rank/%1.qss").arg(skinName(theme)))
                          + readSheet(QStringLiteral(":/res/qss/spellingbee_rank/adaptive.qss"));
    const double scale = DPIAdapter::getInstance()->getScale();
    return scale == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, scale);
}

void CSpellingBeeRankSkin::apply(QWidget *panel)
{
    panel->setStyleSheet(styleSheet(CQssManager::getInstance()->currentStyle()));
}
