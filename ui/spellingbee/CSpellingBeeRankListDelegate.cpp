/*
 * Draws one ranking row by fetching the member record through MemberRole and laying highlight,
 * head, level frame and texts over the style's own background. Geometry and colours come from
 * static functions that depend on their arguments alone. Row size and row layout have to use the
 * same scale, so sizeHint() and paint() both read m_scale.
 */
#include "ui/spellingbee/CSpellingBeeRankListDelegate.h"

#include "common/DPIAdapter.h"
#include "manager/CSystemManager.h"
#include "ui/common/CQssManager.h"
#include "ui/spellingbee/CSpellingBeeRankListModel.h"
#include "ui/spellingbee/T_SpellingBeeMember.h"

#include <QApplication>
#include <QStyle>

#include <QPainter>
#include <QPixmap>

namespace {
const int kSmallFrameKind = 4;

// Cuts the fraction off instead of rounding: 33 at scale 1.25 is 41.25 and becomes 41.
int px(double value)
{
    return int(value);
}
} // namespace

CSpellingBeeRankListDelegate::CSpellingBeeRankListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qssManager(CQssManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
{
}

QSize CSpellingBeeRankListDelegate::rowSize(double s)
{
    return QSize(px(172 * s), px(58 * s));
}

QSize CSpellingBeeRankListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return rowSize(m_scale);
}

// At scale 1 a row at (0, 58) gets its head at (49, 71), 32 wide, and its frame at (39, 61), 52
// wide. Both centres fall on (65, 87), so moving or resizing one needs the matching change in the
// other.
CSpellingBeeRankListDelegate::RowLayout CSpellingBeeRankListDelegate::rowLayout(const QRect &r, double s)
{
    // Room at the left of every row for the place badge.
    const double ox = px(33 * s);
    RowLayout l;
    l.highlight = QRect(r.x(), px(r.y() + 4 * s), r.width(), px(52 * s));
    l.head = QRect(px(r.x() + 16 * s + ox), px(r.y() + 13 * s), px(32 * s), px(32 * s));
    l.frame = QRect(px(r.x() + 6 * s + ox), px(r.y() + 3 * s), px(52 * s), px(52 * s));
    l.nick = QPoint(px(r.x() + 62 * s + ox), px(r.y() + 34 * s));
    l.words = QPoint(px(r.x() + 120 * s + ox), px(r.y() + 34 * s));
    l.fontPixels = px(12 * s);
    return l;
}

CSpellingBeeRankListDelegate::Colours CSpellingBeeRankListDelegate::themeColours(int style)
{
    // Style_Geek is tested by name so that it counts as dark whatever its number.
    const bool darkFamily = (style % 2 == 1) || style == Style_Geek;
    if (darkFamily)
        return {QColor(81, 73, 54, 255), QColor(QStringLiteral("#9A9FAA")), QColor(QStringLiteral("#C6C8CD"))};
    return {QColor(250, 242, 223, 255), QColor(QStringLiteral("#70737A")), QColor(QStringLiteral("#333333"))};
}

void CSpellingBeeRankListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // The style's hover and selection backgrounds; the nickname is drawn below.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption() has just filled in the nickname; left there, the style would draw it a
    // second time.
    background.text.clear();
    QStyle *style = background.widget ? background.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
    if (!index.isValid())
        return;
    const T_SpellingBeeMember member =
        index.data(CSpellingBeeRankListModel::MemberRole).value<T_SpellingBeeMember>();
    const RowLayout l = rowLayout(option.rect, m_scale);
    const Colours colours = themeColours(m_qssManager->currentStyle());

    // The view goes on using this painter, so pen, font and render hint must be put back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (member.self)
        painter->fillRect(l.highlight, colours.highlight);
    if (member.headLoaded)
        painter->drawPixmap(l.head, member.head);
    // Drawn after the head so that the frame lies over its edge; a level without a picture gets no
    // frame.
    const QPixmap frame(CSystemManager::getInstance()->getLevelImg(member.level_id, kSmallFrameKind));
    if (!frame.isNull())
        painter->drawPixmap(l.frame.topLeft(), frame.scaled(l.frame.size(), Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(l.fontPixels);
    painter->setFont(font);
    painter->setPen(colours.nick);
    painter->drawText(l.nick, member.nicker);
    painter->setPen(colours.words);
    painter->drawText(l.words, tr("%1word").arg(member.word_num));
    painter->restore();
}
