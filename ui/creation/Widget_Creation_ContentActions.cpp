// The editor area's tool actions: the clicks of the tool panels and the
// writing window's hotkeys, the two floating buttons and their pop-ups, the
// outline ball, the full-screen overlays and the openers of the tool windows.
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/common/CEditorTextRules.h"
#include "ui_Widget_Creation_Content.h"

#include "common/CCommonHelper.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "outline/COutlineController.h"
#include <QQuickWidget>
#include "ui/common/CQssManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/creation/CColorDialog.h"
#include "ui/creation/Creation_TextEdit.h"
#include "ui/creation/Createtion_TextEdit_VScroll.h"
#include "ui/creation/Dialog_WritingSettings.h"
#include "ui/creation/T_ItemData.h"
#include "ui/creation/Widget_AutoClose.h"
#include "ui/creation/Widget_Creation_Bottom.h"
#include "ui/creation/Widget_Creation_Plane2.h"
#include "ui/creation/Widget_Creation_Plane2_1.h"
#include "ui/creation/Widget_Creation_Plane3.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "volume/CBookVolumeController.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

namespace {
// Turns panel clicks, menu entries and keys into editor actions. A press arrives as
// sig_Creation_Btn_Press; creation_btnPress sends ids below 26 to runToolAction and the rest to
// runFormatAction, and the panels receive the same signal to update their marks. Ctrl hotkeys
// build an item and enter creation_btnPress directly, while plain function keys call the actions
// themselves. The pop-up panels are made on first use and placed from the floating buttons' screen
// positions, and the overlays are laid out again by placeFloatButtons. Much of this reads m_kit
// without a null check, so setWindowKit has to come first.
constexpr int kTutorialBook = -1024;
constexpr int kInRoom = 2;
constexpr int kGameRunning = 3;
constexpr int kPanelModeSide = 3;
constexpr int kPanelModeTop = 2;
constexpr int kPopupDelayMs = 10;
constexpr int kSubPanelDelayMs = 20;
constexpr int kBallMs = 300;
constexpr int kToastMs = 1000;
constexpr double kMinRate = 0.01;
constexpr double kMaxRate = 10000.0;

QString dividerLine()
{
    return QLatin1Char('\n') + QString(38, QLatin1Char('-')) + QLatin1Char('\n');
}

// Runs a dialog through the modal seam once at a time and frees it; the
// editor may be gone when the run returns.
template<typename Dialog, typename Prepare>
int runModal(Widget_Creation_Content *owner, CWindowToasts &toasts, bool &busy, Prepare prepare)
{
    // A second call while a dialog is open returns 0 without creating anything. The flag belongs
    // to the caller, so openers that pass the same flag exclude each other.
    if (busy)
        return 0;
    busy = true;
    QPointer<Widget_Creation_Content> guard(owner);
    // The dialog is a child of the owner, so it dies with the owner if that goes during the run.
    // The QPointer then reads null and the delete below does nothing, instead of freeing the
    // dialog twice.
    QPointer<Dialog> dialog = new Dialog(toasts, owner);
    prepare(dialog.data());
    const int result = CModalRunner::exec(dialog);
    delete dialog.data();
    // busy refers to a member of the owner, so it may be written only while the owner still
    // exists.
    if (guard)
        busy = false;
    return result;
}
}

bool Widget_Creation_Content::isTutorialBook(const T_Book *book)
{
    // A null book counts as not being the tutorial, so callers that need a real book must test for
    // null as well, as hasWritableBook does.
    return book && book->bookId == kTutorialBook;
}

bool Widget_Creation_Content::hasWritableBook() const
{
    return m_book && !isTutorialBook(m_book);
}

Widget_Creation_Plane2 *Widget_Creation_Content::plane2() const
{
    return m_plane2;
}

Widget_Creation_Plane3 *Widget_Creation_Content::plane3() const
{
    return m_plane3;
}

Widget_Creation_Plane2_1 *Widget_Creation_Content::plane2_1() const
{
    return m_plane2_1;
}

