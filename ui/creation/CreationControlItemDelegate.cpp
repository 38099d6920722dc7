/*
 * Draws the rows of a tool list and turns mouse events on the list's viewport into item signals.
 * Row content comes from the T_ItemData list passed to setItems: itemAt maps a row to its item,
 * and paint picks a drawing routine by the item's kind. The delegate's own type decides the row
 * size and whether mouse moves are reported. Theme colours are chosen anew at every paint, while
 * the scale is read once at construction. Items are borrowed, so the list behind them must outlive
 * the painting and the mouse handling.
 */
#include "ui/creation/CreationControlItemDelegate.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/creation/T_ItemData.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Tests a bit instead of comparing for equality, so a style that combines Style_Dark with other
// bits counts as dark too.
bool isDarkFamily(int style)
{
    return (style & Style_Dark) != 0;
}

// A coordinate: the integer origin plus a scaled design value, truncated.
int at(int origin, double offset, double scale)
{
    // Truncates the finished sum, not the scaled offset, which matters for negative offsets. With
    // origin 201, offset -90 and scale 1.25 the sum is 88.5 and gives 88; truncating -112.5 first
    // would give 89.
    return int(origin + offset * scale);
}
}

CreationControlItemDelegate *CreationControlItemDelegate::install(int type, QListView *list,
                                                                  QList<T_ItemData *> *items)
{
    // The list becomes the QObject parent and deletes the delegate. setItemDelegate takes no
    // ownership, so this parent is what frees it.
    auto *delegate = new CreationControlItemDelegate(type, list);
    if (items)
        delegate->setItems(items);
    list->setItemDelegate(delegate);
    // Without mouse tracking Qt sends move events only while a button is held, and sig_EnterItem
    // could not follow a plain hover.
    list->setAttribute(Qt::WA_MouseTracking);
    // The viewport receives the mouse events of an item view, not the list itself. The handlers
    // rely on this: they reach the list as the parent of the watched object, and positions are
    // already in the coordinates indexAt expects.
    list->viewport()->installEventFilter(delegate);
    return delegate;
}

// The scale is copied here and not read again, so every size this delegate computes belongs to the
// scale in force at construction.
CreationControlItemDelegate::CreationControlItemDelegate(int type, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::getInstance())
    , m_family(QStringLiteral("微软雅黑"))
    , m_type(type)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
}

CreationControlItemDelegate::~CreationControlItemDelegate() = default;

QString CreationControlItemDelegate::skinName(int style)
{
    // The bit test comes before the switch because the cases match whole values only and would
    // miss a combined dark style.
    if (isDarkFamily(style))
        return QStringLiteral("dark");
    switch (style) {
    case Style_Light:
    case Style_Custom: return QStringLiteral("light");
    case Style_Green: return QStringLiteral("green");
    case Style_Geek: return QStringLiteral("geek");
    default: return QString();
    }
}

// The id picks the file and the style picks the folder: id 17 with Style_Green gives
// ":/res/skin/green/creation/plane2/cut.png". The state matters for id 21 alone, where 1 and 2
// select different pictures and another value gives an empty path.
QString CreationControlItemDelegate::iconPath(int id, int state, int style)
{
    QString file;
    switch (id) {
    case 16: file = QStringLiteral("line.png"); break;
    case 17: file = QStringLiteral("cut.png"); break;
    case 18: file = QStringLiteral("copy.png"); break;
    case 19: file = QStringLiteral("paste.png"); break;
    case 20: file = QStringLiteral("search.png"); break;
    case 21:
        if (state == 1)
            file = QStringLiteral("word1.png");
        else if (state == 2)
            file = QStringLiteral("word2.png");
        break;
    case 22: file = QStringLiteral("undo.png"); break;
    case 23: file = QStringLiteral("redo.png"); break;
    case 24: file = QStringLiteral("selectAll.png"); break;
    case 29: file = QStringLiteral("blod.png"); break;
    case 30: file = QStringLiteral("Italics.png"); break;
    case 31: file = QStringLiteral("underline.png"); break;
    default: break;
    }
    // Returns before the folder is put in front, so callers can use isEmpty to decide whether
    // there is a picture to draw.
    if (file.isEmpty())
        return QString();
    return QStringLiteral(":/res/skin/%1/creation/plane2/").arg(skinName(style)) + file;
}

