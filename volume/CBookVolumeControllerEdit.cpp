// Creating, renaming, deleting, restoring and moving volumes and chapters
// from the tree.
#include "volume/CBookVolumeController.h"

#include "common/CCommonHelper.h"
#include "records/DbBookRecords.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/ZuMessageBox.h"
#include "volume/CBookChapterModel.h"
#include "volume/CBookChapterSortModel.h"
#include "volume/CBookVolumeModel.h"
#include "volume/CBookVolumeSortModel.h"

#include <QDebug>
#include <QTimer>

// A refusal is told through volumeRefused.
T_Volume *CBookVolumeController::createVolume(T_Book *book, bool syn)
{
    // The tree does not use the returned pointer: the new volume reaches it through volumeCreated
    // and showNewVolume.
    return CBookJobManager::getInstance()->createVolume(book, syn);
}

void CBookVolumeController::showNewVolume(T_Book *book, T_Volume *volume)
{
    if (!volume || !m_volumeModel || book != m_book)
        return;
    m_volumeModel->addVolume(*volume);
    QPointer<CBookVolumeModel> model = m_volumeModel;
    // The name opens from the event loop, after the view has had a turn to build the new row whose
    // field openNameField must find. The row is counted when the timer fires, and the model is
    // guarded because it may be gone by then.
    QTimer::singleShot(kVolumeEditDelayMs, this, [this, model]() {
        if (model)
            openVolumeName(model->count() - 1);
    });
    emit sigVolumeAdd(m_book->orderType);
}

void CBookVolumeController::createChapter(T_Book *book, int localVolumeId, bool open)
{
    if (!m_volumeModel || !book)
        return;
    if (localVolumeId == -1)
        localVolumeId = m_volumeModel->getSelectedVolume().localId;
    // The number is taken over the whole book, recycled chapters included, so a chapter restored
    // later does not meet its own number again. With 7 as the highest in the tree and 9 in the
    // recycle bin, the new chapter gets 10.
    int maxOrder = 0;
    for (const QList<T_Chapter *> *list : {&book->chapterList, &book->recycleChapterList}) {
        for (const T_Chapter *chapter : *list)
            maxOrder = std::max(maxOrder, chapter->orderNum);
    }
    const int orderNum = maxOrder + 1;
    // The name, unlike the number, continues from this volume alone: its chapter with the highest
    // order number serves as the pattern, and an empty volume passes an empty string.
    const T_Chapter *last = nullptr;
    for (const T_Chapter *chapter : book->chapterList) {
        if (chapter->localVolumeId == localVolumeId && (!last || chapter->orderNum > last->orderNum))
            last = chapter;
    }
    const QString name = CCommonHelper::nextChapterName(last ? last->name : QString()).trimmed();
    int localChapterId = 0;
    if (!m_jobs->createChapter(book->localId, localVolumeId, orderNum, name, localChapterId)) {
        refuseChange();
        return;
    }

    CBookChapterModel *model = m_volumeModel->findChapterModel(localVolumeId);
    T_Chapter *chapter = book->getChapter(localChapterId);
    // The chapter is stored by now; without its volume in the tree there is just no row to show
    // and no name to open.
    if (!model || !chapter || localChapterId < 1)
        return;
    model->addItem(CBookChapterItem(*chapter, localVolumeId));
    // Relies on addItem putting the new chapter at the end of the source model, whatever order the
    // proxy shows.
    const int row = model->count() - 1;
    m_volumeModel->selectChapterRow(localVolumeId, row);
    if (m_chapter && m_chapter->localId == chapter->localId)
        return;
    m_chapter = chapter;
    // The name field opens shortly: the editor showing the new chapter must
    // not take the keys meant for it.
    takeKeysForName();
    if (open) {
        showInEditor(book, chapter);
        // Only where the book reopens: a stale row opens an older chapter.
        if (!m_jobs->books_setLastEditChapter(book->localId, chapter->localId))
            qWarning() << "the book's last chapter was not stored";
    }
    // Loading another book within the delay may remove these models, so both are held by QPointer.
    QPointer<CBookChapterModel> guarded = model;
    QPointer<CBookVolumeModel> volumes = m_volumeModel;
    QTimer::singleShot(kChapterEditDelayMs, this, [this, guarded, volumes, row, localVolumeId]() {
        // The keys were already taken above. If the row is gone, the editor has to get them back
        // here, as no field will open whose closing would do it.
        if (!openChapterName(guarded, row))
            releaseKeysFromName();
        if (volumes)
            volumes->setExpand(localVolumeId, true);
    });
}

