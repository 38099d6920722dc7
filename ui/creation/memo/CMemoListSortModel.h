#ifndef CMEMOLISTSORTMODEL_H
#define CMEMOLISTSORTMODEL_H

#include <QSortFilterProxyModel>

// Orders the note cards by their last text change: newest first while the
// order flag is set, oldest first otherwise. Sorting is dynamic, so a note
// being typed in moves to the top as soon as its row is announced changed.
class CMemoListSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CMemoListSortModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setOrder(bool newestFirst);
    bool order() const { return m_newestFirst; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_newestFirst = true;
};

#endif // CMEMOLISTSORTMODEL_H
