#ifndef CHAPTERLISTDELEGATE_H
#define CHAPTERLISTDELEGATE_H

#include <QStyledItemDelegate>

class CQssManager;

// Paints the rows of a chapter list (mode 7: the chapter recycle bin) and
// turns presses on its rows into signals carrying the chapter's local id.
class ChapterListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRecycleMode = 7;

    explicit ChapterListDelegate(QObject *parent = nullptr);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The text colour of a row in the given theme.
    static QColor textColour(int style, bool current);

signals:
    void sig_onMousePressedByLeftBtn(int localChapterId);
    void sig_onMousePressedByRightBtn(int localChapterId, int row);

private:
    CQssManager *m_qss = nullptr;
    int m_mode = 0;
    double m_scale = 1.0;
};

#endif // CHAPTERLISTDELEGATE_H
