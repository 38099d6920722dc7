/*
 * Assembles the writing window from its left bar, top bar and editor area, and passes books,
 * chapters, key presses and tips between them. setPanelLayout picks one of two arrangements:
 * windowed, with both bars in the form's layouts, or full screen, with both taken out and parked
 * beyond the edges. In full screen the editor's mouse moves reach hoverFullScreen through
 * eventFilter and start the slides. The slides, the lock button and the layouts share the shown,
 * pinned and docked flags, which must stay in step. The first-use guide lies over the window and
 * asks back for each step's area.
 */
#include "ui/creation/Widget_Creation.h"
#include "ui/creation/T_ItemData.h"

#include "ui_Widget_Creation.h"

#include "common/DPIAdapter.h"
#include "records/DbBookRecords.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "outline/COutlineController.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "platform/CFullScreenBorder.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CWindowKit.h"
#include "volume/CBookVolumeController.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/creation/Widget_Creation_Content.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/Widget_Creation_Left.h"
#include "ui/creation/Widget_Creation_Top.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/creation/Widget_StatisticsBar.h"
#include "ui/common/CWindowShadow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QQuickItem>
#include <QQuickWidget>

namespace {
// Name of the dynamic property in which rememberGeometry keeps the normal window rectangle;
// whoever reads it back must use the same name.
const char kGeometryProperty[] = "CG";
constexpr int kLockSize = 24;
constexpr int kTopHeight = 48;
constexpr int kLeftWidth = 200;
}

