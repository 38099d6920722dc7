/*
 * Feeds a Qt Quick tree of volumes and chapters and answers the calls its view makes. getView
 * builds the widget and the models and has to run before loadBook, which does nothing without
 * them. The view counts rows as they are sorted, so a row it sends goes through volumeSourceRow or
 * chapterSourceRow before it reaches a source model. m_book and m_chapter are borrowed pointers to
 * what is open, and releaseBook and releaseChapter drop them before the records are freed. Opening
 * a name field also tells the editor and moves the keyboard; releaseKeysFromName ends the editor's
 * part and a pending wait for the window.
 */
#include "volume/CBookVolumeController.h"

#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CWindowToasts.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeModel.h"
#include "volume/CBookVolumeSortModel.h"

#include "ui/common/CQuickSceneBackend.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QDebug>
#include <QQmlContext>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

CBookVolumeController *CBookVolumeController::getInstance()
{
    // Created on the first call and not deleted here, so the menus, models and connections it sets
    // up can rely on it until the program ends.
    static CBookVolumeController *instance = new CBookVolumeController;
    return instance;
}

CBookVolumeController::CBookVolumeController()
    : m_jobs(CJobManager::getInstance()), m_public(CPublicManager::getInstance())
{
    buildMenus();
    connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, this, &CBookVolumeController::sigTheme);
    followBookJobs();
}

void CBookVolumeController::setWindowParts(CEditorAccess *editor, CWindowToasts *toasts)
{
    // Plain pointers, neither owned nor watched: both objects have to live as long as they are set
    // here. Null is allowed and turns the calls through them into no-ops.
    m_editor = editor;
    m_toasts = toasts;
}

void CBookVolumeController::showInEditor(T_Book *book, T_Chapter *chapter)
{
    if (m_editor)
        m_editor->showChapter(book, chapter);
}

void CBookVolumeController::setChapterNameEditing(bool editing)
{
    if (m_editor)
        m_editor->setChapterNameEditing(editing);
}

void CBookVolumeController::tell(const QString &text)
{
    if (m_toasts)
        m_toasts->showInfoTip(text, 2000);
}

void CBookVolumeController::followBookJobs()
{
    CBookJobManager *books = CBookJobManager::getInstance();
    connect(books, &CBookJobManager::bookTreeChanged, this, &CBookVolumeController::refreshBook);
    connect(books, &CBookJobManager::treeChapterAdded, this, &CBookVolumeController::addChapter);
    connect(books, &CBookJobManager::volumeCreated, this, &CBookVolumeController::showNewVolume);
    connect(books, &CBookJobManager::volumeRefused, this, [this]() { refuseChange(); });
    // Both releasing signals have to be handled inside the emit, as a direct connection does. The
    // records are freed afterwards, so a queued call would arrive with a dangling chapter.
    connect(books, &CBookJobManager::chapterReleasing, this,
            [this](T_Book *, T_Chapter *chapter) { releaseChapter(chapter); });
    connect(books, &CBookJobManager::bookReleasing, this, &CBookVolumeController::releaseBook);
}


QQuickWidget *CBookVolumeController::getView()
{
    // m_view is a QPointer: once the widget is destroyed it reads as null and the next call builds
    // a new one. The models are children of this controller, so they outlive the widget and are
    // reused with the rows they hold.
    if (m_view)
        return m_view;
    CQuickSceneBackend::chooseOnce();
    m_view = new QQuickWidget;
    m_view->setObjectName(QStringLiteral("volumeView"));
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    if (!m_volumeModel) {
        m_volumeModel = new CBookVolumeModel(this);
        connect(m_volumeModel, &CBookVolumeModel::changeRefused, this,
                [this]() { tell(tr("The change could not be stored")); });
    }
    if (!m_volumeSortModel)
        m_volumeSortModel = new CBookVolumeSortModel(this);
    m_volumeSortModel->setSourceModel(m_volumeModel);
    qmlRegisterUncreatableType<CBookChapterModel>("Inkfarn.Volume", 1, 0, "CBookChapterModel",
                                                  QStringLiteral("made by the tree"));
    qmlRegisterUncreatableType<CBookChapterSortModel>("Inkfarn.Volume", 1, 0,
                                                      "CBookChapterSortModel",
                                                      QStringLiteral("made by the tree"));
    // Stated explicitly so that the QML engine does not garbage-collect objects that belong to the
    // C++ side.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_volumeSortModel, QQmlEngine::CppOwnership);
    // Both names have to be set before setSource, because the bindings in the QML are evaluated
    // while it loads and would find them undefined.
    m_view->rootContext()->setContextProperty(QStringLiteral("volumeCtr"), this);
    m_view->rootContext()->setContextProperty(QStringLiteral("volumeModel"), m_volumeSortModel.data());
    m_view->setSource(QUrl(QStringLiteral("qrc:/volume.qml")));
    return m_view;
}

