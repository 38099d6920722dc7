/*
 * Declares the guide bubble, which is filled by setGuide for one step at a time and answers its
 * two buttons with signals that carry step numbers.
 */
#ifndef WIDGET_GUIDETIPS_H
#define WIDGET_GUIDETIPS_H

#include <QWidget>

namespace Ui {
class Widget_GuideTips;
}

// The bubble of the first-use guide: a step's text, Skip and Next.
class Widget_GuideTips : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_GuideTips(QWidget *parent = nullptr);
    ~Widget_GuideTips() override;

    void setGuide(int step, const QString &message, const QString &buttonText);

    int step() const { return m_step; }
    QString message() const;
    QString buttonText() const;
    QString bubbleSheet() const;

signals:
    void sig_skip(int cur);
    // The number is already advanced, so a receiver shows it as it is.
    void sig_next(int next);

private:
    void applyScale();
    int px(int length) const;

    int m_step = 0;
    double m_scale = 1.0;
    Ui::Widget_GuideTips *ui = nullptr;
};

#endif // WIDGET_GUIDETIPS_H
