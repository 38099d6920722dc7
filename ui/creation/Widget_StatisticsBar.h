#ifndef WIDGET_STATISTICSBAR_H
#define WIDGET_STATISTICSBAR_H

#include <QWidget>

namespace Ui {
class Widget_StatisticsBar;
}

// The translucent panel of four lines over the editor in full screen: the
// time, the writing speed, the chapter's word count and the lock progress.
// The editor area fills it; the bar only shows what it is given.
class Widget_StatisticsBar : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_StatisticsBar(QWidget *parent = nullptr);
    ~Widget_StatisticsBar() override;

public slots:
    void setTexts(const QString &time, const QString &speed, const QString &words, const QString &lock);
    void setLockVisible(bool visible);

private:
    Ui::Widget_StatisticsBar *ui;
};

#endif // WIDGET_STATISTICSBAR_H
