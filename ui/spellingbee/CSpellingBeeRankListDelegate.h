#ifndef CSPELLINGBEERANKLISTDELEGATE_H
#define CSPELLINGBEERANKLISTDELEGATE_H

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class CQssManager;

// Paints one ranking row: the own row's highlight, the circular head inside
// the level's small frame, the nickname and the word count.
class CSpellingBeeRankListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CSpellingBeeRankListDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a row of rectangle r puts its parts at scale s.
    struct RowLayout
    {
        QRect highlight;
        QRect head;
        QRect frame;
        QPoint nick;   // baseline start
        QPoint words;  // baseline start
        int fontPixels = 12;
    };
    static RowLayout rowLayout(const QRect &r, double s);
    static QSize rowSize(double s);

    struct Colours
    {
        QColor highlight;
        QColor nick;
        QColor words;
    };
    static Colours themeColours(int style);

    // Tests paint at another scale than the program's.
    void setScale(double scale) { m_scale = scale; }

private:
    CQssManager *m_qssManager = nullptr;
    double m_scale = 1.0;
};

#endif // CSPELLINGBEERANKLISTDELEGATE_H
