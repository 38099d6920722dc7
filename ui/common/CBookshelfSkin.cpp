/*
 * Builds a window's style sheet from the theme number: apply takes the current theme, styleSheet
 * reads the matching resource file and scales it, and skinName picks that file. An unknown theme
 * or unreadable file gives an empty sheet, which clears the window's earlier one.
 */
#include "ui/common/CBookshelfSkin.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"

#include <QFile>
#include <QWidget>

QString CBookshelfSkin::skinName(int theme)
{
    if (theme == Style_Light || theme == Style_Custom)
        return QStringLiteral("light");
    // Light and custom are tested first, so they stay "light" even if their value is odd; green
    // and geek are reached only by values that fail this test.
    if (theme % 2 == 1)
        return QStringLiteral("dark");
    if (theme == Style_Green)
        return QStringLiteral("green");
    if (theme == Style_Geek)
        return QStringLiteral("geek");
    return QString();
}

QString CBookshelfSkin::styleSheet(int theme)
{
    const QString name = skinName(theme);
    if (name.isEmpty())
        return QString();
    QFile file(QStringLiteral(":/res/qss/bookshelf/%1.qss").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString sheet = QString::fromUtf8(file.readAll());
    if (theme == Style_Custom) {
        // The author's picture is the window's background: the panels over
        // it let it show through.
        sheet += QStringLiteral(
            "\n#widget_bookshelf_content { background: transparent; }"
            "\n#bookShelfLeft { background: rgba(255, 255, 255, 200); }"
            "\n#widget_bookshelf_top { background: rgba(251, 251, 251, 170); }\n");
    }
    const double scale = DPIAdapter::getInstance()->getScale();
    // At scale 1 the sheet is returned as read, without the rewriting pass.
    return scale == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, scale);
}

void CBookshelfSkin::apply(QWidget *window)
{
    window->setStyleSheet(styleSheet(CQssManager::getInstance()->currentStyle()));
}
