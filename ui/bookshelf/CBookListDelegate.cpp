/*
 * Draws the books of a list view and turns mouse actions on them into signals. In mode 0 paint()
 * draws shelf cards laid out by cardGeometry(), with the last row as the add card; otherwise it
 * draws preview tiles. The cover rectangle from cardGeometry() also decides in editorEvent() and
 * trackHover() whether the pointer hits a book. The book menu carries its book as properties, set
 * before it pops up and read when an entry is triggered. The view has to be the delegate's parent,
 * because clicks and the menu's closing look it up there.
 */
#include "ui/bookshelf/CBookListDelegate.h"

#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CCoverCache.h"
#include "ui/common/CFramelessWindow.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidgetAction>

namespace {

// Colours and picture paths of a card for one style. shadeHover is filled for the geek style alone
// and stays empty otherwise.
struct CardLook
{
    QColor name, words;
    QString cover, add, shade, shadeHover;
    QColor track, fill;
};

// Starts from the light look and overwrites what differs. Green changes colours but keeps the
// light pictures. Dark is recognised by the lowest bit, so style 3 is dark because 3 & 1 is 1; an
// even style that is neither green nor geek stays light.
CardLook cardLook(int style)
{
    const QString light = QStringLiteral(":/res/skin/light/bookshelf/");
    const QString dark = QStringLiteral(":/res/skin/dark/bookshelf/");
    const QString geek = QStringLiteral(":/res/skin/geek/bookshelf/");
    CardLook look{QColor("#424242"), QColor("#7782A1"), light + "book_def.png", light + "book_add.png",
                  light + "book_shade.png", QString(), QColor("#C7C7C7"), QColor("#0A84FF")};
    if (style == Style_Green) {
        look.name = QColor("#205134");
        look.words = QColor("#4D8057");
    } else if (style & 1) {
        look.name = QColor("#FFFFFF");
        look.cover = dark + "book_def.png";
        look.add = dark + "book_add.png";
        look.shade = dark + "book_shade.png";
    } else if (style == Style_Geek) {
        look.name = QColor("#21CC47");
        look.words = QColor("#5E5556");
        look.cover = geek + "book_def.png";
        look.add = geek + "book_add.png";
        look.shade = geek + "book_shade.png";
        look.shadeHover = geek + "book_shade_hover.png";
    }
    if (style == Style_Green || style == Style_Geek) {
        look.track = QColor("#C4CCDC");
        look.fill = QColor("#4D8057");
    }
    return look;
}

// Tiles have a green default cover of their own, unlike the cards, where green shares the light
// one.
QString tileDefaultCover(int style)
{
    const char *skin = (style & 1) ? "dark" : style == Style_Green ? "green" : style == Style_Geek ? "geek" : "light";
    return QStringLiteral(":/res/skin/%1/bookshelf/book_def.png").arg(QLatin1String(skin));
}

// An index without a book record yields a default one with id 0 and empty texts, so the painters
// need no separate check.
BookShelf_Book recordOf(const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    return value.canConvert<BookShelf_Book>() ? value.value<BookShelf_Book>() : BookShelf_Book();
}

QMenu *makePopupMenu()
{
    // Created without a parent, so the destructor has to delete both menus.
    auto *menu = new QMenu;
    CFramelessWindow::menu(menu);
    return menu;
}

QAction *addEntry(QMenu *menu, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setShortcut(QKeySequence());
    return action;
}

} // namespace

