#ifndef CSPELLINGBEEUIHOST_H
#define CSPELLINGBEEUIHOST_H

#include "ui/spellingbee/Dialog_SpellingBee_Result.h"

#include <QJsonObject>
#include <QObject>

#include <functional>

class CEditorAccess;
class CSpellingBeeManager;
class CUiNavigation;
class CUiSession;
class CWindowPlacement;

// The windows' side of the competition manager: it follows the manager's
// signals and decides what the coordinator's pages, the room member row, the
// floating game panels and the result dialog show. Connected directly with
// itself as the context, so its reactions keep the manager's order and end
// with it.
class CSpellingBeeUiHost : public QObject
{
    Q_OBJECT
public:
    // The windows it reaches are the coordinator's: its pages, its lock
    // screen, the writing window's editor and the current main window.
    CSpellingBeeUiHost(CSpellingBeeManager *game, CUiNavigation &navigation, CUiSession &session,
                       CEditorAccess &editor, CWindowPlacement &placement, QObject *parent = nullptr);

    // Opens the result dialog over the current main window without blocking
    // the caller; `closed` runs once the author closed it (at once when a
    // modal answer is installed).
    void showResult(int totalScore, int addScore, int levelId, std::function<void()> closed);

    // How the author's last game went, from the competition manager.
    Dialog_SpellingBee_Result::Outcome gameOutcome() const;

private:
    void setMember(int card, const QJsonObject &member);
    void clearMember(int card);
    void refreshGameWindow();
    void showEndSoon();
    void showGameResult(int totalScore, int addScore, int levelId);
    void focusEditorOnCreationPage();
    static bool showsGamePanels(int page);

    CSpellingBeeManager *m_game = nullptr;
    CUiNavigation &m_navigation;
    CUiSession &m_session;
    CEditorAccess &m_editor;
    CWindowPlacement &m_placement;
};

#endif // CSPELLINGBEEUIHOST_H
