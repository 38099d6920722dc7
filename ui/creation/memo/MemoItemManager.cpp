/*
 * Opens, tracks and closes the note windows and the one list window, and carries note changes to
 * them. The constructor hooks memoAdded, memoUpdated and memoRemoved into the notes manager, so
 * changes made elsewhere arrive here and go on to the list and to the window showing that note.
 * m_windows holds the open note windows, and closing or destroying one takes it out. Note windows
 * need m_kit to be set first; the list can open without it.
 */
#include "ui/creation/memo/MemoItemManager.h"

#include "manager/CJobManager.h"
#include "manager/CMemoManager.h"
#include "manager/CPublicManager.h"
#include "manager/CUserJobManager.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/creation/memo/MemoItemWidget.h"
#include "ui/creation/memo/MemoListWidget.h"

#include <QAbstractButton>
#include <QDebug>

namespace {
constexpr int kOpenListFlag = 9;
constexpr int kNewNoteFlag = 10;
}

// The constructor copies this value into m_colours, so getInstance must not be called before
// static initialisation is done.
const QString MemoItemManager::kDarkColour = QStringLiteral("#4F4F4F");

MemoItemManager *MemoItemManager::getInstance()
{
    static MemoItemManager instance;
    return &instance;
}

MemoItemManager::MemoItemManager()
    : m_public(CPublicManager::getInstance())
    , m_colours{QStringLiteral("#FDF1DB"), QStringLiteral("#FEE1DD"), QStringLiteral("#DAF6F4"),
                QStringLiteral("#CFECFF"), QStringLiteral("#EAE2FE"), kDarkColour}
{
    installViews();
}

// The callbacks keep this pointer for good, which holds because the instance is a static that
// lives until the program ends.
void MemoItemManager::installViews()
{
    // The notes manager and the synchronisation reach the windows only here.
    CMemoManager::Views &views = CMemoManager::getInstance()->views();
    views.memoAdded = [this](int row) { memoAdded(row); };
    views.memoUpdated = [this](int row, int localId, bool refresh) { memoUpdated(row, localId, refresh); };
    views.memoRemoved = [this](int row, int localId, bool fromSync) { memoRemoved(row, localId, fromSync); };
}

MemoListWidget *MemoItemManager::listWidget() const
{
    return m_list;
}

QString MemoItemManager::colourAt(int index) const
{
    return index >= 0 && index < m_colours.size() ? m_colours.at(index) : QString();
}

int MemoItemManager::indexOfColour(const QString &colour) const
{
    return m_colours.indexOf(colour);
}

// Returns null while there is no kit, so callers must check the result.
MemoItemWidget *MemoItemManager::creatItemWidget()
{
    if (!m_kit) {
        qWarning() << "no main window yet: a note window cannot open";
        return nullptr;
    }
    CUserJobManager::getInstance()->client_statistics(kNewNoteFlag);
    auto *window = new MemoItemWidget(m_kit->toasts, m_kit->editor, nullptr);
    m_kit->placement.attachMemoWindow(window);
    keepAboveList(window);
    connect(window, &MemoItemWidget::sig_closed, this, [this, window]() {
        // Only the first closing finds the window in the list, so a repeated signal does nothing.
        // deleteLater is needed because the signal comes from the window itself, which is still
        // running its own code.
        if (!m_windows.removeOne(window))
            return;
        window->deleteLater();
        qInfo() << "m_listItem Count:" << m_windows.size();
    });
    // A window that goes with its parent leaves no stale entry behind.
    connect(window, &QObject::destroyed, this, [this, window]() { m_windows.removeOne(window); });
    const int count = m_public->systemConf().memoCount;
    // New notes go through the colours in turn: with six colours, a count of 5 gives the last one
    // and 6 starts again at the first. A negative count gives an empty colour.
    window->setColor(count < 0 ? QString() : colourAt(count % m_colours.size()));
    window->show();
    window->takeKeyboard();
    m_windows.append(window);
    return window;
}