QString CreationControlItemDelegate::iconPath(int id, int state) const
{
    return iconPath(id, state, m_qss->currentStyle());
}

// Gives nullptr while no list is set and for a row outside it, such as row 3 of three items.
// Callers have to check the result; the pointer stays the property of the list's owner.
T_ItemData *CreationControlItemDelegate::itemAt(int row) const
{
    if (!m_items || row < 0 || row >= m_items->size())
        return nullptr;
    return m_items->at(row);
}

// Sets the font and also the pen, so a caller that wants another text colour has to set its pen
// afterwards, as paintToolItem does for the shortcut. The weight is on Qt 5's scale of 0 to 99,
// where 50 is normal.
void CreationControlItemDelegate::applyFont(QPainter *painter, int pixelSize, int weight,
                                            const QString &family) const
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    painter->setFont(font);
    const int style = m_qss->currentStyle();
    if (style == Style_Light || style == Style_Green || style == Style_Custom)
        painter->setPen(QColor(QStringLiteral("#525252")));
    else if (isDarkFamily(style) || style == Style_Geek)
        painter->setPen(QColor(QStringLiteral("#9A9FAA")));
    else
        painter->setPen(QPen());
}

// The delegate's type sets the size, and in type 2 the row's item matters as well. At scale 1.5 a
// type 1 row is 303 by 42 pixels. An unknown type yields an empty size.
QSize CreationControlItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (m_type) {
    case 1: return QSize(s(202), s(28));
    case 2: {
        const T_ItemData *item = itemAt(index.row());
        // The height of a separator row is not scaled, so it stays one pixel at any scale.
        if (item && item->kind == 101)
            return QSize(s(196), 1);
        return QSize(s(196), s(28));
    }
    case 3:
    case 4:
    case 5: return QSize(s(110), s(28));
    default: return QSize(0, 0);
    }
}

// Clears the enabled flag for separators and disabled items, so the style draws their background
// as disabled. The base paint works on its own copy of the option, so the routines below do not
// see this flag and test item->enabled where they need it.
void CreationControlItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const T_ItemData *item = itemAt(index.row());
    if (item && (item->kind == 101 || !item->enabled))
        option->state &= ~QStyle::State_Enabled;
}

void CreationControlItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // The base class goes first because it paints the background and hover state, which would
    // otherwise cover the content. CreationControlItemModel supplies empty strings, so the base
    // adds no text of its own.
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.isValid())
        return;
    // Saved after the validity check, so each save is matched by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const T_ItemData *item = itemAt(index.row());
    const int style = m_qss->currentStyle();
    // A row without an item keeps just the base painting, and so does a kind that has no case
    // below.
    if (item && item->kind >= 1 && item->kind <= 101) {
        switch (item->kind) {
        case 1: paintToolItem(painter, option.rect, item, style); break;
        case 2: paintIconItem(painter, option.rect, item); break;
        case 3: paintEditItem(painter, option.rect, item, style); break;
        case 4:
        case 5: paintFontItem(painter, option.rect, item, style); break;
        case 6: paintFocusItem(painter, option.rect, item, style); break;
        case 101: paintSeparator(painter, option.rect, style); break;
        default: break;
        }
    }
    painter->restore();
}

