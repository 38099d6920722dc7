#ifndef DIALOG_TIMEMACHINE_H
#define DIALOG_TIMEMACHINE_H

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class Dialog_TimeMachine;
class Widget_CompareHint;
}

struct T_Chapter;
struct T_ContentBlade;
class CJobManager;
class CQssManager;
class QStringListModel;

// The small legend of the compare pane's colours, shown while the mouse
// rests on the hint button.
class Widget_CompareHint : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_CompareHint(QWidget *parent = nullptr);
    ~Widget_CompareHint() override;

private:
    Ui::Widget_CompareHint *ui;
};

// The saved versions of one chapter: the list, the chosen version, its
// difference to the current text, and putting a version back.
class Dialog_TimeMachine : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_TimeMachine(T_Chapter *chapter, QWidget *parent = nullptr);
    ~Dialog_TimeMachine() override;

    int localChapterId() const;
    QString chapterName() const;
    int selectedIndex() const { return m_selectedIndex; }
    Widget_CompareHint *legend() const { return m_legend; }

    void compareVersion(int index);
    void onVersionSelected(const QModelIndex &index);
    void restoreVersion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void initUi();
    void loadVersions();
    void clearVersions();
    void prepareChapter();
    bool keepCurrentAsVersion();

    QStringListModel *m_model = nullptr;
    Widget_CompareHint *m_legend = nullptr;
    QStringList m_titles;
    QList<T_ContentBlade *> m_versions;
    T_Chapter *m_chapter = nullptr;
    CJobManager *m_jobs = nullptr;
    CQssManager *m_qssManager = nullptr;
    int m_selectedIndex = -1;
    double m_scale = 1.0;
    Ui::Dialog_TimeMachine *ui;
};

#endif // DIALOG_TIMEMACHINE_H
