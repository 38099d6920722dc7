/*
 * Connects the QML outline scene with its models and with the book jobs. Scene calls are handed to
 * COutlineModel, with row numbers first mapped back through the sort model; job signals reach the
 * same model through addItem, removeItem, refreshItem and removeBook. The models are created by
 * the first getView, so methods must cope without them before that. m_book is the book on show and
 * has to change together with the model's book, because both are compared before an entry goes
 * through the model. Checking, editing and deleting from the scene end in updateCheckState.
 */
#include "outline/COutlineController.h"

#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "outline/COutlineBookModel.h"
#include "outline/COutlineModel.h"
#include "outline/COutlineSortModel.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include "ui/common/CQuickSceneBackend.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>

COutlineController *COutlineController::getInstance()
{
    static COutlineController instance;
    return &instance;
}

COutlineController::COutlineController(QObject *parent) : QObject(parent)
{
    // The scene reads the enum values; it can never build a controller.
    qmlRegisterUncreatableType<COutlineController>("OutlineEnums", 1, 1, "Enums",
                                                   QStringLiteral("the outline controller is one"));
    connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, this, [this]() { emit sigTheme(); });
    // Connected from the start and not in getView, so entries arriving before the scene exists
    // still reach their book's list.
    followBookJobs();
}

// Either part may be null: showTip then writes to the log, and confirmDelete opens its box without
// a parent window.
void COutlineController::setWindowParts(CWindowToasts *toasts, CWindowPlacement *placement)
{
    m_toasts = toasts;
    m_placement = placement;
}

void COutlineController::followBookJobs()
{
    CBookJobManager *books = CBookJobManager::getInstance();
    connect(books, &CBookJobManager::outlineEntryAdded, this, &COutlineController::addItem);
    connect(books, &CBookJobManager::outlineEntryRemoving, this,
            [this](T_Book *book, T_Outline *entry) { removeItem(book, entry, true); });
    connect(books, &CBookJobManager::outlineEntryChanged, this, &COutlineController::refreshItem);
    connect(books, &CBookJobManager::outlineBookRemoved, this, &COutlineController::removeBook);
    // Both signals may come for one book. The second finds a different book on show, or none, and
    // does nothing.
    connect(books, &CBookJobManager::bookReleasing, this, &COutlineController::removeBook);
}

QWidget *COutlineController::getView()
{
    if (m_view)
        return m_view;
    CQuickSceneBackend::chooseOnce();
    m_view = new QQuickWidget;
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setClearColor(Qt::transparent);
    m_view->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    if (!m_model)
        m_model = new COutlineModel(this);
    if (!m_sortModel) {
        m_sortModel = new COutlineSortModel(this);
        m_sortModel->setSourceModel(m_model);
    }
    if (!m_bookModel)
        m_bookModel = new COutlineBookModel;
    // The context properties are set before setSource, so the bindings in main.qml find them on
    // loading. The scene gets the sort model as outlineModel, which is why its row numbers need
    // sourceRow.
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("outlineCtr"), this);
    context->setContextProperty(QStringLiteral("outlineModel"), m_sortModel.data());
    context->setContextProperty(QStringLiteral("outlineBookModel"), m_bookModel.data());
    m_view->setSource(QUrl(QStringLiteral("qrc:/qml/main.qml")));
    return m_view;
}

// Also works before the models exist: then only m_book and the name signal change. A null book is
// ignored and the current one stays; clearing the outline is done by removeBook and detachView.
void COutlineController::addAllItem(T_Book *book)
{
    if (!book)
        return;
    if (m_model)
        m_model->setBook(book);
    if (m_bookModel)
        m_bookModel->refresh();
    m_book = book;
    emit sigBookName(book->bookName);
    qDebug() << "loadOutline" << book->bookName << book->bookId << book->localId
             << book->outlineList.items.size();
    updateCheckState();
}

void COutlineController::addItem(T_Book *book, T_Outline *entry, bool append)
{
    if (!book || !entry)
        return;
    // The entry goes through the model only if the model really shows this book. m_book alone is
    // not enough, since it may have been set before getView created a model that has no book yet.
    if (m_model && m_book && m_model->book() == m_book && m_book->localId == book->localId) {
        m_model->addItem(book, entry, append);
        return;
    }
    // The same entry may already be in the list, and a second pointer to it would show it twice.
    if (!book->outlineList.items.contains(entry))
        book->outlineList.items.append(entry);
}

