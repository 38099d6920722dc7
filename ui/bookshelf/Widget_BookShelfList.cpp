/*
 * Runs the bookshelf: it lists the books and carries out what the author asks of them. The
 * delegate reports clicks as signals with a local book id, and each handler looks up the record,
 * runs any dialog it needs and passes the work to the job manager or to navigation. Dialogs run
 * event loops in which the shelf or a record may vanish, so handlers check a guarded pointer and
 * look the book up again before going on. The outline view, its ball at the right edge and the
 * recycle button lie over the list and are placed by hand. m_kit must be set before the handlers
 * run.
 */
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui_Widget_BookShelfList.h"

#include "outline/COutlineController.h"

#include "common/CCommonHelper.h"
#include "common/CExportFileName.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CJobState.h"
#include "manager/CPublicManager.h"
#include "manager/CUserJobManager.h"
#include "records/BookRecords.h"
#include "ui/bookshelf/CBookListDelegate.h"
#include "ui/bookshelf/CBookListModel.h"
#include "ui/bookshelf/CSystemCovers.h"
#include "ui/bookshelf/Dialog_BookImportRule.h"
#include "ui/bookshelf/Dialog_BookInfo.h"
#include "ui/bookshelf/Dialog_BookRecycle.h"
#include "ui/bookshelf/Dialog_CreateBook.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"

#include <QDebug>
#include <QDir>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringListModel>

namespace {
// Compared with bookId, not with the local id that the signals carry.
constexpr int kTutorialBookId = -1024;
// Unscaled; at a display scale of 1.5 the view is 543 pixels wide.
constexpr int kOutlineViewWidth = 362;
constexpr int kExportTipMs = 1000;
} // namespace

Widget_BookShelfList::Widget_BookShelfList(QWidget *parent)
    : QWidget(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_jobManager(CJobManager::getInstance())
    , m_scale(DPIAdapter::getInstance()->getScale())
    , ui(new Ui::Widget_BookShelfList)
{
    ui->setupUi(this);
    m_listView = ui->listView;

    m_model = new CBookListModel(0, this);
    m_listView->setModel(m_model);
    m_delegate = new CBookListDelegate(0, m_listView);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setMouseTracking(true);
    // The viewport, not the view, receives the mouse events of an item view.
    m_listView->viewport()->installEventFilter(m_delegate);
    m_listView->setSpacing(18);

    m_outlineBall = new QPushButton(this);
    m_outlineBall->setObjectName(QStringLiteral("OutlineBall"));
    m_outlineBall->setFixedSize(int(36 * m_scale), int(36 * m_scale));
    m_outlineBall->setCursor(Qt::PointingHandCursor);
    // Stays hidden until the outline controller sends hideBall.
    m_outlineBall->hide();
    m_outlineBall->installEventFilter(this);
    // Animating "pos" moves the ball just as move() does, so it can start from any place.
    m_ballAnimation = new QPropertyAnimation(m_outlineBall, "pos", this);
    m_ballAnimation->setDuration(300);

    m_recycleButton = new CIconButton(this);
    m_recycleButton->setObjectName(QStringLiteral("btnRecycle"));
    m_recycleButton->setText(tr("Book Recycle"));
    m_recycleButton->setCursor(Qt::PointingHandCursor);
    m_recycleButton->setIconX(5);
    m_recycleButton->setIconObjectName(QStringLiteral("iconRecycle"));
    m_recycleButton->installEventFilter(this);
    // A first measure with the font known so far; eventFilter() repeats it when a style or font
    // arrives.
    fitRecycleButton();

    initCover();

    connect(m_recycleButton, &QPushButton::clicked, this, &Widget_BookShelfList::onRecycle);
    connect(m_delegate, &CBookListDelegate::sig_create, this, &Widget_BookShelfList::onCreate);
    connect(m_delegate, &CBookListDelegate::sig_import, this, &Widget_BookShelfList::onImport);
    connect(m_delegate, &CBookListDelegate::sig_info, this, &Widget_BookShelfList::onInfo);
    connect(m_delegate, &CBookListDelegate::sig_delete, this, &Widget_BookShelfList::onDelete);
    connect(m_delegate, &CBookListDelegate::sig_open, this, &Widget_BookShelfList::onOpen);
    connect(m_delegate, &CBookListDelegate::sig_export, this, &Widget_BookShelfList::onExport);
    connect(m_delegate, &CBookListDelegate::sig_outlinOpen, this, &Widget_BookShelfList::onOutlineOpen);
    connect(m_delegate, &CBookListDelegate::sig_outlinCreate, this, &Widget_BookShelfList::onCreateOutline);
    // A click on the ball swaps it for the outline view; the ball hides even when there is no view
    // yet.
    connect(m_outlineBall, &QPushButton::clicked, this, [this]() {
        if (m_outlineView) {
            m_outlineView->show();
            m_outlineView->raise();
        }
        m_outlineBall->hide();
    });
}

Widget_BookShelfList::~Widget_BookShelfList()
{
    delete ui;
}

QString Widget_BookShelfList::coverFolder()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/cover");
}

