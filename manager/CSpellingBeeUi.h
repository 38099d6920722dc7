#ifndef CSPELLINGBEEUI_H
#define CSPELLINGBEEUI_H

#include <QJsonObject>

#include <functional>

// What the competition manager asks of the windows. The jobs hold no window:
// the user interface installs its host at start-up, and until then (or in a
// program without windows) every call does nothing.
class CSpellingBeeUi
{
public:
    static CSpellingBeeUi *instance();
    // The user interface's host; null restores the silent one.
    static void install(CSpellingBeeUi *host);

    virtual ~CSpellingBeeUi();

    // ---- coordinator ------------------------------------------------------
    // The coordinator's page index (1 book list, 6 competition, 7 writing).
    virtual int currentPage() const { return 0; }
    virtual void showPage(int page) { Q_UNUSED(page) }
    virtual void setEditorFocus() {}
    // The password lock's lock screen is being shown.
    virtual bool isUnlockShowing() const { return false; }

    // ---- room member row --------------------------------------------------
    virtual void setMember(int index, const QJsonObject &member) { Q_UNUSED(index) Q_UNUSED(member) }
    virtual void clearMember(int index) { Q_UNUSED(index) }

    // ---- floating game panels --------------------------------------------
    // Creates, fills, places, shows or hides the panels for the manager's
    // current ranking list, panel mode and page.
    virtual void refreshGameWindow() {}
    virtual void clearRankList() {}
    virtual void setRankWordNum(int words) { Q_UNUSED(words) }
    virtual void showEndSoon(int msec) { Q_UNUSED(msec) }

    // ---- end of a game ----------------------------------------------------
    // Opens the result dialog over the current main window without blocking
    // the caller; `closed` runs once the author closed it (at once when no
    // dialog can be shown).
    virtual void showResult(int totalScore, int addScore, int levelId, std::function<void()> closed)
    {
        Q_UNUSED(totalScore) Q_UNUSED(addScore) Q_UNUSED(levelId)
        if (closed)
            closed();
    }
};

#endif // CSPELLINGBEEUI_H
