/*
 * Manages a fixed pool of tab buttons and the window's buttons. Tabs are never created or
 * destroyed while the bar lives: opening a chapter takes a hidden tab, and closing one hides it
 * and moves it to the end of m_tabs, so the visible tabs stay in front. Pressing a tab makes it
 * current and, after a short delay, selects its chapter in the volume tree. The window buttons act
 * through m_kit, so setWindowKit() must be called before updateWindowButtons() or a click on one
 * of them.
 */
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/creation/T_ItemData.h"

#include "ui_Widget_Creation_Top.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "platform/CPowerActions.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CTabButton.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "volume/CBookVolumeController.h"
#include "manager/CJobManager.h"
#include "ui/creation/Dialog_Reboot.h"
#include "ui/creation/Widget_AutoClose.h"
#include "ui/creation/Widget_Creation_Plane1.h"

#include <QButtonGroup>
#include <QDebug>
#include <QTimer>

namespace {
// Dynamic property that ties a tab to its chapter by id; 0 marks a free tab.
const char kChapterIdProperty[] = "localChapterId";
// A tab's size before scaling; CTabButton elides the name to fit.
constexpr int kTabWidth = 128;
// With no minimum, the expanding tabs can shrink as far as the bar requires.
constexpr int kTabMinWidth = 0;
constexpr int kTabHeight = 32;
constexpr int kButtonSize = 20;
}

Widget_Creation_Top::Widget_Creation_Top(QWidget *parent)
    : QWidget(parent)
    , m_publicManager(CPublicManager::getInstance())
    , ui(new Ui::Widget_Creation_Top)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    ui->setupUi(this);
    ui->horizontalLayout_2->setSpacing(int(18 * m_scale));
    QMargins margins = ui->horizontalLayout_2->contentsMargins();
    margins.setRight(int(30 * m_scale));
    ui->horizontalLayout_2->setContentsMargins(margins);
    const int button = int(kButtonSize * m_scale);
    for (QPushButton *b : {ui->btn_creation_setup1, ui->btn_fullscreen, ui->btn_min, ui->btn_max,
                           ui->btn_creation_close, ui->btnReboot})
        b->setFixedSize(button, button);
    initTabButtons();
}

Widget_Creation_Top::~Widget_Creation_Top()
{
    // The panel is created without a parent, so nothing else here frees it; the QPointer is null
    // if it was never opened or is already gone.
    delete m_plane1.data();
    delete ui;
}

void Widget_Creation_Top::initTabButtons()
{
    ui->btnReboot->hide();
    m_tabs = {ui->tabbutton_1, ui->tabbutton_2, ui->tabbutton_3, ui->tabbutton_4, ui->tabbutton_5};
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    for (int i = 0; i < m_tabs.size(); ++i) {
        CTabButton *tab = m_tabs.at(i);
        // The group id equals the list position only until closeTab() reorders m_tabs, so use
        // indexOf() to find a tab's place.
        m_tabGroup->addButton(tab, i);
        tab->setProperty(kChapterIdProperty, 0);
        // As wide as the design where the bar has room; narrower, with the
        // name elided, where a narrow window has not.
        tab->setMinimumSize(int(kTabMinWidth * m_scale), int(kTabHeight * m_scale));
        tab->setMaximumSize(int(kTabWidth * m_scale), int(kTabHeight * m_scale));
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(tab, &CTabButton::sig_close, this, &Widget_Creation_Top::onTabBtnClose);
        // Free tabs stay out of the layout, so its insert positions count only the tabs in use.
        ui->layoutTabBtn->removeWidget(tab);
        tab->hide();
    }
    // Reacts to the press, not the release, which is before the button group has updated the
    // checked tab; onTabPressed() therefore sets the checks itself.
    connect(m_tabGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonPressed), this,
            &Widget_Creation_Top::onTabPressed, Qt::DirectConnection);
    ui->btn_creation_setup1->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