void COutlineController::removeItem(T_Book *book, T_Outline *entry, bool remove)
{
    if (!book || !entry)
        return;
    // Same test as in addItem: a book on show loses the entry through the model, so that rows and
    // list stay in step, and another book loses it from its list directly.
    if (m_model && m_book && m_model->book() == m_book && m_book->localId == book->localId) {
        m_model->removeItem(book, entry, remove);
        return;
    }
    book->removeOutline(entry->localId);
}

void COutlineController::refreshItem(T_Outline *entry)
{
    if (m_model && entry)
        m_model->updateRow(entry);
}

void COutlineController::removeBook(int localBookId)
{
    if (!m_book || m_book->localId != localBookId)
        return;
    // The removed book may still be in the shared list, so it is skipped by id and the first other
    // one is shown. With books 3, 5 and 8 and book 3 removed, book 5 follows.
    for (T_Book *book : CPublicManager::getInstance()->bookList()) {
        if (book->localId != localBookId) {
            addAllItem(book);
            return;
        }
    }
    // No other book to show: the outline lets go of this one, whose record
    // is freed when it is deleted for good.
    if (m_model)
        m_model->setBook(nullptr);
    m_book = nullptr;
    if (m_bookModel)
        m_bookModel->refresh();
    emit sigBookName(QString());
    updateCheckState();
}

// Without a parent the view is not deleted along with the window that held it, and getView can
// hand it out again. The model drops its book as well, so addAllItem must run before entries show
// again.
void COutlineController::detachView()
{
    if (m_view)
        m_view->setParent(nullptr);
    if (m_model)
        m_model->setBook(nullptr);
    m_book = nullptr;
}

void COutlineController::setHeight(int height)
{
    emit sigHeight(height);
}

// Emits even when the state is unchanged, so the scene can be brought back in line by a repeated
// call.
void COutlineController::setCheckState(int state)
{
    m_checkState = state;
    emit checkStateChanged(m_checkState);
}

void COutlineController::updateCheckState()
{
    setCheckState(m_model ? m_model->checkState() : 0);
}

void COutlineController::close()
{
    if (m_view)
        m_view->close();
}

// hideBall goes out even if there is no view, unlike close, which sends no signal.
void COutlineController::hide()
{
    if (m_view)
        m_view->hide();
    emit hideBall();
}

void COutlineController::showTip(const QString &tip)
{
    if (m_toasts)
        m_toasts->showNoticeTip(tip, 1000);
    else
        qInfo() << "outline tip:" << tip;
}

// An unknown local id leaves the current book on show.
void COutlineController::toggleBook(int localId)
{
    if (T_Book *book = CPublicManager::getInstance()->getBookByLocalId(localId))
        addAllItem(book);
}

// Gives 0 when no model exists yet; the overload with text gives false in that case.
int COutlineController::create(int type)
{
    return m_model ? m_model->insertNewItem(type) : 0;
}

bool COutlineController::create(int type, const QString &text, int key)
{
    return m_model && m_model->createItem(type, text, key);
}

bool COutlineController::update(int localId, int type, const QString &text)
{
    return m_model && m_model->updateItem(localId, type, text);
}

bool COutlineController::confirmDelete(const QString &text)
{
    auto *box = new ZuMessageBox(1, tr("Delete"), text,
                               m_placement ? m_placement->currentWindow().data() : nullptr);
    box->addButton(tr("Ok"));
    box->addButton(tr("Cancel"));
    if (box->textLabel())
        box->textLabel()->setObjectName(QStringLiteral("RedContent"));
    // The box goes with the window it stands on, which its loop may have
    // deleted (the book deleted for good on another computer).
    QPointer<ZuMessageBox> guarded(box);
    // Runs an event loop, so the window, the models' entries and the box itself may have changed
    // once it returns. Answer 0 counts as consent; a box that vanished counts as a refusal.
    const int answer = CModalRunner::exec(box);
    if (!guarded)
        return false;
    box->deleteLater();
    return answer == 0;
}