// Needs m_outlineBall to exist already, because the animation and the click handler attach to it.
// Run it once per widget: a second run would double the connections and each press would act
// twice.
void Widget_Creation_Content::initToolConnections()
{
    // The action runs first, then the panels set their marks after it.
    connect(this, &Widget_Creation_Content::sig_Creation_Btn_Press, this, &Widget_Creation_Content::creation_btnPress);
    // Signal to signal: an entry of the editor's own menu joins the road of the panel entries, so
    // the action and the panels' marks follow in the same way.
    connect(ui->tedit_creation, &Creation_TextEdit::sig_Creation_Btn_Press, this,
            &Widget_Creation_Content::sig_Creation_Btn_Press);
    connect(this, &Widget_Creation_Content::sig_CreationScrollTimer, ui->tedit_creation->scrollBar(),
            &Createtion_TextEdit_VScroll::onTimer);
    connect(this, &Widget_Creation_Content::sig_CleanCreationScroll, ui->tedit_creation->scrollBar(),
            &Createtion_TextEdit_VScroll::clean);
    connect(ui->tedit_creation, &Creation_TextEdit::sig_fontColor, this, &Widget_Creation_Content::openFontColor);
    connect(ui->tedit_creation, &Creation_TextEdit::sig_mouseRight, this, [this]() {
        if (m_plane2)
            m_plane2->close();
    });
    m_ballAnimation = new QPropertyAnimation(m_outlineBall, "pos", this);
    m_ballAnimation->setDuration(kBallMs);
    connect(m_outlineBall, &QPushButton::clicked, this, [this]() {
        COutlineController *outline = COutlineController::getInstance();
        if (QWidget *view = outline->getView()) {
            // The view is brought back only if openOutline has parented it to this widget; a view
            // living elsewhere is left alone. The ball disappears in both cases.
            if (view->parentWidget() == this) {
                view->show();
                view->raise();
            }
        }
        m_outlineBall->hide();
    });
    connect(COutlineController::getInstance(), &COutlineController::hideBall, this, [this]() {
        // In bookshelf mode the ball stays hidden, even though the outline asks for it.
        if (!m_kit->navigation.isBookshelfMode()) {
            m_outlineBall->show();
            m_outlineBall->raise();
        }
    });
}

// ---- clicks and hotkeys ------------------------------------------------------------

void Widget_Creation_Content::creation_btnPress(T_ItemData *pItem)
{
    // A separator or a disabled entry is reported by the list but runs nothing.
    if (!pItem || pItem->kind == 101 || !pItem->enabled)
        return;
    // The cursor is a copy. The action may change it through the reference it gets, and
    // setTextCursor at the end makes the result the editor's cursor. An action that moves the
    // editor's own cursor must therefore refresh the copy, or its move is undone here.
    Creation_TextEdit *edit = ui->tedit_creation;
    QTextCursor cursor = edit->textCursor();
    if (pItem->id < 26) {
        // Returns early because the common ending would put the old cursor back and lose the new
        // selection.
        if (pItem->id == 24) {
            edit->selectAll();
            return;
        }
        runToolAction(pItem->id, cursor);
    } else {
        // Format actions run with the whole text selected; the copy taken before restores the
        // author's selection and position afterwards.
        edit->selectAll();
        runFormatAction(pItem);
        // The settings are stored after every id from 26 up, even when the action found nothing to
        // change. If storing fails, the change stays in m_conf and the author is told.
        if (!m_jobs->updateCreationConf(*m_conf, m_public->userConf().uid))
            m_kit->toasts.showInfoTip(tr("The settings could not be stored"), 2000);
    }
    edit->setTextCursor(cursor);
    focusEditor();
}