void Widget_BookShelfList::initData()
{
    // The model is emptied first, so that a repeated call does not add the same rows twice.
    m_model->resetModel();
    const int count = m_publicManager->bookList().size();
    qDebug() << "bookCount:" << count;
    if (count > 0)
        m_model->insertRows(0, count);
}

void Widget_BookShelfList::initCover()
{
    // Comes before the folder is read, so that covers installed now are listed at once.
    CSystemCovers::installMissing(coverFolder());
    // One model serves every dialog; a later call replaces only its list of paths.
    if (!m_coverModel)
        m_coverModel = new QStringListModel(this);
    QStringList paths;
    const QDir folder(coverFolder());
    if (folder.exists()) {
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            // This picture stays in the folder but is not offered as a cover.
            if (name != QLatin1String("notebook.png"))
                paths << folder.filePath(name);
        }
    }
    m_coverModel->setStringList(paths);
    qDebug() << "system cover count:" << paths.size();
}

void Widget_BookShelfList::addBook(TC_Books_AddBook &request, int row, bool select)
{
    qDebug() << "addBook" << request.book_name << row;
    // The model takes the row first, unlike this method.
    m_model->addBook(row, request, select);
}

void Widget_BookShelfList::removeBook(int row, T_Book *book)
{
    m_model->removeBook(row, book);
}

void Widget_BookShelfList::insertRow(int row)
{
    m_model->insertRow(row);
}

void Widget_BookShelfList::refreshRow(int row)
{
    m_model->refreshRow(row, 1);
}

void Widget_BookShelfList::closePopups()
{
    if (m_outlineView)
        m_outlineView->close();
    m_outlineBall->hide();
}

void Widget_BookShelfList::openOutline(T_Book *book)
{
    // A null book leaves the view and the ball as they are.
    if (!book)
        return;
    COutlineController *outline = COutlineController::getInstance();
    // The controller's view is fetched and connected once, on the first use.
    if (!m_outlineView) {
        m_outlineView = outline->getView();
        connect(outline, &COutlineController::hideBall, this, &Widget_BookShelfList::showOutlineBall,
                Qt::UniqueConnection);
    }
    // A change of parent hides a widget, which is one reason why show() has to follow.
    m_outlineView->setParent(this);
    m_outlineView->resize(int(kOutlineViewWidth * m_scale), height());
    outline->addAllItem(book);
    outline->setHeight(height());
    // Docked at the right edge: in a shelf 1200 wide at scale 1 the view starts at x = 838.
    m_outlineView->move(width() - int(kOutlineViewWidth * m_scale), 0);
    m_outlineView->show();
    m_outlineView->activateWindow();
    if (m_outlineBall->isVisible())
        m_outlineBall->hide();
}

void Widget_BookShelfList::showOutlineBall()
{
    // The signal can also come while another mode is shown, where the ball has no place.
    if (!m_kit->navigation.isBookshelfMode())
        return;
    // Half the ball lies beyond the edge: with a width of 1200 and a ball of 36 it starts at 1182
    // and shows 18 pixels.
    m_outlineBall->move(width() - m_outlineBall->width() / 2, int(16 * m_scale));
    m_outlineBall->show();
    m_outlineBall->raise();
}

// Gives the record for export, outline and info, or null when the id is not positive, the book is
// unknown or it is the tutorial. Opening and deleting look the book up directly, so they work for
// the tutorial too.
T_Book *Widget_BookShelfList::editableBook(int localBookId) const
{
    if (localBookId <= 0)
        return nullptr;
    T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    return book && book->bookId != kTutorialBookId ? book : nullptr;
}

void Widget_BookShelfList::onOpen(int localBookId)
{
    T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    if (!book)
        return;
    // The current book is set before the writing view is shown for it.
    m_publicManager->setCurrentBookId(book->localId);
    m_kit->navigation.showCreation(book);
}

