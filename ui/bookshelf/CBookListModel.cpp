/*
 * Presents the shared book list of CPublicManager to Qt views without copying it: data() reads
 * entry r when a view asks and turns it into a value record. The row count is a separate number
 * that starts at 0, so owners have to announce rows before any book shows. addBook and removeBook
 * change the shared list together with the count; the other row methods leave the list alone.
 */
#include "ui/bookshelf/CBookListModel.h"

#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "records/BookRecords.h"

namespace {
constexpr int kTutorialBookId = -1024;
}

CBookListModel::CBookListModel(int type, QObject *parent)
    : QAbstractListModel(parent)
    , m_publicManager(CPublicManager::getInstance())
    , m_type(type)
{
    // The static initialiser runs once per process however many models are made; Qt refuses a
    // second converter for the same pair of types.
    static const bool registered = [] {
        qRegisterMetaType<BookShelf_Book>("BookShelf_Book");
        QMetaType::registerEqualsComparator<BookShelf_Book>();
        return QMetaType::registerConverter<BookShelf_Book, QString>(&BookShelf_Book::toString);
    }();
    Q_UNUSED(registered)
}

int CBookListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With 3 books type 0 reports 4 rows, and data() gives an invalid QVariant for row 3, the
    // add-book card.
    if (m_type == 0)
        return m_rowCount + 1;
    return m_type == 1 ? m_rowCount : 0;
}

BookShelf_Book CBookListModel::toRecord(const T_Book &book)
{
    BookShelf_Book record;
    record.localBookId = book.localId;
    record.wordNum = book.wordNum;
    record.bookName = book.bookName;
    record.localCover = book.localCover;
    record.isSyn = book.isSyncing;
    record.isImport = book.isImporting;
    // The names shift here: the record's synTotal is the book's synCount, and its synCount is the
    // book's synBackCount.
    record.synTotal = book.synCount;
    record.synCount = book.synBackCount;
    record.importIncomplete = book.importIncomplete;
    return record;
}

QVariant CBookListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    const QList<T_Book *> &books = m_publicManager->bookList();
    const int row = index.row();
    // The row is checked against both the list and the announced count, since the two can differ
    // between updates.
    if (row < 0 || row >= books.size() || row >= m_rowCount || !books.at(row))
        return QVariant();
    return QVariant::fromValue(toRecord(*books.at(row)));
}

bool CBookListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (count < 1 || row < 0 || row > m_rowCount)
        return false;
    // Qt takes the last row inclusively: 2 rows inserted at row 3 are announced as 3 to 4.
    beginInsertRows(parent, row, row + count - 1);
    m_rowCount += count;
    endInsertRows();
    return true;
}

bool CBookListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (count < 1 || row < 0 || row + count > m_rowCount)
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rowCount -= count;
    endRemoveRows();
    return true;
}

bool CBookListModel::insertRow(int row)
{
    return insertRows(qBound(0, row, m_rowCount), 1, QModelIndex());
}

bool CBookListModel::addBook(int row, TC_Books_AddBook &request, bool select, const QModelIndex &parent)
{
    Q_UNUSED(select)
    if (request.custom.localBookId < 1)
        return false;  // no stored book to show
    row = qBound(0, row, m_rowCount);
    beginInsertRows(parent, row, row);
    ++m_rowCount;
    // The book is added between begin and end, so views that react to the insertion already find
    // it in the list.
    m_publicManager->addBook(request);
    endInsertRows();
    return true;
}

bool CBookListModel::removeBook(int row, T_Book *book, const QModelIndex &parent)
{
    if (row < 0 || row >= m_rowCount)
        return false;
    beginRemoveRows(parent, row, row);
    --m_rowCount;
    // Only the id is taken from the caller's pointer, which must still be readable; the entry
    // acted on is the manager's own.
    T_Book *found = book ? m_publicManager->getBookByLocalId(book->localId) : nullptr;
    if (found) {
        // Moves between the model's own lists: found above, so it cannot miss.
        if (found->bookId == kTutorialBookId)
            m_publicManager->deleteBook(found);
        else
            m_publicManager->recycleBook(found);
    }
    endRemoveRows();
    return true;
}

bool CBookListModel::refreshRow(int row, int count)
{
    // The bound is rowCount(), not m_rowCount, so in type 0 the add-book card can be refreshed
    // too.
    if (count < 1 || row < 0 || row + count > rowCount())
        return false;
    emit dataChanged(index(row, 0), index(row + count - 1, 0), {});
    return true;
}

bool CBookListModel::resetModel()
{
    beginResetModel();
    m_rowCount = 0;
    endResetModel();
    return true;
}
