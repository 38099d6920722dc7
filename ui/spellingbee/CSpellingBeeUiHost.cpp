/*
 * Carries the game manager's signals to the user interface: member changes go to the room's member
 * row, ranking and mode changes to the floating panels, and the end of a game to a result dialog.
 * The current page decides whether panels open or the banner shows, and whether the editor takes
 * the keyboard focus back. The host owns none of the parts it is given, so they have to outlive
 * it.
 */
#include "ui/spellingbee/CSpellingBeeUiHost.h"

#include "manager/CSpellingBeeManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiKinds.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QPointer>

CSpellingBeeUiHost::CSpellingBeeUiHost(CSpellingBeeManager *game, CUiNavigation &navigation, CUiSession &session,
                                       CEditorAccess &editor, CWindowPlacement &placement, QObject *parent)
    : QObject(parent)
    , m_game(game)
    , m_navigation(navigation)
    , m_session(session)
    , m_editor(editor)
    , m_placement(placement)
{
    // Done before the connections, so the panels know their windows when the first signal arrives.
    CSpellingBeePanels::instance()->setWindowParts(navigation, editor, placement);
    // Direct slots run inside the manager's emit, so the interface is up to date when the emit
    // returns. The manager must therefore emit on the GUI thread.
    const auto direct = Qt::DirectConnection;
    connect(game, &CSpellingBeeManager::sig_roomStatusUnavailable, this,
            [this]() { m_navigation.switchPage(CUiKinds::BookListPage); }, direct);
    connect(game, &CSpellingBeeManager::sig_memberSet, this, &CSpellingBeeUiHost::setMember, direct);
    connect(game, &CSpellingBeeManager::sig_memberCleared, this, &CSpellingBeeUiHost::clearMember, direct);
    connect(game, &CSpellingBeeManager::sig_gameWindowChanged, this, &CSpellingBeeUiHost::refreshGameWindow, direct);
    connect(game, &CSpellingBeeManager::sig_rankListCleared, this,
            []() { CSpellingBeePanels::instance()->clearRankList(); }, direct);
    connect(game, &CSpellingBeeManager::sig_rankWordNumChanged, this,
            [](int words) { CSpellingBeePanels::instance()->setRankWordNum(words); }, direct);
    connect(game, &CSpellingBeeManager::sig_gameEndsSoon, this, &CSpellingBeeUiHost::showEndSoon, direct);
    connect(game, &CSpellingBeeManager::sig_gameResult, this, &CSpellingBeeUiHost::showGameResult, direct);
}

bool CSpellingBeeUiHost::showsGamePanels(int page)
{
    return page == CUiKinds::BookListPage || page == CUiKinds::CreationPage;
}

// ---- room member row ------------------------------------------------------

void CSpellingBeeUiHost::setMember(int card, const QJsonObject &member)
{
    // The row exists only while its page does; without it the change is dropped here.
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = m_navigation.roomMemberList())
        row->setMember(card, member);
}

void CSpellingBeeUiHost::clearMember(int card)
{
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = m_navigation.roomMemberList())
        row->clearMember(card);
}

// ---- floating game panels -------------------------------------------------

void CSpellingBeeUiHost::refreshGameWindow()
{
    // Before the first choice the panels open as the full list where they
    // can be seen; setting the mode refreshes them again.
    if (m_game->panelMode() == PanelMode_None && showsGamePanels(m_navigation.page())) {
        m_game->setPanelMode(PanelMode_RankList);
        return;
    }
    // Also reached while no mode is chosen and another page is open; the mode then stays unset.
    CSpellingBeePanels::instance()->refresh();
}

// In another mode or on another page the signal is dropped, not kept for later.
void CSpellingBeeUiHost::showEndSoon()
{
    // The banner belongs to the full list, on the pages that show the panels.
    if (m_game->panelMode() == PanelMode_RankList && showsGamePanels(m_navigation.page()))
        CSpellingBeePanels::instance()->showEndSoon();
}

// ---- end of a game --------------------------------------------------------

void CSpellingBeeUiHost::showGameResult(int totalScore, int addScore, int levelId)
{
    // Behind the lock screen nobody could read the result.
    if (m_session.isUnlockShowing()) {
        // No dialog will close in this case, so the focus step that normally follows closing runs
        // at once.
        focusEditorOnCreationPage();
        return;
    }
    showResult(totalScore, addScore, levelId, [this]() { focusEditorOnCreationPage(); });
}

void CSpellingBeeUiHost::focusEditorOnCreationPage()
{
    if (m_navigation.page() == CUiKinds::CreationPage)
        m_editor.setEditorFocus();
}

// Runs closed once the dialog is done, in one of two ways. With a modal handler installed, exec()
// returns after the dialog and closed runs before this method returns; otherwise the dialog is
// only opened and closed runs later. Callers must not count on the result having been read when
// this returns, and what closed captures has to live until then.
void CSpellingBeeUiHost::showResult(int totalScore, int addScore, int levelId, std::function<void()> closed)
{
    QPointer<QWidget> window = m_placement.currentWindow();
    auto *dialog = new Dialog_SpellingBee_Result(window.data(), totalScore, addScore, levelId, gameOutcome());
    if (CModalRunner::hasHandler()) {
        CModalRunner::exec(dialog);
        // Deleted by hand because WA_DeleteOnClose is set only on the other path. It goes before
        // closed runs, so the editor gets the focus with the dialog already gone.
        delete dialog;
        if (closed)
            closed();
        return;
    }
    // Opened window-modal, so the caller goes on and no event loop nests.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal blocks only the parent's windows; without a parent there would be nothing to
    // block, so the whole application is.
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // finished() comes on accepting, rejecting and closing alike, so the focus step runs however
    // the dialog ends.
    QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    dialog->open();
}

// Place, words and duration are read from the manager, while the scores and level come with the
// signal. The manager must have stored the finished game before it emits sig_gameResult.
Dialog_SpellingBee_Result::Outcome CSpellingBeeUiHost::gameOutcome() const
{
    const T_SpellingBeeResult &game = m_game->finishedGame();
    Dialog_SpellingBee_Result::Outcome outcome;
    outcome.place = game.rank;
    outcome.words = game.writeNum;
    outcome.duration = game.timeText;
    return outcome;
}
