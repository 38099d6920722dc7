#ifndef WIDGET_CREATION_TOP_H
#define WIDGET_CREATION_TOP_H

#include <QList>
#include <QPointer>
#include <QWidget>

struct T_Book;
struct T_Chapter;
struct T_ItemData;
class CPublicManager;
class CTabButton;
class QAbstractButton;
class QButtonGroup;
class Widget_Creation_Plane1;

namespace Ui {
class Widget_Creation_Top;
}

struct CWindowKit;

// The bar at the top of the writing window: up to five tabs of open chapters,
// the tool-panel button, the full-screen, minimise, maximise and close buttons
// and, under the writing lock, the power button.
//
// A tab holds its chapter's local id and finds the chapter through the open
// book each time it needs it, so a chapter freed by a delete or by the
// synchronisation is never reached through a tab.
class Widget_Creation_Top : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxTabs = 5;
    static constexpr int kTabSelectDelayMs = 100;

    explicit Widget_Creation_Top(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit) { m_kit = &kit; }
    ~Widget_Creation_Top() override;

    void clearTabs();
    void setCurrentChapter(T_Chapter *chapter);
    bool openChapterTab(T_Chapter *chapter);
    void renameChapterTab(int localChapterId, const QString &name);
    void updateWindowButtons();
    // The chapter is about to be freed: its tabs close without selecting
    // anything (the road that frees it chooses what the editor shows next).
    void releaseChapter(int localChapterId);

    // The tabs in list order: visible tabs first, in the order shown.
    const QList<CTabButton *> &tabs() const { return m_tabs; }
    CTabButton *currentTab() const { return m_currentTab; }
    int visibleTabCount() const;
    // The visible tab holding the chapter, or null.
    CTabButton *tabOf(const T_Chapter *chapter) const;
    // Local id of the chapter a tab holds, 0 for a free tab.
    static int chapterIdOf(const CTabButton *tab);
    // The tab's chapter in the open book, null when the book no longer has it.
    T_Chapter *chapterOf(const CTabButton *tab) const;
    Widget_Creation_Plane1 *plane1() const;

signals:
    void sig_creation_close();
    // An item of the tool panel was pressed.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

private slots:
    void on_btn_creation_setup1_clicked();
    void on_btn_fullscreen_clicked();
    void on_btn_min_clicked();
    void on_btn_max_clicked();
    void on_btn_creation_close_clicked();
    void on_btnReboot_clicked();
    void onTabBtnClose();

private:
    const CWindowKit *m_kit = nullptr;
    void initTabButtons();
    void updateTabLines(CTabButton *tab);
    void onTabPressed(QAbstractButton *button);
    void takeChapter(CTabButton *tab, T_Chapter *chapter);
    void freeTab(CTabButton *tab);
    void selectInTree(T_Chapter *chapter);
    // Takes the tab out of use; when it was current, its neighbour becomes
    // current. Returns whether the current tab changed.
    bool closeTab(CTabButton *tab);
    CTabButton *visibleTabOf(int localChapterId) const;
    T_Book *openBook() const;

    CPublicManager *m_publicManager = nullptr;
    Ui::Widget_Creation_Top *ui;
    QPointer<Widget_Creation_Plane1> m_plane1;
    QList<CTabButton *> m_tabs;
    QButtonGroup *m_tabGroup = nullptr;
    CTabButton *m_currentTab = nullptr;
    double m_scale = 1.0;
    bool m_powerDialogOpen = false;
};

#endif // WIDGET_CREATION_TOP_H
