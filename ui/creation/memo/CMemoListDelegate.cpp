/*
 * Paints notes as rounded cards, measures their rows and answers the mouse on them. sizeHint
 * counts a note's lines and records per row whether there are more than three; paint reads that
 * record to decide on the arrow, so a row must be measured before its arrow can show. A press on
 * the arrow changes the expanded index and announces a new size, which leads back to sizeHint. A
 * right click stores the note's ids in the menu, and deleteUnderMenu reads them from there. The
 * parent has to be a QListView: without one, rows get the default size and mouse events are
 * ignored.
 */
#include "ui/creation/memo/CMemoListDelegate.h"

#include "common/DPIAdapter.h"
#include "records/DbMemoRecords.h"
#include "manager/CPublicManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/common/CFramelessWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>
#include <QWidgetAction>

namespace {
// Name of a property set on the view: true after a press in the gap under a card, false after a
// press on a card.
const char kInvalid[] = "Invalid";

// Gives a default-made note when the index holds no note, so callers need no null check.
T_Memo memoOf(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).value<T_Memo>();
}
}

CMemoListDelegate::CMemoListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_public(CPublicManager::getInstance())
    , m_menu(new QMenu)
    , m_expandButton(new QPushButton)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    m_expandButton->setObjectName(QStringLiteral("memoBtnExpand"));
    m_menu->setFixedWidth(120);
    CFramelessWindow::menu(m_menu);
    // The action belongs to the delegate and takes ownership of the label, while the menu and the
    // button have no parent and are deleted in the destructor.
    auto *action = new QWidgetAction(this);
    auto *label = new QLabel(tr("Delete"));
    // eventFilter recognises the label by this name; change both together.
    label->setObjectName(QStringLiteral("menuItem"));
    label->setMouseTracking(true);
    label->installEventFilter(this);
    m_deleteAction = action;
    action->setDefaultWidget(label);
    m_menu->addAction(action);
    connect(action, &QAction::triggered, this, &CMemoListDelegate::deleteUnderMenu);
}

CMemoListDelegate::~CMemoListDelegate()
{
    delete m_menu;
    delete m_expandButton;
}

QFont CMemoListDelegate::textFont() const
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(int(15 * m_scale));
    return font;
}

// Shared by paint and editorEvent, so the arrow is drawn exactly where it can be clicked. A cell
// with right 299 and bottom 111 gives a 16 by 16 square starting at (279, 53).
QRect CMemoListDelegate::expandRect(const QRect &cell)
{
    return QRect(cell.right() - 20, cell.bottom() - 58, 16, 16);
}

void CMemoListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem base(option);
    base.text.clear();
    // The invalid index gives the base class no data, so it draws only the row's background and
    // state. With the real index it would put the note's text under the card.
    QStyledItemDelegate::paint(painter, base, QModelIndex());
    if (!index.isValid())
        return;
    const T_Memo memo = memoOf(index);
    const double s = m_scale;
    const bool dark = memo.color == MemoItemManager::kDarkColour;
    const QColor textColour(dark ? "#B9BFCC" : "#212121");
    const QColor dateColour(dark ? "#9A9FAA" : "#999999");
    const QRect cell = option.rect;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setFont(textFont());
    QRect card = cell;
    // The strip left free at the bottom is the gap between two cards: at scale 1 a cell 112 high
    // holds a card 102 high.
    card.setBottom(cell.bottom() - int(10 * s));
    QPainterPath path;
    path.addRoundedRect(card, 4, 4);
    painter->fillPath(path, QColor(memo.color));

    painter->setPen(textColour);
    // The 34 taken off the width is 12 on the left and 22 on the right, where the arrow sits;
    // sizeHint subtracts the same 34 so that its lines break alike. Of the 52 taken off the
    // height, 16 lie above the text and 36 below, for the date.
    const QRect textRect(cell.left() + int(12 * s), cell.top() + int(16 * s), cell.width() - int(34 * s),
                         cell.height() - int(52 * s));
    // Only whole lines: a line the card cannot hold whole is left out, not
    // cut through (the arrow says there is more).
    painter->setClipRect(textRect.adjusted(0, 0, 0, wholeLinesHeight(memo.content, textRect) - textRect.height()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, memo.content);
    painter->setClipping(false);

    QFont dateFont = textFont();
    dateFont.setPixelSize(int(10 * s));
    painter->setFont(dateFont);
    painter->setPen(dateColour);
    const int dateWidth = int(96 * s);
    const int dateHeight = int(14 * s);
    const QRect dateRect(cell.right() - dateWidth - int(12 * s), cell.bottom() - int(20 * s) - dateHeight, dateWidth,
                         dateHeight);
    painter->drawText(dateRect, Qt::AlignLeft | Qt::AlignTop,
                      QDateTime::fromSecsSinceEpoch(memo.updateTime).toString(QStringLiteral("yyyy/MM/dd hh:mm")));

    // A row not yet measured reads as false and gets no arrow.
    if (m_overflows.value(index.row())) {
        const bool up = m_isExpanded && m_expanded == index;
        // The button is only a template: it lends its style sheet to the drawing below. One button
        // serves the rows in turn, so its picture is set anew before each use.
        m_expandButton->setStyleSheet(
            QStringLiteral("#memoBtnExpand{border-image:url(:/res/skin/light/memo/%1.png) 0 64 0 0;}")
                .arg(up ? QStringLiteral("btn_up") : QStringLiteral("btn_down")));
        QStyleOptionButton button;
        // initFrom also copies the button's own rectangle, so the arrow's place must be set after
        // it.
        button.initFrom(m_expandButton);
        button.rect = expandRect(cell);
        m_expandButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_expandButton);
    }
    painter->restore();
}