void COutlineController::remove(int localId)
{
    // Checked before the question, so the author is not asked about an entry that has no row.
    if (!m_model || m_model->rowOf(localId) < 0)
        return;
    // An unsaved entry goes without asking.
    if (localId > 0 && !confirmDelete(tr("Are you sure you want to delete this outline?")))
        return;
    // False: the entry is gone already, or the store refused and the entry
    // stays shown as it stays stored; nothing is lost either way.
    if (!m_model->deleteItem(localId))
        qWarning() << "outline entry" << localId << "was not deleted";
    updateCheckState();
}

void COutlineController::removeAll()
{
    if (!m_model)
        return;
    if (!confirmDelete(tr("Are you sure you want to delete selected outline?")))
        return;
    m_model->removeChecked();
    updateCheckState();
}

void COutlineController::setFilter(int type)
{
    if (m_sortModel)
        m_sortModel->setFilterType(type);
}

// Scene rows count only what the filter lets through. If source rows 0 and 2 of four are hidden
// and the order is kept, scene row 1 is source row 3. A row outside the sort model gives an
// invalid index and so -1.
int COutlineController::sourceRow(int sceneRow) const
{
    if (!m_sortModel)
        return -1;
    return m_sortModel->mapToSource(m_sortModel->index(sceneRow, 0)).row();
}

// Both rows are mapped before moveItem runs, since the move itself can change the mapping. The
// third argument is ignored.
void COutlineController::move(int from, int to, int)
{
    if (m_model && m_sortModel)
        m_model->moveItem(sourceRow(from), sourceRow(to));
}

void COutlineController::moveLine(int index, bool bottom)
{
    if (m_model && m_sortModel)
        m_model->setMoveLine(sourceRow(index), bottom);
}

void COutlineController::exportAll()
{
    if (m_model)
        m_model->exportAll();
}

void COutlineController::expand(int localId, bool expand)
{
    if (m_model)
        m_model->setExpanded(localId, expand);
}

void COutlineController::expandAll(bool expand)
{
    if (m_model)
        m_model->setAllExpanded(expand);
}

void COutlineController::check(int localId, bool check)
{
    if (m_model)
        m_model->setChecked(localId, check);
    updateCheckState();
}

void COutlineController::checkAll(bool check)
{
    if (m_model)
        m_model->setAllChecked(check);
    updateCheckState();
}

void COutlineController::edit(int localId, bool edit)
{
    if (m_model)
        m_model->setEditing(localId, edit);
    updateCheckState();
}

QString COutlineController::bookName() const
{
    return m_book ? m_book->bookName : QString();
}

void COutlineController::clearFocus()
{
    if (!m_view)
        return;
    m_view->clearFocus();
    // The view may be deleted during the delay, so the timer holds a guarded pointer and not a
    // plain one. Focus returns to the view after 200 ms.
    QPointer<QQuickWidget> view = m_view;
    QTimer::singleShot(200, this, [view]() {
        if (view)
            view->setFocus(Qt::OtherFocusReason);
    });
}

// The order of the tests matters: Style_Light and Style_Custom are taken out first, whether odd or
// even, then the remaining odd styles give 2. An even style not named here gives -1.
int COutlineController::themeFor(int style)
{
    if (style == Style_Light || style == Style_Custom)
        return 1;
    if (style % 2 == 1)
        return 2;
    if (style == Style_Green)
        return 3;
    if (style == Style_Geek)
        return 4;
    return -1;
}

int COutlineController::getTheme() const
{
    return themeFor(CQssManager::getInstance()->currentStyle());
}

double COutlineController::scale() const
{
    return DPIAdapter::getInstance()->getScale();
}

// len replaces the day's outline count and is not added to it: 40 and then 55 leaves 55. The
// shared record is changed first, then handed to the job manager.
void COutlineController::statistics(int len)
{
    CPublicManager *shared = CPublicManager::getInstance();
    T_Statistics &day = shared->todayStatistics();
    day.outlineNum = len;
    CJobManager::getInstance()->updateStatictics(shared->authorInfo().uid, day, 1);
}

// Null until getView has run once, as are the two models returned below.
COutlineModel *COutlineController::model() const
{
    return m_model;
}

COutlineSortModel *COutlineController::sortModel() const
{
    return m_sortModel;
}

COutlineBookModel *COutlineController::bookModel() const
{
    return m_bookModel;
}
