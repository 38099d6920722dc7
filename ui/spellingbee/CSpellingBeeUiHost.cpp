#include "ui/spellingbee/CSpellingBeeUiHost.h"

#include "ui/app/CUiManager.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

// ---- coordinator ----------------------------------------------------------

int CSpellingBeeUiHost::currentPage() const
{
    return CUiManager::getInstance()->page();
}

void CSpellingBeeUiHost::showPage(int page)
{
    CUiManager::getInstance()->switchPage(page);
}

void CSpellingBeeUiHost::setEditorFocus()
{
    CUiManager::getInstance()->setEditorFocus();
}

bool CSpellingBeeUiHost::isUnlockShowing() const
{
    return CUiManager::getInstance()->isUnlockShowing();
}

// ---- room member row ------------------------------------------------------

void CSpellingBeeUiHost::setMember(int index, const QJsonObject &member)
{
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = CUiManager::getInstance()->roomMemberList())
        row->setMember(index, member);
}

void CSpellingBeeUiHost::clearMember(int index)
{
    if (QPointer<Widget_SpellingBee_RoomMemberList> row = CUiManager::getInstance()->roomMemberList())
        row->clearMember(index);
}

// ---- floating game panels -------------------------------------------------

void CSpellingBeeUiHost::refreshGameWindow()
{
}

void CSpellingBeeUiHost::clearRankList()
{
}

void CSpellingBeeUiHost::setRankWordNum(int words)
{
    Q_UNUSED(words)
}

void CSpellingBeeUiHost::showEndSoon(int msec)
{
    Q_UNUSED(msec)
}

// ---- end of a game --------------------------------------------------------

void CSpellingBeeUiHost::showResult(int totalScore, int addScore, int levelId, std::function<void()> closed)
{
    CSpellingBeeUi::showResult(totalScore, addScore, levelId, std::move(closed));
}