void Widget_Creation_Content::runToolAction(int id, QTextCursor &cursor)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    switch (id) {
    case 2: CBookVolumeController::getInstance()->exportChapter(m_chapter); break;
    case 3: {
        QString nothing;
        CBookVolumeController::getInstance()->importChapter(nothing);
        break;
    }
    case 4: openOutline(); break;
    case 5: openRandomName(); break;
    case 6: typesetting(); break;
    // Two ids share the search: 7 and 20, the latter also sent by Ctrl+F.
    case 7:
    case 20: openSearch(cursor); break;
    case 8: openSensitiveWords(); break;
    case 9: toggleSkin(); break;
    case 10: openWritingLock(); break;
    case 11: {
        int &sound = m_public->systemConf().isSound;
        // Any value other than 1 counts as off and becomes 1, so the setting is 0 or 1 after the
        // first press.
        sound = sound == 1 ? 0 : 1;
        if (sound == 1)
            m_kit->toasts.showStateTip(tr("sound open"), true, kToastMs);
        else
            m_kit->toasts.showStateTip(tr("sound close"), false, kToastMs);
        break;
    }
    case 12: openNoteList(); break;
    case 13: openWritingSettings(); break;
    case 16:
        if (hasWritableBook())
            cursor.insertText(dividerLine());
        break;
    case 17:
        if (hasWritableBook()) {
            // Copy comes before removal, since removing the text empties the cursor's selection.
            // Without a writable book neither step runs, while the plain copy of id 18 has no such
            // condition.
            copyCursorText(cursor);
            cursor.removeSelectedText();
        }
        break;
    case 18: copyCursorText(cursor); break;
    case 19: pasteText(cursor); break;
    case 21:
        // Centring can be switched only while focus mode is off; in focus mode the press changes
        // nothing.
        if (m_conf->isFocusing == 0) {
            qInfo() << "isFocusing" << m_conf->isFocusing;
            CCommonHelper::toggle(m_conf->isCenter);
            qInfo() << "isCenter" << m_conf->isCenter;
            relayoutText();
        }
        break;
    // Undo moves the editor's own cursor, so the copy is read again. Otherwise creation_btnPress
    // would set the cursor from before the undo.
    case 22: edit->undo(); cursor = edit->textCursor(); break;
    case 23: edit->redo(); cursor = edit->textCursor(); break;
    case 25: openFontColor(); break;
    default: break;
    }
}

void Widget_Creation_Content::runFormatAction(const T_ItemData *item)
{
    switch (item->id) {
    case 29: setBold(false); break;
    case 30: setItalic(false); break;
    case 31: setUnderline(false); break;
    case 33:
        // Leaves focus mode but keeps isFocusLine, so the last variant stays recorded. Ids 34 and
        // 35 set both fields whenever they act.
        if (m_conf->isFocusing) {
            m_conf->isFocusing = 0;
            applyPalette();
            relayoutText();
        }
        break;
    case 34:
        // Skipped only if line focus is already on. Coming from id 35 (isFocusing 1, isFocusLine
        // 0) the test passes, so the two variants switch directly without going through id 33.
        if (!(m_conf->isFocusing && m_conf->isFocusLine)) {
            m_conf->isFocusing = 1;
            m_conf->isFocusLine = 1;
            relayoutText();
            applyPalette();
            onCurrentLine();
        }
        break;
    case 35:
        if (!(m_conf->isFocusing && m_conf->isFocusLine == 0)) {
            m_conf->isFocusing = 1;
            m_conf->isFocusLine = 0;
            relayoutText();
            applyPalette();
            onCurrentLine();
        }
        break;
    // Size entries carry their number as text in the shortcut field: "18" gives 18. Text that is
    // not a number gives 0.
    case 36: setFontSize(item->shortcut.toInt()); break;
    case 37: setFontFamily(item->name); break;
    default: break;
    }
}

void Widget_Creation_Content::creation_hotKeyPress(QKeyEvent *evt)
{
    if (!evt)
        return;
    // The keypad flag is dropped so that it cannot make a plain function key look modified and
    // fail the NoModifier test below.
    const Qt::KeyboardModifiers mods = evt->modifiers() & ~Qt::KeypadModifier;
    const int key = evt->key();
    // Only the Ctrl bit is tested, so Ctrl+Shift+F also opens the search. Without Ctrl any
    // remaining modifier ends the method, so Shift+F6 does nothing.
    if (mods & Qt::ControlModifier) {
        int id = 0;
        switch (key) {
        case Qt::Key_F1: id = 29; break;
        case Qt::Key_F2: id = 30; break;
        case Qt::Key_F3: id = 31; break;
        case Qt::Key_F4: id = 16; break;
        case Qt::Key_F6: id = 21; break;
        case Qt::Key_F: id = 20; break;
        default: return;
        }
        // This path calls creation_btnPress directly instead of emitting the signal, so the
        // panel's slot does not run and its mark for bold, italic or underline has to be switched
        // here. A panel not made yet has no mark to switch.
        if (m_plane2 && (id == 29 || id == 30 || id == 31))
            m_plane2->toggleItem(id);
        T_ItemData item;
        // Only the id is filled in. The kind and enabled checks in creation_btnPress therefore see
        // the defaults of T_ItemData.
        item.id = id;
        creation_btnPress(&item);
        return;
    }
    if (mods != Qt::NoModifier)
        return;
    switch (key) {
    case Qt::Key_F1: CBookVolumeController::getInstance()->exportChapter(m_chapter); break;
    case Qt::Key_F2: {
        QString nothing;
        CBookVolumeController::getInstance()->importChapter(nothing);
        break;
    }
    case Qt::Key_F3: openOutline(); break;
    case Qt::Key_F4: openRandomName(); break;
    case Qt::Key_F5: typesetting(); break;
    case Qt::Key_F6: {
        QTextCursor cursor = ui->tedit_creation->textCursor();
        openSearch(cursor);
        break;
    }
    case Qt::Key_F7: openSensitiveWords(); break;
    case Qt::Key_F8: toggleSkin(); break;
    case Qt::Key_F9: openWritingLock(); break;
    case Qt::Key_F10: openNoteList(); break;
    case Qt::Key_F11: openWritingSettings(); break;
    default: break;
    }
}