// ---- tabs -------------------------------------------------------------------

int Widget_Creation_Top::chapterIdOf(const CTabButton *tab)
{
    return tab ? tab->property(kChapterIdProperty).toInt() : 0;
}

T_Book *Widget_Creation_Top::openBook() const
{
    return m_publicManager->getBookByLocalId(m_publicManager->userConf().curLocalBookId);
}

T_Chapter *Widget_Creation_Top::chapterOf(const CTabButton *tab) const
{
    const int id = chapterIdOf(tab);
    T_Book *book = openBook();
    return id > 0 && book ? book->getChapter(id) : nullptr;
}

int Widget_Creation_Top::visibleTabCount() const
{
    int count = 0;
    // isVisibleTo() asks whether the tab would show if the bar did, so the count is right even
    // while the window is hidden.
    for (const CTabButton *tab : m_tabs)
        count += tab->isVisibleTo(this) ? 1 : 0;
    return count;
}

CTabButton *Widget_Creation_Top::visibleTabOf(int localChapterId) const
{
    for (CTabButton *tab : m_tabs) {
        if (tab->isVisibleTo(this) && chapterIdOf(tab) == localChapterId)
            return tab;
    }
    return nullptr;
}

CTabButton *Widget_Creation_Top::tabOf(const T_Chapter *chapter) const
{
    return chapter ? visibleTabOf(chapter->localId) : nullptr;
}

void Widget_Creation_Top::takeChapter(CTabButton *tab, T_Chapter *chapter)
{
    tab->setProperty(kChapterIdProperty, chapter->localId);
    tab->openChapter(chapter);
}

// Empties the tab but leaves m_currentTab and the order of m_tabs to the caller.
void Widget_Creation_Top::freeTab(CTabButton *tab)
{
    ui->layoutTabBtn->removeWidget(tab);
    tab->hide();
    tab->setChapter(nullptr);
    tab->setProperty(kChapterIdProperty, 0);
}

// Turns the line on for the other tabs, then off for the one just before this tab. For index 2 of
// five, tabs 0, 3 and 4 get a line, 1 loses it, and 2 keeps what it had.
void Widget_Creation_Top::updateTabLines(CTabButton *tab)
{
    for (CTabButton *other : m_tabs) {
        if (other != tab)
            other->setLine(true);
    }
    const int at = m_tabs.indexOf(tab);
    if (at > 0)
        m_tabs.at(at - 1)->setLine(false);
}

void Widget_Creation_Top::clearTabs()
{
    m_currentTab = nullptr;
    for (CTabButton *tab : m_tabs)
        freeTab(tab);
}

// Three cases: with no current tab the chapter goes into the first one; if a visible tab already
// holds it, that tab becomes current; otherwise it replaces the chapter in the current tab, and no
// new tab opens.
void Widget_Creation_Top::setCurrentChapter(T_Chapter *chapter)
{
    if (!chapter)
        return;
    if (!m_currentTab) {
        CTabButton *first = m_tabs.first();
        takeChapter(first, chapter);
        ui->layoutTabBtn->insertWidget(0, first);
        m_currentTab = first;
        return;
    }
    if (CTabButton *open = visibleTabOf(chapter->localId)) {
        takeChapter(open, chapter);
        updateTabLines(open);
        m_currentTab = open;
        return;
    }
    takeChapter(m_currentTab, chapter);
}

// Returns false, with nothing changed, for null or when all tabs are in use by other chapters;
// unlike setCurrentChapter(), it never replaces an open chapter.
bool Widget_Creation_Top::openChapterTab(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    if (CTabButton *open = visibleTabOf(chapter->localId)) {
        takeChapter(open, chapter);
        updateTabLines(open);
        m_currentTab = open;
        return true;
    }
    for (CTabButton *tab : m_tabs) {
        if (tab->isVisibleTo(this))
            continue;
        takeChapter(tab, chapter);
        m_currentTab = tab;
        // The count is meant to include the new tab: with two shown before, it is 3 and the tab
        // goes to position 2, after them.
        ui->layoutTabBtn->insertWidget(visibleTabCount() - 1, tab);
        updateTabLines(tab);
        return true;
    }
    return false;
}

