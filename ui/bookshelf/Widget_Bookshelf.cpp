/*
 * Builds the window shown after sign-in and joins its author column, tab group and frame to the
 * managers. A tab click becomes a page number that is passed to the navigation in the window kit,
 * and the last tab is remembered so that a refused switch can be undone. The group's exclusive
 * flag is shared by the tab methods: clearing the check turns it off and the next click turns it
 * on again. Author data flows from the public manager to the name, head picture, level frame and
 * window margins. The constructor's order matters, since setup, connections and skin each rely on
 * the step before.
 */
#include "ui/bookshelf/Widget_Bookshelf.h"

#include "ui/account/Dialog_UserInfo.h"

#include "ui_Widget_Bookshelf.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"
#include "manager/CUserJobManager.h"
#include "records/AuthorRecords.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBookshelfSkin.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_Bookshelf_Content.h"
#include "ui/bookshelf/Widget_Bookshelf_Top.h"
#include "ui/bookshelf/Widget_NoviceGuide.h"
#include "ui/common/CIconButton.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "outline/COutlineController.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/common/NcFramelessHelper.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/common/CWindowShadow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtMath>

namespace {
// Dynamic property of the window that carries its last normal rectangle; keepNormalGeometry writes
// it.
const char kGeometryProperty[] = "CG";
constexpr int kLevelFrameKind = 2;
}

// Only the address of the kit is kept, so the kit must outlive this window.
Widget_Bookshelf::Widget_Bookshelf(const CWindowKit &kit, QWidget *parent)
    : QWidget(parent)
    , m_kit(&kit)
    , ui(new Ui::Widget_Bookshelf)
{
    // The ui pointers are unset until this has run, so it comes before the parts are handed to the
    // child widgets.
    ui->setupUi(this);
    ui->bookShelfTop->setWindowKit(kit);
    ui->bookShelfContent->setWindowKit(kit);
    MemoItemManager::getInstance()->setWindowKit(kit);
    // The outline opens over the book list too.
    COutlineController::getInstance()->setWindowParts(&kit.toasts, &kit.placement);
    // These pointers must be set before initUI, which already reads the author's level and asks
    // the system manager for the level picture.
    m_qssManager = CQssManager::getInstance();
    m_publicManager = CPublicManager::getInstance();
    m_jobManager = CJobManager::getInstance();
    m_systemManager = CSystemManager::getInstance();

    initUI();
    initConnects();
    initUserInfo(m_publicManager->authorInfo());
    // Comes after initUserInfo because it looks at the head picture chosen there and reloads it
    // when it belongs to a skin.
    changeSkin();
    // Asking for the id makes Qt create the native window now rather than at the first show.
    winId();
    // Full-screen borders are a concern of one desktop platform only.
    ui->btnMaxMac->hide();
    ui->btnMinMac->hide();
    ui->btnCloseMac->hide();
}

Widget_Bookshelf::~Widget_Bookshelf()
{
    // Frees only the struct of pointers; the widgets are children of this window and go with the
    // QWidget base.
    delete ui;
}

void Widget_Bookshelf::initUI()
{
    CWindowShadow::frameMain(this);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(tr("Inkfarn Writing"));
    setAttribute(Qt::WA_MouseTracking);

    m_frameless = new NcFramelessHelper(this);
    m_frameless->setMovable(true);
    m_frameless->setResizable(true);
    m_frameless->attachTo(this);

    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    // The ids index the page table in checkedTab, so a new tab needs an entry there and a wider
    // range check as well as a branch in onTabClicked.
    m_group->addButton(ui->btnHomePage, 0);
    m_group->addButton(ui->btnBookShelf, 1);
    m_group->addButton(ui->btnUserInfo, 2);
    m_group->addButton(ui->btnFeedback, 3);
    m_group->addButton(ui->btnSpellingBee, 4);
    ui->btnHomePage->setIconObjectName(QStringLiteral("btnHomePageIcon"));
    ui->btnBookShelf->setIconObjectName(QStringLiteral("btnBookShelfIcon"));
    ui->btnUserInfo->setIconObjectName(QStringLiteral("btnUserInfoIcon"));
    ui->btnFeedback->setIconObjectName(QStringLiteral("btnFeedbackIcon"));
    ui->btnSpellingBee->setIconObjectName(QStringLiteral("btnSpellingBeeIcon"));
    ui->btnMemo->setIconObjectName(QStringLiteral("btnMemoIcon"));

    // setChecked emits no buttonClicked, so the last tab has to be recorded by hand to match the
    // book list that the content area starts with.
    ui->btnBookShelf->setChecked(true);
    m_lastTab = ui->btnBookShelf;
    setFocusPolicy(Qt::StrongFocus);
    ui->btnHeadImg->setCursor(Qt::PointingHandCursor);

    // resizeEvent moves the tips without a null check, so they must exist before the window is
    // first shown.
    m_tips = new Widget_ClientTips(this);
    m_tips->hide();

    const double s = DPIAdapter::getInstance()->getScale();
    // Must run before the level frame is made, because the frame copies the scaled size of the
    // head: 125 by 125 at scale 1.25.
    scaleLeftColumn(s);
    m_levelFrame = new QLabel(ui->widgetHead);
    m_levelFrame->setObjectName(QStringLiteral("labelLevelFrame"));
    m_levelFrame->setFixedSize(ui->widgetHead->size());
    // The frame covers the whole head area; letting the mouse through keeps the picture button
    // under it clickable.
    m_levelFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    showGradingFrame(m_publicManager->authorInfo().userLevel);

    setAcceptDrops(true);
    ui->btnHomePage->hide();
    // Only prepared here; initUserInfo starts it once there is an author to show.
    m_authorTimer = new QTimer(this);
    m_authorTimer->setInterval(kAuthorRefreshMs);
    ui->btnSign->hide();

    ui->layoutUserInfo->setSpacing(int(4 * s));
    ui->layoutMacButtons->setContentsMargins(15, int(10 * s), 0, int(40 * s));
}