// ---- floating buttons, pop-ups and overlays ------------------------------------------

void Widget_Creation_Content::placeFloatButtons()
{
    // The text area's own rectangle: the buttons stand above the status bar
    // and leave its texts uncovered.
    const QRect r = ui->widget_creation_textedit->geometry();
    // Distance from the right edge of the text area to the buttons' left side. At scale 1 it is
    // 62, or 274 with the game panel, which is 212 more. The buttons' tops stand 38 and 82 above
    // the area's bottom, so they are 44 apart.
    const int offset = int((isGamePanelVisible() ? 274 : 62) * m_scale);
    btnPlaneTool->move(r.x() + r.width() - offset, r.y() + r.height() - int(38 * m_scale));
    btnPlaneFocus->move(r.x() + r.width() - offset, r.y() + r.height() - int(82 * m_scale));
    for (QPushButton *button : {btnPlaneTool, btnPlaneFocus}) {
        button->raise();
        button->show();
    }
    // The order matters: placeOverlays shows or hides the status bar, and placeOutline takes its
    // height from that. The outline also has to be raised after the buttons, or they would stand
    // on top of it.
    placeOverlays();
    placeOutline();
}

void Widget_Creation_Content::placeOverlays()
{
    const int ballWidth = m_outlineBall->width();
    if (!m_kit->placement.isFullScreen()) {
        statusBar()->show();
        if (m_statisticsBar)
            m_statisticsBar->hide();
        // The ball's left side is half its width inside the edge, so only its left half shows
        // until moveBall slides it out.
        m_outlineBall->move(int(width() - ballWidth / 2.0), int(16 * m_scale));
        return;
    }
    const bool playing = m_game->roomStatus() == kGameRunning;
    // A running game takes room at the side or at the top, depending on its panel mode. At scale 1
    // in a 1920 wide window, a 300 wide bar stands at x 1580, y 60; a side panel moves it to x
    // 1368, a top panel to y 92.
    const double extraX = playing && m_game->panelMode() == kPanelModeSide ? 212 * m_scale : 0;
    const double extraY = playing && m_game->panelMode() == kPanelModeTop ? 32 * m_scale : 0;
    statusBar()->hide();
    // Starting value for the case without a statistics bar; otherwise the bar's real lower edge
    // replaces it, so the ball stands 15 scaled pixels below the bar.
    int barBottom = int(60 * m_scale + extraY);
    if (m_statisticsBar) {
        QWidget *bar = m_statisticsBar;
        bar->move(int(width() - bar->width() - 40 * m_scale - extraX), int(60 * m_scale + extraY));
        bar->show();
        bar->raise();
        barBottom = bar->y() + bar->height();
    }
    m_outlineBall->move(int(width() - ballWidth / 2.0), int(barBottom + 15 * m_scale));
}

