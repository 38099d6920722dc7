#ifndef WIDGET_SPELLINGBEE_HIDE_H
#define WIDGET_SPELLINGBEE_HIDE_H

#include <QWidget>

namespace Ui {
class Widget_SpellingBee_Hide;
}

// The collapsed tab of a running game; its one button opens the compact panel.
class Widget_SpellingBee_Hide : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SpellingBee_Hide(QWidget *parent = nullptr);
    ~Widget_SpellingBee_Hide() override;

private slots:
    void on_btn_spellingbee_tobig2_clicked();

private:
    Ui::Widget_SpellingBee_Hide *ui;
};

#endif // WIDGET_SPELLINGBEE_HIDE_H
