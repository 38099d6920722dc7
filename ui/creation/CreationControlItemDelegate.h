#ifndef CREATIONCONTROLITEMDELEGATE_H
#define CREATIONCONTROLITEMDELEGATE_H

#include <QList>
#include <QStyledItemDelegate>

struct T_ItemData;
class CQssManager;
class QListView;
class QMouseEvent;

// Paints the entries of the writing window's tool lists by their kind, with
// the colours and check marks of the current theme; turns a press on an
// entry into the coordinator's click signal and, in the editing panel, a
// mouse move into sig_EnterItem. Installed on the list view's viewport as
// event filter.
class CreationControlItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CreationControlItemDelegate(int type, QObject *parent = nullptr);
    ~CreationControlItemDelegate() override;

    // A delegate of type that draws list and follows the mouse over it,
    // with items to draw (unset when nullptr). The list owns it.
    static CreationControlItemDelegate *install(int type, QListView *list,
                                                QList<T_ItemData *> *items = nullptr);

    void setItems(QList<T_ItemData *> *items) { m_items = items; }
    int type() const { return m_type; }
    // The skin picture of an editing action; empty for ids without one.
    static QString iconPath(int id, int state, int style);
    QString iconPath(int id, int state) const;
    // The skin folder name of a theme value: light, dark, green, geek or empty.
    static QString skinName(int style);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    // A row was pressed (also a disabled one or a separator).
    void sig_Creation_Btn_Press(T_ItemData *pItem);
    void sig_EnterItem(T_ItemData *pItem);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    T_ItemData *itemAt(int row) const;
    void applyFont(QPainter *painter, int pixelSize, int weight, const QString &family) const;
    void paintToolItem(QPainter *painter, const QRect &r, const T_ItemData *item, int style) const;
    void paintIconItem(QPainter *painter, const QRect &r, const T_ItemData *item) const;
    void paintEditItem(QPainter *painter, const QRect &r, const T_ItemData *item, int style) const;
    void paintFontItem(QPainter *painter, const QRect &r, const T_ItemData *item, int style) const;
    void paintFocusItem(QPainter *painter, const QRect &r, const T_ItemData *item, int style) const;
    void paintSeparator(QPainter *painter, const QRect &r, int style) const;
    void onItemClicked(QObject *watched, QMouseEvent *event);
    int s(double value) const { return int(value * m_scale); }

    CQssManager *m_qss = nullptr;
    QString m_family;
    int m_type = 0;
    QList<T_ItemData *> *m_items = nullptr;
    double m_scale = 1.0;
};

#endif // CREATIONCONTROLITEMDELEGATE_H