void Widget_Creation_Content::placePopups()
{
    if (m_plane2) {
        // The panels have no parent and are windows of their own, so they are moved in screen
        // coordinates. Each stands directly on top of its button, with its right edge 58 scaled
        // pixels right of the button's left side.
        const QPoint corner = btnPlaneTool->mapToGlobal(QPoint(0, 0));
        m_plane2->move(int(corner.x() - m_plane2->width() + 58 * m_scale), corner.y() - m_plane2->height());
    }
    if (m_plane3) {
        const QPoint corner = btnPlaneFocus->mapToGlobal(QPoint(0, 0));
        m_plane3->move(int(corner.x() - m_plane3->width() + 58 * m_scale), corner.y() - m_plane3->height());
    }
}

void Widget_Creation_Content::on_btn_creation_setup2_clicked()
{
    if (!m_plane2) {
        // Made and connected once. The panel both sends into the widget's signal and listens to
        // it, so it also hears presses made in the other panels and the editor's menu.
        m_plane2 = new Widget_Creation_Plane2(nullptr);
        connect(m_plane2, &Widget_Creation_Plane2::sig_EnterItem, this, &Widget_Creation_Content::on_EnterItem);
        connect(m_plane2, &Widget_Creation_Plane2::sig_Creation_Btn_Press, this,
                &Widget_Creation_Content::sig_Creation_Btn_Press);
        connect(this, &Widget_Creation_Content::sig_Creation_Btn_Press, m_plane2,
                &Widget_Creation_Plane2::on_Creation_Btn_Press);
    }
    // A panel that closed a moment ago stays closed, so a click on its button can dismiss it
    // without opening it again at once.
    if (Widget_AutoClose::justClosed(m_plane2->closeTime(), CCommonHelper::currentTimeMsecs())) {
        focusEditor();
        return;
    }
    // Forgets the last hovered entry; otherwise on_EnterItem would ignore the same entry when the
    // panel opens again.
    m_hoveredId = 0;
    Creation_TextEdit *edit = ui->tedit_creation;
    // The enabled states are a snapshot taken at each opening and are not followed while the panel
    // is shown. creation_btnPress refuses entries left disabled here.
    const bool selected = edit->textCursor().hasSelection();
    m_plane2->setItemEnabled(17, selected);
    m_plane2->setItemEnabled(18, selected);
    m_plane2->setItemEnabled(19, edit->canPaste());
    m_plane2->setItemEnabled(22, edit->document()->isUndoAvailable());
    m_plane2->setItemEnabled(23, edit->document()->isRedoAvailable());
    QPointer<Widget_Creation_Plane2> plane = m_plane2;
    // The widget as context drops the timer if the widget is destroyed, and the QPointer covers a
    // panel freed during the delay. The position is worked out when the timer fires, from where
    // the button is then.
    QTimer::singleShot(kPopupDelayMs, this, [this, plane]() {
        if (!plane)
            return;
        placePopups();
        plane->show();
        plane->raise();
        plane->activateWindow();
    });
}

void Widget_Creation_Content::on_btn_creation_setup3_clicked()
{
    if (!m_plane3) {
        m_plane3 = new Widget_Creation_Plane3(nullptr);
        connect(m_plane3, &Widget_Creation_Plane3::sig_Creation_Btn_Press, this,
                &Widget_Creation_Content::sig_Creation_Btn_Press);
        connect(this, &Widget_Creation_Content::sig_Creation_Btn_Press, m_plane3,
                &Widget_Creation_Plane3::on_Creation_Btn_Press);
    }
    if (Widget_AutoClose::justClosed(m_plane3->closeTime(), CCommonHelper::currentTimeMsecs())) {
        focusEditor();
        return;
    }
    QPointer<Widget_Creation_Plane3> plane = m_plane3;
    QTimer::singleShot(kPopupDelayMs, this, [this, plane]() {
        if (!plane)
            return;
        placePopups();
        plane->show();
    });
}

