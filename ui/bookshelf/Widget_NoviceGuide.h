#ifndef WIDGET_NOVICEGUIDE_H
#define WIDGET_NOVICEGUIDE_H

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>

class CQssManager;
class CSystemManager;
class Widget_GuideTips;

namespace Ui {
class Widget_NoviceGuide;
}

// The first-use guide: dims its window except the area a step is about and
// shows the step's bubble. Steps 1-4 belong to the bookshelf window, 6-12 to
// the writing window, 14-17 to its full screen; 5, 13 and 18 end a section.
class Widget_NoviceGuide : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_NoviceGuide(QWidget *parent = nullptr);
    ~Widget_NoviceGuide() override;

    void showGuide(int step);
    // The window's own parts a step is about, in the overlay's coordinates
    // (an empty rectangle: the step's design area).
    using TargetFinder = std::function<QRect(int step)>;
    void setTargetFinder(TargetFinder finder) { m_targets = std::move(finder); }
    // The area the overlay leaves undimmed at the step shown.
    QRectF hole() const;

    // Where the bubble of a step goes; false when the step does not move it.
    static bool bubblePosition(int step, const QSize &overlay, const QSize &bubble, double scale,
                               QPoint *position);
    // The highlighted area of a step; empty when the step dims everything.
    static QRectF highlight(int step, const QSize &overlay, double scale);
    static bool dimsAnything(int step);
    static QColor dimColour(int theme);
    // The progress a Skip at that step leaves (-1: none stored).
    static int sectionEnd(int step);

    int step() const { return m_step; }
    QColor colour() const { return m_colour; }
    Widget_GuideTips *bubble() const { return m_bubble; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onNext(int next);
    void onSkip(int cur);
    void texts(int step, QString *message, QString *button) const;
    void placeBubble();

    CSystemManager *m_systemManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    Widget_GuideTips *m_bubble = nullptr;
    TargetFinder m_targets;
    QColor m_colour;
    int m_step = 0;
    double m_scale = 1.0;
    Ui::Widget_NoviceGuide *ui = nullptr;
};

#endif // WIDGET_NOVICEGUIDE_H
