/*
 * Shows the shared recycled list as rows and drops a row once the job manager has restored or
 * deleted its book. The list can change without this model, so m_rows records what the views were
 * last told and data() checks a row against both. restoreBook and deleteBook both finish in
 * removeAfter, which brings the count back in step.
 */
#include "ui/bookshelf/CBookRecycleModel.h"

#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "records/BookRecords.h"

CBookRecycleModel::CBookRecycleModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_jobManager(CJobManager::getInstance())
{
    static const bool registered = [] {
        qRegisterMetaType<BookRecycleItem>("BookRecycleItem");
        QMetaType::registerEqualsComparator<BookRecycleItem>();
        return QMetaType::registerConverter<BookRecycleItem, QString>(&BookRecycleItem::toString);
    }();
    Q_UNUSED(registered)
    m_rows = m_publicManager->recycledBookList().size();
}

CBookRecycleModel::~CBookRecycleModel() = default;

int CBookRecycleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant CBookRecycleModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const QList<T_Book *> &books = m_publicManager->recycledBookList();
    const int row = index.row();
    if (row < 0 || row >= m_rows || row >= books.size() || !books.at(row))
        return QVariant();
    const T_Book *book = books.at(row);
    BookRecycleItem item;
    item.localBookId = book->localId;
    item.wordNum = book->wordNum;
    item.bookName = book->bookName;
    item.recyleTime = book->recyleTime;
    return QVariant::fromValue(item);
}

BookRecycleItem CBookRecycleModel::itemAt(const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    // An index without a record gives a default item, with id 0 and an empty name, so callers need
    // no failure path.
    return value.canConvert<BookRecycleItem>() ? value.value<BookRecycleItem>() : BookRecycleItem();
}

bool CBookRecycleModel::removeAfter(int row, bool done, const QModelIndex &parent)
{
    if (!done)
        return false;
    // A row out of range is no error here, as the job is already done; the comparison below then
    // corrects the count.
    if (row >= 0 && row < m_rows) {
        beginRemoveRows(parent, row, row);
        --m_rows;
        endRemoveRows();
    }
    // With 5 rows and a list now at 4, removing a valid row gives 4 and no reset. With row -1 the
    // count stays 5 and the model reloads. A reset costs views their selection, hence only on a
    // mismatch.
    if (m_rows != m_publicManager->recycledBookList().size())
        reload();
    return true;
}

bool CBookRecycleModel::restoreBook(int row, int localBookId, const QModelIndex &parent)
{
    // The job runs while the arguments are evaluated, so its result is known before any row is
    // removed.
    return removeAfter(row, m_jobManager->restoreBook(localBookId), parent);
}

bool CBookRecycleModel::deleteBook(int row, int localBookId, const QModelIndex &parent)
{
    return removeAfter(row, m_jobManager->deleteBookForGood(localBookId), parent);
}

void CBookRecycleModel::reload()
{
    beginResetModel();
    m_rows = m_publicManager->recycledBookList().size();
    endResetModel();
}
