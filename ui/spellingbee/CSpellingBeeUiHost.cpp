#include "ui/spellingbee/CSpellingBeeUiHost.h"

#include "manager/CSpellingBeeManager.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CUiServices.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/spellingbee/CSpellingBeePanels.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include <QPointer>

// ---- coordinator ----------------------------------------------------------

int CSpellingBeeUiHost::currentPage() const
{
    return CUiServices::navigation().page();
}

void CSpellingBeeUiHost::showPage(int page)
{
    CUiServices::navigation().switchPage(page);
}

void CSpellingBeeUiHost::setEditorFocus()
{
    CUiServices::editor().setEditorFocus();
}

bool CSpellingBeeUiHost::isUnlockShowing() const
{
    return CUiServices::session().isUnlockShowing();
}

// ---- room member row ------------------------------------------------------

void CSpellingBeeUiHost::setMember(int index, const QJsonObject &member)
{
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = CUiServices::navigation().roomMemberList())
        row->setMember(index, member);
}

void CSpellingBeeUiHost::clearMember(int index)
{
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = CUiServices::navigation().roomMemberList())
        row->clearMember(index);
}

// ---- floating game panels -------------------------------------------------

void CSpellingBeeUiHost::refreshGameWindow()
{
    // The manager has set the mode of the first display before asking.
    CSpellingBeePanels::instance()->refresh();
}

void CSpellingBeeUiHost::clearRankList()
{
    CSpellingBeePanels::instance()->clearRankList();
}

void CSpellingBeeUiHost::setRankWordNum(int words)
{
    CSpellingBeePanels::instance()->setRankWordNum(words);
}

void CSpellingBeeUiHost::showEndSoon(int msec)
{
    Q_UNUSED(msec)
    CSpellingBeePanels::instance()->showEndSoon();
}

// ---- end of a game --------------------------------------------------------

void CSpellingBeeUiHost::showResult(int totalScore, int addScore, int levelId, std::function<void()> closed)
{
    QPointer<QWidget> window = CUiServices::placement().currentWindow();
    auto *dialog = new Dialog_SpellingBee_Result(window.data(), totalScore, addScore, levelId, gameOutcome());
    if (CModalRunner::hasHandler()) {
        CModalRunner::exec(dialog);
        delete dialog;
        if (closed)
            closed();
        return;
    }
    // Opened window-modal, so the caller goes on and no event loop nests.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)](int) {
        if (closed)
            closed();
    });
    dialog->open();
}

Dialog_SpellingBee_Result::Outcome CSpellingBeeUiHost::gameOutcome() const
{
    const T_SpellingBeeResult &game = CSpellingBeeManager::getInstance()->finishedGame();
    Dialog_SpellingBee_Result::Outcome outcome;
    outcome.place = game.rank;
    outcome.words = game.writeNum;
    outcome.duration = game.timeText;
    return outcome;
}
