#ifndef CMEMOLISTDELEGATE_H
#define CMEMOLISTDELEGATE_H

#include <QHash>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class CPublicManager;
class QMenu;
class QPushButton;

// Draws each note of the list as a card in the note's colour with its text
// and date, lets the author expand one long card at a time, and offers
// deletion through a right-click menu.
class CMemoListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CMemoListDelegate(QObject *parent = nullptr);
    ~CMemoListDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static QRect expandRect(const QRect &cell);
    QMenu *menu() const { return m_menu; }
    void setScale(double scale) { m_scale = scale; }
    QFont textFont() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deleteUnderMenu();
    // The height of the lines of content that fit room whole.
    int wholeLinesHeight(const QString &content, const QRect &room) const;

    CPublicManager *m_public = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_deleteAction = nullptr;
    QPushButton *m_expandButton = nullptr;
    QPersistentModelIndex m_expanded;
    bool m_isExpanded = false;
    double m_scale = 1.0;
    mutable QHash<int, bool> m_overflows;  // by row
};

#endif // CMEMOLISTDELEGATE_H