CBookListDelegate::CBookListDelegate(int mode, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_qssManager(CQssManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , m_mode(mode)
{
    buildMenus();
    // Scaled once to the size of the cover in cardGeometry(). If that size changes, this one must
    // follow, or the shade is stretched again at each painting.
    m_coverShade = QPixmap(QStringLiteral(":/res/skin/dark/bookshelf/book_def_shade.png"))
                       .scaled(px(120), px(160), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

CBookListDelegate::~CBookListDelegate()
{
    delete m_bookMenu;
    delete m_addMenu;
}

void CBookListDelegate::buildMenus()
{
    m_bookMenu = makePopupMenu();
    // The book id is read from the menu when the entry is triggered, not when it is connected, so
    // one menu serves the whole shelf.
    connect(addEntry(m_bookMenu, tr("Open")), &QAction::triggered, this,
            [this]() { emit sig_open(m_bookMenu->property("localBookId").toInt()); });
    connect(addEntry(m_bookMenu, tr("BookInfo")), &QAction::triggered, this, [this]() {
        emit sig_info(m_bookMenu->property("localBookId").toInt(), m_bookMenu->property("index").toInt());
    });
    connect(addEntry(m_bookMenu, tr("Outline")), &QAction::triggered, this,
            [this]() { emit sig_outlinOpen(m_bookMenu->property("localBookId").toInt()); });
    connect(addEntry(m_bookMenu, tr("BookExport")), &QAction::triggered, this,
            [this]() { emit sig_export(m_bookMenu->property("localBookId").toInt()); });
    m_bookMenu->addSeparator();
    auto *deleteAction = new QWidgetAction(this);
    // A label inside a widget action gives this entry an object name of its own for the style
    // sheets. Mouse tracking lets the label receive moves while no button is held.
    auto *deleteLabel = new QLabel(tr("Delete"));
    deleteLabel->setObjectName(QStringLiteral("menuItem"));
    deleteLabel->setMouseTracking(true);
    deleteAction->setDefaultWidget(deleteLabel);
    deleteAction->setShortcut(QKeySequence());
    m_bookMenu->addAction(deleteAction);
    connect(deleteAction, &QAction::triggered, this, [this]() {
        emit sig_delete(m_bookMenu->property("localBookId").toInt(),
                        m_bookMenu->property("bookName").toString(), m_bookMenu->property("index").toInt());
    });
    connect(m_bookMenu, &QMenu::aboutToHide, this, [this]() {
        // The row is copied before the reset so that the card that was highlighted can be
        // repainted. The menu's book properties are left alone, since an entry's handler may still
        // have to read them.
        const int row = m_hoverRow;
        m_hover = false;
        m_hoverRow = -1;
        if (auto *view = qobject_cast<QAbstractItemView *>(parent())) {
            if (row >= 0 && view->model())
                view->update(view->model()->index(row, 0));
        }
    });

    m_addMenu = makePopupMenu();
    connect(addEntry(m_addMenu, tr("Create")), &QAction::triggered, this, &CBookListDelegate::sig_create);
    connect(addEntry(m_addMenu, tr("Create Outline")), &QAction::triggered, this,
            &CBookListDelegate::sig_outlinCreate);
    connect(addEntry(m_addMenu, tr("Import")), &QAction::triggered, this, &CBookListDelegate::sig_import);
}

QSize CBookListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The size has to hold what is painted. A tile at scale 1 needs 168 for the cover, 8 for the
    // gap and 22 for the name, which makes 198.
    return m_mode == 0 ? QSize(px(150), px(230)) : QSize(px(126), px(198));
}

// Places the parts of a card relative to its item. At scale 1 the cover spans 10 to 170, the name
// 182 to 205 and the word count 209 to 229, which fits the item height of 230.
CBookListDelegate::Geometry CBookListDelegate::cardGeometry(const QRect &item) const
{
    Geometry g;
    g.shade = QRect(item.topLeft(), QSize(px(150), px(190)));
    g.cover = QRect(item.left() + px(15), item.top() + px(10), px(120), px(160));
    // Uses top plus height because QRect::bottom() is one pixel less.
    g.name = QRect(g.cover.left(), g.cover.top() + g.cover.height() + px(12), g.cover.width(), px(23));
    g.words = QRect(g.cover.left(), g.name.top() + g.name.height() + px(4), g.cover.width(), px(20));
    // Centred in the item at scale 1, as 31 + 88 + 31 is 150, and lying over the lower part of the
    // cover.
    g.track = QRect(item.left() + px(31), item.top() + px(126), px(88), px(6));
    return g;
}

QRect CBookListDelegate::coverRect(const QRect &item) const
{
    return cardGeometry(item).cover;
}

int CBookListDelegate::fillWidth(int synCount, int synTotal, int trackWidth)
{
    // Nothing expected yet means an empty bar, and the division below is avoided. With 3 of 12
    // replies and a track of 88 the result is 22.
    if (synTotal <= 0)
        return 0;
    const float share = float(synCount) / float(synTotal);
    return int(share * float(trackWidth));
}

QPixmap CBookListDelegate::picture(const QString &path, const QSize &size)
{
    return CCoverCache::scaled(path, size);
}

void CBookListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The base class gets an empty index, so it draws the item's background without trying to show
    // the record as text.
    QStyledItemDelegate::paint(painter, option, QModelIndex());
    if (!index.isValid())
        return;
    // The two painting methods change pen, brush, font and render hints; save() and restore() keep
    // that from reaching the next item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_mode == 0)
        paintCard(painter, option, index);
    else
        paintTile(painter, option, index);
    painter->restore();
}

void CBookListDelegate::paintCard(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const BookShelf_Book book = recordOf(index);
    const int style = m_qssManager->currentStyle();
    const CardLook look = cardLook(style);
    const Geometry g = cardGeometry(option.rect);
    const int row = index.row();
    const int rows = index.model() ? index.model()->rowCount() : 0;
    QFont font = painter->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const bool hovered = m_hover && m_hoverRow == row;
    // In the geek style the shade is part of the card and changes its picture under the pointer;
    // the other styles show a shade under the pointer only.
    if (style == Style_Geek) {
        painter->drawPixmap(g.shade, picture(hovered ? look.shadeHover : look.shade, g.shade.size()));
    } else if (hovered) {
        painter->drawPixmap(g.shade, picture(look.shade, g.shade.size()));
    }

    // The last row stands for adding a book, so the model must keep such a row at its end.
    // editorEvent() uses the same test; the two have to change together.
    if (row == rows - 1) {
        painter->drawPixmap(g.cover, picture(look.add, g.cover.size()));
        return;
    }

    QPixmap cover = picture(book.localCover, g.cover.size());
    // Covers both a book without a cover and a file that could not be loaded.
    if (cover.isNull())
        cover = picture(look.cover, g.cover.size());
    painter->drawPixmap(g.cover, cover);
    if (style & 1)
        painter->drawPixmap(g.cover, m_coverShade);

    QString name = book.bookName;
    // While a job runs, its state takes the place of the name; synchronising wins if both flags
    // are set.
    if (book.isSyn)
        name = tr("Synchronous");
    else if (book.isImport)
        name = tr("Importing");
    if (book.isSyn || book.isImport) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(look.track);
        painter->drawRoundedRect(g.track, px(2), px(2));
        // One pixel lower than the track and 4 high in its 6, which leaves a rim of one pixel
        // above and below at scale 1.
        const QRect fill(g.track.left(), g.track.top() + px(1),
                         fillWidth(book.synCount, book.synTotal, g.track.width()), px(4));
        // Skipped at width 0, so that a job without replies shows the bare track.
        if (fill.width() > 0) {
            painter->setBrush(look.fill);
            painter->drawRoundedRect(fill, px(2), px(2));
        }
        painter->setBrush(Qt::NoBrush);
    }

    font.setPixelSize(px(17));
    painter->setFont(font);
    painter->setPen(look.name);
    const QString elided = painter->fontMetrics().elidedText(name, Qt::ElideRight, g.cover.width());
    painter->drawText(g.name, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);

    font.setPixelSize(px(15));
    painter->setFont(font);
    painter->setPen(look.words);
    painter->drawText(g.words, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QString::number(book.wordNum) + tr("Num"));
    // Held back while a job runs, when the card already shows the job's text and progress bar.
    if (book.importIncomplete && !book.isSyn && !book.isImport)
        paintIncompleteBadge(painter, g.cover, font);
}

// A book an import left half-way says so on its cover, in every theme the
// same warning colours (white on amber reads on light and dark covers).
void CBookListDelegate::paintIncompleteBadge(QPainter *painter, const QRect &cover, QFont font) const
{
    const QRect badge(cover.left(), cover.top() + px(8), cover.width(), px(24));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0xD9, 0x7A, 0x00, 230));
    painter->drawRect(badge);
    font.setPixelSize(px(13));
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(incompleteText(), Qt::ElideRight, badge.width() - px(6)));
    painter->setBrush(Qt::NoBrush);
}

