#ifndef CBASETITLEBAR_H
#define CBASETITLEBAR_H

#include <QWidget>

namespace Ui {
class CBaseTitleBar;
}

class QLabel;
class QPushButton;

// The title bar of every popup dialog: a centred title and a close button.
class CBaseTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit CBaseTitleBar(QWidget *parent = nullptr);
    ~CBaseTitleBar() override;

    void setTitle(const QString &title);
    QString title() const;
    QPushButton *closeButton() const;

signals:
    void sig_close();

private:
    Ui::CBaseTitleBar *ui;
};

#endif // CBASETITLEBAR_H
