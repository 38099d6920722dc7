#ifndef CSPELLINGBEEPANELS_H
#define CSPELLINGBEEPANELS_H

#include <QJsonArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;
class CEditorAccess;
class CUiNavigation;
class CWindowPlacement;
class Widget_SpellingBee_EndSonn;
class Widget_SpellingBee_Hide;
class Widget_SpellingBee_Rank;
class Widget_SpellingBee_RankList;

// Keeps the floating figures of a running game over the right main window:
// creates the four panels on demand, fills them, shows the one of the panel
// mode and places them. The panels die with the window that holds them and
// are created again by the next refresh.
class CSpellingBeePanels : public QObject
{
    Q_OBJECT
public:
    enum Mode { ModeUnset = 0, ModeCollapsed = 1, ModeCompact = 2, ModeFullList = 3, ModeEnded = 4 };
    enum Page { BookListPage = 1, CreationPage = 7 };
    static constexpr int kApplyDelayMs = 10;

    // What the panels show, as the competition manager holds it.
    struct GameView
    {
        QJsonArray rankList;
        QString timeText;
        int overWord = 0;
        int rank = -1;
        int mode = ModeUnset;
    };
    using ViewSource = std::function<GameView()>;
    using ModeSink = std::function<void(int mode)>;

    // Everything the placement depends on; sizes are at the display scale.
    struct PlaceInput
    {
        double s = 1.0;
        int windowWidth = 0;
        int windowHeight = 0;
        bool maximised = false;
        bool fullScreen = false;
        bool hostIsGamePanel = false;
        int mode = ModeUnset;
        int listWidth = 0;
        int compactWidth = 0;
        int compactHeight = 0;
        int tabWidth = 0;
        int tabHeight = 0;
        int bannerWidth = 0;
        QPoint listPos;  // the ranking list view's top left in the window
    };
    struct Placement
    {
        QRect tab;      // null unless the mode places it
        QRect compact;
        QRect list;     // in the writing window's competition panel when hosted there
        QRect banner;
    };
    static Placement placement(const PlaceInput &in);

    static CSpellingBeePanels *instance();

    // The manager's side, installed by the windows' host: where the game
    // figures come from, and how a panel button sets the mode (which then
    // refreshes the panels).
    void setViewSource(ViewSource source) { m_viewSource = std::move(source); }
    void setModeSink(ModeSink sink) { m_modeSink = std::move(sink); }
    // The coordinator's page, the writing window's editor and the current
    // main window the panels follow; until they are handed over no panel
    // is made.
    void setWindowParts(CUiNavigation &navigation, CEditorAccess &editor, CWindowPlacement &placement);
    // A panel button: sets the mode; in the writing window the editor takes
    // the keyboard focus back so typing goes on.
    static void requestPanelMode(int mode);

    void refresh();
    void applyPanelMode();
    void placeGameWindows(QWidget *host);
    void clearRankList();
    void setRankWordNum(int words);
    // The game ends soon: the banner shows while the full list is shown.
    void showEndSoon();

    QPointer<Widget_SpellingBee_RankList> rankListPanel() const { return m_rankListPanel; }
    QPointer<Widget_SpellingBee_Rank> rankPanel() const { return m_rankPanel; }
    QPointer<Widget_SpellingBee_Hide> hidePanel() const { return m_hidePanel; }
    QPointer<Widget_SpellingBee_EndSonn> endSoonPanel() const { return m_endSoonPanel; }

private:
    CSpellingBeePanels() = default;
    GameView view() const;
    void createMissingPanels();
    void hideFloating();
    int currentPage() const;
    QWidget *gamePanel() const;
    QWidget *currentWindow() const;
    void setCreationSidebar(bool show);
    bool listSitsInGamePanel() const;

    ViewSource m_viewSource;
    ModeSink m_modeSink;
    CUiNavigation *m_navigation = nullptr;
    CEditorAccess *m_editor = nullptr;
    CWindowPlacement *m_placement = nullptr;
    QPointer<Widget_SpellingBee_RankList> m_rankListPanel;
    QPointer<Widget_SpellingBee_Rank> m_rankPanel;
    QPointer<Widget_SpellingBee_Hide> m_hidePanel;
    QPointer<Widget_SpellingBee_EndSonn> m_endSoonPanel;
};

#endif // CSPELLINGBEEPANELS_H