QString CBookListDelegate::incompleteText()
{
    return tr("Import incomplete");
}

// Gives the full name, which the card may have shortened, and adds a second line for an incomplete
// import.
QString CBookListDelegate::toolTipOf(const BookShelf_Book &book)
{
    return book.importIncomplete ? book.bookName + QLatin1Char('\n') + tr("import incomplete tip") : book.bookName;
}

void CBookListDelegate::paintTile(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const BookShelf_Book book = recordOf(index);
    const int style = m_qssManager->currentStyle();
    // Other books' names stay readable on the list's dark pages too.
    QColor nameColour = style == Style_Geek ? QColor("#7A9A82") : (style & Style_Dark) ? QColor("#9A9FAA")
                                                                                       : QColor("#616161");
    // The book being edited gets an accent colour. Asking for an id above 0 keeps an empty record,
    // whose id is 0, from counting as the current book.
    if (book.localBookId > 0 && book.localBookId == m_publicManager->currentBookId()) {
        nameColour = style == Style_Green ? QColor("#205134")
                     : style == Style_Geek ? QColor("#21CC47")
                                           : QColor("#0A84FF");
    }
    QFont font = painter->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);

    const QRect cover(option.rect.topLeft(), QSize(px(126), px(168)));
    const QPixmap picture = CCoverCache::scaled(
        book.localCover.isEmpty() ? tileDefaultCover(style) : book.localCover, cover.size());
    if (!picture.isNull())
        painter->drawPixmap(cover, picture);

    const QRect nameRect(cover.left(), cover.top() + cover.height() + px(8), px(126), px(22));
    font.setPixelSize(px(16));
    painter->setFont(font);
    painter->setPen(nameColour);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(book.bookName, Qt::ElideRight, px(126)));
}