// The kit is kept by address and its parts are handed on by address too, so it has to outlive this
// window.
Widget_Creation::Widget_Creation(const CWindowKit &kit, QWidget *parent)
    : QWidget(parent)
    , m_kit(&kit)
    , m_jobManager(CJobManager::getInstance())
    , m_publicManager(CPublicManager::getInstance())
    , m_systemManager(CSystemManager::getInstance())
    , m_qssManager(CQssManager::getInstance())
    , ui(new Ui::Widget_Creation)
{
    ui->setupUi(this);
    ui->widget_creation_left_origin->setWindowKit(kit);
    ui->widget_creation_top_origin->setWindowKit(kit);
    ui->widget_creation_content_origin->setWindowKit(kit);
    // The tree and the outline open chapters in this window's editor and
    // tell over the current main window.
    CBookVolumeController::getInstance()->setWindowParts(&kit.editor, &kit.toasts);
    COutlineController::getInstance()->setWindowParts(&kit.toasts, &kit.placement);
    MemoItemManager::getInstance()->setWindowKit(kit);
    // Read before the first length is computed, since the bars and the lock button below are sized
    // with it.
    m_scale = DPIAdapter::getInstance()->getScale();
    // The bars' lengths follow the display scale, as their contents do.
    ui->widget_creation_left_origin->setFixedWidth(int(kLeftWidth * m_scale));
    ui->widget_creation_top_origin->setFixedHeight(int(kTopHeight * m_scale));
    // Hidden until full screen shows it; the editor area fills in its texts.
    getContentWidget()->setStatisticsBar(new Widget_StatisticsBar(this));
    connect(this, &Widget_Creation::sig_Creation_HotKey_Press, getContentWidget(),
            &Widget_Creation_Content::creation_hotKeyPress);
    setWindowTitle(tr("Inkfarn Writing"));
    CWindowShadow::frameMain(this);
    setAttribute(Qt::WA_MouseTracking);

    m_frameless = new NcFramelessHelper(this);
    m_frameless->setMovable(true);
    m_frameless->setResizable(true);
    m_frameless->attachTo(this);

    m_lockButton = new QPushButton(ui->Widget_CreationBg);
    m_lockButton->setObjectName(QStringLiteral("btnLockLeft"));
    m_lockButton->setCheckable(true);
    m_lockButton->setFixedSize(int(kLockSize * m_scale), int(kLockSize * m_scale));
    m_lockButton->setCursor(Qt::PointingHandCursor);
    m_lockButton->setChecked(true);
    // Stays hidden until the first resizeEvent has a window size to place it by.
    m_lockButton->hide();

    m_topAnimation = new QPropertyAnimation(ui->widget_creation_top_origin, "geometry", this);
    m_topAnimation->setDuration(kSlideMs);
    // The left bar and the lock button move in one group, so they start together and a single
    // finished signal covers both.
    m_leftGroup = new QParallelAnimationGroup(this);
    m_leftAnimation = new QPropertyAnimation(ui->widget_creation_left_origin, "geometry", m_leftGroup);
    m_leftAnimation->setDuration(kSlideMs);
    m_lockAnimation = new QPropertyAnimation(m_lockButton, "geometry", m_leftGroup);
    m_lockAnimation->setDuration(kSlideMs);
    m_leftGroup->addAnimation(m_leftAnimation);
    m_leftGroup->addAnimation(m_lockAnimation);
    m_tips = new Widget_ClientTips(this);
    m_tips->hide();

    QTextEdit *editor = ui->widget_creation_content_origin->getTextEdit();
    // Mouse moves over the text are delivered to the viewport, not to the editor itself, so the
    // filter sits there. Without tracking, moves would arrive only while a button is held.
    editor->viewport()->installEventFilter(this);
    editor->setAttribute(Qt::WA_MouseTracking);
    editor->viewport()->setMouseTracking(true);

    connect(ui->widget_creation_top_origin, &Widget_Creation_Top::sig_creation_close, this,
            &Widget_Creation::on_creation_close);
    connect(ui->widget_creation_top_origin, &Widget_Creation_Top::sig_Creation_Btn_Press,
            ui->widget_creation_content_origin, &Widget_Creation_Content::sig_Creation_Btn_Press);
    connect(ui->widget_creation_content_origin, &Widget_Creation_Content::sig_full_editing, this,
            &Widget_Creation::slideTopOut);
    // The clicked signal comes from the user's clicks and not from setChecked, so the layouts can
    // set the button's state without running onLockClicked.
    connect(m_lockButton, &QPushButton::clicked, this, &Widget_Creation::onLockClicked);
    connect(m_leftGroup, &QParallelAnimationGroup::finished, this, &Widget_Creation::syncLockButton);

    changeSkin();
    // Asking for the window id makes Qt create the native window now, ahead of the border setting
    // made on the next line.
    winId();
    CFullScreenBorder::setHasBorderInFullScreen(this, true);

    // A matched shortcut takes the key press, so F3 normally does not reach keyPressEvent, which
    // passes on the function keys.
    auto *outlineKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    outlineKey->setObjectName(QStringLiteral("outlineShortcut"));
    connect(outlineKey, &QShortcut::activated, this, &Widget_Creation::openOutline);
}

Widget_Creation::~Widget_Creation()
{
    // Frees the generated struct with its pointers; the widgets it points to are children of this
    // window and go with it.
    delete ui;
}

Widget_Creation_Content *Widget_Creation::getContentWidget() const
{
    return ui->widget_creation_content_origin;
}

Widget_Creation_Left *Widget_Creation::getLeftWidget() const
{
    return ui->widget_creation_left_origin;
}

Widget_Creation_Top *Widget_Creation::getTopWidget() const
{
    return ui->widget_creation_top_origin;
}

QString Widget_Creation::getPlainText() const
{
    return getContentWidget()->getPlainText();
}

// ---- book and chapters -----------------------------------------------------------