// Lays the text out line by line and returns the bottom of the last line that still fits. With
// room for 60 and lines of 21, the bottoms are 21, 42 and 63, so the result is 42. If not even the
// first line fits, or there is no text height, it is 0.
int CMemoListDelegate::wholeLinesHeight(const QString &content, const QRect &room) const
{
    QString laidOut = content;
    // QTextLayout does not break at a newline character, only at a line separator.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, textFont());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(wrap);
    int height = 0;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > room.height())
            break;
        // Rounded up so that the clip does not shave the last line; y is at most the whole number
        // room.height(), so the result cannot exceed the room.
        height = qCeil(y);
    }
    layout.endLayout();
    return height;
}

// A closed card is 58 plus the text's height, capped at 112, and an expanded one is 228, each
// times the scale. At scale 1, a text 20 high gives 78, while one 60 high would give 118 and is
// cut to 112. The method also updates m_overflows, which is why that member is mutable.
QSize CMemoListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *view = qobject_cast<QListView *>(parent());
    if (!view)
        return QStyledItemDelegate::sizeHint(option, index);
    const T_Memo memo = memoOf(index);
    const double s = m_scale;
    const QFontMetrics metrics(textFont());
    // Kept at 1 or more, since a narrow or not yet laid out view would give a negative width to
    // wrap in.
    const int width = qMax(1, option.rect.width() - int(34 * s));
    const QRect measured = metrics.boundingRect(QRect(0, 0, width, 100000),
                                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, memo.content);
    const int h = measured.height();
    // Lines as drawn (a fallback font for the hanzi may be taller than the
    // family's own line spacing, so they are counted, not divided out).
    QString laidOut = memo.content;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, textFont());
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(wrap);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // Overwritten at each measuring: three lines leave the row without an arrow, a fourth brings
    // it.
    m_overflows.insert(index.row(), lines > 3);
    int height = qMin(int(58 * s) + h, int(112 * s));
    if (m_isExpanded && m_expanded == index)
        height = int(228 * s);
    return QSize(option.rect.width(), height);
}

QWidget *CMemoListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QTextEdit(parent);
    // The text can be selected in place but not typed into.
    editor->setReadOnly(true);
    editor->document()->setDocumentMargin(0);
    editor->setStyleSheet(QStringLiteral(
        "outline:0px; border:none; padding:0px;font-size: 13px;color: #CD3131; margin: 0px;"));
    return editor;
}

void CMemoListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        text->setPlainText(memoOf(index).content);
}

void CMemoListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        model->setData(index, text->toPlainText(), Qt::EditRole);
}

void CMemoListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                             const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool CMemoListDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    auto *view = qobject_cast<QListView *>(parent());
    if (!view)
        return false;
    const T_Memo memo = memoOf(index);
    // Cleared at each event, so the hand stays only while the pointer is over the arrow's square.
    view->unsetCursor();
    const QRect cell = option.rect;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        QRect card = cell;
        card.setBottom(cell.bottom() - 10);
        if (!card.contains(pos)) {
            // Returning true keeps the view from treating a press in the gap as a press on the
            // note.
            view->setProperty(kInvalid, true);
            return true;
        }
        view->setProperty(kInvalid, false);
        if (expandRect(cell).contains(pos)) {
            view->setCursor(Qt::PointingHandCursor);
            // Only one index is held, so expanding another card takes the expansion from the
            // former one. A second press on the same card folds it again. The index is persistent
            // and follows its note when rows move.
            if (m_expanded != index) {
                m_expanded = index;
                m_isExpanded = true;
            } else {
                m_isExpanded = !m_isExpanded;
            }
            // Makes the view ask sizeHint again; without it the row would keep its old height.
            emit sizeHintChanged(index);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // One menu serves all rows, so the note it was opened on is written into it before it
        // runs. Ids are stored rather than a pointer, as the record may go while the menu is open.
        m_menu->setProperty("localMemoId", memo.localId);
        m_menu->setProperty("memoId", memo.memoId);
        m_menu->setProperty("index", index.row());
        if (QAction *chosen = CModalRunner::execMenu(m_menu, view->viewport()->mapToGlobal(mouse->pos())))
            Q_UNUSED(chosen)
        return false;
    }
    case QEvent::MouseMove:
        if (expandRect(cell).contains(static_cast<QMouseEvent *>(event)->pos())) {
            view->setCursor(Qt::PointingHandCursor);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CMemoListDelegate::deleteUnderMenu()
{
    const int row = m_menu->property("index").toInt();
    const int localId = m_menu->property("localMemoId").toInt();
    const int answer = ZuMessageBox::showQuestion(qobject_cast<QWidget *>(parent()), tr("Delete"),
                                                  tr("Do you want to delete the current note?"), tr("OK"),
                                                  tr("Cancel"), 0);
    // With fromSync false, memoRemoved picks the note by its local id; the row does not decide
    // which note goes.
    if (answer == 0)
        MemoItemManager::getInstance()->memoRemoved(row, localId, false);
}

bool CMemoListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The menu entry is a label: a click on it chooses the entry.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("menuItem")) {
        // The menu closes first because the action opens a question box, and an open popup would
        // hold the mouse. Returning true keeps the release from being handled a second time.
        m_menu->close();
        m_deleteAction->trigger();
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