// ---- rows of the proxies ---------------------------------------------------

int CBookVolumeController::volumeSourceRow(int proxyRow) const
{
    // A row outside the proxy gives -1, which callers pass on or test as "no row". With three
    // volumes stored in ascending order and shown descending, proxy row 0 gives source row 2.
    if (!m_volumeSortModel || proxyRow < 0 || proxyRow >= m_volumeSortModel->rowCount())
        return -1;
    return m_volumeSortModel->mapToSource(m_volumeSortModel->index(proxyRow, 0)).row();
}

int CBookVolumeController::chapterSourceRow(int localVolumeId, int proxyRow) const
{
    // Each volume has its own chapter proxy, so a row means something only together with its
    // volume id. An unknown volume gives -1, like a row out of range.
    CBookChapterSortModel *proxy =
        m_volumeModel ? m_volumeModel->findChapterSortModel(localVolumeId) : nullptr;
    if (!proxy || proxyRow < 0 || proxyRow >= proxy->rowCount())
        return -1;
    return proxy->mapToSource(proxy->index(proxyRow, 0)).row();
}

bool CBookVolumeController::isTutorial() const
{
    return m_book && m_book->bookId == kTutorialBookId;
}

// ---- showing and selecting -------------------------------------------------

void CBookVolumeController::loadBook(T_Book *book, T_Chapter *chapter)
{
    // Nothing is remembered when the models are not there yet, so a call before getView has to be
    // repeated after it.
    if (!book || !m_volumeModel || !m_volumeSortModel)
        return;
    m_book = book;
    m_chapter = chapter;
    // Rebuilding the rows closes any name field without its own ending.
    releaseKeysFromName();
    m_volumeModel->setBook(book);
    m_volumeSortModel->setVolumeSort(book->orderType);
    m_volumeModel->setChapterSort(book->orderType);
    emit sigTheme();
    emit sigSort(book->orderType);
    // Without a chapter only the tree is filled: m_chapter is null by now, and no chapter is
    // opened in the editor.
    if (!chapter)
        return;
    qDebug() << "load book at chapter" << chapter->localVolumeId << chapter->localId << chapter->name;
    book->lastEditChapterId = chapter->localId;
    m_jobs->setBookToTop(book, true);
    m_volumeModel->selectChapter(chapter->localVolumeId, chapter->localId);
    showInEditor(book, chapter);
}

void CBookVolumeController::refreshBook(T_Book *book)
{
    // Books are compared by local id, so a change to a book that is not on show leaves the tree
    // alone. This also makes the call harmless while no book is open, as refuseChange may do.
    if (!m_volumeModel || !m_book || !book || book->localId != m_book->localId)
        return;
    releaseKeysFromName();
    m_volumeModel->setBook(book);
}

void CBookVolumeController::openChapter(T_Chapter *chapter)
{
    // Needs an open book, as m_book is used unchecked. Both callers make sure of it: selectChapter
    // tests it, and selectedChapter finds a chapter only through it.
    m_chapter = chapter;
    m_book->lastEditChapterId = chapter->localId;
    m_jobs->setBookToTop(m_book, true);
    showInEditor(m_book, chapter);
}