void Widget_BookShelfList::onExport(int localBookId)
{
    T_Book *book = editableBook(localBookId);
    if (!book)
        return;
    // Plain UTF-8 text is all the export writes, so that is all it offers.
    QPointer<Widget_BookShelfList> self(this);
    // The proposed name is worked out from the record before the dialog opens, while the record is
    // known to exist.
    const QString path = CModalRunner::getSaveFileName(window(), CBookJobManager::exportChooserTitle(),
                                                       CBookJobManager::proposedExportName(*book),
                                                       CExportFileName::textFilter());
    // The guard is tested first; the path is a local copy and stays valid even if the shelf is
    // gone.
    if (!self || path.isEmpty())
        return;
    // The file dialog ran an event loop, in which a synchronisation may have
    // deleted the book and freed its record.
    book = m_publicManager->getBookByLocalId(localBookId);
    if (!book) {
        tellBookDeleted();
        return;
    }
    // Success shows a notice, failure an info tip, and a failure without a message shows nothing.
    const T_BookExportResult result = m_jobManager->books_export(book, path);
    if (result.done)
        m_kit->toasts.showNoticeTip(result.message, kExportTipMs);
    else if (!result.message.isEmpty())
        m_kit->toasts.showInfoTip(result.message, kExportTipMs);
}

void Widget_BookShelfList::onOutlineOpen(int localBookId)
{
    if (T_Book *book = editableBook(localBookId))
        openOutline(book);
}

void Widget_BookShelfList::onDelete(int localBookId, const QString &bookName, int index)
{
    Q_UNUSED(index)
    T_Book *book = m_publicManager->getBookByLocalId(localBookId);
    if (!book)
        return;
    // Read before the question, so the later branch does not depend on the old record.
    const bool tutorial = book->bookId == kTutorialBookId;
    const QString text = tutorial ? tr("Are you sure to delete Inkfarn NoteBook?")
                                  : tr("Are you sure to delete %1?").arg(bookName);
    QPointer<Widget_BookShelfList> self(this);
    const int answer = ZuMessageBox::showQuestion(this, tr("Confirm"), text, tr("OK"), tr("Cancel"), 0);
    if (!self || answer != 0)
        return;
    book = m_publicManager->getBookByLocalId(localBookId);  // may have gone meanwhile
    if (!book) {
        tellBookDeleted();
        return;
    }
    // The tutorial is deleted locally at once, whereas other books go to the recycle bin by their
    // local id.
    if (tutorial) {
        const bool ok = m_jobManager->books_delete_local(book);
        qDebug() << "delete tutorial book:" << ok;
        return;
    }
    if (!m_jobManager->recycleBook(localBookId))
        m_kit->toasts.showInfoTip(tr("Failed to delete book"), 1000);
}

void Widget_BookShelfList::tellBookDeleted()
{
    m_kit->toasts.showInfoTip(tr("This book was deleted on another device"), 2000);
}

void Widget_BookShelfList::onImport()
{
    // A second import is refused while one is running.
    if (CJobState::instance()->isImportRunning()) {
        m_kit->toasts.showStateTip(tr("importing book"), true, 1000);
        return;
    }
    QPointer<Widget_BookShelfList> self(this);
    {
        // The block destroys the rules dialog before the file chooser opens.
        Dialog_BookImportRule rules(this);
        // The result is not looked at: however the rules are closed, the file chooser follows.
        CModalRunner::exec(&rules);
    }
    if (!self)
        return;
    const QString path = CModalRunner::getOpenFileName(nullptr, QStringLiteral("请选择导入的书籍"),
                                                       QStringLiteral("."), QStringLiteral("*.txt"));
    if (!self || path.isEmpty())
        return;
    // The import runs on its own thread and reports to the author itself;
    // false only for an empty path, excluded above.
    (void)m_jobManager->importBook(path);
}

// Asks for name and cover, creates the book and returns its record. Null means either that the
// author cancelled, which is silent, or that creation failed, which shows a tip; callers need only
// test for null.
T_Book *Widget_BookShelfList::createBook(const QString &title)
{
    QPointer<Widget_BookShelfList> self(this);
    QString name;
    QString cover;
    {
        Dialog_CreateBook dialog(this);
        dialog.loadCoverModel(m_coverModel);
        if (!title.isEmpty())
            dialog.setTitle(title);
        // The dialog runs first and the guard is tested after it, because the shelf may vanish
        // during the loop.
        if (CModalRunner::exec(&dialog) != QDialog::Accepted || !self)
            return nullptr;
        // Both values are copied out before the block ends and the dialog with its widgets is
        // destroyed.
        name = dialog.getBookName().trimmed();
        cover = dialog.getCover();
    }
    // Filled in by the job manager; the record is then fetched by this id.
    int localBookId = 0;
    T_Book *book = nullptr;
    if (m_jobManager->createBook(name, cover, localBookId))
        book = m_publicManager->getBookByLocalId(localBookId);
    if (!book)
        m_kit->toasts.showInfoTip(tr("Failed to add book"), 1000);
    return book;
}

