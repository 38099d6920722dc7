// The tree's two context menus and the single-chapter import and export.
#include "volume/CBookVolumeController.h"

#include "common/CCommonHelper.h"
#include "common/CExportFailure.h"
#include "common/CExportFileName.h"
#include "common/TextRules.h"
#include "common/JobType.h"
#include "records/DbBookRecords.h"
#include "manager/CBookTextFile.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "records/ChapterRecords.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/timemachine/Dialog_TimeMachine.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeModel.h"
#include "ui/common/CFramelessWindow.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QQuickWidget>
#include <QSaveFile>
#include <QTextStream>
#include <QWidgetAction>

namespace {

// Chapters created and last changed before this were stored without their
// paragraph layout.
constexpr int kReflowBefore = 1592193600;

// The menu gets no parent, so no widget deletes it; the caller keeps the returned pointer.
QMenu *newMenu()
{
    auto *menu = new QMenu;
    menu->setMinimumWidth(140);
    CFramelessWindow::menu(menu);
    return menu;
}

} // namespace

// The untranslated key becomes the object name, so an entry keeps one name in every language while
// tr() supplies the shown text. The QT_TR_NOOP marks in buildMenus let the translation tools find
// the keys, since tr() is given a variable here.
QAction *CBookVolumeController::addMenuAction(QMenu *menu, const char *key)
{
    QAction *action = menu->addAction(tr(key));
    action->setObjectName(QString::fromLatin1(key));
    return action;
}

// The action is a child of the controller, not of the menu it is added to. The slot takes no
// arguments, so the checked flag that triggered() carries is dropped.
void CBookVolumeController::addDeleteEntry(QMenu *menu, const char *key,
                                           void (CBookVolumeController::*slot)())
{
    auto *action = new QWidgetAction(this);
    action->setObjectName(QString::fromLatin1(key));
    action->setText(tr(key));
    auto *label = new QLabel(tr(key));
    // Without tracking, a label gets mouse moves only while a button is held down, so plain
    // hovering would produce none.
    label->setAttribute(Qt::WA_MouseTracking);
    label->setObjectName(QStringLiteral("menuItem"));
    // The action takes ownership of the label here, which is why the label is created without a
    // parent.
    action->setDefaultWidget(label);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, slot);
}

// Must run before showMenu, which uses both menus and the four move actions without a null check.
// Just those four actions are kept in members, because showMenu switches them on and off for each
// row.
void CBookVolumeController::buildMenus()
{
    m_chapterMenu = newMenu();
    m_chapterMenu->setObjectName(QStringLiteral("chapterMenu"));
    connect(addMenuAction(m_chapterMenu, QT_TR_NOOP("Open New Tag")), &QAction::triggered, this,
            &CBookVolumeController::onOpenNewTag);
    connect(addMenuAction(m_chapterMenu, QT_TR_NOOP("Creater Chapter")), &QAction::triggered, this,
            &CBookVolumeController::onCreateChapter);
    connect(addMenuAction(m_chapterMenu, QT_TR_NOOP("Rename Chapter")), &QAction::triggered, this,
            &CBookVolumeController::onRenameChapter);
    connect(addMenuAction(m_chapterMenu, QT_TR_NOOP("Export")), &QAction::triggered, this,
            &CBookVolumeController::onExportChapter);
    connect(addMenuAction(m_chapterMenu, QT_TR_NOOP("Time Machine")), &QAction::triggered, this,
            &CBookVolumeController::onTimeMachine);
    m_chapterMenu->addSeparator();
    m_upChapter = addMenuAction(m_chapterMenu, QT_TR_NOOP("Up Chapter"));
    connect(m_upChapter, &QAction::triggered, this, &CBookVolumeController::onUpChapter);
    m_downChapter = addMenuAction(m_chapterMenu, QT_TR_NOOP("Down Chapter"));
    connect(m_downChapter, &QAction::triggered, this, &CBookVolumeController::onDownChapter);
    m_chapterMenu->addSeparator();
    addDeleteEntry(m_chapterMenu, QT_TR_NOOP("Delete Chapter"), &CBookVolumeController::deleteChapter);

    m_volumeMenu = newMenu();
    m_volumeMenu->setObjectName(QStringLiteral("volumeMenu"));
    connect(addMenuAction(m_volumeMenu, QT_TR_NOOP("Creat Volume")), &QAction::triggered, this,
            &CBookVolumeController::onCreateVolume);
    // The chapter menu has an entry with the same key, so two actions share this object name; a
    // lookup by name has to start from the right menu.
    connect(addMenuAction(m_volumeMenu, QT_TR_NOOP("Creater Chapter")), &QAction::triggered, this,
            &CBookVolumeController::onCreateChapter);
    connect(addMenuAction(m_volumeMenu, QT_TR_NOOP("Rename Volume")), &QAction::triggered, this,
            &CBookVolumeController::onRenameVolume);
    connect(addMenuAction(m_volumeMenu, QT_TR_NOOP("Import")), &QAction::triggered, this,
            &CBookVolumeController::onImportChapter);
    m_volumeMenu->addSeparator();
    m_upVolume = addMenuAction(m_volumeMenu, QT_TR_NOOP("Up Volume"));
    connect(m_upVolume, &QAction::triggered, this, &CBookVolumeController::onUpVolume);
    m_downVolume = addMenuAction(m_volumeMenu, QT_TR_NOOP("Down Volume"));
    connect(m_downVolume, &QAction::triggered, this, &CBookVolumeController::onDownVolume);
    m_volumeMenu->addSeparator();
    addDeleteEntry(m_volumeMenu, QT_TR_NOOP("Delete Volume"), &CBookVolumeController::deleteVolume);
}