void CBookVolumeController::changeChapterName(int localVolumeId, int localChapterId, int index,
                                              QString name)
{
    if (!m_volumeModel)
        return;
    CBookChapterModel *model = m_volumeModel->findChapterModel(localVolumeId);
    const int row = chapterSourceRow(localVolumeId, index);
    if (!model || !m_book)
        return;
    // The tree shows the new name before the store has accepted it; on a refusal refreshBook draws
    // the old one again. The row serves the model, the chapter id the store.
    model->setChapterName(row, name);
    if (!m_jobs->renameChapter(m_book->localId, localChapterId, name))
        refuseChange();
}

void CBookVolumeController::refuseChange()
{
    qWarning() << "tree change refused by the store:" << m_jobs->lastError();
    tell(tr("The change could not be stored"));
    // The callers may have changed the models before asking the store. Filling the tree again from
    // the book's record takes such changes back.
    refreshBook(m_book);
}

void CBookVolumeController::saveEditorText()
{
    // What is typed so far is stored before the editor switches or empties.
    // A refusal is told by the save; the editor then keeps its chapter
    // (showChapter does not switch away from unsaved text).
    if (m_editor && m_editor->currentChapter() && !m_editor->saveChapter())
        qWarning() << "the open chapter's typing is not stored yet";
}

void CBookVolumeController::deleteVolume()
{
    if (ZuMessageBox::showQuestion(nullptr, tr("Delete Volume"), tr("delete volume?"), tr("OK"),
                                   tr("Cancel"), 0)
        != 0)
        return;
    // The question ran an event loop, in which a synchronisation may have
    // deleted the volume (it stays in the book, marked deleted, for a
    // restore) or the whole book.
    T_Volume *volume = m_book ? m_book->getVolume(m_menuVolumeId) : nullptr;
    if (!volume || volume->status == 0) {
        if (m_book) {
            tell(tr("This volume was deleted on another device"));
            refreshBook(m_book);  // the tree drops it too
        }
        return;
    }
    // Settled before the deletion, while the current chapter can still be matched to the volume,
    // and the typing is saved first so that the chapter goes with its latest text.
    const bool holdsCurrent = m_chapter && m_chapter->localVolumeId == volume->localId;
    if (holdsCurrent)
        saveEditorText();
    if (!m_jobs->deleteVolume(m_book->localId, volume->localId)) {
        refuseChange();
        return;
    }
    // An id of 0 stands for no chapter. Deleting a volume picks no successor, unlike deleting a
    // single chapter.
    if (holdsCurrent)
        rememberLastChapter(0);
    if (!m_volumeModel)
        return;
    m_volumeModel->removeVolume(*volume);
    // When the selected chapter went with the volume, nothing is left to edit, so the editor is
    // emptied. A selection in another volume stays, and so does the editor.
    if (!m_volumeModel->hasSelectedChapter()) {
        m_chapter = nullptr;
        showInEditor(m_book, nullptr);
    }
}

void CBookVolumeController::rememberLastChapter(int localChapterId)
{
    m_book->lastEditChapterId = localChapterId;
    // Stored too: the book reopens at this chapter, never at the recycled one.
    if (!m_jobs->books_setLastEditChapter(m_book->localId, localChapterId))
        qWarning() << "the book's last chapter was not stored";
}

T_Chapter *CBookVolumeController::successorOf(const T_Chapter &deleted) const
{
    // Takes the next higher order number in the same volume, or the highest one left, or null when
    // the volume is empty. With 3, 5 and 8, deleting 5 leads to 8 and deleting 8 leads to 5. The
    // deleted chapter must have left chapterList already, or it could be returned as the highest
    // itself.
    T_Chapter *next = nullptr;
    T_Chapter *highest = nullptr;
    for (T_Chapter *chapter : m_book->chapterList) {
        if (chapter->localVolumeId != deleted.localVolumeId)
            continue;
        if (chapter->orderNum > deleted.orderNum && (!next || chapter->orderNum < next->orderNum))
            next = chapter;
        if (!highest || chapter->orderNum > highest->orderNum)
            highest = chapter;
    }
    return next ? next : highest;
}

