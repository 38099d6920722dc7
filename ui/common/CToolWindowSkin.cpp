/*
 * Dresses tool windows in the sheet and pictures of the current theme. The theme is read from
 * CQssManager at the moment of use, and apply ties a window to its sig_changeSkin so that the
 * sheet is built again later. setUpFrame sets the shared size, frame and title before applying it.
 */
#include "ui/common/CToolWindowSkin.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBookshelfSkin.h"
#include "common/CCommonHelper.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CFramelessWindow.h"

#include <QFile>
#include <QPointer>
#include <QWidget>

QString CToolWindowSkin::skinName()
{
    return CBookshelfSkin::skinName(CQssManager::getInstance()->currentStyle());
}

QString CToolWindowSkin::picture(const QString &relative)
{
    const QString skin = skinName();
    return skin.isEmpty() ? QString() : QStringLiteral(":/res/skin/%1/%2").arg(skin, relative);
}

namespace {

QString sheet()
{
    const QString name = CToolWindowSkin::skinName();
    // A theme without a skin name falls back to the light sheet, whereas picture returns an empty
    // path.
    QFile file(QStringLiteral(":/res/qss/tools/%1.qss").arg(name.isEmpty() ? QStringLiteral("light") : name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    const double scale = DPIAdapter::getInstance()->getScale();
    return scale == 1.0 ? text : CQssManager::scalePixelSizes(text, scale);
}

} // namespace

void CToolWindowSkin::apply(QWidget *window)
{
    window->setStyleSheet(sheet());
    QPointer<QWidget> guarded(window);
    // The window is the connection's context, so the connection ends with it. The new style must
    // be current before the signal is emitted, since sheet reads it then.
    QObject::connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, window, [guarded]() {
        if (guarded)
            guarded->setStyleSheet(sheet());
    });
}

void CToolWindowSkin::setUpFrame(QWidget *window, QWidget *panel, CBaseTitleBar *title, const QString &text,
                                 const QSize &size)
{
    const double scale = DPIAdapter::getInstance()->getScale();
    window->setFixedSize(int(size.width() * scale), int(size.height() * scale));
    CFramelessWindow::frame(window, panel);
    panel->setObjectName(QStringLiteral("CommonWidgetBg"));
    title->setTitle(text);
    apply(window);
}