void Widget_Creation_Top::renameChapterTab(int localChapterId, const QString &name)
{
    for (CTabButton *tab : m_tabs) {
        // Free tabs hold id 0, so an id of 0 or less must not match one.
        if (chapterIdOf(tab) != localChapterId || localChapterId <= 0)
            continue;
        T_Chapter *chapter = chapterOf(tab);
        if (!chapter)
            return;
        // The name is written into the open book's chapter, not only onto the tab. A chapter
        // without a tab is not touched here.
        chapter->name = name;
        tab->setChapter(chapter);
        return;
    }
}

void Widget_Creation_Top::selectInTree(T_Chapter *chapter)
{
    if (chapter)
        CBookVolumeController::getInstance()->selectChapter(chapter);
}

void Widget_Creation_Top::onTabPressed(QAbstractButton *button)
{
    auto *pressed = qobject_cast<CTabButton *>(button);
    if (!pressed || pressed == m_currentTab)
        return;
    m_currentTab = pressed;
    updateTabLines(pressed);
    for (CTabButton *tab : m_tabs)
        tab->setChecked(tab == pressed);
    // The current tab is read when the timer fires, not when it starts, so after two quick presses
    // both timers select the later tab, and a tab closed meanwhile is not used. Passing this as
    // context cancels the call if the bar is destroyed.
    QTimer::singleShot(kTabSelectDelayMs, this, [this]() {
        if (m_currentTab)
            selectInTree(chapterOf(m_currentTab));
    });
}

bool Widget_Creation_Top::closeTab(CTabButton *tab)
{
    const int at = m_tabs.indexOf(tab);
    if (at < 0)
        return false;
    freeTab(tab);
    // Moving the freed tab to the end shifts its right neighbour into its place. With A, B, C open
    // and B closed, index 1 now holds C, which becomes current; if C is closed instead, index 2
    // holds a free tab and the choice falls back to B.
    m_tabs.move(at, m_tabs.size() - 1);
    if (tab != m_currentTab)
        return false;
    CTabButton *next = m_tabs.at(at);
    if (!next->isVisibleTo(this))
        next = at > 0 ? m_tabs.at(at - 1) : nullptr;
    m_currentTab = next && next->isVisibleTo(this) ? next : nullptr;
    if (m_currentTab)
        m_currentTab->setChecked(true);
    return true;
}

void Widget_Creation_Top::onTabBtnClose()
{
    auto *closing = qobject_cast<CTabButton *>(sender());
    // sender() is set only during a signal call, so this slot does nothing when called directly.
    // The last visible tab cannot be closed this way.
    if (!closing || visibleTabCount() <= 1)
        return;
    if (closeTab(closing) && m_currentTab)
        selectInTree(chapterOf(m_currentTab));
}

void Widget_Creation_Top::releaseChapter(int localChapterId)
{
    if (localChapterId <= 0)
        return;
    // Walks a copy, because closeTab() reorders m_tabs. Unlike the close button, this may take the
    // last tab and leave m_currentTab null.
    for (CTabButton *tab : QList<CTabButton *>(m_tabs)) {
        if (chapterIdOf(tab) == localChapterId)
            closeTab(tab);
    }
}

// ---- window buttons -----------------------------------------------------------

