#ifndef CTABBUTTON_H
#define CTABBUTTON_H

#include <QPushButton>

class QLabel;
struct T_Chapter;

// One tab of the row of open chapters in the writing window's top bar.
class CTabButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool line READ line WRITE setLine NOTIFY lineChanged)
public:
    explicit CTabButton(QWidget *parent = nullptr);
    ~CTabButton() override;

    void openChapter(T_Chapter *chapter);
    void setChapter(T_Chapter *chapter);
    T_Chapter *chapter() const { return m_chapter; }
    QString elidedTitle(const QString &text) const;

    // As wide as the tab may grow: the row gives each tab its whole width
    // while there is room, and narrows them alike when there is not.
    QSize sizeHint() const override;

    bool line() const { return m_line; }
    QPushButton *closeButton() const { return m_closeButton; }
    QLabel *lineLabel() const { return m_lineLabel; }

public slots:
    void setLine(bool l);

signals:
    void sig_close();
    void lineChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onToggled(bool checked);
    // The chapter's whole name, elided to the tab's width as it is now.
    void showTitle();

    QPushButton *m_closeButton = nullptr;
    QLabel *m_lineLabel = nullptr;
    bool m_line = true;
    T_Chapter *m_chapter = nullptr;
    QString m_title;
};

#endif // CTABBUTTON_H
