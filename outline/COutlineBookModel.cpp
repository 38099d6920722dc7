/*
 * Presents the shared book list to the outline scene by local id and name. Nothing is copied:
 * rowCount and data read CPublicManager's list at each call, so refresh has to follow a change to
 * that list or the view keeps stale rows.
 */
#include "outline/COutlineBookModel.h"

#include "manager/CPublicManager.h"

COutlineBookModel::COutlineBookModel(QObject *parent) : QAbstractListModel(parent) {}

int COutlineBookModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return CPublicManager::getInstance()->bookList().size();
}

QVariant COutlineBookModel::data(const QModelIndex &index, int role) const
{
    const auto &books = CPublicManager::getInstance()->bookList();
    if (!index.isValid() || index.row() < 0 || index.row() >= books.size())
        return QVariant();
    const T_Book *book = books.at(index.row());
    if (role == BookLocalIdRole)
        return book->localId;
    if (role == BookNameRole)
        return book->bookName;
    return QVariant();
}

QHash<int, QByteArray> COutlineBookModel::roleNames() const
{
    return {{BookLocalIdRole, "bookLocalId"}, {BookNameRole, "bookName"}};
}

void COutlineBookModel::refresh()
{
    // The list has already changed by now, so a full reset replaces row-by-row signals.
    beginResetModel();
    endResetModel();
}