void CBookVolumeController::showMenu(int type, QPoint pos, int localVolumeId, int localChapterId,
                                     int volumeIndex, int chapterIndex)
{
    // The slots take no arguments and read their target from these four fields, so they must be
    // set before the menu runs. Rows are kept as the view shows them, and slots that need a model
    // row convert them first.
    m_menuVolumeId = localVolumeId;
    m_menuChapterId = localChapterId;
    m_menuVolumeRow = volumeIndex;
    m_menuChapterRow = chapterIndex;
    if (type != 0) {
        // The first row cannot go up and the last cannot go down. With three chapters, row 0
        // disables Up and row 2 disables Down, as 2 equals 3 - 1.
        m_upChapter->setEnabled(chapterIndex != 0);
        if (CBookChapterModel *model =
                m_volumeModel ? m_volumeModel->findChapterModel(localVolumeId) : nullptr)
            m_downChapter->setEnabled(chapterIndex != model->count() - 1);
        CModalRunner::execMenu(m_chapterMenu, pos);
        return;
    }
    const int volumeCount = m_volumeModel ? m_volumeModel->count() : 0;
    // A single volume disables both entries: its row 0 is the first row and also equals 1 - 1.
    m_upVolume->setEnabled(volumeIndex != 0);
    m_downVolume->setEnabled(volumeIndex != volumeCount - 1);
    CModalRunner::execMenu(m_volumeMenu, pos);
    if (m_view)
        m_view->update();
}

// ---- chapter menu ----------------------------------------------------------

void CBookVolumeController::onOpenNewTag()
{
    // The menu keeps an id and not a pointer, so the record is looked up when the entry is chosen;
    // a null result ends the action.
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (!chapter)
        return;
    if (m_editor)
        m_editor->refreshChapter(m_book, chapter);
    // selectChapterRow works on the chapter model's own rows, while the menu holds the row as
    // shown, hence the conversion.
    if (m_volumeModel)
        m_volumeModel->selectChapterRow(m_menuVolumeId, chapterSourceRow(m_menuVolumeId, m_menuChapterRow));
    // A chapter that is already open has been refreshed and selected by now, so it is not opened a
    // second time.
    if (m_chapter && m_chapter->localId == chapter->localId)
        return;
    openChapter(chapter);
}

void CBookVolumeController::onCreateChapter()
{
    // importChapter makes the same call with false as the last argument, because it shows the
    // chapter itself once the text is stored.
    if (m_book && !isTutorial())
        createChapter(m_book, -1, true);
}

