#ifndef PREVIEWCOLORAREA_H
#define PREVIEWCOLORAREA_H

#include <QColor>
#include <QWidget>

// The colour picker's swatch of the colour chosen so far.
class PreviewColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewColorArea(QWidget *parent = nullptr);
    QColor color() const { return m_color; }

signals:
    void svChangedSignal(int h, int s, int v);

public slots:
    void svChangedSlot(int h, int s, int v);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_color = Qt::black;
};

#endif // PREVIEWCOLORAREA_H
