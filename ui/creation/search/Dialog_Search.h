#ifndef DIALOG_SEARCH_H
#define DIALOG_SEARCH_H

#include <QDialog>

namespace Ui {
class Dialog_Search;
}
class NcFramelessHelper;

// What the author did in the find-and-replace bar.
enum Widget_Sreach_Btn {
    Sreach_Previous = 1,    // "btnLeft"
    Sreach_Next = 2,        // "btnRight"
    Sreach_Text = 3,        // the search field was edited
    Sreach_ReplaceCur = 4,  // "btnReplaceCur"
    Sreach_ReplaceAll = 5,  // "btnReplaceAll"
    Sreach_Close = 6,       // the bar closes
};

// The find-and-replace bar of the writing window. It only reports what the
// author did; the editor area finds, paints and replaces.
class Dialog_Search : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_Search(QWidget *parent = nullptr);
    ~Dialog_Search() override;

    Ui::Dialog_Search *form() const { return ui; }
    // The drawn part of the bar, inside its shadow margin.
    QWidget *panel() const;

signals:
    void sig_sreach_btn(Widget_Sreach_Btn code, const QString &text);

public slots:
    void closeSearch();

protected:
    void reject() override;

private:
    void applyScale();
    void initConnect();

    Ui::Dialog_Search *ui;
    NcFramelessHelper *m_frameless = nullptr;
};

#endif // DIALOG_SEARCH_H