void Widget_Creation::setBook(T_Book *book)
{
    // A null book is ignored and the current one stays set, tabs included.
    if (!book)
        return;
    m_publicManager->userConf().curLocalBookId = book->localId;
    getTopWidget()->clearTabs();
    m_book = book;
    // The chapters the model already holds are shown; an unread list is read
    // again the next time the book opens (the flag stays down).
    if (!book->isChapterLoaded && !m_jobManager->getChapterList(book))
        qWarning() << "the chapter list of book" << book->localId << "could not be read";
    T_Chapter *chapter = nullptr;
    // An id below 1 means no chapter is remembered, and the last one in the list is opened. An id
    // such as 7 is looked up in the chapters first and then in the recycled ones; if neither list
    // has it, chapter stays null and the left bar is given the book without a chapter.
    if (book->lastEditChapterId < 1) {
        if (!book->chapterList.isEmpty())
            chapter = book->chapterList.last();
    } else {
        for (T_Chapter *candidate : book->chapterList + book->recycleChapterList) {
            if (candidate->localId == book->lastEditChapterId) {
                chapter = candidate;
                break;
            }
        }
    }
    getLeftWidget()->setBook(book, chapter);
}

void Widget_Creation::openChapter(T_Book *book, T_Chapter *chapter)
{
    getContentWidget()->showChapter(book, chapter, false);
    // A refused save of the open chapter keeps it open: the tabs follow the editor.
    if (chapter && getContentWidget()->getCurrentChapter() == chapter)
        getTopWidget()->setCurrentChapter(chapter);
}

void Widget_Creation::openChapterInTab(T_Book *book, T_Chapter *chapter)
{
    // The tab comes first here, unlike in openChapter: when the top bar does not open one, the
    // editor keeps what it shows.
    if (chapter && getTopWidget()->openChapterTab(chapter))
        getContentWidget()->showChapter(book, chapter, false);
}

void Widget_Creation::renameChapterTab(int localChapterId, const QString &name)
{
    getTopWidget()->renameChapterTab(localChapterId, name);
}

void Widget_Creation::replaceSensitiveWords(int mode)
{
    getContentWidget()->replaceSensitiveWords(mode);
}

void Widget_Creation::on_creation_close()
{
    getContentWidget()->closeBook();
    getLeftWidget()->closeRecycleBin();
}

void Widget_Creation::showTip(const QString &text, int kind, int msec)
{
    if (m_tips)
        m_tips->showTip(text, kind, msec);
}

void Widget_Creation::changeSkin()
{
    // With any other style the theme picture is left as it is.
    if (m_qssManager->currentStyle() != Style_Custom)
        return;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/data/img/theme.png");
    ui->widgetTheme->setPixmap(path);
    qDebug() << "writing window skin" << path;
}

// ---- layouts -----------------------------------------------------------------------

int Widget_Creation::shadowMargin() const
{
    // Read from the layout rather than stored, so it follows whichever arrangement was applied
    // last: 0 in full screen or maximised, the shadow's width otherwise.
    return ui->layoutMain->contentsMargins().left();
}

int Widget_Creation::scaledLockY() const
{
    // A window 900 high at a scale of 1.5 puts the button at 900 - 150 = 750.
    return int(height() - kLockBottom * m_scale);
}

void Widget_Creation::placeLockButton(int y)
{
    // The check state decides the side: with a margin of 14 and a bar 200 wide, a checked button
    // stands at 214, on the bar's right edge, and an unchecked one at 14. Set the state before
    // calling this.
    const int x = m_lockButton->isChecked() ? shadowMargin() + getLeftWidget()->width() : shadowMargin();
    m_lockButton->move(x, y);
}

void Widget_Creation::setPanelLayout()
{
    // Reads the placement's present state, so full screen has to be switched on or off before this
    // is called.
    if (m_kit->placement.isFullScreen())
        layOutFullScreen();
    else
        layOutWindowed();
    getTopWidget()->updateWindowButtons();
    getContentWidget()->updateLockLabel();
}

