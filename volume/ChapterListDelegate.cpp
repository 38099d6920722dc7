/*
 * Draws chapter rows and watches the mouse over them, in both cases reading the chapter item
 * carried by the row's display value. The mode picks the drawing: recycle rows get a scaled size,
 * no editor and a hand-drawn name, while other rows are left to the base delegate. The delegate's
 * parent must be the QListView for the current row to be coloured, and the event filter must sit
 * on that view's viewport for presses and tooltips to work.
 */
#include "volume/ChapterListDelegate.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "volume/ChapterListModel.h"

#include <QApplication>
#include <QEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

// The scale is read once here, so a later change of it does not reach this delegate.
ChapterListDelegate::ChapterListDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_qss(CQssManager::getInstance()),
      m_scale(DPIAdapter::getInstance()->getScale())
{
}

QSize ChapterListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // At scale 1.25 a row is 225 by 45 pixels.
    if (m_mode == kRecycleMode)
        return QSize(int(180 * m_scale), int(36 * m_scale));
    return QSize(10, 10);
}

QWidget *ChapterListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (m_mode == kRecycleMode)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

// The other chapters' names stay readable on the dark pages too.
QColor ChapterListDelegate::textColour(int style, bool current)
{
    // Odd styles are settled here, so only even ones reach the switch: style 3 gives #3470FF for
    // the current row, #9A9FAA for others.
    if (style & 1)
        return QColor(current ? "#3470FF" : "#9A9FAA");
    switch (style) {
    case Style_Green: return QColor(current ? "#255D3C" : "#57876B");
    case Style_Geek: return QColor(current ? "#21CC47" : "#7A9A82");
    default: return QColor(current ? "#3470FF" : "#525252");  // light and custom
    }
}

void ChapterListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (m_mode == kRecycleMode) {
        // The row's own name is drawn below; the style draws only the background.
        QStyleOptionViewItem base(option);
        // This call fills in the text from the item's name, so clearing it must come afterwards,
        // or the name would be painted twice.
        initStyleOption(&base, index);
        base.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &base, painter, option.widget);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    if (!index.isValid())
        return;
    const T_ChapterListItem item = ChapterListModel::itemFrom(index.data(Qt::DisplayRole));
    // Id 0 marks an empty item, which is also what a display value of another type turns into.
    if (item.localChapterId == 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_mode == kRecycleMode) {
        QFont font(QStringLiteral("Microsoft YaHei"));
        font.setPixelSize(int(14 * m_scale));
        font.setWeight(50);
        painter->setFont(font);
        const QRect row = option.rect;
        // Without a QListView as parent the painter's existing pen stays in use and no row is
        // marked.
        if (auto *view = qobject_cast<QListView *>(parent())) {
            const bool current = view->currentIndex() == index;
            const QColor colour = textColour(m_qss->currentStyle(), current);
            painter->setPen(colour);
            if (current)
                painter->fillRect(QRect(row.x(), row.y(), 2, row.height()), colour);
        }
        // The width leaves 22 scaled pixels on either side: at scale 1.5 a 300-pixel row gives the
        // name 234, starting at 33. The font must already be set, since the metrics come from it.
        const QString name = painter->fontMetrics().elidedText(item.name, Qt::ElideRight,
                                                               row.width() - int(44 * m_scale));
        // The y value is the text's baseline, not its top.
        painter->drawText(QPoint(int(row.x() + 22 * m_scale), int(row.y() + 22 * m_scale)), name);
    }
    painter->restore();
}

bool ChapterListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events arrive at the viewport, whose parent is the view, so their positions are
    // already in the coordinates indexAt() expects.
    auto *view = watched ? qobject_cast<QListView *>(watched->parent()) : nullptr;
    if (view && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view->indexAt(mouse->pos());
        const T_ChapterListItem item =
            index.isValid() ? ChapterListModel::itemFrom(index.data(Qt::DisplayRole)) : T_ChapterListItem();
        // A press on empty space yields the default item with id 0 and emits nothing.
        if (item.localChapterId > 0) {
            if (mouse->button() == Qt::LeftButton)
                emit sig_onMousePressedByLeftBtn(item.localChapterId);
            else if (mouse->button() == Qt::RightButton)
                emit sig_onMousePressedByRightBtn(item.localChapterId, index.row());
        }
    } else if (view && event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view->indexAt(mouse->pos());
        if (!index.isValid()) {
            view->setToolTip(QString());
            // Row -1 matches no real row, so re-entering the same row sets its tooltip again.
            view->setProperty("index", -1);
        } else {
            // An unset property reads as 0, so without the validity check row 0 would get no
            // tooltip on the first move.
            if (view->property("index").toInt() != index.row() || !view->property("index").isValid())
                view->setToolTip(ChapterListModel::itemFrom(index.data(Qt::DisplayRole)).name);
            view->setProperty("index", index.row());
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