void Widget_Creation_Content::on_EnterItem(T_ItemData *pItem)
{
    // Repeated reports of the same entry are ignored, so moving the mouse within one entry does
    // not place the sub-panel again.
    if (!pItem || pItem->id == m_hoveredId)
        return;
    m_hoveredId = pItem->id;
    const int id = pItem->id;
    if (id == 27 || id == 28) {
        if (!m_plane2_1) {
            m_plane2_1 = new Widget_Creation_Plane2_1(nullptr);
            connect(m_plane2_1, &Widget_Creation_Plane2_1::sig_Plane2_1_hide, this,
                    &Widget_Creation_Content::on_Plane2_1_hide);
            connect(m_plane2_1, &Widget_Creation_Plane2_1::sig_Creation_Btn_Press, this,
                    &Widget_Creation_Content::sig_Creation_Btn_Press);
            connect(this, &Widget_Creation_Content::sig_Creation_Btn_Press, m_plane2_1,
                    &Widget_Creation_Plane2_1::on_Creation_Btn_Press);
        }
        if (m_plane2)
            m_plane2->setCompanion(m_plane2_1);
        // The id is captured by value because the item pointer may no longer be valid when the
        // timer fires. Both panels are checked again for the same reason.
        QTimer::singleShot(kSubPanelDelayMs, this, [this, id]() {
            if (!m_plane2_1 || !m_plane2)
                return;
            // The sub-panel opens to the left and overlaps the tool panel by 11 scaled pixels. At
            // scale 1, with the tool panel at (500, 300) and a sub-panel 200 wide, it goes to x
            // 311 and y 312 for id 27 or y 341 for id 28.
            const int x = int(m_plane2->x() - m_plane2_1->width() + 11 * m_scale);
            const int y = int(m_plane2->y() + (id == 27 ? 12 : 41) * m_scale);
            m_plane2_1->move(x, y);
            m_plane2_1->setCompanion(m_plane2);
            m_plane2_1->setList(id == 27 ? 4 : 5);
            if (m_plane2_1->isHidden())
                m_plane2_1->show();
        });
        return;
    }
    // Entering an entry without a sub-panel closes the open one. The companion link is cleared
    // before hiding.
    if (m_plane2_1 && m_plane2_1->isVisible()) {
        m_plane2_1->setCompanion(nullptr);
        m_plane2_1->hide();
    }
}

void Widget_Creation_Content::on_Plane2_1_hide()
{
    if (m_plane2_1 && m_plane2_1->isVisible()) {
        m_plane2_1->setCompanion(nullptr);
        m_plane2_1->hide();
    }
    // With the hovered id reset, entering the same entry again opens the sub-panel once more.
    m_hoveredId = 0;
}

void Widget_Creation_Content::moveBall(bool out)
{
    // In full screen with a statistics bar the ball keeps the height placeOverlays gave it, 15
    // scaled pixels below the bar, so the slide is purely sideways.
    const int y = m_kit->placement.isFullScreen() && m_statisticsBar
                      ? int(m_statisticsBar->y() + m_statisticsBar->height() + 15 * m_scale)
                      : int(16 * m_scale);
    const int ballWidth = m_outlineBall->width();
    // In a 1000 wide widget a ball 40 wide rests at x 980 and slides out to x 960, where it is
    // fully visible.
    const int x = out ? width() - ballWidth : int(width() - ballWidth / 2.0);
    // Stopping first and starting from the present position lets a quick enter and leave reverse
    // halfway without a jump.
    m_ballAnimation->stop();
    m_ballAnimation->setStartValue(m_outlineBall->pos());
    m_ballAnimation->setEndValue(QPoint(x, y));
    m_ballAnimation->start();
}

bool Widget_Creation_Content::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // A mouse move over any watched object brings the buttons back after typing hid them.
        // Testing one is enough because the two are shown and hidden together. Without a chapter
        // they stay hidden.
        if (btnPlaneTool && btnPlaneTool->isHidden() && m_chapter) {
            btnPlaneTool->show();
            btnPlaneFocus->show();
        }
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (watched == ui->tedit_creation) {
            // Every key press in the editor clears the paint, including keys that only move the
            // cursor; input-method events count as typing too.
            if (m_highlighted)
                clearHighlights();
            if (m_kit->placement.isFullScreen()) {
                btnPlaneTool->hide();
                btnPlaneFocus->hide();
                emit sig_full_editing();
            }
        }
        break;
    case QEvent::Enter:
        if (watched == m_outlineBall)
            moveBall(true);
        break;
    case QEvent::Leave:
        if (watched == m_outlineBall)
            moveBall(false);
        break;
    case QEvent::Move:
        // The panels are separate windows and do not move along with the buttons, so an open panel
        // is placed again whenever either button moves.
        if (watched == btnPlaneTool || watched == btnPlaneFocus)
            placePopups();
        break;
    default: break;
    }
    // The filter only observes: the events handled above still reach the objects they were meant
    // for.
    return QWidget::eventFilter(watched, event);
}

