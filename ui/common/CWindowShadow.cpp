#include "ui/common/CWindowShadow.h"

#include "common/CCommonHelper.h"
#include "platform/CCompositingProbe.h"

#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QRegion>
#include <QScopedValueRollback>
#include <QVector>
#include <QWidget>

namespace {

// A pixel this opaque belongs to a panel; fainter ones are shadow.
constexpr int kCoveredAlpha = 250;

// Each row from its first covered pixel to its last: the rounded corners
// and the margin fall outside, see-through parts inside a panel stay.
QRegion coveredRegion(const QImage &image)
{
    QVector<QRect> rows;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && qAlpha(line[first]) < kCoveredAlpha)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (qAlpha(line[last]) < kCoveredAlpha)
            --last;
        const QRect row(first, y, last - first + 1, 1);
        if (!rows.isEmpty() && rows.last().left() == row.left() && rows.last().right() == row.right()
            && rows.last().bottom() == y - 1)
            rows.last().setBottom(y);
        else
            rows << row;
    }
    QRegion covered;
    covered.setRects(rows.constData(), rows.size());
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
    if (m_byPanel && !m_panel)
        return;
    // What the window and its panels paint, without the window's background:
    // the margin and the panels' rounded corners stay clear and are cut
    // away. A window renders only what its mask lets through, so the old
    // mask goes first.
    QImage image(m_window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_window->mask().isEmpty())
        m_window->clearMask();
    m_window->render(&image, QPoint(), QRegion(m_window->rect()), QWidget::DrawChildren);
    const QRegion covered = coveredRegion(image);
    if (!covered.isEmpty() && covered != m_window->mask())
        m_window->setMask(covered);
}
