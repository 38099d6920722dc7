#ifndef WIDGET_SPELLINGBEE_RANK_H
#define WIDGET_SPELLINGBEE_RANK_H

#include <QWidget>

namespace Ui {
class Widget_SpellingBee_Rank;
}

// The compact panel of a running game: own place, own words, elapsed time.
class Widget_SpellingBee_Rank : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SpellingBee_Rank(QWidget *parent = nullptr);
    ~Widget_SpellingBee_Rank() override;

    // rank is 0-based; -1 before the game's first ranking (shown as No.0).
    void setRankInfo(const QString &passTime, int rank);
    void setWordNum(int wordNum);

    QString rankText() const;
    QString wordNumText() const;
    QString timeText() const;

private slots:
    void on_lb_spellingbee_full_clicked();
    void on_lb_spellingbee_close_clicked();

private:
    Ui::Widget_SpellingBee_Rank *ui;
};

#endif // WIDGET_SPELLINGBEE_RANK_H
