/*
 * Paints cover pictures in a list view, each item's display text being the path of its picture.
 * The setters prepare scaled copies of the overlay pictures once, so that paint() can draw them
 * without rescaling. Both sizes start out empty and should be set before the view is shown, since
 * sizeHint() and paint() rely on them.
 */
#include "ui/bookshelf/CSystemCoverDelegate.h"

#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CCoverCache.h"

#include <QPainter>

namespace {
// A null picture or a size without area returns the original unchanged.
QPixmap scaledFrom(const QPixmap &original, const QSize &size)
{
    if (original.isNull() || size.isEmpty())
        return original;
    return original.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

CSystemCoverDelegate::CSystemCoverDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qssManager(CQssManager::getInstance())
    , m_shadeOriginal(QStringLiteral(":/res/skin/dark/bookshelf/cover_shade.png"))
    , m_frameOriginal(QStringLiteral(":/res/skin/dark/bookshelf/cover_selected.png"))
    , m_darkIconOriginal(QStringLiteral(":/res/skin/dark/bookshelf/cover_selected_icon.png"))
    , m_lightIconOriginal(QStringLiteral(":/res/skin/light/bookshelf/cover_selected_icon.png"))
{
    m_shade = m_shadeOriginal;
    m_frame = m_frameOriginal;
    m_darkIcon = m_darkIconOriginal;
    m_lightIcon = m_lightIconOriginal;
}

CSystemCoverDelegate::~CSystemCoverDelegate() = default;

// Scales from the originals and not from the current copies, so repeated size changes do not add
// up to a blurred picture.
void CSystemCoverDelegate::setCoverSize(int width, int height)
{
    m_coverSize = QSize(width, height);
    m_shade = scaledFrom(m_shadeOriginal, m_coverSize);
    m_frame = scaledFrom(m_frameOriginal, m_coverSize);
}

void CSystemCoverDelegate::setIconSize(int width, int height)
{
    m_iconSize = QSize(width, height);
    m_darkIcon = scaledFrom(m_darkIconOriginal, m_iconSize);
    m_lightIcon = scaledFrom(m_lightIconOriginal, m_iconSize);
}

QSize CSystemCoverDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_coverSize;
}

// Reports each event as unhandled and bypasses the base class, which would toggle a check box on a
// click.
bool CSystemCoverDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &,
                                       const QModelIndex &)
{
    return false;
}

// Centres the icon: a 30x30 icon in a 120x160 cover at (0, 0) lands at (45, 65).
QRect CSystemCoverDelegate::iconRect(const QRect &cover, const QSize &icon)
{
    return QRect(cover.left() + (cover.width() - icon.width()) / 2,
                 cover.top() + (cover.height() - icon.height()) / 2, icon.width(), icon.height());
}

void CSystemCoverDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Takes only the position from the view; the size is the fixed cover size, even when the
    // item's rectangle is larger.
    const QRect cover(option.rect.topLeft(), m_coverSize);
    const QPixmap picture = CCoverCache::scaled(index.data(Qt::DisplayRole).toString(), cover.size());
    // Without a picture nothing is drawn, not even the selection frame. The restore() balances the
    // save() above.
    if (picture.isNull()) {
        painter->restore();
        return;
    }
    painter->drawPixmap(cover, picture);
    const int style = m_qssManager->currentStyle();
    // Odd style values get the shade. It goes above the picture but below frame and mark, which
    // therefore stay undimmed.
    if (style & 1)
        painter->drawPixmap(cover, m_shade);
    if (option.state & QStyle::State_Selected) {
        painter->drawPixmap(cover, m_frame);
        const QRect icon = iconRect(cover, m_iconSize);
        if ((style & 1) || style == Style_Geek)
            painter->drawPixmap(icon, m_darkIcon);
        else if (style == Style_Light || style == Style_Green || style == Style_Custom)
            painter->drawPixmap(icon, m_lightIcon);
    }
    painter->restore();
}
