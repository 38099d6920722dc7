#ifndef CBOOKLISTDELEGATE_H
#define CBOOKLISTDELEGATE_H

#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

#include "ui/bookshelf/BookShelf_Book.h"

class CPublicManager;
class CQssManager;
class QMenu;

// Draws the books of a CBookListModel: book cards in the bookshelf grid
// (mode 0) or preview tiles in the writing window's book list (mode 1), and
// turns clicks on a cover into the signals below.
class CBookListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Geometry at scale 1; every length is multiplied by the display scale.
    struct Geometry
    {
        QRect shade, cover, name, words, track;
    };

    explicit CBookListDelegate(int mode, QObject *parent = nullptr);
    ~CBookListDelegate() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    int mode() const { return m_mode; }
    QMenu *bookMenu() const { return m_bookMenu; }
    QMenu *addMenu() const { return m_addMenu; }
    bool isHovered() const { return m_hover; }
    int hoverRow() const { return m_hoverRow; }

    // The card's rectangles for an item rectangle at this delegate's scale.
    Geometry cardGeometry(const QRect &item) const;
    QRect coverRect(const QRect &item) const;
    // Width of the progress fill for a track width.
    static int fillWidth(int synCount, int synTotal, int trackWidth);
    // What a card says of a book an import left incomplete, on its cover
    // and in the tooltip of its name.
    static QString incompleteText();
    static QString toolTipOf(const BookShelf_Book &book);

signals:
    void sig_open(int localBookId);
    void sig_outlinOpen(int localBookId);
    void sig_import();
    void sig_create();
    void sig_outlinCreate();
    void sig_delete(int localBookId, QString bookName, int index);
    void sig_info(int localBookId, int index);
    void sig_export(int localBookId);

private:
    int px(int length) const { return int(length * m_scale); }
    void buildMenus();
    void paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintTile(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void trackHover(QWidget *viewport, const QPoint &pos);
    void paintIncompleteBadge(QPainter *painter, const QRect &cover, QFont font) const;
    static QPixmap picture(const QString &path, const QSize &size);

    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    double m_scale = 1.0;
    QPixmap m_coverShade;
    int m_mode = 0;
    bool m_hover = false;
    int m_hoverRow = -1;
    QPoint m_lastPos;
    QMenu *m_bookMenu = nullptr;
    QMenu *m_addMenu = nullptr;
};

#endif // CBOOKLISTDELEGATE_H
