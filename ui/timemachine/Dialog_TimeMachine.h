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

struct T_Book;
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

class CEditorAccess;
class CWindowToasts;

// The saved versions of one chapter: the list, the chosen version, its
// difference to the current text, and putting a version back.
// The dialog runs its own event loop, in which a synchronisation can free the
// chapter's record: it keeps the chapter's ids, looks the record up for each
// use, and closes with a word to the author once the chapter is gone.
class Dialog_TimeMachine : public QDialog
{
    Q_OBJECT
public:
    // The toasts tell over the current main window; the editor is the
    // writing window's, whose open chapter a restore replaces.
    Dialog_TimeMachine(CWindowToasts &toasts, CEditorAccess &editor, T_Chapter *chapter,
                       QWidget *parent = nullptr);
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
    CWindowToasts &m_toasts;
    CEditorAccess &m_editor;
    void initUi();
    void loadVersions();
    void clearVersions();
    void showVersions(int selected);
    int rowOfVersion(const T_ContentBlade &version) const;
    void prepareChapter();
    bool keepCurrentAsVersion(const T_Chapter &chapter);
    T_Chapter *chapter() const;
    T_Book *book() const;
    void followChapterRemoval();
    void closeAsDeleted();

    QStringListModel *m_model = nullptr;
    Widget_CompareHint *m_legend = nullptr;
    QStringList m_titles;
    QList<T_ContentBlade *> m_versions;
    int m_localBookId = 0;
    int m_localChapterId = 0;
    QString m_chapterName;
    bool m_closedAsDeleted = false;
    CJobManager *m_jobs = nullptr;
    CQssManager *m_qssManager = nullptr;
    int m_selectedIndex = -1;
    double m_scale = 1.0;
    Ui::Dialog_TimeMachine *ui;
};

#endif // DIALOG_TIMEMACHINE_H