void CBookVolumeController::selectChapter(T_Chapter *chapter)
{
    if (!m_book || !chapter || !m_volumeModel)
        return;
    m_volumeModel->selectChapter(chapter->localVolumeId, chapter->localId);
    // The row is selected in any case, but a chapter that is already current is not opened in the
    // editor a second time.
    if (m_chapter && m_chapter->localId == chapter->localId)
        return;
    openChapter(chapter);
}

void CBookVolumeController::selectedChapter(int localVolumeId, int index, int localChapterId)
{
    if (!m_volumeModel)
        return;
    m_volumeModel->selectChapterRow(localVolumeId, chapterSourceRow(localVolumeId, index));
    // The record is found by its id in the book, not by the row, so a row that moved meanwhile
    // cannot open a different chapter.
    T_Chapter *chapter = m_book ? m_book->getChapter(localChapterId) : nullptr;
    if (!chapter || (m_chapter && m_chapter->localId == chapter->localId))
        return;
    openChapter(chapter);
}

void CBookVolumeController::selectedVolume(int index)
{
    if (m_volumeModel)
        m_volumeModel->selectVolumeRow(volumeSourceRow(index));
}

void CBookVolumeController::releaseChapter(T_Chapter *chapter)
{
    if (!chapter)
        return;
    // Compared by pointer, not by id: what matters is that this very record is about to go away.
    // The editor is not told here.
    if (m_chapter == chapter)
        m_chapter = nullptr;
    // A chapter deleted by a synchronisation leaves the tree with its record.
    CBookChapterModel *rows = m_volumeModel && m_book && chapter->localBookId == m_book->localId
                                  ? m_volumeModel->findChapterModel(chapter->localVolumeId)
                                  : nullptr;
    if (rows)
        rows->removeItem(chapter->localId);
}

void CBookVolumeController::releaseBook(int localBookId)
{
    if (!m_book || m_book->localId != localBookId)
        return;
    // Both pointers are cleared before the model is emptied, so whatever the view calls back
    // during setBook already finds no book.
    m_book = nullptr;
    m_chapter = nullptr;
    if (m_volumeModel)
        m_volumeModel->setBook(nullptr);
}

QMap<int, int> CBookVolumeController::getChapterOrderMap(int localVolumeId) const
{
    // The numbers are those the model holds at this moment. The chapter moves therefore ask for
    // the map after they have changed the model; asked earlier, it would describe the old order.
    CBookChapterModel *model = m_volumeModel ? m_volumeModel->findChapterModel(localVolumeId) : nullptr;
    return model ? model->getOrderMap() : QMap<int, int>();
}

void CBookVolumeController::addChapter(T_Book *book, T_Chapter *chapter)
{
    // Other books are ignored, and so is a chapter whose volume has no model in the tree.
    if (!book || !chapter || !m_volumeModel || book != m_book)
        return;
    if (CBookChapterModel *model = m_volumeModel->findChapterModel(chapter->localVolumeId))
        model->addItem(CBookChapterItem(*chapter, chapter->localVolumeId));
}

// ---- view state ------------------------------------------------------------

CBookChapterModel *CBookVolumeController::getChapterModel(int index)
{
    CBookChapterModel *model = m_volumeModel ? m_volumeModel->getChapterModel(volumeSourceRow(index)) : nullptr;
    // An object returned from an invokable method without a parent would otherwise pass to the
    // JavaScript engine, which may delete it while the tree still uses it.
    if (model)
        QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}

CBookChapterSortModel *CBookVolumeController::getChapterSortModel(int index)
{
    CBookChapterSortModel *proxy =
        m_volumeModel ? m_volumeModel->getChapterSortModel(volumeSourceRow(index)) : nullptr;
    if (proxy)
        QQmlEngine::setObjectOwnership(proxy, QQmlEngine::CppOwnership);
    return proxy;
}

void CBookVolumeController::createNewVolume()
{
    if (m_book && !isTutorial())
        createVolume(m_book, false);
}