// The author column's form lengths at the display scale, so the head, the
// name and the tab buttons (whose fonts and icons grow) keep their room.
void Widget_Bookshelf::scaleLeftColumn(double s)
{
    // Lengths are cut to whole pixels, not rounded: at scale 1.25 a length of 62 gives 77.5 and
    // becomes 77.
    const auto px = [s](int length) { return int(length * s); };
    ui->bookShelfLeft->setFixedWidth(px(kLeftColumnWidth));
    ui->widgetUserInfo->setFixedHeight(px(270));
    ui->widgetHead->setFixedSize(px(100), px(100));
    // 19 + 62 + 19 = 100, so the picture sits in the middle of the head square, give or take a
    // pixel from the cutting.
    ui->btnHeadImg->setGeometry(px(19), px(19), px(62), px(62));
    ui->btnHeadImg->setFixedSize(px(62), px(62));
    for (QPushButton *button : {ui->btnCloseMac, ui->btnMinMac, ui->btnMaxMac})
        button->setFixedSize(px(12), px(12));
    ui->layoutMacButtons->setSpacing(px(8));
    ui->btnSign->setFixedSize(px(42), px(20));
    ui->layoutTag->setSpacing(px(24));
    // Only a lower limit, so a tab can still grow when its text needs more height.
    for (CIconButton *tab : {ui->btnHomePage, ui->btnBookShelf, ui->btnSpellingBee, ui->btnUserInfo,
                             ui->btnFeedback, ui->btnMemo})
        tab->setMinimumHeight(px(36));
}

void Widget_Bookshelf::initConnects()
{
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &Widget_Bookshelf::onTabClicked);
    // The memo button is not in the tab group, so opening the memo list changes neither the
    // checked tab nor the last tab.
    connect(ui->btnMemo, &QAbstractButton::clicked, this,
            [this]() { MemoItemManager::getInstance()->showList(this, nullptr); });
    connect(ui->btnHeadImg, &QPushButton::clicked, this, [this]() {
        qDebug() << "CCCC0";
        showProfileDialog();
    });
    // With this window as the context object Qt drops the connection when the window is deleted,
    // so a late notice cannot reach the lambda.
    connect(CJobNotifier::instance(), &CJobNotifier::sig_levelUpgraded, this,
            [this](int, int levelId) { showGradingFrame(levelId); });
    connect(CJobNotifier::instance(), &CJobNotifier::sig_userNotice, this, [this](int status, int num) {
        // Status 1 passes true with the number and status 0 passes false; any other status leaves
        // the button as it is.
        if (status == 0 || status == 1)
            ui->btnFeedback->setCount(status == 1, num);
    });
    connect(m_authorTimer, &QTimer::timeout, this, &Widget_Bookshelf::refreshAuthor);
}

// The window may go (a sign-out after an answer 300) while the dialog
// waits for the service: the dialog is guarded and nothing here touches
// the window after the run.
void Widget_Bookshelf::showProfileDialog()
{
    QPointer<Dialog_UserInfo> dialog = new Dialog_UserInfo(m_kit->toasts, this);
    CModalRunner::exec(dialog);
    if (dialog)
        dialog->deleteLater();
}

