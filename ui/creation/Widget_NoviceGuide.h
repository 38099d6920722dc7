#ifndef WIDGET_NOVICEGUIDE_H
#define WIDGET_NOVICEGUIDE_H

#include <QWidget>

class QLabel;

// The first-use guide over the writing window: one step at a time, a click
// moves on (steps 6-12 windowed, 14-17 full screen; 5, 13 and 18 end a phase).
class Widget_NoviceGuide : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_NoviceGuide(QWidget *parent = nullptr);

    void showGuide(int step);
    int step() const { return m_step; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_text = nullptr;
    int m_step = 0;
};

#endif // WIDGET_NOVICEGUIDE_H
