#ifndef CBOOKRECYCLEDELEGATE_H
#define CBOOKRECYCLEDELEGATE_H

#include <QStyledItemDelegate>

class CQssManager;
class QMenu;

// Paints a row of the book recycle bin (name, word count, deletion time,
// remaining time, separator) and offers restore and delete for good on a
// right click.
class CBookRecycleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CBookRecycleDelegate(QObject *parent = nullptr);
    ~CBookRecycleDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    QMenu *menu() const { return m_menu; }
    // The four columns of a row rectangle, left to right.
    QList<QRect> columns(const QRect &row) const;
    QRect separator(const QRect &row) const;

signals:
    void sig_restore(int index, int localBook, QString bookName);
    void sig_delete(int index, int localBook, QString bookName);

private:
    int px(int length) const { return int(length * m_scale); }

    CQssManager *m_qssManager = nullptr;
    QMenu *m_menu = nullptr;
    double m_scale = 1.0;
};

#endif // CBOOKRECYCLEDELEGATE_H