// ---- openers ------------------------------------------------------------------------

void Widget_Creation_Content::openOutline()
{
    if (!hasWritableBook())
        return;
    COutlineController *outline = COutlineController::getInstance();
    QWidget *view = outline->getView();
    if (!view)
        return;
    outline->addAllItem(m_book);
    // setParent has to come before placeOutline, which ignores a view that is not a child of this
    // widget. It also hides the view, so show is needed even if the outline was already open.
    view->setParent(this);
    placeOutline();
    view->show();
    view->raise();
    view->activateWindow();
    view->setFocus(Qt::ShortcutFocusReason);
    if (m_outlineBall->isVisible())
        m_outlineBall->hide();
}


void Widget_Creation_Content::placeOutline()
{
    // The outline stands at the right edge over the full height of the text
    // area, wherever that edge is now (full screen moves it).
    QQuickWidget *view = COutlineController::getInstance()->view();
    if (!view || view->parentWidget() != this)
        return;
    // Never wider than the widget itself. At scale 1 in a 1000 wide widget the panel is 362 wide
    // and starts at x 638. The status bar's height is subtracted only while that bar is visible.
    const int panelWidth = qMin(int(362 * m_scale), width());
    const int panelHeight = height() - (statusBar()->isVisible() ? statusBar()->height() : 0);
    view->setGeometry(width() - panelWidth, 0, panelWidth, panelHeight);
    emit COutlineController::getInstance()->sigHeight(panelHeight);
    // Above the statistics bar and the floating buttons it covers.
    if (view->isVisible())
        view->raise();
}

void Widget_Creation_Content::openNoteList()
{
    MemoItemManager::getInstance()->showList(m_kit->placement.currentWindow(), nullptr);
}


void Widget_Creation_Content::openWritingSettings()
{
    // Shares m_modalOpen with openFontColor, so the settings and the colour dialog cannot be open
    // together. Nothing needs preparing before the run.
    runModal<Dialog_WritingSettings>(this, m_kit->toasts, m_modalOpen, [](Dialog_WritingSettings *) {});
}

void Widget_Creation_Content::openFontColor()
{
    // The dialog starts from the undimmed colour, so focus mode does not affect the colour
    // offered.
    const QColor current = textColor(currentStyle(), m_conf->fontColor, false);
    runModal<CColorDialog>(this, m_kit->toasts, m_modalOpen, [this, current](CColorDialog *dialog) {
        dialog->setCurrentColor(current);
        // The text is recoloured on each changeColor signal, not after the dialog returns, so
        // openFontColor has nothing to do with the run's result.
        connect(dialog, &CColorDialog::changeColor, this, [this]() {
            applyPalette();
            onCurrentLine();
        });
    });
}


bool Widget_Creation_Content::applyRemuneration(const QString &text)
{
    if (!m_book)
        return false;
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !(rate >= kMinRate && rate <= kMaxRate))
        return false;
    // The book and the writing state each hold the rate and are set together, so the refreshed
    // status bar does not work with an old value. The result is true even if storing the rate
    // failed.
    m_book->money = rate;
    m_state->bookMoney = rate;
    // The rate holds for this run either way; the author learns it is not kept.
    if (!m_jobs->updateBookMoney(m_book->localId, rate))
        m_kit->toasts.showInfoTip(tr("The settings could not be stored"), 2000);
    statusBar()->refresh(m_state->isTyping, 10);
    return true;
}

void Widget_Creation_Content::typesetting()
{
    // The tutorial book is never re-flowed, because this action replaces the whole text and saves
    // it.
    if (!hasWritableBook())
        return;
    Creation_TextEdit *edit = ui->tedit_creation;
    QString flowed;
    CEditorTextRules::formatChapterText(edit->toPlainText(), flowed);
    // The re-flowed text comes in with the size and spacing already set:
    // laid out once, however long the chapter.
    setFormattedText(flowed);
    relayoutText();
    // Saved last, so the store receives the re-flowed text. A full save also sends it to the
    // service and stores the day's statistics without waiting for the tick.
    saveChapter(true);
}