void Widget_Creation::layOutFullScreen()
{
    ui->layoutMain->setContentsMargins(0, 0, 0, 0);
    m_frameless->setMovable(false);
    m_frameless->setResizable(false);

    Widget_Creation_Left *left = getLeftWidget();
    // Taking the bar out of its layout and making it a direct child of the window lets it float
    // over the editor. The parent is also the mark by which layOutWindowed and fitSlidingBars
    // recognise a floating bar.
    ui->layoutLeft->removeWidget(left);
    left->setParent(this);
    left->resize(left->width(), height());
    // Parked just beyond the left edge: a bar 200 wide goes to -200, which is where slideLeftIn
    // picks it up.
    left->move(-left->width(), 0);
    // setParent hides a widget, so the bar has to be shown again even though it is out of sight.
    left->show();
    left->raise();
    m_leftShown = false;

    m_lockButton->setChecked(false);
    m_lockButton->move(0, scaledLockY());
    // A pin does not carry over from an earlier full-screen session; m_leftDocked is left alone,
    // as it belongs to the windowed layout.
    m_leftPinned = false;

    Widget_Creation_Top *top = getTopWidget();
    ui->layoutTop->removeWidget(top);
    top->setParent(this);
    top->resize(getContentWidget()->width(), top->height());
    top->move(0, -top->height());
    top->show();
    // Keeps the left bar above the top bar where the two overlap in the corner.
    top->stackUnder(left);
    m_topShown = false;

    if (m_systemManager->userGuide == kGuideFullScreenReady)
        showGuide(kGuideFullScreenStart, true);
}

void Widget_Creation::layOutWindowed()
{
    const bool maximised = m_publicManager->authorInfo().windowSize != 0;
    // A maximised window has no room for a shadow, and it can be neither dragged nor resized.
    const int margin = maximised ? 0 : CWindowShadow::margin(kShadowMargin);
    ui->layoutMain->setContentsMargins(margin, margin, margin, margin);
    m_frameless->setMovable(!maximised);
    m_frameless->setResizable(!maximised);

    // A slide still running would go on setting the bars' geometry against the layouts. Stopping
    // short of the end does not emit finished, so syncLockButton does not overwrite the check
    // state set below.
    m_topAnimation->stop();
    m_leftGroup->stop();
    Widget_Creation_Top *top = getTopWidget();
    Widget_Creation_Left *left = getLeftWidget();
    // The bar is put back only if full screen took it out; addWidget gives it back its parent in
    // the form, so a second call leaves it where it is.
    if (top->parentWidget() == this)
        ui->layoutTop->addWidget(top);
    if (left->parentWidget() == this)
        ui->layoutLeft->addWidget(left);
    top->show();
    // The shown flags describe the full-screen slides alone. With them false, slideTopOut does
    // nothing while the window is in its normal layout.
    m_topShown = false;
    m_leftShown = false;

    // The docking chosen before full screen comes back, whatever the slides did in between.
    m_lockButton->setChecked(m_leftDocked);
    left->setVisible(m_leftDocked);
    // Runs the layout at once instead of on the next pass of the event loop, so the button is
    // placed against current geometry.
    ui->Widget_CreationBg->layout()->activate();
    placeLockButton(scaledLockY());
}

// ---- lock button and slides -------------------------------------------------------

void Widget_Creation::syncLockButton()
{
    // After a slide the check tells whether the bar is out, even when the pointer alone brought it
    // out; the pin itself is kept in m_leftPinned.
    m_lockButton->setChecked(m_leftShown);
}

void Widget_Creation::onLockClicked(bool checked)
{
    // One button, two meanings: in full screen it pins the bar and slides it, in the window it
    // docks the bar in the layout. The button has already toggled when this runs, so
    // placeLockButton sees the new state.
    if (m_kit->placement.isFullScreen()) {
        m_leftPinned = checked;
        if (checked)
            slideLeftIn();
        else
            slideLeftOut();
        return;
    }
    m_leftDocked = checked;
    getLeftWidget()->setVisible(checked);
    placeLockButton(scaledLockY());
}