void Widget_Creation_Top::updateWindowButtons()
{
    const bool full = m_kit->placement.isFullScreen();
    ui->btn_creation_setup1->setVisible(!full);
    ui->btn_min->setVisible(!full);
    ui->btn_max->setVisible(!full);
    ui->btn_creation_close->setVisible(!full);
    ui->btn_fullscreen->setChecked(full);
    ui->btn_max->setChecked(m_publicManager->authorInfo().windowSize == 1);
    // Must follow the full-screen rules above, as it overrides them: under the lock, the setup and
    // close buttons show even in full screen, while minimise and maximise keep the state set
    // there.
    if (!CWritingLock::isOn()) {
        ui->btn_fullscreen->show();
        ui->btnReboot->hide();
    } else {
        ui->btn_fullscreen->hide();
        ui->btn_creation_setup1->show();
        ui->btn_creation_close->show();
        ui->btnReboot->show();
    }
}

void Widget_Creation_Top::on_btn_creation_setup1_clicked()
{
    if (!m_plane1) {
        m_plane1 = new Widget_Creation_Plane1(nullptr);
        connect(m_plane1, &Widget_Creation_Plane1::sig_Creation_Btn_Press, this,
                &Widget_Creation_Top::sig_Creation_Btn_Press);
    }
    // A press on this button while the pop-up is open first closes it, and the click then arrives
    // here. A very recent hide is therefore taken as a wish to close, and the editor gets the
    // focus back.
    if (Widget_AutoClose::justClosed(m_plane1->closeTime(), CCommonHelper::currentTimeMsecs())) {
        m_kit->editor.setEditorFocus();
        return;
    }
    // Scaled offsets from the button's corner: at scale 1.5, with the button 30 high at (1000,
    // 10), the panel goes to (946, 55).
    const QPoint corner = ui->btn_creation_setup1->mapToGlobal(QPoint(0, 0));
    m_plane1->move(int(corner.x() - 36 * m_scale),
                   int(corner.y() + ui->btn_creation_setup1->height() + 10 * m_scale));
    m_plane1->show();
}

void Widget_Creation_Top::on_btn_fullscreen_clicked()
{
    // A checkable button has already flipped when clicked arrives, so isChecked() is the state
    // being asked for.
    m_kit->placement.setWindowFullScreen(ui->btn_fullscreen->isChecked());
}

void Widget_Creation_Top::on_btn_min_clicked()
{
    m_kit->placement.showMinimized();
}

void Widget_Creation_Top::on_btn_max_clicked()
{
    m_kit->placement.toggleWindowSize();
}

void Widget_Creation_Top::on_btn_creation_close_clicked()
{
    // The writing window stays while the store refuses the open text.
    if (!m_kit->editor.saveChapter())
        return;
    emit sig_creation_close();
    m_kit->navigation.showBookshelf();
}

void Widget_Creation_Top::on_btnReboot_clicked()
{
    if (m_powerDialogOpen)
        return;
    // No power action while the open text is not in the store.
    if (!m_kit->editor.saveChapter())
        return;
    // The dialog runs its own event loop, in which another click could arrive; the flag stops a
    // second dialog.
    m_powerDialogOpen = true;
    // The bar, and the dialog as its child, may be destroyed during that loop, so both are checked
    // before further use.
    QPointer<Widget_Creation_Top> self(this);
    QPointer<Dialog_Reboot> dialog = new Dialog_Reboot(this);
    const int result = CModalRunner::exec(dialog);
    if (!self)
        return;
    // Cleared before the dialog is checked, or a dialog that vanished would leave the power button
    // dead.
    m_powerDialogOpen = false;
    if (!dialog)
        return;
    // Read before the delete, as the choice lives in the dialog.
    const int choice = dialog->choice();
    delete dialog.data();
    if (result != QDialog::Accepted)
        return;
    qInfo() << "power choice" << choice;
    // Everything the author has is on disk before the machine goes down.
    if (!CJobManager::getInstance()->saveUserData()) {
        m_kit->toasts.showInfoTip(tr("The settings could not be stored; the computer stays on"), 3000);
        return;
    }
    QString why;
    if (!CPowerActions::instance()->run(choice, &why))
        m_kit->toasts.showInfoTip(why, 3000);
}

Widget_Creation_Plane1 *Widget_Creation_Top::plane1() const
{
    return m_plane1;
}
