#ifndef CBOOKRECYCLEMODEL_H
#define CBOOKRECYCLEMODEL_H

#include <QAbstractListModel>
#include <QMetaType>
#include <QString>

class CJobManager;
class CPublicManager;

// One row of the book recycle bin.
struct BookRecycleItem
{
    int localBookId = 0;
    int wordNum = 0;
    QString bookName;
    int recyleTime = 0;  // Unix seconds

    bool operator==(const BookRecycleItem &other) const
    {
        return localBookId == other.localBookId && wordNum == other.wordNum && bookName == other.bookName
               && recyleTime == other.recyleTime;
    }
    QString toString() const { return bookName; }
};

Q_DECLARE_METATYPE(BookRecycleItem)

// The recycled books of the shared model, in that list's order.
class CBookRecycleModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CBookRecycleModel(QObject *parent = nullptr);
    ~CBookRecycleModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Each asks the job manager first and removes the row only when it
    // agreed; a refusal leaves the row where it is and returns false.
    bool restoreBook(int row, int localBookId, const QModelIndex &parent = QModelIndex());
    bool deleteBook(int row, int localBookId, const QModelIndex &parent = QModelIndex());
    // Reads the recycled list again.
    void reload();

    static BookRecycleItem itemAt(const QModelIndex &index);

private:
    bool removeAfter(int row, bool done, const QModelIndex &parent);

    CPublicManager *m_publicManager = nullptr;
    CJobManager *m_jobManager = nullptr;
    int m_rows = 0;  // the list's length as last announced to the views
};

#endif // CBOOKRECYCLEMODEL_H
