/*
 * Keeps the panels of a spelling bee game in the right window, place and mode. refresh creates the
 * panels, fills them from the current game and schedules applyPanelMode, which picks a host window
 * for the page, has placeGameWindows reparent and position everything, then shows the panel that
 * fits the mode. The geometry itself is worked out by placement, which depends on its input alone.
 * setWindowParts has to come first, since refresh does nothing without it.
 */
#include "ui/spellingbee/CSpellingBeePanels.h"

#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/spellingbee/Widget_SpellingBee_EndSonn.h"
#include "ui/spellingbee/Widget_SpellingBee_Hide.h"
#include "ui/spellingbee/Widget_SpellingBee_Rank.h"
#include "ui/spellingbee/Widget_SpellingBee_RankList.h"

#include <QTimer>

namespace {
int effectiveMode(int mode)
{
    // The first display of a game shows the full list.
    return mode == CSpellingBeePanels::ModeUnset ? CSpellingBeePanels::ModeFullList : mode;
}
} // namespace

CSpellingBeePanels *CSpellingBeePanels::instance()
{
    static CSpellingBeePanels *panels = new CSpellingBeePanels;
    return panels;
}

// Works out rectangles without touching a widget. Those that do not belong to the mode stay null,
// and the caller leaves the matching panels where they are.
CSpellingBeePanels::Placement CSpellingBeePanels::placement(const PlaceInput &in)
{
    const double s = in.s;
    const int W = in.windowWidth;
    const int H = in.windowHeight;
    int top = 0;
    int listHeight = 0;
    double right = 0;  // kept free at the window's right edge
    // Full screen is tested first, so it wins when the window also counts as maximised.
    if (in.fullScreen) {
        top = int(48 * s);
        listHeight = H;
    } else if (in.maximised) {
        top = int(48 * s);
        listHeight = int(H - 40 * s);
    } else {
        // A 1200 x 800 window at scale 1 gives top 62, list height 724 and a free strip of 14, so
        // a list 300 wide starts at x = 1200 - 300 - 14 = 886.
        top = int(62 * s);
        listHeight = int(H - 76 * s);
        right = 14 * s;
    }
    auto xFor = [&](int w) { return int(W - w - right); };

    Placement out;
    switch (in.mode) {
    case ModeCollapsed:
        out.tab = QRect(xFor(in.tabWidth), top, in.tabWidth, in.tabHeight);
        break;
    case ModeCompact:
        out.compact = QRect(xFor(in.compactWidth), top, in.compactWidth, in.compactHeight);
        break;
    // In the game panel the coordinates are relative to that panel, not to the window, so the
    // window's top and right offsets do not apply.
    case ModeFullList:
        if (in.hostIsGamePanel)
            out.list = QRect(int(-10 * s), 0, in.listWidth, listHeight);
        else
            out.list = QRect(xFor(in.listWidth), top, in.listWidth, listHeight);
        break;
    default:
        break;
    }
    // The banner's fixed minimum size raises the requested height of 0. It
    // ends where the list begins: the place badges sit at the list's left
    // edge, and the first one is level with the banner.
    out.banner = QRect(in.listPos.x() - in.bannerWidth, int(in.listPos.y() + 91 * s), in.bannerWidth, 0);
    return out;
}

// Hands the mode to the sink if one is set, otherwise to the manager. Using a panel can take the
// keyboard focus, so on the writing page it is given back to the editor.
void CSpellingBeePanels::requestPanelMode(int mode)
{
    CSpellingBeePanels *panels = instance();
    if (panels->m_modeSink) {
        panels->m_modeSink(mode);
    } else {
        CSpellingBeeManager::getInstance()->setPanelMode(SpellingBee_Panel_Mode(mode));
    }
    if (panels->m_editor && panels->currentPage() == CreationPage)
        panels->m_editor->setEditorFocus();
}

// Stores addresses without taking ownership: the three objects must outlive their use here. Until
// this call the page reads as 0 and both window lookups give null.
void CSpellingBeePanels::setWindowParts(CUiNavigation &navigation, CEditorAccess &editor,
                                        CWindowPlacement &placement)
{
    m_navigation = &navigation;
    m_editor = &editor;
    m_placement = &placement;
}

