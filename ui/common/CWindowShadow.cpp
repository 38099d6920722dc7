#include "ui/common/CWindowShadow.h"

#include "common/CCommonHelper.h"
#include "platform/CCompositingProbe.h"

#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QRegion>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// A pixel this opaque belongs to a panel; fainter ones are shadow.
constexpr int kCoveredAlpha = 250;

QRegion coveredRegion(const QImage &image)
{
    QRegion covered;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && qAlpha(line[x]) < kCoveredAlpha)
                ++x;
            const int start = x;
            while (x < image.width() && qAlpha(line[x]) >= kCoveredAlpha)
                ++x;
            if (x > start)
                covered += QRect(start, y, x - start, 1);
        }
    }
    return covered;
}

} // namespace

bool CWindowShadow::margined()
{
    return CCompositingProbe::isRunning();
}

int CWindowShadow::margin(int pixels)
{
    return margined() ? pixels : 0;
}

void CWindowShadow::frame(QWidget *window, QWidget *panel)
{
    if (!window || !panel)
        return;
    if (margined()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        CCommonHelper::addShadow(panel);
        return;
    }
    panel->setGraphicsEffect(nullptr);
    leaveOpaque(window, panel);
}

void CWindowShadow::framePictured(QWidget *window)
{
    if (!window)
        return;
    if (margined())
        window->setAttribute(Qt::WA_TranslucentBackground);
    else
        leaveOpaque(window, nullptr);
}

void CWindowShadow::menu(QMenu *menu)
{
    if (menu && margined())
        menu->setAttribute(Qt::WA_TranslucentBackground);
}

void CWindowShadow::frameMain(QWidget *window)
{
    if (window)
        window->setAttribute(Qt::WA_TranslucentBackground, margined());
}

void CWindowShadow::leaveOpaque(QWidget *window, QWidget *panel)
{
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    if (!window->findChild<CWindowShadow *>(QString(), Qt::FindDirectChildrenOnly))
        new CWindowShadow(window, panel); // lives as long as the window
}

CWindowShadow::CWindowShadow(QWidget *window, QWidget *panel)
    : QObject(window)
    , m_window(window)
    , m_panel(panel)
    , m_byPanel(panel != nullptr)
{
    window->installEventFilter(this);
    if (panel && panel != window)
        panel->installEventFilter(this);
}

bool CWindowShadow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Resize || (watched == m_panel && type == QEvent::Move))
        cutToCoveredParts();
    return QObject::eventFilter(watched, event);
}

void CWindowShadow::cutToCoveredParts()
{
    if (m_cutting || m_window->size().isEmpty())
        return;
    // Rendering may deliver the window's pending resize, which lands here again.
    QScopedValueRollback<bool> cutting(m_cutting, true);
    if (m_byPanel) {
        if (!m_panel)
            return;
        const QRegion panel(QRect(m_panel->mapTo(m_window, QPoint(0, 0)), m_panel->size()));
        if (!m_panel->size().isEmpty() && panel != m_window->mask())
            m_window->setMask(panel);
        return;
    }
    // What the panels paint, without the window's own background: the
    // margin stays clear and is cut away.
    QImage image(m_window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRegion covered = coveredRegion(image);
    if (!covered.isEmpty() && covered != m_window->mask())
        m_window->setMask(covered);
}