void CBookVolumeController::createNewChapter()
{
    // The id -1 lets createChapter take the volume selected in the tree.
    if (m_book && !isTutorial())
        createChapter(m_book, -1, true);
}

void CBookVolumeController::openRecycleBin()
{
    emit sigRecycle();
}

void CBookVolumeController::sortChapters()
{
    if (!m_book)
        return;
    // Swaps 0 and 1 and leaves any other value as it is. The order is kept in the book's record,
    // where loadBook and getSort read it, and both sort levels below get the same value.
    if (m_book->orderType == 0)
        m_book->orderType = 1;
    else if (m_book->orderType == 1)
        m_book->orderType = 0;
    if (!m_volumeModel || !m_volumeSortModel)
        return;
    m_volumeSortModel->setVolumeSort(m_book->orderType);
    m_volumeModel->setChapterSort(m_book->orderType);
    emit sigSort(m_book->orderType);
}

void CBookVolumeController::expand(int localId, bool open)
{
    if (m_volumeModel)
        m_volumeModel->setExpand(localId, open);
}

void CBookVolumeController::expandAll(bool open)
{
    if (m_volumeModel)
        m_volumeModel->setExpandAll(open);
}

void CBookVolumeController::moveVolumePos(int index, bool bottom)
{
    if (m_volumeModel && m_volumeSortModel)
        m_volumeModel->setMoveLine(volumeSourceRow(index), bottom);
}

void CBookVolumeController::moveVolumePos(int index)
{
    moveVolumePos(index, true);
}

void CBookVolumeController::moveChapterPos(int index, int /*fromVolumeId*/, int toVolumeId, bool bottom)
{
    if (!m_volumeModel)
        return;
    // Only the volume under the pointer gets a line, so the volume the chapter comes from plays no
    // part here.
    if (CBookChapterModel *model = m_volumeModel->findChapterModel(toVolumeId))
        model->setMoveLine(chapterSourceRow(toVolumeId, index), bottom);
}

void CBookVolumeController::moveChapterPos(int index, int fromVolumeId, int toVolumeId)
{
    moveChapterPos(index, fromVolumeId, toVolumeId, true);
}

void CBookVolumeController::clearVolumeLines()
{
    if (m_volumeModel)
        m_volumeModel->clearVolumeLines();
}

void CBookVolumeController::clearChapterLines()
{
    if (m_volumeModel)
        m_volumeModel->clearChapterLines();
}

void CBookVolumeController::editVolume(int index, bool edit)
{
    if (!m_volumeModel || !m_volumeSortModel)
        return;
    if (edit) {
        // openVolumeName checks the row itself, so an index that is no longer there opens no field
        // and takes no keys from the editor.
        openVolumeName(volumeSourceRow(index));
        return;
    }
    m_volumeModel->setEditing(volumeSourceRow(index), false);
    releaseKeysFromName();
}

void CBookVolumeController::editChapter(int localVolumeId, int index, bool edit)
{
    if (!m_volumeModel)
        return;
    CBookChapterModel *model = m_volumeModel->findChapterModel(localVolumeId);
    if (!model)
        return;
    if (edit) {
        openChapterName(model, chapterSourceRow(localVolumeId, index));
        return;
    }
    model->setEditing(chapterSourceRow(localVolumeId, index), false);
    releaseKeysFromName();
}

bool CBookVolumeController::openChapterName(CBookChapterModel *model, int row)
{
    // The answer tells whether the keys were taken. On false nothing has changed, and a caller
    // that took them beforehand, as createChapter does, has to release them.
    if (!model || row < 0 || row >= model->count())
        return false;
    model->setEditing(row, true);
    takeKeysForName();
    return true;
}

bool CBookVolumeController::openVolumeName(int row)
{
    if (!m_volumeModel || row < 0 || row >= m_volumeModel->count())
        return false;
    m_volumeModel->setEditing(row, true);
    takeKeysForName();
    return true;
}

