#ifndef WIDGET_TIPS_H
#define WIDGET_TIPS_H

#include <QWidget>

namespace Ui {
class widget_tips;
}

// A dark translucent tip shown centred over its parent for two seconds.
class widget_tips : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 2000;

    explicit widget_tips(QWidget *parent = nullptr);
    ~widget_tips() override;

    void showTip(const QString &text);
    QString text() const;
    void setDuration(int ms) { m_duration = ms; }
    int duration() const { return m_duration; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::widget_tips *ui;
    int m_duration = kDurationMs;
};

#endif // WIDGET_TIPS_H