void CBookVolumeController::onRenameChapter()
{
    CBookChapterModel *model = m_volumeModel ? m_volumeModel->findChapterModel(m_menuVolumeId) : nullptr;
    if (model)
        openChapterName(model, chapterSourceRow(m_menuVolumeId, m_menuChapterRow));
}

void CBookVolumeController::onExportChapter()
{
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (chapter)
        exportChapter(chapter);
}

void CBookVolumeController::onTimeMachine()
{
    // The dialog shows the chapter the menu was opened on, which need not be
    // the one open in the editor.
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    // The dialog takes the toasts and the editor by reference, so both pointers must be checked
    // before they are dereferenced.
    if (!chapter || !m_editor || !m_toasts)
        return;
    Dialog_TimeMachine dialog(*m_toasts, *m_editor, chapter, nullptr);
    CModalRunner::exec(&dialog);
}

void CBookVolumeController::onUpChapter()
{
    // Source and target volume are the same, so the chapter only changes rows: row 3 goes to row
    // 2. Row -1 is not asked for, since showMenu disables this entry on row 0.
    moveChapter(m_menuChapterRow, m_menuVolumeId, m_menuChapterRow - 1, m_menuVolumeId, false);
}

void CBookVolumeController::onDownChapter()
{
    // The mirror of onUpChapter: the target is one row further down and the last argument is true.
    moveChapter(m_menuChapterRow, m_menuVolumeId, m_menuChapterRow + 1, m_menuVolumeId, true);
}

// ---- volume menu -----------------------------------------------------------

void CBookVolumeController::onCreateVolume()
{
    if (m_book && !isTutorial())
        createVolume(m_book, false);
}

void CBookVolumeController::onRenameVolume()
{
    openVolumeName(volumeSourceRow(m_menuVolumeRow));
}

void CBookVolumeController::onImportChapter()
{
    // importChapter hands the imported text back through its argument; the menu has no use for it,
    // so the string is dropped.
    QString content;
    importChapter(content);
}

void CBookVolumeController::onUpVolume()
{
    // Rows are passed as shown, one step apart: row 2 goes to row 1.
    moveVolume(m_menuVolumeRow, m_menuVolumeRow - 1, 1);
}

void CBookVolumeController::onDownVolume()
{
    moveVolume(m_menuVolumeRow, m_menuVolumeRow + 1, 1);
}

// ---- import and export -----------------------------------------------------

bool CBookVolumeController::importChapter(QString &content)
{
    // content is assigned just before the return of true; on each false return the caller's string
    // is left as it was.
    if (!m_book || isTutorial())
        return false;
    const QString path = CModalRunner::getOpenFileName(nullptr, tr("import chapter"), QStringLiteral("."),
                                                       CExportFileName::textFilter());
    // An empty path ends the import without a message.
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ZuMessageBox::showButtons(nullptr, tr("error"), tr("open file failed"), ZuMessageBox::Ok);
        return false;
    }
    if (!file.isReadable()) {
        ZuMessageBox::showButtons(nullptr, tr("error"), tr("read file failed"), ZuMessageBox::Ok);
        return false;
    }
    qDebug() << "begin import chapter";
    // Whether a chapter was created is read from m_chapter: if it is null or still the earlier
    // pointer, nothing was made and the import stops. The file is opened before this point, so a
    // failed open leaves no empty chapter behind.
    T_Chapter *before = m_chapter;
    createChapter(m_book, -1, false);
    T_Chapter *chapter = m_chapter;
    if (!chapter || chapter == before)
        return false;

    // The book import's decoder: a byte-order mark, else strict UTF-8, else
    // GB18030; line ends become line feeds as a text read would make them.
    QString text = CBookTextFile::decode(file.readAll());
    // Only the pair is replaced here, so "a\r\nb" becomes "a\nb"; a lone carriage return passes
    // this line unchanged.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // Stored before it is shown: a later save of the author's own typing then
    // follows it in the queue instead of being overwritten by it.
    qDebug() << "save import chapter";
    TC_Chapter_Edit_Content request;
    request.custom.localBookId = chapter->localBookId;
    request.custom.localChapterId = chapter->localId;
    request.custom.jobType = JobType::ChapterEditContent;
    request.content = text;
    request.update_time = int(CCommonHelper::currentServerTime());
    request.isSendToSrv = true;
    if (!m_jobs->chapter_edit_content(request)) {
        // The new chapter stays as the store has it: empty.
        qWarning() << "import chapter: the store refused the text" << m_jobs->lastError();
        ZuMessageBox::showButtons(nullptr, tr("error"), tr("The chapter's text could not be stored"),
                                  ZuMessageBox::Ok);
        return false;
    }
    // The book record is touched only after the store has accepted the text, as a refusal returns
    // above.
    m_book->lastEditChapterId = chapter->localId;
    m_book->updateWordNum();
    m_jobs->setBookToTop(m_book, true);
    showInEditor(m_book, chapter);
    content = text;
    return true;
}

