/*
 * Draws the rows of the recycle bin and turns a right click into a restore or delete request; it
 * changes no book itself. Painting and clicking both fetch the row's values through
 * CBookRecycleModel::itemAt. One menu serves every row: editorEvent stores the clicked row's
 * values on it as dynamic properties, and the actions read them back when triggered. Row and
 * column sizes go through px(), with the display scale read once at construction.
 */
#include "ui/bookshelf/CBookRecycleDelegate.h"

#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/common/CFramelessWindow.h"

#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

CBookRecycleDelegate::CBookRecycleDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qssManager(CQssManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    // The menu has no parent, so the destructor has to delete it.
    m_menu = new QMenu;
    CFramelessWindow::menu(m_menu);
    QAction *restore = m_menu->addAction(tr("Restore"));
    restore->setShortcut(QKeySequence());
    connect(restore, &QAction::triggered, this, [this]() {
        emit sig_restore(m_menu->property("index").toInt(), m_menu->property("localBookId").toInt(),
                         m_menu->property("bookName").toString());
    });
    // The delegate owns this action, and the action owns the label set as its default widget. The
    // label's object name lets a style sheet address it.
    auto *remove = new QWidgetAction(this);
    auto *label = new QLabel(tr("Delete"));
    label->setObjectName(QStringLiteral("menuItem"));
    label->setMouseTracking(true);
    remove->setDefaultWidget(label);
    m_menu->addAction(remove);
    connect(remove, &QAction::triggered, this, [this]() {
        emit sig_delete(m_menu->property("index").toInt(), m_menu->property("localBookId").toInt(),
                        m_menu->property("bookName").toString());
    });
}

CBookRecycleDelegate::~CBookRecycleDelegate()
{
    delete m_menu;
}

QSize CBookRecycleDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // px() cuts off fractions: at scale 1.25 the size is 715 by 62, not 62.5.
    return QSize(px(572), px(50));
}

QList<QRect> CBookRecycleDelegate::columns(const QRect &row) const
{
    // Each column starts where the one before ends. For a row at x 0 and scale 1 they start at 30,
    // 236, 436 and 612. The sums use left() + width() because QRect::right() is one pixel less.
    const QRect name(row.left() + px(30), row.top(), px(206), row.height());
    const QRect words(name.left() + name.width(), row.top(), px(200), row.height());
    const QRect time(words.left() + words.width(), row.top(), px(176), row.height());
    const QRect remaining(time.left() + time.width(), row.top(), px(100), row.height());
    return {name, words, time, remaining};
}

QRect CBookRecycleDelegate::separator(const QRect &row) const
{
    return QRect(px(24), row.bottom() + 1, row.width() - px(48), 1);
}

void CBookRecycleDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem background(option);
    background.text.clear();
    QStyledItemDelegate::paint(painter, background, QModelIndex());
    if (!index.isValid())
        return;
    const BookRecycleItem item = CBookRecycleModel::itemAt(index);
    // The view passes the same painter for other rows, so the font, pen and render hint set below
    // must be undone by restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(px(16));
    painter->setFont(font);
    const int style = m_qssManager->currentStyle();
    QColor text("#424242");
    QColor line("#EAEAEA");
    // The order decides the colours: Style_Green is tested before the odd-number test, which gives
    // every other odd style white text. Style_Geek gets its own colours only if its value is even.
    if (style == Style_Green) {
        text = QColor("#205134");
        line = QColor("#BEE5C2");
    } else if (style & 1) {
        text = QColor("#FFFFFF");
        line = QColor("#2E2E2E");
    } else if (style == Style_Geek) {
        text = QColor("#21CC47");
        line = QColor("#37383B");
    }
    painter->setPen(text);
    const QList<QRect> cols = columns(option.rect);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The text is cut 10 pixels short of the column, at scale 1 to 196 of 206, which keeps a long
    // name apart from the word count.
    painter->drawText(cols[0], flags,
                      painter->fontMetrics().elidedText(item.bookName, Qt::ElideRight, cols[0].width() - 10));
    painter->drawText(cols[1], flags, QString::number(item.wordNum));
    // The stored seconds are shown in the computer's local time zone.
    painter->drawText(cols[2], flags,
                      QDateTime::fromSecsSinceEpoch(item.recyleTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    painter->drawText(cols[3], Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, tr("forever"));
    painter->fillRect(separator(option.rect), line);
    painter->restore();
}

bool CBookRecycleDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &,
                                       const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    const BookRecycleItem item = CBookRecycleModel::itemAt(index);
    // The delegate must be created with the list view as its parent; with another parent, clicks
    // are ignored and no menu opens.
    auto *view = qobject_cast<QListView *>(parent());
    if (!view)
        return false;
    view->unsetCursor();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The properties must be set before popup(), which returns at once; the actions fire
            // later and have nothing else to tell them which row was clicked.
            m_menu->setProperty("index", index.row());
            m_menu->setProperty("localBookId", item.localBookId);
            m_menu->setProperty("bookName", item.bookName);
            m_menu->popup(mouse->globalPos());
        }
    }
    // Every event on a valid row counts as handled, left clicks included, so the view does not go
    // on to open an editor for it.
    return true;
}
