#ifndef WIDGET_BOOKSHELF_CONTENT_H
#define WIDGET_BOOKSHELF_CONTENT_H

#include <QWidget>

#include <functional>

class CPublicManager;
class CWebEngineObject;
class CWebPageHost;
class QWebChannel;
class Widget_BookShelfList;
class Widget_PersonalData;
class Widget_Setting;
class Widget_ThemeSettings;

namespace Ui {
class Widget_Bookshelf_Content;
}

struct CWindowKit;

// The page stack of the bookshelf window: 1 the book grid, 2 settings,
// 3 personal data, 4 the feedback web page, 6 the typing competition,
// 8 theme settings. Seldom used pages are made on first use.
class Widget_Bookshelf_Content : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBookListPage = 1;

    explicit Widget_Bookshelf_Content(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit);
    ~Widget_Bookshelf_Content() override;

    void toggleBookShelf(int page);
    Widget_BookShelfList *getBookShelfList() const { return m_bookList; }
    void changeSkin();
    bool isTabPage() const;
    void loadStatistics();
    void loadFeedBack();

    // The feedback page's theme call; texts go in as JSON string literals.
    static QString feedbackScript(int theme, const QString &token, const QString &version);
    // Opens an address of the page's bridge in the system browser: http and
    // https only, anything else is logged and dropped.
    static bool openInBrowser(const QString &address);

    // The competition page's status refresh; it comes with the competition
    // pages and may wait in nested loops.
    using GameStatusHook = std::function<void(QWidget *page)>;
    void setGameStatusHook(GameStatusHook hook) { m_gameStatus = std::move(hook); }
    // The refresh new content stacks start with: the competition home page's
    // status check (programs without a messaging sign-in may clear it).
    static GameStatusHook &defaultGameStatusHook();

    // Index of the page shown (0 before the first switch).
    int currentPage() const { return m_page; }
    QWidget *page(int index) const;
    CWebPageHost *feedbackHost() const { return m_feedbackHost; }
    CWebEngineObject *bridge() const { return m_bridge; }
    Widget_PersonalData *personalData() const { return m_personalData; }
    QWidget *warmUpView() const { return m_warmUp; }

    // The address of the warm-up view (setting "deploy/warmUpPage"; empty:
    // no warm-up view).
    static QString warmUpAddress();
    // The statistics page in the data folder, as a local-file address.
    static QString statisticsAddress();
    // Copies the shipped statistics page into the data folder when missing.
    static void installStatisticsPage();

private:
    const CWindowKit *m_kit = nullptr;
    void showPage(int index, QWidget *widget, int usageEvent);
    void createFeedbackPage();
    void createWarmUpView();
    void runGameStatus();

    CPublicManager *m_publicManager = nullptr;
    Widget_BookShelfList *m_bookList = nullptr;
    Widget_Setting *m_setting = nullptr;
    Widget_PersonalData *m_personalData = nullptr;
    CWebPageHost *m_feedbackHost = nullptr;
    QWidget *m_spellingBee = nullptr;
    Widget_ThemeSettings *m_themeSettings = nullptr;
    CWebEngineObject *m_bridge = nullptr;
    QWebChannel *m_channel = nullptr;
    QWidget *m_warmUp = nullptr;
    GameStatusHook m_gameStatus;
    bool m_gameStatusRunning = false;
    bool m_gameStatusAgain = false;
    int m_page = 0;
    Ui::Widget_Bookshelf_Content *ui = nullptr;
};

#endif // WIDGET_BOOKSHELF_CONTENT_H
