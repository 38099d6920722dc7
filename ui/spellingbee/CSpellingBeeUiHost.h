#ifndef CSPELLINGBEEUIHOST_H
#define CSPELLINGBEEUIHOST_H

#include "manager/CSpellingBeeUi.h"

// The windows' side of the competition manager: the coordinator's pages and
// focus, the room member row, the floating game panels and the result dialog.
class CSpellingBeeUiHost : public CSpellingBeeUi
{
public:
    int currentPage() const override;
    void showPage(int page) override;
    void setEditorFocus() override;
    bool isUnlockShowing() const override;

    void setMember(int index, const QJsonObject &member) override;
    void clearMember(int index) override;

    void refreshGameWindow() override;
    void clearRankList() override;
    void setRankWordNum(int words) override;
    void showEndSoon(int msec) override;

    void showResult(int totalScore, int addScore, int levelId, std::function<void()> closed) override;
};

#endif // CSPELLINGBEEUIHOST_H
