#ifndef CSPELLINGBEEUIHOST_H
#define CSPELLINGBEEUIHOST_H

#include "manager/CSpellingBeeUi.h"
#include "ui/spellingbee/Dialog_SpellingBee_Result.h"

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

    // How the author's last game went, from the competition manager.
    Dialog_SpellingBee_Result::Outcome gameOutcome() const;
};

#endif // CSPELLINGBEEUIHOST_H