void CBookVolumeController::deleteChapter()
{
    if (ZuMessageBox::showQuestion(nullptr, tr("Delete Chapter"), tr("delete chapter?"), tr("OK"),
                                   tr("Cancel"), 0)
        != 0)
        return;
    // The question ran an event loop: the chapter is looked up again.
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (!chapter) {
        tellChapterDeleted();
        return;
    }
    const bool wasCurrent = m_chapter && m_chapter->localId == chapter->localId;
    if (wasCurrent)
        saveEditorText();
    // A copy, because the volume, order number and id are still needed after the job has changed
    // the record or its place in the book.
    const T_Chapter deleted = *chapter;
    if (!m_jobs->recycleChapter(chapter->localBookId, chapter->localVolumeId, chapter->localId)) {
        refuseChange();
        return;
    }
    if (wasCurrent) {
        T_Chapter *successor = successorOf(deleted);
        if (successor && m_volumeModel)
            m_volumeModel->selectChapter(successor->localVolumeId, successor->localId);
        rememberLastChapter(successor ? successor->localId : 0);
        m_jobs->setBookToTop(m_book, true);
        showInEditor(m_book, successor);
        m_chapter = successor;
    }
    // The row goes last, when the selection and the editor have already moved to the successor.
    if (CBookChapterModel *model =
            m_volumeModel ? m_volumeModel->findChapterModel(m_menuVolumeId) : nullptr)
        model->removeItem(deleted.localId);
}

void CBookVolumeController::restoreChapter(T_Book *book, T_Chapter *chapter)
{
    // Only the book on show is handled; for another one the call does nothing at all, not even in
    // the store.
    if (!book || !chapter || !m_volumeModel || !m_book || book->localId != m_book->localId)
        return;
    if (!m_jobs->restoreChapter(chapter->localBookId, chapter->localVolumeId, chapter->localId)) {
        refuseChange();
        return;
    }
    T_Volume *volume = book->getVolume(chapter->localVolumeId);
    if (!volume)
        return;
    // A chapter can come back while its volume is still marked deleted, and then the volume has to
    // return with it.
    if (volume->status == 0) {
        if (!m_jobs->restoreVolume(m_book->localId, volume->localId)) {
            refuseChange();
            return;
        }
        // The volume is added before the lookup below, which finds a chapter model only for a
        // volume that is in the tree.
        m_volumeModel->addVolume(*volume);
    }
    if (CBookChapterModel *model = m_volumeModel->findChapterModel(volume->localId))
        model->addItem(CBookChapterItem(*chapter, volume->localId));
}

void CBookVolumeController::moveVolume(int from, int to, int count)
{
    if (!m_volumeModel || !m_volumeSortModel)
        return;
    m_volumeModel->moveItem(volumeSourceRow(from), volumeSourceRow(to), count);
}

void CBookVolumeController::moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId,
                                        bool bottom)
{
    if (!m_volumeModel)
        return;
    if (localFromVolumeId == localToVolumeId)
        moveChapterInVolume(from, localFromVolumeId, to, bottom);
    else
        moveChapterBetweenVolumes(from, localFromVolumeId, to, localToVolumeId, bottom);
}

void CBookVolumeController::moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId)
{
    moveChapter(from, localFromVolumeId, to, localToVolumeId, true);
}