void Widget_BookShelfList::onCreate()
{
    createBook(QString());
}

void Widget_BookShelfList::onCreateOutline()
{
    // A cancelled or failed creation opens no outline.
    if (T_Book *book = createBook(QStringLiteral("创建大纲")))
        openOutline(book);
}

void Widget_BookShelfList::onInfo(int localBookId, int index)
{
    Q_UNUSED(index)
    T_Book *book = editableBook(localBookId);
    if (!book)
        return;
    QPointer<Widget_BookShelfList> self(this);
    // Declared outside the block, so that the answer outlives the dialog.
    int result = QDialog::Rejected;
    {
        Dialog_BookInfo dialog(m_kit->toasts, this);
        dialog.loadCoverModel(m_coverModel);
        dialog.loadBookInfo(book);
        result = CModalRunner::exec(&dialog);
    }
    if (!self || result != QDialog::Accepted)
        return;
    // Looked up afresh after the dialog's loop. If the book has gone, the null pointer is not in
    // the list, indexOf() gives -1 and nothing is moved.
    book = m_publicManager->getBookByLocalId(localBookId);
    const int formerRow = m_publicManager->bookList().indexOf(book);
    if (formerRow < 0)
        return;
    m_jobManager->setBookToTop(book, true);
    // Moving a book from row 3 to the top shifts rows 0 to 2 down by one, so four rows need
    // repainting: the former row plus one.
    m_model->refreshRow(0, formerRow + 1);
}

void Widget_BookShelfList::onRecycle()
{
    CUserJobManager::getInstance()->client_statistics(3);
    Dialog_BookRecycle dialog(m_kit->toasts, this);
    CModalRunner::exec(&dialog);
}

void Widget_BookShelfList::animateBall(int x)
{
    // Stopping and starting from the present position lets a new hover turn the ball round in
    // mid-flight without a jump.
    m_ballAnimation->stop();
    m_ballAnimation->setStartValue(m_outlineBall->pos());
    m_ballAnimation->setEndValue(QPoint(x, int(16 * m_scale)));
    m_ballAnimation->start();
}

// Slides the ball in and out on hover and refits the recycle button when its look changes. With a
// shelf 1200 wide and a ball of 36, entering moves it to x = 1164, fully visible, and leaving
// moves it back to 1182. The events are only watched here and go on to the buttons.
bool Widget_BookShelfList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outlineBall) {
        if (event->type() == QEvent::Enter)
            animateBall(width() - m_outlineBall->width());
        else if (event->type() == QEvent::Leave)
            animateBall(width() - m_outlineBall->width() / 2);
    }
    if (watched == m_recycleButton
        && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange
            || event->type() == QEvent::Polish))
        fitRecycleButton();
    return QWidget::eventFilter(watched, event);
}

void Widget_BookShelfList::fitRecycleButton()
{
    // Its text stands right of the icon, in the font the style sheets give
    // (times the display scale): measured once they apply.
    const int textWidth = m_recycleButton->fontMetrics().horizontalAdvance(m_recycleButton->text());
    // A text 60 pixels wide at scale 1.5 gives 60 + 54 = 114 by 42.
    const QSize size(textWidth + int(36 * m_scale), int(28 * m_scale));
    // Nothing to do when the size is already fixed at this value; the minimum is compared as well,
    // because an equal size alone may not be a fixed one.
    if (m_recycleButton->size() == size && m_recycleButton->minimumSize() == size)
        return;
    m_recycleButton->setFixedSize(size);
    // A new width moves the left edge, so the button is placed again to keep its gap of 20 units
    // on the right.
    m_recycleButton->move(this->width() - size.width() - int(20 * m_scale), int(10 * m_scale));
}

void Widget_BookShelfList::resizeEvent(QResizeEvent *event)
{
    // Children placed by hand do not follow a resize, so the right-hand ones are moved here.
    if (m_outlineView && m_outlineView->isVisible())
        m_outlineView->move(width() - int(kOutlineViewWidth * m_scale), 0);
    // Moved even while hidden, always to the half-covered resting place.
    m_outlineBall->move(width() - m_outlineBall->width() / 2, int(16 * m_scale));
    m_recycleButton->move(width() - m_recycleButton->width() - int(20 * m_scale), int(10 * m_scale));
    // Keeps the button above the list and the other children.
    m_recycleButton->raise();
    QWidget::resizeEvent(event);
}