void CBookVolumeController::takeKeysForName()
{
    // The editor learns of the edit before the focus moves, so that it does not claim the keys
    // during the change.
    setChapterNameEditing(true);
    giveKeysToNameField();
}

QQuickItem *CBookVolumeController::openNameField() const
{
    if (!m_view || !m_view->rootObject())
        return nullptr;
    // Searches breadth first through the visual children, because items made by a view's delegates
    // need not be QObject children of the root. Rows share these object names, so visibility picks
    // the open field; isVisible is also false when a parent item is hidden.
    QList<QQuickItem *> pending{m_view->rootObject()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if ((item->objectName() == QLatin1String("chapterEdit") || item->objectName() == QLatin1String("volumeEdit"))
            && item->isVisible())
            return item;
        pending << item->childItems();
    }
    return nullptr;
}

void CBookVolumeController::giveKeysToNameField()
{
    QQuickItem *field = openNameField();
    if (!m_view || !field)
        return;
    // The top-level window is compared, since a QQuickWidget is drawn inside it and is not the
    // window that gets the system's focus.
    const QWindow *ours = m_view->window()->windowHandle();
    if (QGuiApplication::focusWindow() != ours) {
        // Opened from a menu, the field shows while the menu still holds the
        // window system's focus, and a scene takes the keys only inside the
        // focused window: the field takes them once the writing window has
        // the focus back.
        if (!m_keysPending) {
            // Only one wait exists at a time: a connection that was disconnected, or never made,
            // tests false, so repeated calls do not pile up handlers.
            m_keysPending = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
                if (!m_view || window != m_view->window()->windowHandle())
                    return;
                // Disconnected first, so that the call below may start a new wait. That call looks
                // the field up afresh, and a field closed in the meantime gets no focus.
                disconnect(m_keysPending);
                giveKeysToNameField();
            });
        }
        return;
    }
    // Ends a wait left from an earlier attempt; with none pending this does nothing.
    disconnect(m_keysPending);
    if (m_view->hasFocus() && !field->hasActiveFocus()) {
        // The widget holds the keyboard while its scene lost track of it: a
        // fresh focus-in hands the scene the keys again.
        m_view->clearFocus();
    }
    // Both steps are needed: the widget has to hold the focus among the window's widgets, and the
    // field the active focus inside the scene.
    m_view->setFocus(Qt::OtherFocusReason);
    field->forceActiveFocus(Qt::OtherFocusReason);
}

void CBookVolumeController::releaseKeysFromName()
{
    // The wait must end with the edit, or a later change of window would run the search for a
    // field again.
    disconnect(m_keysPending);
    setChapterNameEditing(false);
}

void CBookVolumeController::changeVolumeName(int index, QString name)
{
    if (m_volumeModel && m_volumeSortModel)
        m_volumeModel->renameVolume(volumeSourceRow(index), name);
}

double CBookVolumeController::scale()
{
    return DPIAdapter::getInstance()->getScale();
}

void CBookVolumeController::clearFocus()
{
    if (!m_view)
        return;
    m_view->clearFocus();
    // The widget may be destroyed before the timer fires, so the callback holds a QPointer and
    // tests it.
    QPointer<QQuickWidget> view = m_view;
    QTimer::singleShot(kFocusReturnMs, this, [view]() {
        // A click elsewhere that ended the edit keeps the focus it gave.
        const QWidget *focused = QApplication::focusWidget();
        if (view && (!focused || focused == view))
            view->setFocus(Qt::OtherFocusReason);
    });
}

int CBookVolumeController::getTheme()
{
    // The order of the tests matters: light and custom give 1 even if their number is odd, any
    // other odd style gives 2, and green and geek are reached only by even values. A style that
    // fits none gives -1.
    const int style = CQssManager::getInstance()->currentStyle();
    if (style == Style_Light || style == Style_Custom)
        return 1;
    if (style & 1)
        return 2;
    if (style == Style_Green)
        return 3;
    if (style == Style_Geek)
        return 4;
    return -1;
}

int CBookVolumeController::getSort()
{
    return m_book ? m_book->orderType : 0;
}