void Widget_Creation::slideLeftIn()
{
    Widget_Creation_Left *left = getLeftWidget();
    // Starts from where the bar stands now, so a slide reversed halfway continues without a jump.
    const QRect from = left->geometry();
    QRect to = from;
    // setLeft moves the left edge and leaves the right one, which changes the rectangle's width.
    // The fixed width given in the constructor keeps the bar at full size all the same; the lock
    // button's fixed size does this for its rectangles.
    to.setLeft(0);
    to.setTop(0);
    m_leftGroup->stop();
    m_leftAnimation->setStartValue(from);
    m_leftAnimation->setEndValue(to);
    left->raise();
    const QRect lockTo(QPoint(left->width(), height() - kLockBottom), m_lockButton->size());
    QRect lockFrom = lockTo;
    lockFrom.setLeft(0);
    m_lockAnimation->setStartValue(lockFrom);
    m_lockAnimation->setEndValue(lockTo);
    m_lockButton->raise();
    m_leftGroup->start();
    // Set when the slide starts, not when it ends, so further mouse moves during the 200 ms do not
    // start it again.
    m_leftShown = true;
}

void Widget_Creation::slideLeftOut()
{
    Widget_Creation_Left *left = getLeftWidget();
    m_leftGroup->stop();
    m_leftAnimation->setStartValue(left->geometry());
    // Ends just out of sight at the window's present height, the position layOutFullScreen gives
    // the bar.
    m_leftAnimation->setEndValue(QRect(-left->width(), 0, left->width(), height()));
    const QRect lockFrom = m_lockButton->geometry();
    QRect lockTo = lockFrom;
    lockTo.setLeft(0);
    m_lockAnimation->setStartValue(lockFrom);
    m_lockAnimation->setEndValue(lockTo);
    m_leftGroup->start();
    m_leftShown = false;
}

void Widget_Creation::slideTopOut()
{
    // The editor's signal can come at any time; the slide runs only if the pointer has brought the
    // bar in.
    if (!m_topShown)
        return;
    Widget_Creation_Top *top = getTopWidget();
    const int h = top->height();
    m_topAnimation->stop();
    m_topAnimation->setStartValue(top->geometry());
    m_topAnimation->setEndValue(QRect(0, -h, width(), h));
    m_topAnimation->start();
    m_topShown = false;
}

void Widget_Creation::hoverFullScreen(const QPoint &pos)
{
    const double s = m_scale;
    const int w = width();
    const int h = height();
    const int leftWidth = getLeftWidget()->width();
    // At scale 1 this is the top 10 pixels. Moving away does not send the top bar back; that is
    // left to slideTopOut or a new layout.
    const QRect topStrip(0, 0, w, int(10 * s));
    if (!m_topShown && topStrip.contains(pos)) {
        const int barHeight = int(kTopHeight * s);
        m_topAnimation->stop();
        m_topAnimation->setStartValue(QRect(QPoint(0, -barHeight), QPoint(w - 1, barHeight - 1)));
        m_topAnimation->setEndValue(QRect(0, 0, w, barHeight));
        m_topAnimation->start();
        m_topShown = true;
    }
    // Around the lock button the left bar keeps still, so it can be clicked without a slide
    // starting. At scale 1 and a height of 1080 the zone is 44 wide and runs from 980 down.
    const QRect lockZone(0, int(h - kLockBottom * s), int(44 * s), int(kLockBottom * s));
    if (lockZone.contains(pos))
        return;
    // Starts below the top strip, so one position does not call both bars. At scale 1 the bar
    // comes in for x under 20 and goes out from x 200 on if not pinned; between the two nothing
    // changes, which stops it from flickering.
    const QRect leftStrip(0, int(10 * s), int(20 * s), h);
    const QRect rightZone(leftWidth, int(10 * s), w - leftWidth, h);
    if (!m_leftShown && leftStrip.contains(pos))
        slideLeftIn();
    else if (!m_leftPinned && m_leftShown && rightZone.contains(pos))
        slideLeftOut();
}