void Widget_Bookshelf::onTabClicked(QAbstractButton *button)
{
    m_jobManager->askForumNotice();
    // clearTabChecked and a failed network check leave the group non-exclusive; without this a
    // later click could leave two tabs checked.
    m_group->setExclusive(true);

    if (button == ui->btnSpellingBee) {
        onCompetitionTab();
        return;
    }
    // Page numbers are not the group ids: the user info tab has id 2 but page 3, and feedback has
    // id 3 but page 4. A button without a page keeps -1 and changes nothing.
    int page = -1;
    if (button == ui->btnHomePage)
        page = 0;
    else if (button == ui->btnBookShelf)
        page = 1;
    else if (button == ui->btnUserInfo)
        page = 3;
    else if (button == ui->btnFeedback)
        page = 4;
    if (page < 0)
        return;
    m_kit->navigation.switchPage(page);
    m_lastTab = button;
}

void Widget_Bookshelf::onCompetitionTab()
{
    // The network check may wait in a nested loop: a sign-out meanwhile
    // deletes this window, and a second click must not start a second check.
    if (m_checkingNetwork)
        return;
    m_checkingNetwork = true;
    QPointer<Widget_Bookshelf> self(this);
    const int state = m_systemManager->getNetWorkState();
    if (!self)
        return;
    m_checkingNetwork = false;
    if (state == CSystemManager::kNoNetwork) {
        m_kit->toasts.showInfoTip(tr("network error"), kToastMs);
        // The click has already checked the spelling tab although the page stays. On a page that
        // has a tab, checking the last one again moves the mark back, since the group is
        // exclusive.
        if (getContent()->isTabPage()) {
            if (m_lastTab)
                m_lastTab->setChecked(true);
        } else if (QAbstractButton *checked = m_group->checkedButton()) {
            // Settings and theme pages have no tab, so no button may stay checked; an exclusive
            // group refuses to uncheck its button, hence the switch first.
            m_group->setExclusive(false);
            checked->setChecked(false);
        }
        return;
    }
    m_kit->navigation.switchPage(6);
    m_lastTab = ui->btnSpellingBee;
}

void Widget_Bookshelf::refreshAuthor()
{
    m_jobManager->refreshProfile();
}

void Widget_Bookshelf::initBookList()
{
    getContent()->getBookShelfList()->initData();
}

void Widget_Bookshelf::changeSkin()
{
    CBookshelfSkin::apply(this);
    // Only the custom style has a picture of its own, read from the program folder; with the other
    // styles the picture is cleared so that an old one does not stay behind.
    if (m_qssManager->currentStyle() == Style_Custom) {
        const QString path = CCommonHelper::appDirPath() + QStringLiteral("/data/img/theme.png");
        qDebug() << "custom skin" << path;
        ui->widgetTheme->setPixmap(path);
    } else {
        ui->widgetTheme->setPixmap(QString());
    }
    getContent()->changeSkin();
    getTop()->changeSkin();
    // A default picture belongs to one skin and must be chosen again, while the author's own
    // picture has another path and is kept.
    if (m_headImage.startsWith(QLatin1String(":/res/skin/")))
        loadUserHeadImg(QString());
}

void Widget_Bookshelf::initUserInfo(TS_Author_Info &author)
{
    ui->labelName->setText(author.authorName);
    loadUserHeadImg(author.localHeadImg);
    qDebug() << "initUserInfo:";
    // This may run again for the same window; starting a running timer would begin its minute anew
    // and put off the refresh.
    if (!m_authorTimer->isActive())
        m_authorTimer->start();
}

QString Widget_Bookshelf::defaultHeadImage(int theme)
{
    const QString skin = CBookshelfSkin::skinName(theme);
    if (skin.isEmpty())
        return QString();
    return QStringLiteral(":/res/skin/%1/left/icon_head_def.png").arg(skin);
}

// Tries three sources in turn: the given path, the picture the user job manager returns when the
// author has a picture address, and the default of the current style. If all are empty, the shown
// picture and m_headImage stay unchanged.
void Widget_Bookshelf::loadUserHeadImg(const QString &path)
{
    QString p = path;
    if (p.isEmpty() && !m_publicManager->authorInfo().headImgUrl.isEmpty())
        p = CUserJobManager::getInstance()->getHeadImg(true);
    if (p.isEmpty())
        p = defaultHeadImage(m_qssManager->currentStyle());
    qDebug() << "loadUserHeadImg" << p;
    if (p.isEmpty())
        return;
    const double s = DPIAdapter::getInstance()->getScale();
    ui->btnHeadImg->scale = s;
    ui->btnHeadImg->setHeadSize(int(62 * s));
    ui->btnHeadImg->setHeadImage(p);
    m_headImage = p;
}

// Called at setup and again on each level upgrade. A border image is stretched over the label, so
// the picture need not match the scaled head size.
void Widget_Bookshelf::showGradingFrame(int levelId)
{
    const QString path = m_systemManager->getLevelImg(levelId, kLevelFrameKind);
    m_levelFrame->setStyleSheet(QStringLiteral("border-image:url(%1)").arg(path));
    const TS_Author_Info &author = m_publicManager->authorInfo();
    qDebug() << "game info" << author.userLevel << author.userScore;
}