// Draws picture, name and shortcut from left to right. The dark styles take altIcon and altName,
// which lets an entry change its meaning with the theme: id 9 of the tool panel shows its "light"
// text there. The y offset 20 is the text baseline, not its top.
void CreationControlItemDelegate::paintToolItem(QPainter *painter, const QRect &r, const T_ItemData *item,
                                                int style) const
{
    applyFont(painter, s(14), 40, m_family);
    const QRect icon(at(r.x(), 8, m_scale), at(r.y(), 2, m_scale), s(24), s(24));
    const QPoint namePoint(at(r.x(), 40, m_scale), at(r.y(), 20, m_scale));
    const bool dark = isDarkFamily(style);
    painter->drawPixmap(icon, dark ? item->altIcon : item->icon);
    painter->drawText(namePoint, dark ? item->altName : item->name);
    // The name is already drawn with the pen from applyFont; this pen colours the shortcut alone.
    if (style == Style_Green)
        painter->setPen(QColor(QStringLiteral("#57876B")));
    else if (style == Style_Geek)
        painter->setPen(QColor(QStringLiteral("#5D6066")));
    else
        painter->setPen(QColor(QStringLiteral("#9A9FAA")));
    painter->drawText(QPoint(at(r.x(), 182, m_scale), at(r.y(), 20, m_scale)), item->shortcut);
}

void CreationControlItemDelegate::paintIconItem(QPainter *painter, const QRect &r, const T_ItemData *item) const
{
    applyFont(painter, s(14), 30, m_family);
    painter->drawText(QPoint(at(r.x(), 8, m_scale), at(r.y(), 18, m_scale)), item->name);
    // Placed from the right edge. In a row from x 0 with width 196 at scale 1, right() is 195, so
    // the picture starts at 167 and ends at 186.
    const QRect icon(at(r.right(), -28, m_scale), at(r.y(), 4, m_scale), s(20), s(20));
    // State 1 shows icon and any other state altIcon. An entry built without pictures, such as the
    // font colour one, gets text only.
    const QPixmap &picture = item->state == 1 ? item->icon : item->altIcon;
    if (!picture.isNull())
        painter->drawPixmap(icon, picture);
}

// Chooses its own pen instead of calling applyFont, because the colour depends on the item's marks
// as well as on the theme. A selected item takes the accent colour even when it is disabled.
void CreationControlItemDelegate::paintEditItem(QPainter *painter, const QRect &r, const T_ItemData *item,
                                                int style) const
{
    QFont font(m_family);
    font.setPixelSize(s(14));
    font.setWeight(40);
    painter->setFont(font);
    const bool dark = isDarkFamily(style);
    QString colour;
    if (style == Style_Light || style == Style_Custom || dark || style == Style_Green || style == Style_Geek) {
        const bool greyFamily = dark || style == Style_Geek;
        if (item->selected) {
            colour = style == Style_Green ? QStringLiteral("#219E43")
                     : style == Style_Geek ? QStringLiteral("#21CC47")
                                           : QStringLiteral("#3470FF");
        } else if (item->enabled) {
            colour = greyFamily ? QStringLiteral("#9A9FAA") : QStringLiteral("#525252");
        } else {
            colour = greyFamily ? QStringLiteral("#6A6E77") : QStringLiteral("#999999");
        }
    }
    // A style outside the known ones leaves the colour empty and gets Qt's default black pen.
    painter->setPen(colour.isEmpty() ? QPen() : QPen(QColor(colour)));
    QRect shortcut = r;
    // setLeft keeps the right edge and so changes the width, which is why setWidth follows. For a
    // row from x 0 with width 196 at scale 1, the left becomes 105 and the text ends at 190.
    shortcut.setLeft(at(r.right(), -90, m_scale));
    shortcut.setWidth(s(86));
    painter->drawText(shortcut, Qt::AlignRight | Qt::AlignVCenter, item->shortcut);
    painter->drawText(QPoint(at(r.x(), 40, m_scale), at(r.y(), 18, m_scale)),
                      item->state == 1 ? item->name : item->altName);
    // The picture is looked up by id and current theme, not taken from item->icon, so a theme
    // change shows at the next paint.
    const QString path = iconPath(item->id, item->state, style);
    if (!path.isEmpty())
        painter->drawPixmap(QRect(at(r.x(), 8, m_scale), at(r.y(), 3, m_scale), s(20), s(20)), QPixmap(path));
}