bool Widget_Creation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched == getContentWidget()->getTextEdit()->viewport()
        && m_kit->placement.isFullScreen())
        hoverFullScreen(static_cast<QMouseEvent *>(event)->pos());
    // The move is watched, not consumed, so the editor still gets it for selecting text.
    return QWidget::eventFilter(watched, event);
}

// ---- first-use guide -----------------------------------------------------------------

void Widget_Creation::showGuide(int step, bool fullScreen)
{
    // Built on first use and kept; the guarded pointer turns null if the guide is deleted, and the
    // next call builds another.
    if (!m_guide) {
        m_guide = new Widget_NoviceGuide(this);
        m_guide->setTargetFinder([this](int at) { return guideTarget(at); });
    }
    m_guideFullScreen = fullScreen;
    // The flag above picks the area, and the guide must be in position before the step is shown,
    // because targets are measured from its corner.
    fitGuide();
    m_guide->showGuide(step);
    m_guide->show();
    m_guide->raise();
}

void Widget_Creation::fitGuide()
{
    if (!m_guide)
        return;
    if (m_guideFullScreen) {
        m_guide->setFixedSize(size());
        m_guide->move(0, 0);
    } else {
        const int margin = shadowMargin();
        // Leaves the shadow uncovered: 1200 wide with a margin of 14 gives 1200 - 28 = 1172.
        m_guide->setFixedSize(width() - 2 * margin, height() - 2 * margin);
        m_guide->move(margin, margin);
    }
}

QRect Widget_Creation::guideTarget(int step) const
{
    // The part each step is about, where it stands now.
    QList<QWidget *> parts;
    // Steps 6 and 7 point into the Qt Quick tree and return directly; the others collect widgets
    // whose areas are united below. A step without an entry gives an empty rectangle.
    Widget_Creation_Content *content = getContentWidget();
    switch (step) {
    case 6: return sceneItemArea("btnRecycleBin");
    case 7: {
        // The chapter list: its first rows, as tall as the other spotlights.
        QRect list = sceneItemArea("listViewVolume");
        if (!list.isEmpty())
            list.setHeight(qMin(list.height(), int(48 * m_scale)));
        return list;
    }
    case 8: parts << getTopWidget()->findChild<QWidget *>(QStringLiteral("btn_creation_setup1")); break;
    case 9: parts << content->findChild<QWidget *>(QStringLiteral("btnPlaneFocus")); break;
    case 10: parts << content->findChild<QWidget *>(QStringLiteral("btnPlaneTool")); break;
    case 11:
        parts << content->findChild<QWidget *>(QStringLiteral("btn_setMoney"))
              << content->findChild<QWidget *>(QStringLiteral("lb_money"));
        break;
    case 15: parts << m_lockButton; break;
    default: break;
    }
    QRect area;
    for (QWidget *part : qAsConst(parts)) {
        if (!part || !part->isVisible() || !m_guide)
            continue;
        // From window to guide coordinates: a part at (900, 500) with the guide at (14, 14) lies
        // at (886, 486). Step 11 unites its button and label into one area.
        area |= QRect(part->mapTo(this, QPoint(0, 0)) - m_guide->pos(), part->size());
    }
    return area;
}

QRect Widget_Creation::sceneItemArea(const char *name) const
{
    // The tree's buttons and lists are items of its Qt Quick scene.
    auto *view = getLeftWidget()->findChild<QQuickWidget *>();
    // No area can be given until the scene is loaded and visible; callers get an empty rectangle.
    if (!m_guide || !view || !view->isVisible() || !view->rootObject())
        return QRect();
    auto *item = view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    if (!item || !item->isVisible())
        return QRect();
    // Item to scene, scene to window through the view, then relative to the guide, as guideTarget
    // expects.
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(view->mapTo(this, inScene.topLeft().toPoint()) - m_guide->pos(), inScene.size().toSize());
}

// ---- window events --------------------------------------------------------------------

