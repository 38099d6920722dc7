/*
 * Shows the notes as cards and turns a card into a floating note window. Three row numberings meet
 * here: the view's sorted rows, the rows of CMemoListModel, and the rows of the shared list in
 * CPublicManager; mapToSource and the local id lead from one to another. Mouse events on the list
 * arrive in eventFilter, which finds the card and calls dragOut or openCentred. Both get their
 * window from MemoItemManager, fill it with the shared note and then place and show it.
 */
#include "ui/creation/memo/MemoListWidget.h"
#include "ui_MemoListWidget.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "ui/creation/memo/CMemoListDelegate.h"
#include "ui/creation/memo/CMemoListModel.h"
#include "ui/creation/memo/CMemoListSortModel.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/common/CFramelessWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
const char kMimeType[] = "inkfarn/mime";

// Shared by all note lists and made on first use. While it is empty, dragOut runs the real drag;
// setting an empty runner brings that back.
MemoListWidget::DragRunner &dragRunner()
{
    static MemoListWidget::DragRunner runner;
    return runner;
}
}

void MemoListWidget::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

MemoListWidget::MemoListWidget(QWidget *parent)
    : QWidget(parent)
    , m_public(CPublicManager::getInstance())
    , ui(new Ui::MemoListWidget)
{
    ui->setupUi(this);
    initView();
}

MemoListWidget::~MemoListWidget()
{
    delete ui;
}

void MemoListWidget::initView()
{
    CFramelessWindow::frame(this, ui->MemoListWidget_Bg, Qt::Dialog);
    ui->MemoListWidget_Bg->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui->widgetTitle->setObjectName(QStringLiteral("CommonWidgetTitle"));
    ui->labelTitle->setObjectName(QStringLiteral("CommonLabelTitle"));
    ui->btnClose->setObjectName(QStringLiteral("btn_close_popup"));

    QListView *view = ui->listView;
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setMovement(QListView::Static);
    view->setFlow(QListView::TopToBottom);
    view->setWrapping(false);
    view->setResizeMode(QListView::Fixed);
    view->setLayoutMode(QListView::SinglePass);
    view->setViewMode(QListView::ListMode);
    view->setWordWrap(false);
    view->setDragEnabled(true);
    // This call also decides whether the view may start drags, and NoDragDrop turns that off.
    // Cards are dragged only by way of eventFilter and dragOut.
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setDefaultDropAction(Qt::CopyAction);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);

    // The sort model sits between the notes and the view, so every index the view gives is a
    // sorted one and must go through mapToSource before it is used on m_model.
    m_model = new CMemoListModel(view);
    m_sort = new CMemoListSortModel(view);
    m_sort->setSourceModel(m_model);
    view->setModel(m_sort);
    m_delegate = new CMemoListDelegate(view);
    view->setItemDelegate(m_delegate);
    // The filter goes on the viewport because a scroll area receives its mouse events there, not
    // on the view itself.
    view->viewport()->installEventFilter(this);

    m_emptyHint = new QLabel(tr("No notes yet. Click + at the top left to write one."), this);
    m_emptyHint->setObjectName(QStringLiteral("labelEmpty"));
    m_emptyHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setContentsMargins(0, 40, 0, 0);
    ui->verticalLayout_3->addWidget(m_emptyHint);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_sort, signal, this, &MemoListWidget::showEmptyHint);
    // These two signals have other parameters than the row signals above, so they cannot share the
    // loop.
    connect(m_sort, &QAbstractItemModel::modelReset, this, &MemoListWidget::showEmptyHint);
    connect(m_sort, &QAbstractItemModel::layoutChanged, this, &MemoListWidget::showEmptyHint);
    // No signal reports the state the list starts in, so the hint is set once by hand.
    showEmptyHint();

    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnSort, &QPushButton::clicked, this,
            [this]() { m_sort->setOrder(!ui->btnSort->isChecked()); });
    connect(ui->btnAddMemo, &QPushButton::clicked, this,
            []() { MemoItemManager::getInstance()->creatItemWidget(); });
}

void MemoListWidget::showEmptyHint()
{
    // Asks the sort model, since that is what the view draws. The hint and the list share one
    // layout, and exactly one of them is shown.
    const bool empty = m_sort->rowCount() == 0;
    m_emptyHint->setVisible(empty);
    ui->listView->setVisible(!empty);
}

void MemoListWidget::insertRow(int row)
{
    m_model->insertMemoRow(row);
}

void MemoListWidget::removeRow(int row, bool fromSync)
{
    // The meaning of row depends on fromSync: either a row of the shared list or a sorted row as
    // the author sees it. In the first case the note must still be in the shared list when this
    // runs, since its id is read from there; a row outside the list gives null and so -1.
    if (fromSync) {
        // A row of the shared list: find the note's row in the model.
        const T_Memo *memo = m_public->memoList().value(row);
        m_model->removeMemoRow(memo ? m_model->rowOfLocalId(memo->localId) : -1, true);
        return;
    }
    // If the list shows three notes in reverse, the card at row 0 is row 2 of the model.
    const QModelIndex source = m_sort->mapToSource(m_sort->index(row, 0));
    m_model->removeMemoRow(source.isValid() ? source.row() : -1, false);
}

