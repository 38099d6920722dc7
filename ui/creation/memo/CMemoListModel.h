#ifndef CMEMOLISTMODEL_H
#define CMEMOLISTMODEL_H

#include <QList>
#include <QStringListModel>

class CJobManager;
class CPublicManager;

// The author's notes as list rows, in the shared model's order (0 is the
// newest). Each row's display data is a copy of the note. The model keeps
// its own list of the notes' local ids, so that its rows change only inside
// an announced insertion or removal although the shared list changes first.
class CMemoListModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit CMemoListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;

    bool insertMemoRow(int row);
    bool removeMemoRow(int row, bool fromSync);
    bool updateMemoRow(int row);
    int rowOfLocalId(int localId) const { return m_localIds.indexOf(localId); }
    // The shared list changed under the model without announcements.
    void reload();

private:
    CPublicManager *m_public = nullptr;
    CJobManager *m_jobs = nullptr;
    QList<int> m_localIds;
};

#endif // CMEMOLISTMODEL_H
