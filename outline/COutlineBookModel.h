/*
 * A flat list model over the books CPublicManager holds; it keeps no rows of its own and relies on
 * its owner to call refresh after the list changes.
 */
#ifndef COUTLINEBOOKMODEL_H
#define COUTLINEBOOKMODEL_H

#include <QAbstractListModel>

// The author's books for the outline view's book switcher.
class COutlineBookModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { BookLocalIdRole = Qt::UserRole + 1, BookNameRole };
    explicit COutlineBookModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh();
};

#endif // COUTLINEBOOKMODEL_H
