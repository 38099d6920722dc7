/*
 * Keeps its own heap copies of a book's chapter ids and names and serves them as rows, leaving the
 * inherited string list unused. The item list and the row count must change together, between the
 * begin and end calls that tell views about it. Since the rows are copies, later changes to the
 * book show only after it is set again.
 */
#include "volume/ChapterListModel.h"

#include "records/DbBookRecords.h"

namespace {

// The type travels inside the display value; as text it reads as the
// chapter's name, which is what generic views and checks expect of it.
int registerItemType()
{
    const int type = qRegisterMetaType<T_ChapterListItem>("T_ChapterListItem");
    QMetaType::registerConverter<T_ChapterListItem, QString>(
        [](const T_ChapterListItem &item) { return item.name; });
    return type;
}

// Initialising this constant registers the type and its converter once, before any model is built.
const int kItemType = registerItemType();

} // namespace

ChapterListModel::ChapterListModel(QObject *parent)
    : QStringListModel(parent)
{
    Q_UNUSED(kItemType);
}

ChapterListModel::~ChapterListModel()
{
    deleteItems();
}

// Sends no signals, so with views attached it must run inside a reset, as clear() does.
void ChapterListModel::deleteItems()
{
    qDeleteAll(m_items);
    m_items.clear();
    m_rowCount = 0;
}

void ChapterListModel::clear()
{
    beginResetModel();
    deleteItems();
    endResetModel();
}

void ChapterListModel::setBook(T_Book *book, bool recycled)
{
    // Clearing comes before the null check, so a null book leaves an empty model.
    clear();
    if (!book)
        return;
    const QList<T_Chapter *> &chapters = recycled ? book->recycleChapterList : book->chapterList;
    for (const T_Chapter *chapter : chapters) {
        if (!chapter)
            continue;
        // The new row goes at the end: with two rows present, row 2 is announced and the count
        // becomes 3.
        beginInsertRows(QModelIndex(), m_rowCount, m_rowCount);
        m_items.append(new T_ChapterListItem{chapter->localBookId, chapter->localId, chapter->name});
        ++m_rowCount;
        endInsertRows();
    }
}

bool ChapterListModel::removeChapter(int localChapterId, const QModelIndex &parent)
{
    const int row = rowOfChapter(localChapterId);
    // An id not in the list counts as already removed, so the result is true here too.
    if (row < 0)
        return true;
    // The list is flat, so parent has to be the invalid index.
    beginRemoveRows(parent, row, row);
    --m_rowCount;
    delete m_items.takeAt(row);
    endRemoveRows();
    return true;
}

int ChapterListModel::rowOfChapter(int localChapterId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i) && m_items.at(i)->localChapterId == localChapterId)
            return i;
    }
    return -1;
}

// index() checks the row against rowCount(), so one out of range gives an invalid index.
QModelIndex ChapterListModel::sibling(int row, int column, const QModelIndex &) const
{
    // The inherited string list stays empty: rows are the model's own.
    return index(row, column);
}

int ChapterListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent reports 0.
    return parent.isValid() ? 0 : m_rowCount;
}

QVariant ChapterListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0
        || index.row() >= m_items.size())
        return QVariant();
    const T_ChapterListItem *item = m_items.at(index.row());
    return item ? QVariant::fromValue(*item) : QVariant();
}

T_ChapterListItem ChapterListModel::itemFrom(const QVariant &value)
{
    // The converter runs only from item to string, so a plain string gives an empty item.
    return value.canConvert<T_ChapterListItem>() ? value.value<T_ChapterListItem>()
                                                 : T_ChapterListItem();
}