void MemoListWidget::removeNote(int localId)
{
    // Goes by id, so neither the sort order nor an earlier removal can hit the wrong note.
    const int source = m_model->rowOfLocalId(localId);
    if (source >= 0)
        m_model->removeMemoRow(source, false);
}

void MemoListWidget::updateRow(int row)
{
    m_model->updateMemoRow(row);
}

void MemoListWidget::closeEvent(QCloseEvent *event)
{
    emit sig_closed();
    QWidget::closeEvent(event);
}

// Takes a viewport position and returns a row of m_model, not of the view; -1 stands for the blank
// space beside or below the cards.
int MemoListWidget::noteRowAt(const QPoint &pos) const
{
    const QModelIndex card = ui->listView->indexAt(pos);
    if (!card.isValid())
        return -1;
    const QModelIndex source = m_sort->mapToSource(card);
    return source.isValid() ? source.row() : -1;
}

QDrag *MemoListWidget::buildDrag(MemoItemWidget *window, int localId)
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The id travels as decimal text: note 42 gives the bytes "42".
    mime->setData(QLatin1String(kMimeType), QByteArray::number(localId));
    QPixmap shot(window->size());
    shot.fill(Qt::transparent);
    window->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QPixmap faded(window->size());
    faded.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before
        // setPixmap takes it.
        QPainter painter(&faded);
        // The window at alpha 178 (70 %): copied, then its alpha replaced.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, shot);
        // DestinationIn multiplies the alpha already there by that of the fill: opaque pixels go
        // from 255 to 178, and fully transparent ones stay at 0, so the window keeps its outline.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(faded.rect(), QColor(255, 255, 255, kDragAlpha));
    }
    drag->setMimeData(mime);
    drag->setPixmap(faded);
    // The pointer holds the picture in the middle of its width and 23 below its top edge: for a
    // window 300 wide, at (150, 23).
    drag->setHotSpot(QPoint(faded.width() / 2, kHotSpotY));
    return drag;
}

void MemoListWidget::dragOut(int noteRow)
{
    // The model hands out a T_Memo by value. The window needs the shared one, since its edits are
    // written into it, so the note is fetched again by id.
    T_Memo *memo = m_public->getMemoByLocalId(m_model->data(m_model->index(noteRow, 0)).value<T_Memo>().localId);
    // One window per note: while the button stays down, further mouse moves come back here and end
    // at this check.
    if (!memo || MemoItemManager::getInstance()->isOpen(memo->localId))
        return;
    MemoItemWidget *window = MemoItemManager::getInstance()->creatItemWidget();
    if (!window)
        return;
    window->setMemo(memo);
    QDrag *drag = buildDrag(window, memo->localId);
    // Read before the drag runs, because Qt may delete the QDrag once it is over.
    const QPoint hotSpot = drag->hotSpot();
    // Hidden during the drag, so that only the faded picture follows the pointer.
    window->hide();
    if (dragRunner())
        dragRunner()(drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // A top-level window is moved in screen coordinates, a child in those of its parent, hence the
    // mapping. With the pointer at (800, 400) and the hot spot at (150, 23), a top-level window
    // lands at (650, 377), just where its picture was. The result of the drag is not read, so the
    // window appears at the pointer however the drag ended.
    QWidget *top = window->isWindow() ? nullptr : window->parentWidget();
    QPoint target = QCursor::pos() - hotSpot;
    if (top)
        target = top->mapFromGlobal(target);
    window->move(target);
    window->show();
}

void MemoListWidget::openCentred(int noteRow)
{
    // Same lookup and same single-window rule as in dragOut; only the placing differs.
    T_Memo *memo = m_public->getMemoByLocalId(m_model->data(m_model->index(noteRow, 0)).value<T_Memo>().localId);
    if (!memo || MemoItemManager::getInstance()->isOpen(memo->localId))
        return;
    MemoItemWidget *window = MemoItemManager::getInstance()->creatItemWidget();
    if (!window)
        return;
    window->setMemo(memo);
    CCommonHelper::moveToScreenCenter(window);
    window->show();
}

bool MemoListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Setting the "Invalid" property on the list view switches off both ways of opening a card.
    // Events handled below still go on to the view, as no case returns true.
    if (watched != ui->listView->viewport() || ui->listView->property("Invalid").toBool())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressPos = mouse->pos();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Mouse tracking also delivers moves without a button, so the button is checked. The
        // distance is the sum of both axes: from (10, 10) to (11, 11) is 2 and still a click, to
        // (12, 11) is 3 and starts the drag. The card is the one under the pointer now, not the
        // one under the press.
        if ((mouse->buttons() & Qt::LeftButton) && (mouse->pos() - m_pressPos).manhattanLength() >= 3) {
            const int row = noteRowAt(mouse->pos());
            if (row >= 0 && row < m_model->rowCount())
                dragOut(row);
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int row = noteRowAt(mouse->pos());
            if (row >= 0 && row < m_model->rowCount())
                openCentred(row);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
