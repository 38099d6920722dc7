#include "ui/app/CUiToasts.h"

#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/creation/Widget_Creation.h"

CUiToasts::CUiToasts(CUiManager &ui)
    : m_ui(ui)
{
}

void CUiToasts::showTip(const QString &text, int kind, int msec)
{
    if (m_ui.windowMode() == CUiManager::BookshelfMode) {
        if (Widget_Bookshelf *bookshelf = m_ui.bookshelf())
            bookshelf->showTip(text, kind, msec);
    } else if (Widget_Creation *creation = m_ui.creation()) {
        creation->showTip(text, kind, msec);
    }
}

void CUiToasts::showInfoTip(const QString &text, int msec)
{
    showTip(text, CUiManager::TipError, msec);
}

void CUiToasts::showNoticeTip(const QString &text, int msec)
{
    showTip(text, CUiManager::TipSuccess, msec);
}

void CUiToasts::showStateTip(const QString &text, bool on, int msec)
{
    showTip(text, on ? CUiManager::TipStateOn : CUiManager::TipStateOff, msec);
}

Widget_ClientTips *CUiToasts::currentTips() const
{
    if (m_ui.windowMode() == CUiManager::BookshelfMode) {
        Widget_Bookshelf *bookshelf = m_ui.bookshelf();
        return bookshelf ? bookshelf->clientTips() : nullptr;
    }
    Widget_Creation *creation = m_ui.creation();
    return creation ? creation->clientTips() : nullptr;
}