void Widget_Bookshelf::showTip(const QString &text, int kind, int msec)
{
    if (m_tips)
        m_tips->showTip(text, kind, msec);
}

// Marks a tab after a page change from elsewhere. setChecked emits no buttonClicked, so this does
// not ask for the page a second time.
void Widget_Bookshelf::setTabChecked(int page)
{
    if (page == 1)
        ui->btnBookShelf->setChecked(true);
    else if (page == 6)
        ui->btnSpellingBee->setChecked(true);
}

// The exclusive flag has to go off before the button can be unchecked, and it stays off until
// onTabClicked sets it again.
void Widget_Bookshelf::clearTabChecked()
{
    QAbstractButton *checked = m_group->checkedButton();
    m_group->setExclusive(false);
    if (checked)
        checked->setChecked(false);
}

int Widget_Bookshelf::checkedTab() const
{
    // Indexed by the group id: id 2 gives page 3 and id 4 gives page 6. With no tab checked the id
    // is -1 and fails the range check.
    static const int pages[] = {0, 1, 3, 4, 6};
    const int id = m_group->checkedId();
    return id >= 0 && id < 5 ? pages[id] : -1;
}

QString Widget_Bookshelf::authorName() const
{
    return ui->labelName->text();
}

void Widget_Bookshelf::closeBookPopups()
{
    getContent()->getBookShelfList()->closePopups();
}

// The left margin can stand for all four because updateFrameState sets them equal.
int Widget_Bookshelf::frameMargin() const
{
    return ui->layoutMain->contentsMargins().left();
}

// A window that fills the screen, either full-screen or with windowSize 1, gets no shadow margin
// and can be neither moved nor resized. Call it after either state changes, as nothing here
// watches them.
void Widget_Bookshelf::updateFrameState()
{
    const bool filled = m_kit->placement.isFullScreen() || m_publicManager->authorInfo().windowSize == 1;
    const int margin = filled ? 0 : CWindowShadow::margin(kFrameMargin);
    ui->layoutMain->setContentsMargins(margin, margin, margin, margin);
    m_frameless->setMovable(!filled);
    m_frameless->setResizable(!filled);
    getTop()->updateMaxButton();
}

Widget_Bookshelf_Content *Widget_Bookshelf::getContent() const
{
    return ui->bookShelfContent;
}

Widget_Bookshelf_Top *Widget_Bookshelf::getTop() const
{
    return ui->bookShelfTop;
}

// Runs on every move and resize, so the property holds the latest rectangle from the time
// windowSize was 0 and stops changing once it is not.
void Widget_Bookshelf::keepNormalGeometry()
{
    // The full-screen rectangle (the dark room) is not the author's window.
    if (m_publicManager->authorInfo().windowSize == 0 && !(windowState() & Qt::WindowFullScreen))
        setProperty(kGeometryProperty, geometry());
}

void Widget_Bookshelf::moveEvent(QMoveEvent *event)
{
    keepNormalGeometry();
    QWidget::moveEvent(event);
}

void Widget_Bookshelf::resizeEvent(QResizeEvent *event)
{
    m_tips->move((width() - m_tips->width()) / 2, 66);
    CSpellingBeeManager::getInstance()->refreshGameWindow();
    // Each resize queues another call while the guide is due; that is harmless because startGuide
    // builds the guide once and afterwards only fits it to the window.
    if (m_systemManager->userGuide == 0)
        QTimer::singleShot(kGuideDelayMs, this, &Widget_Bookshelf::startGuide);
    keepNormalGeometry();
    QWidget::resizeEvent(event);
}

void Widget_Bookshelf::startGuide()
{
    if (!m_guide) {
        m_guide = new Widget_NoviceGuide(this);
        m_guide->showGuide(1);
    }
    // The guide covers the window without its shadow border: with a margin of 14, a window of 1000
    // by 700 gets a guide of 972 by 672 at (14, 14).
    const int m = frameMargin();
    m_guide->setFixedSize(width() - 2 * m, height() - 2 * m);
    m_guide->move(m, m);
    m_guide->show();
    m_guide->raise();
}

void Widget_Bookshelf::closeEvent(QCloseEvent *event)
{
    // The lock is tested before the tray setting, so a locked window is not hidden either.
    if (CWritingLock::isOn()) {
        m_kit->toasts.showInfoTip(tr("Currently locked"), kToastMs);
        event->ignore();
        return;
    }
    // With the tray setting on, closing only hides the window; ignoring the event keeps it and its
    // pages alive.
    if (m_publicManager->systemConf().isTray != 0) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

void Widget_Bookshelf::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
