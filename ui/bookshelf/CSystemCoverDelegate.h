#ifndef CSYSTEMCOVERDELEGATE_H
#define CSYSTEMCOVERDELEGATE_H

#include <QPixmap>
#include <QSize>
#include <QStyledItemDelegate>

class CQssManager;

// Paints the ready-made covers of the book dialogs at one fixed size, shaded
// in the dark theme, the selected one with a frame and a centred mark.
class CSystemCoverDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CSystemCoverDelegate(QObject *parent = nullptr);
    ~CSystemCoverDelegate() override;

    void setCoverSize(int width, int height);
    void setIconSize(int width, int height);
    QSize coverSize() const { return m_coverSize; }
    QSize iconSize() const { return m_iconSize; }
    // The scaled pictures in use (for tests).
    QPixmap shade() const { return m_shade; }
    QPixmap frame() const { return m_frame; }
    QPixmap darkIcon() const { return m_darkIcon; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The mark's rectangle inside a cover rectangle.
    static QRect iconRect(const QRect &cover, const QSize &icon);

private:
    CQssManager *m_qssManager = nullptr;
    QSize m_coverSize;
    QSize m_iconSize;
    // The pictures as loaded; every size is scaled from these.
    QPixmap m_shadeOriginal, m_frameOriginal, m_darkIconOriginal, m_lightIconOriginal;
    QPixmap m_shade, m_frame, m_darkIcon, m_lightIcon;
};

#endif // CSYSTEMCOVERDELEGATE_H
