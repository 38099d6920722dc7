/*
 * Presents the outline entries of one book as a flat list model and passes edits on to the job
 * manager. The entries are not copied: items() is the list inside the book, so a row inserted,
 * replaced or deleted here changes the book itself. Saving a new entry takes two steps, as
 * createItem leaves a pending key that addItem uses to find the unsaved row to fill. Rows are
 * looked up again by local key after an update or delete job, since the list may have changed
 * meanwhile. Without a book set by setBook, the methods do nothing or return an empty or failed
 * result.
 */
#include "outline/COutlineModel.h"

#include "common/CCommonHelper.h"
#include "common/CExportFailure.h"
#include "common/CExportFileName.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"

#include <QDateTime>
#include <QDebug>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>

namespace {

int now()
{
    return int(CCommonHelper::currentServerTime());
}

// Heading text for exportTo. A type outside 1 to 4 gives an empty string, which leaves just the
// two runs of dashes in the heading.
QString typeTitle(int type)
{
    switch (type) {
    case 1: return QStringLiteral("本书大纲");
    case 2: return QStringLiteral("情节大纲");
    case 3: return QStringLiteral("人物大纲");
    case 4: return QStringLiteral("自定义大纲");
    default: return QString();
    }
}

} // namespace

COutlineModel::COutlineModel(QObject *parent)
    : QAbstractListModel(parent), m_jobs(CJobManager::getInstance())
{
}

// Needs a book: m_book is dereferenced unchecked, so callers test it first or rely on rowOf having
// found a row.
QList<T_Outline *> &COutlineModel::items() const
{
    return m_book->outlineList.items;
}

int COutlineModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be an entry, has no children.
    if (parent.isValid() || !m_book)
        return 0;
    return items().size();
}

QVariant COutlineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_book || index.row() < 0 || index.row() >= items().size())
        return QVariant();
    const T_Outline *entry = items().at(index.row());
    switch (role) {
    case LocalIdRole: return entry->localId;
    case OutlineIdRole: return entry->outlineId;
    case BookLocalIdRole: return entry->localBookId;
    case OrderNumRole: return entry->orderNum;
    case TypeRole: return entry->type;
    case ContentRole: return entry->content;
    case CheckedRole: return entry->checked;
    case ExpandedRole: return entry->expanded;
    case EditingRole: return entry->editing;
    case MoveLineRole: return entry->moveLine;
    default: return QVariant();
    }
}

QHash<int, QByteArray> COutlineModel::roleNames() const
{
    // Scene code reaches the roles by these exact strings, so the spelling "ouderNum" has to stay
    // in step with its users.
    return {{LocalIdRole, "localId"},       {OutlineIdRole, "outlineId"},
            {BookLocalIdRole, "bookLocalId"}, {OrderNumRole, "ouderNum"},
            {TypeRole, "outlineType"},      {ContentRole, "outlineContent"},
            {CheckedRole, "isCheckedC"},    {ExpandedRole, "isExpand"},
            {EditingRole, "isEdit"},        {MoveLineRole, "moveLine"}};
}

// The previous book must still exist here, because its list is searched for unsaved entries before
// the pointer is replaced. Setting the same book again also drops its unsaved entries.
void COutlineModel::setBook(T_Book *book)
{
    beginResetModel();
    // Unsaved entries live only in the view: they go with the book shown.
    if (m_book) {
        QList<T_Outline *> &list = items();
        // Runs backwards so that takeAt shifts only the rows already visited.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i)->localId <= 0)
                delete list.takeAt(i);
        }
    }
    m_book = book;
    endResetModel();
}

// Finds saved and unsaved entries alike, as their keys differ in sign. Gives -1 for an unknown key
// and also when there is no book, so a result of 0 or more proves that m_book is set.
int COutlineModel::rowOf(int localId) const
{
    if (!m_book)
        return -1;
    for (int i = 0; i < items().size(); ++i) {
        if (items().at(i)->localId == localId)
            return i;
    }
    return -1;
}

// Ignores a negative row, so a failed lookup can be passed in directly. No role list is given,
// which tells views that all roles may have changed.
void COutlineModel::announceRow(int row)
{
    if (row >= 0)
        emit dataChanged(index(row), index(row));
}

int COutlineModel::insertNewItem(int type)
{
    if (!m_book)
        return 0;
    auto *entry = new T_Outline;
    // Counts down from -1, so the first two unsaved entries get -1 and -2 and no key is used twice
    // by this model.
    entry->localId = m_nextKey--;
    entry->type = type;
    entry->createTime = now();
    entry->localBookId = m_book->localId;
    entry->bookId = m_book->bookId;
    entry->editing = true;
    beginInsertRows(QModelIndex(), 0, 0);
    items().prepend(entry);
    endInsertRows();
    return entry->localId;
}

