#ifndef COUTLINESORTMODEL_H
#define COUTLINESORTMODEL_H

#include <QSortFilterProxyModel>

// Filters the outline by type and shows unsaved entries first, then saved
// ones by descending order number.
class COutlineSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit COutlineSortModel(QObject *parent = nullptr);
    void setFilterType(int type);
    int filterType() const { return m_type; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_type = 0;
};

#endif // COUTLINESORTMODEL_H
