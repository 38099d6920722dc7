// The writing area's tool windows: random names, the writing lock and the
// remuneration rate.
#include "ui/creation/Widget_Creation_Content.h"

#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/creation/Dialog_Remuneration.h"
#include "ui/creation/Dialog_WritingLock.h"
#include "ui/creation/Widget_RandomName.h"

#include <QPointer>

void Widget_Creation_Content::openRandomName()
{
    // One window for the session: kind, conditions and names survive closing.
    if (!m_randomName)
        m_randomName = new Widget_RandomName(this);
    m_kit->placement.moveToCenter(m_randomName);
    // show() alone leaves a window that is already open behind the others, so raising and
    // activating it bring it back to the front with the keyboard.
    m_randomName->show();
    m_randomName->raise();
    m_randomName->activateWindow();
}

void Widget_Creation_Content::openWritingLock()
{
    if (CWritingLock::isOn()) {
        m_kit->toasts.showNoticeTip(tr("Currently locked"), 1000);
        return;
    }
    // Only typing ends a lock by words, and the tutorial takes no typing.
    if (!hasWritableBook()) {
        m_kit->toasts.showNoticeTip(tr("The writing lock works only in your own books"), 2000);
        return;
    }
    // Status 2 and 3 both refuse the lock, and they do so before a dialog is built.
    const int room = m_game->roomStatus();
    if (room == 2 || room == 3) {
        m_kit->toasts.showNoticeTip(tr("You can't go into the dark room during the game"), 1000);
        return;
    }
    // The modal run spins its own event loop, in which this widget and its child dialog can be
    // destroyed. Both guards then turn null, and deleting a null pointer does nothing.
    QPointer<Widget_Creation_Content> self(this);
    QPointer<Dialog_WritingLock> dialog = new Dialog_WritingLock(m_kit->toasts, this);
    const int result = CModalRunner::exec(dialog);
    delete dialog.data();
    if (!self || result != QDialog::Accepted)
        return;
    // Reached only with self still alive, because m_kit is a member and can't be read after the
    // widget has gone.
    m_kit->session.setLock(true, true);
}

void Widget_Creation_Content::on_OpenSetMoneyDlg()
{
    if (!m_book)
        return;
    QPointer<Widget_Creation_Content> self(this);
    QPointer<Dialog_Remuneration> dialog = new Dialog_Remuneration(this);
    dialog->setRate(m_book->money);
    const int result = CModalRunner::exec(dialog);
    // The rate has to be read before the delete below; 0.0 merely fills in when the dialog has
    // already gone.
    const double rate = dialog ? dialog->rate() : 0.0;
    delete dialog.data();
    // m_book is tested a second time because it can change while the dialog is open.
    if (!self || result != QDialog::Accepted || !m_book)
        return;
    // Twelve significant digits hide binary rounding and drop trailing zeros: 30.0 becomes "30",
    // and 0.1 + 0.2 becomes "0.3".
    if (applyRemuneration(QString::number(rate, 'g', 12)))
        updateStatusTexts();
}

// Null as long as no window exists, so callers must check the result.
Widget_RandomName *Widget_Creation_Content::randomNameWindow() const
{
    return m_randomName.data();
}