bool COutlineModel::createItem(int type, const QString &text, int key)
{
    if (!m_book)
        return false;
    // The new entry gets one more than the highest order number: 3, 7 and 5 give 8, and an empty
    // list gives 1. As the sort model puts high numbers first, it shows above the other saved
    // entries.
    int highest = 0;
    for (const T_Outline *entry : qAsConst(items()))
        highest = std::max(highest, entry->orderNum);
    // The key is set only while createOutline runs. An addItem call made during the job fills the
    // waiting entry; one that comes later finds 0 and inserts a new row.
    m_pendingKey = key;
    const bool made = m_jobs->createOutline(m_book->localId, type, highest + 1, text);
    m_pendingKey = 0;
    return made;
}

// Takes a saved entry into the list: at the end if append is set, otherwise over the pending
// unsaved entry or, failing that, at the top. Entries of a book other than the shown one are
// ignored.
void COutlineModel::addItem(T_Book *book, T_Outline *entry, bool append)
{
    if (!m_book || !book || !entry || book->localId != m_book->localId)
        return;
    if (append) {
        beginInsertRows(QModelIndex(), items().size(), items().size());
        items().append(entry);
        endInsertRows();
        return;
    }
    const int row = m_pendingKey < 0 ? rowOf(m_pendingKey) : -1;
    if (row < 0) {
        // No unsaved entry waits for it: the saved entry joins at the top.
        beginInsertRows(QModelIndex(), 0, 0);
        items().prepend(entry);
        endInsertRows();
        return;
    }
    // The saved record takes the unsaved entry's place; the book owns it.
    T_Outline *placeholder = items().at(row);
    // The view state moves to the saved record, so a ticked or unfolded entry does not change its
    // look on being saved.
    entry->expanded = placeholder->expanded;
    entry->checked = placeholder->checked;
    entry->editing = false;
    entry->createTime = now();
    // The list points to the new entry before the old one is deleted, so it never holds a dangling
    // pointer. The row count stays the same, so a data change is enough and no insert or remove is
    // signalled.
    items()[row] = entry;
    delete placeholder;
    announceRow(row);
}

bool COutlineModel::updateItem(int localId, int type, const QString &text)
{
    const int row = rowOf(localId);
    // Unsaved entries are refused, as there is no stored record to update; they go through
    // createItem.
    if (row < 0 || localId <= 0)
        return false;
    const bool saved = m_jobs->updateOutline(m_book->localId, localId, type, text);
    // The earlier row number may be stale once the job has run. If saving failed, the entry stays
    // in editing, and the row is still announced so that views read it again.
    const int after = rowOf(localId);
    if (saved && after >= 0)
        items().at(after)->editing = false;
    announceRow(after);
    return saved;
}

void COutlineModel::updateRow(T_Outline *entry)
{
    if (!m_book || !entry)
        return;
    announceRow(items().indexOf(entry));
}

// Removes an unsaved entry from the list alone, but a saved one only after its job succeeds.
// Returns false for an unknown key or a refused job.
bool COutlineModel::deleteItem(int localId)
{
    const int row = rowOf(localId);
    if (row < 0)
        return false;
    if (localId <= 0) {
        qDebug() << "deleteOutline 00";
    } else {
        qDebug() << "deleteOutline" << localId;
        if (!m_jobs->deleteOutline(m_book->localId, localId))
            return false;  // the stored row stays, so the entry stays shown
    }
    // The job may already have led to removeItem taking the row out. Looking it up again avoids
    // removing a different entry that has moved into that position.
    const int current = rowOf(localId);
    if (current < 0)
        return true;
    beginRemoveRows(QModelIndex(), current, current);
    delete items().takeAt(current);
    endRemoveRows();
    return true;
}

