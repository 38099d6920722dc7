/*
 * Lets the author restore recycled books or delete them for good. A click in the list reaches
 * onRestore() or onDelete() through the delegate's signals. Both ask first, then check that the
 * dialog and the book still exist, then let the model act, and at last choose between the empty
 * page and the list. The rows come from the model, while the public manager tells whether any
 * recycled book is left.
 */
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui_Dialog_BookRecycle.h"

#include "manager/CPublicManager.h"
#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/bookshelf/CBookRecycleDelegate.h"
#include "ui/bookshelf/CBookRecycleModel.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"

#include <QListView>
#include <QPointer>
#include <QStackedWidget>

Dialog_BookRecycle::Dialog_BookRecycle(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , m_publicManager(CPublicManager::getInstance())
    , ui(new Ui::Dialog_BookRecycle)
{
    ui->setupUi(this);
    BookDialogFrame::attach(this, ui->Dialog_BookRecycle_Bg, ui->widgetTitle, ui->widgetContent);
    m_title = ui->widgetTitle;
    m_title->setTitle(tr("Book Recycle"));
    // Closing the bin is no refusal, so the title bar must accept. Both steps stand after
    // attach(), since disconnect() removes only links that exist by then; with both links in place
    // reject() would run too.
    disconnect(m_title, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_title, &CBaseTitleBar::sig_close, this, &QDialog::accept);
    ui->widgetHead->setAttribute(Qt::WA_StyledBackground);
    m_stacked = ui->stackedWidget;
    m_listView = ui->listView;

    m_model = new CBookRecycleModel(this);
    m_listView->setModel(m_model);
    m_delegate = new CBookRecycleDelegate(m_listView);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setMouseTracking(true);
    // Mouse events of an item view arrive at its viewport, so the filter goes there and not on the
    // view.
    m_listView->viewport()->installEventFilter(m_delegate);
    m_listView->setSpacing(0);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    // Needs m_stacked, set above.
    showPage();

    connect(m_delegate, &CBookRecycleDelegate::sig_delete, this, &Dialog_BookRecycle::onDelete);
    connect(m_delegate, &CBookRecycleDelegate::sig_restore, this, &Dialog_BookRecycle::onRestore);
}

Dialog_BookRecycle::~Dialog_BookRecycle()
{
    delete ui;
}

void Dialog_BookRecycle::showPage()
{
    // Page 0 is for an empty bin, page 1 holds the list.
    m_stacked->setCurrentIndex(m_publicManager->recycledBookList().isEmpty() ? 0 : 1);
}

bool Dialog_BookRecycle::bookWentMeanwhile(int localBookId)
{
    // The question ran an event loop, in which a synchronisation may have
    // deleted the book for good.
    if (m_publicManager->getRecycledBookByLocalId(localBookId))
        return false;
    m_toasts.showInfoTip(tr("This book was deleted on another device"), 2000);
    // The list still shows the lost book, so it is read again before the page is chosen.
    m_model->reload();
    showPage();
    return true;
}

void Dialog_BookRecycle::onRestore(int index, int localBookId, const QString &bookName)
{
    // The dialog may be destroyed while the question is open; the guarded pointer turns null then,
    // and no member may be touched.
    QPointer<Dialog_BookRecycle> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Confirm"), tr("Are you sure to restore %1?").arg(bookName),
                                                  tr("OK"), tr("Cancel"), 0);
    if (!self)
        return;
    if (answer == 0 && bookWentMeanwhile(localBookId))
        return;
    if (answer == 0) {
        if (!m_model->restoreBook(index, localBookId))
            m_toasts.showInfoTip(tr("Failed to restore book"), 1000);
    }
    // Restoring the last book empties the bin, which switches to page 0.
    showPage();
}

void Dialog_BookRecycle::onDelete(int index, int localBookId, const QString &bookName)
{
    QPointer<Dialog_BookRecycle> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Confirm"), tr("Are you sure to delete %1?").arg(bookName),
                                                  tr("OK"), tr("Cancel"), 0);
    if (!self)
        return;
    // Asked only after a confirmation; a cancelled question needs no book.
    if (answer == 0 && bookWentMeanwhile(localBookId))
        return;
    if (answer == 0) {
        if (!m_model->deleteBook(index, localBookId))
            m_toasts.showInfoTip(tr("Failed to delete book"), 1000);
    }
    showPage();
}