// Handles mouse events on a cover and returns true for them. Opening and menus wait for the
// button's release; press and move just show the hand cursor, and a double-click event is
// swallowed.
bool CBookListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    auto *view = qobject_cast<QListView *>(parent());
    if (!index.isValid() || !view)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool isMouse = event->type() == QEvent::MouseButtonPress
                         || event->type() == QEvent::MouseButtonRelease
                         || event->type() == QEvent::MouseMove
                         || event->type() == QEvent::MouseButtonDblClick;
    if (!isMouse)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Reset first and set again below when the pointer is on a cover, so the hand does not remain
    // after the pointer leaves it.
    view->unsetCursor();
    m_lastPos = mouse->pos();
    if (!coverRect(option.rect).contains(m_lastPos))
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        view->setCursor(Qt::PointingHandCursor);
        return true;
    case QEvent::MouseButtonRelease:
        break;
    default:
        return true;
    }

    const BookShelf_Book book = recordOf(index);
    const bool busy = book.isSyn || book.isImport;
    const QPoint global = view->viewport()->mapToGlobal(m_lastPos);
    if (m_mode == 0) {
        // The add card opens its menu with whichever button was released, and comes first because
        // it has no book to open.
        if (index.row() == model->rowCount() - 1) {
            m_addMenu->popup(global);
        } else if (mouse->button() == Qt::LeftButton) {
            // A book being synchronised or imported does not open, though its menu is still
            // available through the other buttons.
            if (!busy)
                emit sig_open(book.localBookId);
        } else {
            // popup() returns at once, so the entry runs after these locals are gone; the
            // properties must be set before it.
            m_bookMenu->setProperty("localBookId", book.localBookId);
            m_bookMenu->setProperty("index", index.row());
            m_bookMenu->setProperty("bookName", book.bookName);
            m_bookMenu->popup(global);
        }
    } else if (m_mode == 1 && mouse->button() == Qt::LeftButton && !busy) {
        emit sig_open(book.localBookId);
    }
    return true;
}

// Has to be installed on the list's viewport, because trackHover() takes the watched widget's
// parent as the view. Moves without a pressed button arrive only if the viewport has mouse
// tracking on. The event is then passed on to the base class.
bool CBookListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (auto *viewport = qobject_cast<QWidget *>(watched))
            trackHover(viewport, static_cast<QMouseEvent *>(event)->pos());
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void CBookListDelegate::trackHover(QWidget *viewport, const QPoint &pos)
{
    auto *view = qobject_cast<QListView *>(viewport->parent());
    if (!view)
        return;
    const QModelIndex index = view->indexAt(pos);
    // Over empty space both the highlight and the tooltip are dropped, and the viewport is
    // repainted to remove the old shade.
    if (!index.isValid()) {
        view->setToolTip(QString());
        view->setProperty("index", -1);
        view->unsetCursor();
        m_hover = false;
        m_hoverRow = -1;
        view->viewport()->update();
        return;
    }
    const QRect item = view->visualRect(index);
    const Geometry g = cardGeometry(item);
    // The former state is kept for comparison: moving within one cover causes no repaint, while
    // entering a cover or reaching another row does.
    const bool wasHovering = m_hover;
    const int formerRow = m_hoverRow;
    m_hoverRow = index.row();
    if (!g.cover.contains(pos)) {
        view->unsetCursor();
        m_hover = false;
        m_hoverRow = -1;
        view->viewport()->update();
    } else {
        m_hover = true;
        if (!wasHovering || formerRow != m_hoverRow)
            view->viewport()->update();
    }
    if (g.name.contains(pos)) {
        // The property remembers the row whose tooltip is set, so moving along one name does not
        // set it again.
        if (view->property("index").toInt() != index.row())
            view->setToolTip(toolTipOf(recordOf(index)));
        view->setProperty("index", index.row());
    } else {
        view->setToolTip(QString());
        // -2 stands for a place beside the name and -1 for empty space. Neither equals a row, so
        // returning to a name sets its tooltip afresh.
        view->setProperty("index", -2);
    }
}
