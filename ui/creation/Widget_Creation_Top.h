#ifndef WIDGET_CREATION_TOP_H
#define WIDGET_CREATION_TOP_H

#include <QList>
#include <QWidget>

struct T_Chapter;
class CTabButton;

// The top bar of the writing window with the row of open chapter tabs.
class Widget_Creation_Top : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 5;

    explicit Widget_Creation_Top(QWidget *parent = nullptr);

    void setCurrentChapter(T_Chapter *chapter);
    bool openChapterTab(T_Chapter *chapter);
    const QList<CTabButton *> &tabs() const { return m_tabs; }
    CTabButton *tabOf(const T_Chapter *chapter) const;

private:
    QList<CTabButton *> m_tabs;
};

#endif // WIDGET_CREATION_TOP_H