// A set m_viewSource replaces the manager entirely; otherwise the game is copied together afresh
// on each call.
CSpellingBeePanels::GameView CSpellingBeePanels::view() const
{
    if (m_viewSource)
        return m_viewSource();
    const CSpellingBeeManager *manager = CSpellingBeeManager::getInstance();
    GameView game;
    game.rankList = manager->rankList();
    game.timeText = manager->timeText();
    game.overWord = manager->overWord();
    game.rank = manager->rank();
    game.mode = manager->panelMode();
    return game;
}

int CSpellingBeePanels::currentPage() const
{
    return m_navigation ? m_navigation->page() : 0;
}

QWidget *CSpellingBeePanels::gamePanel() const
{
    return m_editor ? m_editor->gamePanel() : nullptr;
}

QWidget *CSpellingBeePanels::currentWindow() const
{
    return m_placement ? m_placement->currentWindow().data() : nullptr;
}

void CSpellingBeePanels::setCreationSidebar(bool show)
{
    if (m_editor)
        m_editor->setCreationSidebar(show);
}

// Goes by the list's actual parent, not by the page. Without the null test on the panel, a list
// that has no parent yet would match a missing game panel.
bool CSpellingBeePanels::listSitsInGamePanel() const
{
    QWidget *panel = gamePanel();
    return m_rankListPanel && panel && m_rankListPanel->parentWidget() == panel;
}

// Needs m_placement, which refresh has checked. The members are guarded pointers, so a panel
// destroyed along with its window reads as null and is made again at the next refresh.
void CSpellingBeePanels::createMissingPanels()
{
    // Created without a parent and hidden: the placement gives each its
    // window before anything shows, so none flashes as a window of its own.
    if (!m_rankPanel)
        m_rankPanel = new Widget_SpellingBee_Rank(nullptr);
    if (!m_rankListPanel)
        m_rankListPanel = new Widget_SpellingBee_RankList(*m_placement, nullptr);
    if (!m_hidePanel)
        m_hidePanel = new Widget_SpellingBee_Hide(nullptr);
    if (!m_endSoonPanel) {
        m_endSoonPanel = new Widget_SpellingBee_EndSonn(currentWindow());
    }
}

// The end-soon panel is not among these.
void CSpellingBeePanels::hideFloating()
{
    if (m_hidePanel)
        m_hidePanel->hide();
    if (m_rankPanel)
        m_rankPanel->hide();
    if (m_rankListPanel)
        m_rankListPanel->hide();
}

void CSpellingBeePanels::refresh()
{
    const GameView game = view();
    // With an empty ranking, panels already on screen are left as they are.
    if (game.rankList.isEmpty() || !m_placement)
        return;
    createMissingPanels();
    const int page = currentPage();
    if (page != BookListPage && page != CreationPage) {
        hideFloating();
        return;
    }
    m_rankPanel->setRankInfo(game.timeText, game.rank);
    m_rankListPanel->setRankInfo(game.timeText, game.overWord, game.rankList);
    // The delayed step takes nothing from this call: it reads the page and mode again, so several
    // queued ones all work from the state at the time they run.
    QTimer::singleShot(kApplyDelayMs, this, &CSpellingBeePanels::applyPanelMode);
}

