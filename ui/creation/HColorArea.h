#ifndef HCOLORAREA_H
#define HCOLORAREA_H

#include <QPixmap>
#include <QWidget>

// The hue strip of the colour picker: red at the bottom, the hue growing
// upward; a small triangle marks the current hue.
class HColorArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLength = 256;
    static constexpr int kStripWidth = 20;
    static constexpr int kTop = 7;

    explicit HColorArea(QWidget *parent = nullptr);

    void setHue(int hue);
    int hue() const { return m_hue; }
    double hueF() const { return m_hueF; }

signals:
    void hueChangedSignal(int hue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pickAt(int y);

    QPixmap m_strip;
    double m_hueF = 0.0;
    int m_hue = 0;
};

#endif // HCOLORAREA_H
