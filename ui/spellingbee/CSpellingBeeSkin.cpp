/*
 * Fills the theme's picture folder name into one shared style sheet, scales it and sets it on a
 * window, then repeats this on each theme signal. Call apply() once per window, as every call adds
 * another connection.
 */
#include "ui/spellingbee/CSpellingBeeSkin.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBookshelfSkin.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

QString CSpellingBeeSkin::styleSheet(int theme)
{
    QString name = CBookshelfSkin::skinName(theme);
    if (name.isEmpty())
        name = QStringLiteral("light");
    QFile file(QStringLiteral(":/res/qss/spellingbee/pages.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.replace(QStringLiteral("@skin@"), name);
    const double scale = DPIAdapter::getInstance()->getScale();
    return scale == 1.0 ? sheet : CQssManager::scalePixelSizes(sheet, scale);
}

void CSpellingBeeSkin::apply(QWidget *window)
{
    CQssManager *qss = CQssManager::getInstance();
    window->setStyleSheet(styleSheet(qss->currentStyle()));
    QPointer<QWidget> target(window);
    // The window is the connection's context, so the connection ends with it.
    QObject::connect(qss, &CQssManager::sig_StyleApplied, window, [target, qss]() {
        if (target)
            target->setStyleSheet(styleSheet(qss->currentStyle()));
    });
}