void CSpellingBeePanels::applyPanelMode()
{
    const int page = currentPage();
    QWidget *host = nullptr;
    if (page == BookListPage)
        host = currentWindow();
    else if (page == CreationPage)
        host = gamePanel();
    // The page may have changed since the refresh: panels show on the book
    // list and in the writing window only.
    if (!host || !m_rankListPanel || !m_rankPanel || !m_hidePanel)
        return;
    // Comes before the parent is examined, because it may move the list into another host. It also
    // has to precede the show calls below, since setParent hides a widget.
    placeGameWindows(host);

    const bool inGamePanel = listSitsInGamePanel();
    switch (effectiveMode(view().mode)) {
    case ModeCollapsed:
        if (inGamePanel)
            setCreationSidebar(false);
        m_rankPanel->hide();
        m_rankListPanel->hide();
        m_hidePanel->show();
        m_hidePanel->raise();
        // The editor's floating buttons are placed again once the tab is showing.
        if (m_editor)
            m_editor->placeFloatingButtons();
        break;
    case ModeCompact:
        if (inGamePanel)
            setCreationSidebar(false);
        m_rankPanel->show();
        m_rankPanel->raise();
        m_rankListPanel->hide();
        m_hidePanel->hide();
        break;
    case ModeFullList:
        if (inGamePanel) {
            // The sidebar and the list's parent are opened first: a child shown inside a hidden
            // parent stays invisible.
            setCreationSidebar(true);
            m_rankListPanel->parentWidget()->show();
        }
        m_rankPanel->hide();
        m_rankListPanel->show();
        m_rankListPanel->raise();
        m_rankListPanel->update();
        m_hidePanel->hide();
        break;
    case ModeEnded:
        // Asked before hideFloating hides the list. If the list was already hidden, the sidebar is
        // left alone, as it is not open on the list's account.
        if (inGamePanel && !m_rankListPanel->isHidden())
            setCreationSidebar(false);
        hideFloating();
        break;
    default:
        break;
    }
}

void CSpellingBeePanels::placeGameWindows(QWidget *host)
{
    QPointer<QWidget> window = currentWindow();
    if (!window || !host)
        return;
    // The list alone follows the host. The other panels belong to the window itself, even on the
    // writing page.
    if (m_rankListPanel->parentWidget() != host) {
        if (host->isHidden())
            host->show();
        m_rankListPanel->setParent(host);
    }
    for (QWidget *panel : {static_cast<QWidget *>(m_rankPanel.data()), static_cast<QWidget *>(m_hidePanel.data()),
                           static_cast<QWidget *>(m_endSoonPanel.data())}) {
        // Reparenting hides a widget, so it is done only when the parent really differs.
        if (panel && panel->parentWidget() != window)
            panel->setParent(window);
    }

    PlaceInput in;
    in.s = DPIAdapter::getInstance()->getScale();
    const QRect rect = m_placement->currentWindowRect();
    in.windowWidth = rect.width();
    in.windowHeight = rect.height();
    in.fullScreen = m_placement->isFullScreen();
    in.maximised = CPublicManager::getInstance()->authorInfo().windowSize == 1;
    // applyPanelMode passes either the window or the game panel, so a host other than the window
    // is the game panel.
    in.hostIsGamePanel = host != window.data();
    in.mode = effectiveMode(view().mode);
    in.listWidth = m_rankListPanel->width();
    in.compactWidth = m_rankPanel->width();
    in.compactHeight = m_rankPanel->height();
    in.tabWidth = m_hidePanel->width();
    in.tabHeight = m_hidePanel->height();
    in.bannerWidth = m_endSoonPanel ? m_endSoonPanel->width() : 0;
    in.listPos = m_rankListPanel->listPos();
    const Placement out = placement(in);

    // A null rectangle means the panel is not part of this mode; applying it would shrink the
    // panel and move it to the corner.
    if (!out.tab.isNull())
        m_hidePanel->setGeometry(out.tab);
    if (!out.compact.isNull())
        m_rankPanel->setGeometry(out.compact);
    if (!out.list.isNull())
        m_rankListPanel->setGeometry(out.list);
    // The banner has no null test, because placement fills its rectangle in every mode.
    if (m_endSoonPanel)
        m_endSoonPanel->setGeometry(out.banner);
}

void CSpellingBeePanels::clearRankList()
{
    if (m_rankListPanel)
        m_rankListPanel->clearList();
}

// Before the first refresh has made the panel the number is dropped, not kept for later.
void CSpellingBeePanels::setRankWordNum(int words)
{
    if (m_rankPanel)
        m_rankPanel->setWordNum(words);
}

// The banner stands beside the full list, so it needs that mode and one of the two pages that show
// it. An unset mode counts as the full list, and before the panels exist the call does nothing.
void CSpellingBeePanels::showEndSoon()
{
    const int page = currentPage();
    if (!m_endSoonPanel || effectiveMode(view().mode) != ModeFullList
        || (page != BookListPage && page != CreationPage))
        return;
    m_endSoonPanel->showEndSonn();
}
