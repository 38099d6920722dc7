/*
 * Shows a short tip in the main window that the current mode selects. The other show methods only
 * choose the kind and end in showTip, which drops the tip when that window is not made.
 */
#include "ui/app/CUiToasts.h"

#include "ui/app/CUiManager.h"
#include "ui/app/CUiWindows.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/creation/Widget_Creation.h"

CUiToasts::CUiToasts(CUiManager &ui)
    : m_ui(ui)
{
}

void CUiToasts::showTip(const QString &text, int kind, int msec)
{
    if (m_ui.windows().windowMode() == CUiKinds::BookshelfMode) {
        if (Widget_Bookshelf *bookshelf = m_ui.windows().bookshelf())
            bookshelf->showTip(text, kind, msec);
    } else if (Widget_Creation *creation = m_ui.windows().creation()) {
        creation->showTip(text, kind, msec);
    }
}

void CUiToasts::showInfoTip(const QString &text, int msec)
{
    // Despite the name, the tip has the error kind; the coordinator reports failed jobs through
    // it.
    showTip(text, CUiKinds::TipError, msec);
}

void CUiToasts::showNoticeTip(const QString &text, int msec)
{
    showTip(text, CUiKinds::TipSuccess, msec);
}

void CUiToasts::showStateTip(const QString &text, bool on, int msec)
{
    showTip(text, on ? CUiKinds::TipStateOn : CUiKinds::TipStateOff, msec);
}

// Must choose the window just as showTip does: the coordinator calls it right after a tip to watch
// that same toast.
Widget_ClientTips *CUiToasts::currentTips() const
{
    if (m_ui.windows().windowMode() == CUiKinds::BookshelfMode) {
        Widget_Bookshelf *bookshelf = m_ui.windows().bookshelf();
        return bookshelf ? bookshelf->clientTips() : nullptr;
    }
    Widget_Creation *creation = m_ui.windows().creation();
    return creation ? creation->clientTips() : nullptr;
}
