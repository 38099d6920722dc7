#ifndef WIDGET_SPELLINGBEE_ENDSONN_H
#define WIDGET_SPELLINGBEE_ENDSONN_H

#include <QWidget>

namespace Ui {
class Widget_SpellingBee_EndSonn;
}

// The banner beside the ranking list shortly before a game ends.
class Widget_SpellingBee_EndSonn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    explicit Widget_SpellingBee_EndSonn(QWidget *parent = nullptr);
    ~Widget_SpellingBee_EndSonn() override;

    // Shows the banner; it hides itself kShowMs later (each call its own timer).
    void showEndSonn();

private:
    Ui::Widget_SpellingBee_EndSonn *ui;
};

#endif // WIDGET_SPELLINGBEE_ENDSONN_H
