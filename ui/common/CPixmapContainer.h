#ifndef CPIXMAPCONTAINER_H
#define CPIXMAPCONTAINER_H

#include <QPixmap>
#include <QWidget>

// Background of the main windows: paints one picture so that it covers the
// whole widget without distortion, cropping equally on both sides.
class CPixmapContainer : public QWidget
{
    Q_OBJECT
public:
    explicit CPixmapContainer(QWidget *parent = nullptr);
    ~CPixmapContainer() override;

    void setPixmap(const QString &path);
    QPixmap pixmap() const { return m_pixmap; }

    // The part of the scaled picture drawn into a widget of the given size:
    // the scaled picture's size and the source rectangle inside it.
    static QRect sourceRect(const QSize &pixmapSize, const QSize &widgetSize, QSize *scaledSize);
    // The picture enlarged (once, at load time) to at least the screen size.
    static QPixmap coverScreen(const QPixmap &pixmap, const QSize &screenSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_pixmap;
};

#endif // CPIXMAPCONTAINER_H