void MemoItemManager::keepAboveList(MemoItemWidget *window) const
{
    // A note opened beside the shown list belongs to the list's window: the
    // window manager then keeps it above the list whichever of the program's
    // windows the author clicks into.
    if (!m_list || !m_list->isVisible() || !m_list->parentWidget() || !window->parentWidget()
        || window->parentWidget()->window() != m_list->parentWidget()->window())
        return;
    // setParent hides a widget, so this has to run before the window is shown.
    window->setParent(m_list, window->windowFlags() | Qt::Dialog);
}

void MemoItemManager::showList(QWidget *parent, QAbstractButton *button)
{
    CUserJobManager::getInstance()->client_statistics(kOpenListFlag);
    m_button = button;
    if (!m_list) {
        m_list = new MemoListWidget(parent);
        // The handler reads m_button when the list closes, so it unchecks the button given last,
        // not the one from the first call.
        connect(m_list.data(), &MemoListWidget::sig_closed, this, [this]() {
            if (m_button)
                m_button->setChecked(false);
        });
    }
    QWidget *current = m_kit ? m_kit->placement.currentWindow().data() : nullptr;
    // The list is made once and moves to the current main window when that has changed. The move
    // hides it, and the lines below settle its visibility again.
    if (current && m_list->parentWidget() != current) {
        const Qt::WindowFlags flags = m_list->windowFlags() | Qt::Dialog;
        m_list->setParent(current, flags);
    }
    if (m_button)
        m_list->setVisible(m_button->isChecked());
    else
        m_list->show();
}

bool MemoItemManager::closeAll()
{
    if (m_list)
        m_list->close();
    bool allClosed = true;
    // Closing a window removes it from m_windows, so the loop walks a copy.
    const QList<MemoItemWidget *> windows = m_windows;
    for (MemoItemWidget *window : windows)
        allClosed = window->close() && allClosed;
    return allClosed;
}

void MemoItemManager::discardAll()
{
    if (closeAll())
        return;
    qWarning() << "note windows closed with their typing not stored";
    // Read again after closeAll, so only the windows that refused to close are left in it.
    const QList<MemoItemWidget *> windows = m_windows;
    for (MemoItemWidget *window : windows)
        window->closeWithoutSaving();
}

MemoItemWidget *MemoItemManager::windowOf(int localId) const
{
    for (MemoItemWidget *window : m_windows) {
        // A window may have no note yet, hence the null check.
        if (window->memo() && window->memo()->localId == localId)
            return window;
    }
    return nullptr;
}

bool MemoItemManager::isOpen(int localId) const
{
    return windowOf(localId) != nullptr;
}

void MemoItemManager::memoAdded(int row)
{
    if (m_list)
        m_list->insertRow(row);
}

void MemoItemManager::memoUpdated(int row, int localId, bool refresh)
{
    if (!m_list)
        return;
    // The open window is given the record looked up anew; without refresh only the list row is
    // announced.
    if (refresh) {
        if (MemoItemWidget *window = windowOf(localId))
            window->setMemo(m_public->getMemoByLocalId(localId));
    }
    m_list->updateRow(row);
}

void MemoItemManager::memoRemoved(int row, int localId, bool fromSync)
{
    // Closed before the deletion and without saving, so that its typing is not written to a note
    // about to go.
    if (MemoItemWidget *window = windowOf(localId))
        window->closeWithoutSaving();
    // The author's delete goes by the note's id: its question ran an event
    // loop, in which a synchronisation may have removed notes and moved the
    // rows, so the row it was asked on may now be another note's.
    if (m_list) {
        if (fromSync)
            m_list->removeRow(row, true);
        else
            m_list->removeNote(localId);
        return;
    }
    // Without a list window the note is deleted here. A synchronisation names it by its row in the
    // shared list, the author by local id; a row out of range gives null and nothing happens.
    T_Memo *memo = fromSync ? m_public->memoList().value(row) : m_public->getMemoByLocalId(localId);
    if (!memo)
        return;
    // A refusal keeps the note in the store and in the list: nothing is lost.
    if (!CJobManager::getInstance()->deleteMemo(memo->localId, fromSync))
        qWarning() << "note" << memo->localId << "was not deleted";
}
