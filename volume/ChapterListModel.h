#ifndef CHAPTERLISTMODEL_H
#define CHAPTERLISTMODEL_H

#include <QList>
#include <QMetaType>
#include <QStringListModel>

struct T_Book;

// One row of a chapter list: which chapter of which book, and its name.
struct T_ChapterListItem
{
    int localBookId = 0;
    int localChapterId = 0;  // 0 in an empty item
    QString name;
};
Q_DECLARE_METATYPE(T_ChapterListItem)

// The chapters of one book as a flat list (the chapter recycle bin shows the
// recycled ones). Each row's display value is its T_ChapterListItem.
class ChapterListModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit ChapterListModel(QObject *parent = nullptr);
    ~ChapterListModel() override;

    void setBook(T_Book *book, bool recycled);
    // Empties the model as one reset, so views learn of it.
    void clear();
    bool removeChapter(int localChapterId, const QModelIndex &parent = QModelIndex());
    int rowOfChapter(int localChapterId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;

    // The item a variant holds; an empty item when it holds none.
    static T_ChapterListItem itemFrom(const QVariant &value);

private:
    void deleteItems();

    QList<T_ChapterListItem *> m_items;
    int m_rowCount = 0;
};

#endif // CHAPTERLISTMODEL_H