// Matches by local key, not by pointer, and deletes the object held in the list. If that is the
// entry passed in, the caller must not use it afterwards.
void COutlineModel::removeItem(T_Book *book, T_Outline *entry, bool remove)
{
    if (!remove || !book || !entry || !m_book || book->localId != m_book->localId)
        return;
    const int row = rowOf(entry->localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    delete items().takeAt(row);
    endRemoveRows();
}

void COutlineModel::removeChecked()
{
    if (!m_book)
        return;
    // Keys are collected first because deleteItem changes the list. An entry whose deletion is
    // refused stays, and the others are still tried.
    QList<int> keys;
    for (const T_Outline *entry : qAsConst(items())) {
        if (entry->checked)
            keys << entry->localId;
    }
    for (int key : qAsConst(keys))
        deleteItem(key);
}

// Both arguments are rows of this model, not of the sorted view. The reordering itself is left to
// moveOutline, and the move lines are cleared on each path that has a book.
void COutlineModel::moveItem(int from, int to)
{
    if (!m_book)
        return;
    const int size = items().size();
    if (from < 0 || to < 0 || from >= size || to >= size || from == to) {
        clearMoveLines();
        return;
    }
    const T_Outline *fromEntry = items().at(from);
    const T_Outline *toEntry = items().at(to);
    if (fromEntry->localId <= 0 || toEntry->localId <= 0) {
        clearMoveLines();  // an unsaved entry has no place in the stored order yet
        return;
    }
    // Has to be emitted before the job touches the list, and layoutChanged after it, so that
    // attached proxies and views can rebuild their row mapping.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The list shows the new order for this run; the store keeps the old
    // one, which the next opening of the outline shows.
    if (!m_jobs->moveOutline(m_book->localId, from, to))
        qWarning() << "outline move refused by the store";
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // Order numbers changed: the sort model re-sorts on the data change.
    emit dataChanged(index(0), index(size - 1), {OrderNumRole});
    clearMoveLines();
}

// Marks one row as the drop position: 1 is a line below it, 0 a line above it and -1 none. With
// three entries, row 2 and bottom set, the values become -1, -1 and 1. Only rows whose value
// changes are announced.
void COutlineModel::setMoveLine(int row, bool bottom)
{
    if (!m_book || row < 0 || row >= items().size()) {
        clearMoveLines();
        return;
    }
    for (int i = 0; i < items().size(); ++i) {
        T_Outline *entry = items().at(i);
        const int wanted = i == row ? (bottom ? 1 : 0) : -1;
        if (entry->moveLine != wanted) {
            entry->moveLine = wanted;
            announceRow(i);
        }
    }
}

void COutlineModel::clearMoveLines()
{
    if (!m_book)
        return;
    for (int i = 0; i < items().size(); ++i) {
        if (items().at(i)->moveLine != -1) {
            items().at(i)->moveLine = -1;
            announceRow(i);
        }
    }
}

void COutlineModel::setChecked(int localId, bool checked)
{
    setViewState(localId, &T_Outline::checked, checked);
}

void COutlineModel::setAllChecked(bool checked)
{
    setViewStateOfAll(&T_Outline::checked, checked);
}

// Other entries keep their own flag, so several can be in editing at once.
void COutlineModel::setEditing(int localId, bool editing)
{
    if (!m_book)
        return;
    for (int i = 0; i < items().size(); ++i) {
        if (items().at(i)->localId == localId) {
            items().at(i)->editing = editing;
            announceRow(i);
        }
    }
}

void COutlineModel::setExpanded(int localId, bool expanded)
{
    setViewState(localId, &T_Outline::expanded, expanded);
}

void COutlineModel::setAllExpanded(bool expanded)
{
    setViewStateOfAll(&T_Outline::expanded, expanded);
}

// The member pointer picks the flag to set, which lets checked and expanded share this code.
void COutlineModel::setViewState(int localId, bool T_Outline::*state, bool on)
{
    const int row = rowOf(localId);
    if (row < 0)
        return;
    items().at(row)->*state = on;
    announceRow(row);
}

void COutlineModel::setViewStateOfAll(bool T_Outline::*state, bool on)
{
    if (!m_book)
        return;
    for (int i = 0; i < items().size(); ++i) {
        items().at(i)->*state = on;
        announceRow(i);
    }
}

// The results match ENUM_FILECHECK of the controller: of three entries, none checked gives 0, one
// or two give 1 and three give 2.
int COutlineModel::checkState() const
{
    if (!m_book || items().isEmpty())
        return 0;
    int checked = 0;
    for (const T_Outline *entry : qAsConst(items()))
        checked += entry->checked ? 1 : 0;
    if (checked == 0)
        return 0;
    return checked == items().size() ? 2 : 1;
}

QString COutlineModel::proposedExportName() const
{
    if (!m_book)
        return QString();
    return CExportFileName::propose(m_book->bookName, QString()) + tr("Outline")
           + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
}

// QSaveFile writes to a temporary file and replaces the target in commit(), so an early return
// leaves an existing file untouched. With nothing checked, an empty file is written and counts as
// success.
QFileDevice::FileError COutlineModel::exportTo(const QString &path) const
{
    if (!m_book)
        return QFileDevice::UnspecifiedError;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.error();
    QList<const T_Outline *> chosen;
    for (const T_Outline *entry : qAsConst(items())) {
        if (entry->checked)
            chosen << entry;
    }
    // Highest order number first, as the sort model shows saved entries; equal numbers keep their
    // list order.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const T_Outline *a, const T_Outline *b) { return a->orderNum > b->orderNum; });
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (int i = 0; i < chosen.size(); ++i) {
        out << (i == 0 ? QStringLiteral("----------") : QStringLiteral("\n\n----------"))
            << typeTitle(chosen.at(i)->type) << QStringLiteral("----------\n") << chosen.at(i)->content;
    }
    // Pushes the stream's buffered text into the file, so that the status check and commit() cover
    // all of it.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit())
        return file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    return QFileDevice::NoError;
}

void COutlineModel::exportAll()
{
    if (!m_book)
        return;
    // Plain UTF-8 text is all this writes, so that is all it offers.
    const QString path = CModalRunner::getSaveFileName(nullptr, tr("save local"), proposedExportName(),
                                                       CExportFileName::textFilter());
    if (path.isEmpty())
        return;
    const QFileDevice::FileError error = exportTo(path);
    if (error != QFileDevice::NoError)
        ZuMessageBox::showButtons(nullptr, tr("create failed"), CExportFailure::cause(error), ZuMessageBox::Ok);
}
