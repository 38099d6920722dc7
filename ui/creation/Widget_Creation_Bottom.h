#ifndef WIDGET_CREATION_BOTTOM_H
#define WIDGET_CREATION_BOTTOM_H

#include <QWidget>

class CPublicManager;
class CSystemManager;
namespace Ui {
class Widget_Creation_Bottom;
}

// The status bar under the editor: the chapter's word count (with the
// selected words), the input speed, writing and free time, the author's
// level with the progress to the next one, and the chapter's remuneration.
// It measures nothing itself; the writing tick calls refresh.
class Widget_Creation_Bottom : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Bottom(QWidget *parent = nullptr);
    ~Widget_Creation_Bottom() override;

    void refresh(bool typing, int speedWindow);
    void updateLevle(int levelId, int score);

    // The amount shown for a word count at a rate per thousand words,
    // rounded down to the cent.
    static QString moneyText(int words, double rate);

    Ui::Widget_Creation_Bottom *form() const { return ui; }

signals:
    void sig_openSetMoneyDlg();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scaleForm(double s);
    // Shows the groups that fit the bar's width; the least needed give way
    // first, so a narrow window never draws one caption over another.
    void fitGroups();
    int groupWidth(const QList<QWidget *> &group) const;
    void applyLook(double scale);
    void updateLevelFromAuthor();

    Ui::Widget_Creation_Bottom *ui = nullptr;
    CPublicManager *m_public = nullptr;
    CSystemManager *m_system = nullptr;
};

#endif // WIDGET_CREATION_BOTTOM_H
