#ifndef CBOOKLISTMODEL_H
#define CBOOKLISTMODEL_H

#include <QAbstractListModel>

#include "ui/bookshelf/BookShelf_Book.h"

class CPublicManager;
struct T_Book;
struct TC_Books_AddBook;

// The books of the shared book list as rows: type 0 is the bookshelf grid
// (one trailing row for the add-book card), type 1 the writing window's
// preview list. The row count is kept by the owners in step with the shared
// list; row r shows entry r of that list.
class CBookListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CBookListModel(int type, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertRow(int row);
    // Creates the T_Book from the request at the front of the shared list.
    bool addBook(int row, TC_Books_AddBook &request, bool select,
                 const QModelIndex &parent = QModelIndex());
    // The tutorial book is freed; any other book moves to the recycled list.
    bool removeBook(int row, T_Book *book, const QModelIndex &parent = QModelIndex());
    bool refreshRow(int row, int count);
    bool resetModel();

    int type() const { return m_type; }
    int bookRowCount() const { return m_rowCount; }

    static BookShelf_Book toRecord(const T_Book &book);

private:
    CPublicManager *m_publicManager = nullptr;
    int m_type = 0;
    int m_rowCount = 0;
};

#endif // CBOOKLISTMODEL_H