void CBookVolumeController::moveChapterInVolume(int from, int localVolumeId, int to, bool bottom)
{
    CBookChapterModel *model = m_volumeModel->findChapterModel(localVolumeId);
    if (!model || !m_volumeModel->findChapterSortModel(localVolumeId))
        return;
    const int sourceFrom = chapterSourceRow(localVolumeId, from);
    // moveItem puts the chapter in the place of the target row, so the target depends on the side
    // of the drop. Dragging 4 to the bottom of 1 gives 2, right below row 1; dragging 1 to the top
    // of 4 gives 3, right above row 4. Dragging 2 to the bottom of 1 gives 2 again, which is no
    // move. These are proxy rows, mapped to the source only afterwards.
    int target = to;
    if (to < from && bottom)
        target = to + 1;
    else if (from < to && !bottom)
        target = to - 1;
    const int sourceTarget = chapterSourceRow(localVolumeId, target);
    // Both ids are read before the move, since the same rows may hold other chapters after it.
    const int movedId = model->getItem(sourceFrom).chapter.localId;
    const int referenceId = model->getItem(sourceTarget).chapter.localId;
    model->moveItem(sourceFrom, sourceTarget, 1);
    // Only a real move reaches the job: an invalid row or a drop on itself
    // changed no number.
    if (!m_book || from == to || sourceFrom < 0 || sourceTarget < 0 || sourceFrom == sourceTarget)
        return;
    // Direction 0 marks a move within one volume. The order map is built after moveItem, so it
    // carries the new numbers.
    const bool moved = m_jobs->moveChapter(m_book->localId, movedId, referenceId, localVolumeId,
                                           localVolumeId, 0, getChapterOrderMap(localVolumeId));
    if (!moved)
        refuseChange();
}

void CBookVolumeController::moveChapterBetweenVolumes(int from, int localFromVolumeId, int to,
                                                      int localToVolumeId, bool bottom)
{
    if (!m_book)
        return;
    const T_Volume *fromVolume = m_book->getVolume(localFromVolumeId);
    const T_Volume *toVolume = m_book->getVolume(localToVolumeId);
    CBookChapterModel *fromModel = m_volumeModel->findChapterModel(localFromVolumeId);
    CBookChapterModel *toModel = m_volumeModel->findChapterModel(localToVolumeId);
    CBookChapterSortModel *toProxy = m_volumeModel->findChapterSortModel(localToVolumeId);
    if (!fromVolume || !toVolume || !fromModel || !toModel || !toProxy
        || !m_volumeModel->findChapterSortModel(localFromVolumeId))
        return;
    const int sourceFrom = chapterSourceRow(localFromVolumeId, from);
    if (sourceFrom < 0)
        return;
    // An empty volume has no row to map and would give -1, so the first place is named directly.
    const int insertRow = toProxy->rowCount() == 0 ? 0 : chapterSourceRow(localToVolumeId, to);
    // A copy, because the item is removed from its old model before it is inserted in the new one.
    CBookChapterItem moved = fromModel->getItem(sourceFrom);
    // 1 means that the target volume has the lower order number, 2 that it does not.
    const int direction = toVolume->orderNum < fromVolume->orderNum ? 1 : 2;

    // The reference is a neighbour of the drop, read here for ascending rows: with direction 1 the
    // chapter just below it, with direction 2 the one just above, and 0 where there is none. Under
    // row 1 of three, direction 1 names row 2 and direction 2 names row 1; under row 2, direction
    // 1 gives 0. It is worked out before the insertion shifts the target's rows.
    int referenceId = 0;
    if (toModel->count() > 0) {
        int r = chapterSourceRow(localToVolumeId, to);
        qDebug() << "chapter move reference row" << r << "of" << toModel->count();
        if (direction == 1) {
            if (r == toModel->count() - 1) {
                referenceId = bottom ? 0 : toModel->getItem(r).chapter.localId;
            } else {
                if (bottom)
                    r = chapterSourceRow(localToVolumeId, to + 1);
                referenceId = toModel->getItem(r).chapter.localId;
            }
        } else {
            if (r == 0) {
                referenceId = bottom ? toModel->getItem(r).chapter.localId : 0;
            } else {
                if (!bottom)
                    r = chapterSourceRow(localToVolumeId, to - 1);
                referenceId = toModel->getItem(r).chapter.localId;
            }
        }
    }
    // The models change before the job is queued, because the order map sent with it must already
    // include the chapter in its new volume. If the store refuses, refuseChange redraws both
    // volumes.
    fromModel->removeItem(moved.chapter.localId);
    moved.localVolumeId = localToVolumeId;
    toModel->insertItem(moved, insertRow, bottom);

    const bool stored =
        m_jobs->moveChapter(m_book->localId, moved.chapter.localId, referenceId, localFromVolumeId,
                            localToVolumeId, direction, getChapterOrderMap(localToVolumeId));
    if (!stored)
        refuseChange();
}