// Finds the chapter again from its ids, so a caller can give up a pointer that may have been
// freed. Recycled books are searched too, so a chapter whose book was moved there meanwhile is
// still found; null means that the book or the chapter is gone.
T_Chapter *CBookVolumeController::chapterStillHeld(int localBookId, int localChapterId) const
{
    const T_Book *book = m_public->getBookByLocalId(localBookId);
    if (!book)
        book = m_public->getRecycledBookByLocalId(localBookId);
    return book ? book->getChapter(localChapterId) : nullptr;
}

void CBookVolumeController::tellChapterDeleted()
{
    tell(tr("This chapter was deleted on another device"));
}

void CBookVolumeController::exportChapter(T_Chapter *chapter)
{
    if (!m_book || isTutorial())
        return;
    // onExportChapter filters out null already; this check serves any other caller.
    if (!chapter) {
        ZuMessageBox::showButtons(nullptr, tr("import failed"), tr("select chapter"), ZuMessageBox::Ok);
        return;
    }
    // An unreadable text is never written out as an empty chapter.
    if (!chapter->isContentLoaded && (!m_jobs->getChapterContent(chapter) || !chapter->isContentLoaded)) {
        // Reached when loading fails, and also when it reports success but leaves isContentLoaded
        // false.
        ZuMessageBox::showButtons(nullptr, tr("error"), tr("The chapter's text could not be read"),
                                  ZuMessageBox::Ok);
        return;
    }
    // The ids are copied now because the chapter pointer may no longer be valid once the file
    // dialog returns.
    const int localBookId = chapter->localBookId;
    const int localChapterId = chapter->localId;
    const QString suggested = CExportFileName::propose(chapter->name, QStringLiteral("chapter"));
    // Plain UTF-8 text is all this writes, so that is all it offers.
    const QString path = CModalRunner::getSaveFileName(nullptr, tr("save local"), suggested,
                                                       CExportFileName::textFilter());
    if (path.isEmpty())
        return;
    // The file dialog ran an event loop, in which a synchronisation may have
    // deleted the chapter and freed its record.
    chapter = chapterStillHeld(localBookId, localChapterId);
    if (!chapter) {
        tellChapterDeleted();
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ZuMessageBox::showButtons(nullptr, tr("create failed"), CExportFailure::cause(file.error()), ZuMessageBox::Ok);
        return;
    }
    QString text = chapter->content;
    // Both times must lie before the limit. A chapter created at 1592000000 but updated at
    // 1592200000 fails the second test and is written as stored.
    if (chapter->createTime < kReflowBefore && chapter->updateTime < kReflowBefore)
        TextRules::formatText(chapter->content, text, true, false);
    QTextStream stream(&file);
    // Without this the stream would encode with the system locale's codec, which may lack
    // characters the chapter uses.
    stream.setCodec("UTF-8");
    stream << text;
    // Text still in the stream's buffer would be missing from the committed file, and a write
    // error would not yet show in status().
    stream.flush();
    // The status is tested first, so commit() is not called after a failed write and the temporary
    // file is discarded.
    if (stream.status() != QTextStream::Ok || !file.commit())
        ZuMessageBox::showButtons(nullptr, tr("create failed"), CExportFailure::cause(file.error()), ZuMessageBox::Ok);
}