void CreationControlItemDelegate::paintFontItem(QPainter *painter, const QRect &r, const T_ItemData *item,
                                                int style) const
{
    applyFont(painter, s(14), 40, m_family);
    // The edges are moved before setSize, since setLeft and setTop alter the size. At scale 1 with
    // the row at x 0, the check mark spans 8 to 25 and the text begins at 35.
    QRect check = r;
    check.setLeft(at(r.x(), 8, m_scale));
    check.setTop(at(r.y(), 5, m_scale));
    check.setSize(QSize(s(18), s(18)));
    QRect text = check;
    text.setLeft(check.right() + s(10));
    text.setSize(QSize(s(60), s(28)));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, item->name);
    const T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
    // The mark follows the live configuration, not item->selected. A size is compared through the
    // plain digits in shortcut because its name is translated text; a family is compared by name.
    const bool current = item->kind == 4 ? item->shortcut.toInt() == conf.fontSize : item->name == conf.fontFamily;
    if (current)
        painter->drawPixmap(check, QPixmap(QStringLiteral(":/res/skin/%1/creation/plane2/select.png")
                                               .arg(skinName(style))));
}

void CreationControlItemDelegate::paintFocusItem(QPainter *painter, const QRect &r, const T_ItemData *item,
                                                 int style) const
{
    // This inner save keeps the font and pen set here from reaching the caller.
    painter->save();
    applyFont(painter, s(14), 40, m_family);
    painter->drawText(QPoint(at(r.x(), 38, m_scale), at(r.y(), 20, m_scale)), item->name);
    if (item->selected) {
        const QRect check(at(r.x(), 10, m_scale), at(r.y(), 4, m_scale), s(18), s(18));
        painter->drawPixmap(check, QPixmap(QStringLiteral(":/res/skin/%1/creation/plane2/select.png")
                                               .arg(skinName(style))));
    }
    painter->restore();
}

void CreationControlItemDelegate::paintSeparator(QPainter *painter, const QRect &r, int style) const
{
    QColor colour(QStringLiteral("#E4E6E9"));
    if (isDarkFamily(style) || style == Style_Geek)
        colour = QColor(QStringLiteral("#5D6066"));
    else if (style == Style_Green)
        colour = QColor(QStringLiteral("#BEE5C2"));
    // The line starts s(4) in and is s(8) shorter than the row, which leaves about the same margin
    // on both sides. In a row one pixel high, height / 2 is 0 and the line fills that row.
    painter->fillRect(QRect(at(r.x(), 4, m_scale), r.y() + r.height() / 2, r.width() - s(8), 1), colour);
}

// Observes and passes on: the event still goes to the base class, so the view keeps its normal
// press and hover handling. A press of any mouse button counts.
bool CreationControlItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        onItemClicked(watched, static_cast<QMouseEvent *>(event));
    } else if (event->type() == QEvent::MouseMove && m_type == 2) {
        if (auto *view = qobject_cast<QListView *>(watched->parent())) {
            const QModelIndex index = view->indexAt(static_cast<QMouseEvent *>(event)->pos());
            if (index.isValid()) {
                // Emitted for each move over a row with an item, not just when the row changes, so
                // receivers see the same item repeatedly.
                if (T_ItemData *item = itemAt(index.row()))
                    emit sig_EnterItem(item);
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void CreationControlItemDelegate::onItemClicked(QObject *watched, QMouseEvent *event)
{
    auto *view = watched ? qobject_cast<QListView *>(watched->parent()) : nullptr;
    if (!view || !event)
        return;
    const QModelIndex index = view->indexAt(event->pos());
    if (!index.isValid())
        return;
    T_ItemData *item = itemAt(index.row());
    if (!item)
        return;
    // The signal goes out before the window closes, and item is read again afterwards, so a
    // receiver must not delete it.
    emit sig_Creation_Btn_Press(item);
    // The size and family entries of the editing panel have closeOnClick set to false, which
    // leaves their window open after a press.
    if (item->closeOnClick) {
        if (auto *top = qobject_cast<QWidget *>(CCommonHelper::topLevelParent(view)))
            top->close();
    }
}