void Widget_Creation::closeEvent(QCloseEvent *event)
{
    // The writing lock refuses the close whatever the tray setting is.
    if (CWritingLock::isOn()) {
        m_kit->toasts.showInfoTip(tr("Currently locked"), 1000);
        event->ignore();
        return;
    }
    if (m_publicManager->systemConf().isTray == 0) {
        event->accept();
        return;
    }
    // With the tray in use the window is only hidden; ignoring the event keeps it, with its open
    // book, for the next show.
    hide();
    event->ignore();
}

void Widget_Creation::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves full screen only when writing is not locked and the guide is finished, so a
    // guide step is not cut off halfway.
    if (m_kit->placement.isFullScreen() && event->key() == Qt::Key_Escape && !CWritingLock::isOn()
        && m_systemManager->userGuide == kGuideFinished)
        m_kit->placement.setWindowFullScreen(false);
    // Keypad keys carry a modifier of their own; removing it lets Ctrl with a keypad digit count
    // as plain Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool functionKey = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12;
    // The comparison is exact: Ctrl+B and a bare F5 are passed on, Ctrl+Shift+B and Alt+F5 are
    // not.
    if (mods == Qt::ControlModifier || (mods == Qt::NoModifier && functionKey))
        emit sig_Creation_HotKey_Press(event);
    QWidget::keyPressEvent(event);
}

void Widget_Creation::rememberGeometry()
{
    // The full-screen rectangle is not the author's window: leaving full
    // screen gives the window back the rectangle it had before.
    if (m_publicManager->authorInfo().windowSize == 0 && !(windowState() & Qt::WindowFullScreen))
        setProperty(kGeometryProperty, geometry());
}

void Widget_Creation::moveEvent(QMoveEvent *event)
{
    rememberGeometry();
    QWidget::moveEvent(event);
}

void Widget_Creation::resizeEvent(QResizeEvent *event)
{
    rememberGeometry();
    QWidget::resizeEvent(event);
    // Centred across: a tip 300 wide in a window of 1200 starts at 450.
    m_tips->move((width() - m_tips->width()) / 2, kTipTop);
    // Comes after the base class has handled the event and before the lock button is placed and
    // raised over the result.
    fitSlidingBars();
    placeLockButton(height() - kLockBottom);
    m_lockButton->show();
    m_lockButton->raise();
    CSpellingBeeManager::getInstance()->refreshGameWindow();
    if (m_guide && m_guide->isVisible())
        fitGuide();
    // Each resize before step 6 arms its own timer, so the step is tested again when one fires.
    // Having this window as context, a timer is dropped if the window is destroyed first.
    if (m_systemManager->userGuide < kGuideWindowedStart) {
        QTimer::singleShot(kGuideDelayMs, this, [this]() {
            if (m_systemManager->userGuide < kGuideWindowedStart)
                showGuide(kGuideWindowedStart, false);
        });
    }
}

void Widget_Creation::fitSlidingBars()
{
    // In full screen the bars are out of the layouts; the screen's size may
    // arrive after the layout switch, and they follow it.
    Widget_Creation_Left *left = getLeftWidget();
    // The left bar follows the height and keeps its width; the top bar below does the reverse.
    if (left->parentWidget() == this)
        left->resize(left->width(), height());
    Widget_Creation_Top *top = getTopWidget();
    if (top->parentWidget() == this)
        top->resize(width(), top->height());
}

void Widget_Creation::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}

Widget_NoviceGuide *Widget_Creation::guide() const
{
    return m_guide;
}

void Widget_Creation::openOutline()
{
    if (!m_book)
        return;
    COutlineController *outline = COutlineController::getInstance();
    Widget_Creation_Content *content = getContentWidget();
    QWidget *view = outline->getView();
    // The controller owns one view, which is moved into this window's editor area. Reparenting
    // hides it, so it is filled and placed unseen and then shown, raised and given the focus.
    view->setParent(content);
    outline->addAllItem(m_book);
    content->placeOutline();
    view->show();
    view->raise();
    view->setFocus(Qt::ShortcutFocusReason);
}
