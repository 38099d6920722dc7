#ifndef SVCOLORAREA_H
#define SVCOLORAREA_H

#include <QPixmap>
#include <QWidget>

// The saturation and value square of the colour picker: white to the pure
// hue from left to right, darkening to black downward; a ring marks the pick.
class SVColorArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 256;

    explicit SVColorArea(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

signals:
    void svChangedSignal(int h, int s, int v);

public slots:
    void hueChangedSlot(int hue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawHueLayer();
    void pick(QMouseEvent *event);

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
    QPixmap m_hueLayer;
    QPixmap m_valueLayer;
};

#endif // SVCOLORAREA_H
