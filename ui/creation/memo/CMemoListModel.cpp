/*
 * Presents the shared notes through a private list of local ids, taken at construction and again
 * by reload. data looks the record up by id at each call, so a row whose note is gone yields an
 * empty value instead of a dangling pointer. insertMemoRow and updateMemoRow take a row of the
 * shared list, which has already changed by then; removeMemoRow takes a row of this model and does
 * the deleting itself.
 */
#include "ui/creation/memo/CMemoListModel.h"

#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"

namespace {

QList<int> localIdsOf(const QList<T_Memo *> &memos)
{
    QList<int> ids;
    ids.reserve(memos.size());
    for (const T_Memo *memo : memos)
        ids.append(memo->localId);
    return ids;
}
}

// Copies of a note compare by their fields, so views can tell a row's
// data unchanged.
bool operator==(const T_Memo &a, const T_Memo &b)
{
    return a.localId == b.localId && a.memoId == b.memoId && a.color == b.color && a.content == b.content
           && a.updateTime == b.updateTime && a.colorUpdateTime == b.colorUpdateTime && a.isHold == b.isHold
           && a.localBookId == b.localBookId && a.localChapterId == b.localChapterId;
}

CMemoListModel::CMemoListModel(QObject *parent)
    : QStringListModel(parent)
    , m_public(CPublicManager::getInstance())
    , m_jobs(CJobManager::getInstance())
    , m_localIds(localIdsOf(m_public->memoList()))
{
    // A static local, so the registration runs once however many models are made; Qt warns when a
    // converter is registered twice.
    static const bool registered = []() {
        qRegisterMetaType<T_Memo>("T_Memo");
        // A card's display text, for views that only know text.
        QMetaType::registerConverter<T_Memo, QString>([](const T_Memo &memo) { return memo.content; });
        return QMetaType::registerEqualsComparator<T_Memo>();
    }();
    Q_UNUSED(registered)
}

int CMemoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_localIds.size();
}

QModelIndex CMemoListModel::sibling(int row, int column, const QModelIndex &idx) const
{
    // The rows are the notes', not the (empty) string list's.
    return idx.isValid() ? index(row, column) : QModelIndex();
}

QVariant CMemoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_localIds.size())
        return QVariant();
    const T_Memo *memo = m_public->getMemoByLocalId(m_localIds.at(index.row()));
    return memo ? QVariant::fromValue(*memo) : QVariant();
}

bool CMemoListModel::insertMemoRow(int row)
{
    const QList<T_Memo *> &memos = m_public->memoList();
    // A note already listed is refused, so announcing it twice cannot make two rows.
    if (row < 0 || row >= memos.size() || m_localIds.contains(memos.at(row)->localId))
        return false;
    // The shared list may be several notes ahead: with two ids here and a shared row of 4, the
    // note goes in at 2.
    const int at = qMin(row, m_localIds.size());
    beginInsertRows(QModelIndex(), at, at);
    m_localIds.insert(at, memos.at(row)->localId);
    endInsertRows();
    return true;
}

bool CMemoListModel::removeMemoRow(int row, bool fromSync)
{
    if (row < 0 || row >= m_localIds.size())
        return false;
    const int localId = m_localIds.at(row);
    const T_Memo *memo = m_public->getMemoByLocalId(localId);
    if (!memo || localId < 1)
        return false;
    // Announced only for a note that really left the list.
    if (!m_jobs->deleteMemo(localId, fromSync) || m_public->getMemoByLocalId(localId))
        return false;
    // Until this point the id stays in the list, so views keep a steady row count while the store
    // works.
    beginRemoveRows(QModelIndex(), row, row);
    m_localIds.removeAt(row);
    endRemoveRows();
    return true;
}

bool CMemoListModel::updateMemoRow(int row)
{
    // The row is a row of the shared list: find it in ours.
    const T_Memo *memo = m_public->memoList().value(row);
    const int ours = memo ? m_localIds.indexOf(memo->localId) : -1;
    if (ours < 0)
        return false;
    // This signal is also what makes a sorting proxy place the row again.
    const QModelIndex changed = index(ours, 0);
    emit dataChanged(changed, changed);
    return true;
}

void CMemoListModel::reload()
{
    // A reset costs the views their selection and persistent indexes, so single changes go through
    // the row methods.
    beginResetModel();
    m_localIds = localIdsOf(m_public->memoList());
    endResetModel();
}
