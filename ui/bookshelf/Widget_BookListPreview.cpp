/*
 * Shows the shelf's books in a scaled column and announces the one that is clicked. Each show
 * starts a delayed reload(), which resets the model and inserts as many rows as the manager has
 * books. A scroll bar laid over the right edge mirrors the list's own bar in both directions. A
 * click travels from the delegate through a lookup in the manager to bookOpened().
 */
#include "ui/bookshelf/Widget_BookListPreview.h"
#include "ui_Widget_BookListPreview.h"

#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CFramelessWindow.h"

#include <QListView>
#include <QScrollBar>
#include <QTimer>

Widget_BookListPreview::Widget_BookListPreview(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_BookListPreview)
{
    ui->setupUi(this);
    m_scale = DPIAdapter::getInstance()->getScale();
    // The tiles grow with the display scale; the column grows with them so
    // that a whole tile stays in view.
    setFixedWidth(int(minimumWidth() * m_scale));
    ui->Widget_BookListPreview_Bg->setAttribute(Qt::WA_StyledBackground);
    m_listView = ui->listView;

    CFramelessWindow::framePictured(this);
    m_model = new CBookListModel(1, this);
    m_listView->setModel(m_model);
    m_delegate = new CBookListDelegate(1, m_listView);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setMouseTracking(true);
    m_listView->viewport()->installEventFilter(m_delegate);
    m_listView->setSpacing(int(20 * m_scale));
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("previewScrollBar"));
    m_scrollBar->hide();

    QScrollBar *inner = m_listView->verticalScrollBar();
    // Linked both ways with the last connection below; this does not loop, because setValue()
    // emits nothing when the value is unchanged.
    connect(inner, &QScrollBar::valueChanged, m_scrollBar, &QScrollBar::setValue);
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_scrollBar->setRange(min, max);
        m_scrollBar->setPageStep(inner->pageStep());
        m_scrollBar->setSingleStep(inner->singleStep());
        // A maximum of 0 means that everything fits, so the bar disappears.
        m_scrollBar->setVisible(max != 0);
    });
    connect(m_scrollBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(m_delegate, &CBookListDelegate::sig_open, this, [this](int localBookId) {
        CPublicManager *model = CPublicManager::getInstance();
        // The id may belong to a book that has gone since the tiles were read; such a click does
        // nothing.
        if (T_Book *book = model->getBookByLocalId(localBookId)) {
            // Set before the signal, so that receivers already find the new current book.
            model->setCurrentBookId(localBookId);
            emit bookOpened(book);
        }
    });
}

Widget_BookListPreview::~Widget_BookListPreview()
{
    delete ui;
}

void Widget_BookListPreview::setPreview(bool preview)
{
    m_preview = preview;
    // Emitted even when the value stays the same.
    emit previewChanged(preview);
}

void Widget_BookListPreview::reload()
{
    m_model->resetModel();
    const int count = CPublicManager::getInstance()->bookList().size();
    // An empty shelf stays as the reset left it, as there is no row range to insert.
    if (count > 0)
        m_model->insertRows(0, count);
}

void Widget_BookListPreview::resizeEvent(QResizeEvent *event)
{
    // Seven units wide at the right edge: at a scale of 1.5 that is 10 pixels, cut from 10.5.
    m_scrollBar->setGeometry(width() - int(7 * m_scale), 0, int(7 * m_scale), height());
    m_scrollBar->raise();
    QWidget::resizeEvent(event);
}

void Widget_BookListPreview::showEvent(QShowEvent *event)
{
    // Hiding the widget does not cancel the timer, but destroying it does, since it is the timer's
    // context.
    QTimer::singleShot(kReloadDelayMs, this, &Widget_BookListPreview::reload);
    QWidget::showEvent(event);
}
