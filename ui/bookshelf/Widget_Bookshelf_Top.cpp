/*
 * Drives the bookshelf window's top bar: it starts manual synchronisation, shows while a run is
 * going on and tells how it ended. beginSynData swaps the sync buttons for the moving picture and
 * the dots; endSynData leads through finishSynData and tellSynEndAfterNotice to the toast, and may
 * wait at two points on the way. Whether a run is shown is read from labelSync's own hidden state,
 * not from a separate flag. Page switches, window buttons and toasts go through m_kit, so
 * setWindowKit must be called before any of them is used.
 */
#include "ui/bookshelf/Widget_Bookshelf_Top.h"

#include "ui_Widget_Bookshelf_Top.h"

#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CWritingLock.h"
#include "ui/common/CUiShell.h"
#include "ui/common/CWindowPlacement.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CBookshelfSkin.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDebug>
#include <QMovie>
#include <QTimer>

namespace {
// Shared by every bar for the whole run: a second synchronisation goes on
// where the first one's dots stopped.
int g_syncTextCounter = 0;
// Dynamic property on labelSync that holds the moment the indicator appeared, in milliseconds
// since the epoch; beginSynData writes it and endSynData reads it.
const char kStartProperty[] = "msec";
constexpr int kToastMs = 1000;
// How often the run's end looks whether the notice it waits for is gone.
constexpr int kNoticeCheckMs = 100;
}

Widget_Bookshelf_Top::Widget_Bookshelf_Top(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Bookshelf_Top)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    m_qssManager = CQssManager::getInstance();
    m_scale = DPIAdapter::getInstance()->getScale();

    ui->horizontalLayout_4->setSpacing(int(16 * m_scale));
    scaleIconButtons();
    ui->horizontalLayout_2->setContentsMargins(32, 0, int(30 * m_scale), 0);
    ui->labelSync->hide();
    ui->labelSyncTip->hide();

    m_movie = new QMovie(this);
    const int side = int(20 * m_scale);
    m_movie->setScaledSize(QSize(side, side));
    ui->labelSync->setMovie(m_movie);

    m_syncTimer = new QTimer(this);
    m_syncTimer->setInterval(kSyncTickMs);
    connect(m_syncTimer, &QTimer::timeout, this, &Widget_Bookshelf_Top::onSyncTick);
    // Needs m_movie and m_qssManager, so it comes after both are set. The movie runs from here on,
    // even while its label is hidden.
    setSyncMovie();

    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    m_group->addButton(ui->btn_msg, 0);
    m_group->addButton(ui->btn_setup, 1);
    m_group->addButton(ui->btn_style, 2);
    setFocusPolicy(Qt::StrongFocus);
    ui->btn_msg->hide();
    initConnects();
}

Widget_Bookshelf_Top::~Widget_Bookshelf_Top()
{
    delete ui;
}

void Widget_Bookshelf_Top::scaleIconButtons()
{
    // The bar's picture buttons have one fixed size in the form, at scale 1.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        const QSize size = button->minimumSize();
        // Equal, non-empty minimum and maximum sizes mark a button as fixed in the form; others
        // keep their layout-driven size. At scale 1.5 a 32 x 32 button becomes 48 x 48. The factor
        // applies to the current size, so a second call would enlarge the buttons again.
        if (!size.isEmpty() && size == button->maximumSize())
            button->setFixedSize(int(size.width() * m_scale), int(size.height() * m_scale));
    }
}

void Widget_Bookshelf_Top::initConnects()
{
    auto manualSync = []() { CJobManager::getInstance()->beginManualSyn(true); };
    connect(ui->btnSync, &QPushButton::clicked, this, manualSync);
    connect(ui->btn_syn, &QPushButton::clicked, this, manualSync);
    connect(ui->btn_style, &QPushButton::clicked, this, [this]() { m_kit->navigation.switchPage(8); });
    connect(ui->btn_setup, &QPushButton::clicked, this, [this]() {
        // clearChecked leaves the group non-exclusive; switching this back on makes the group hold
        // a single checked button again.
        m_group->setExclusive(true);
        m_kit->navigation.switchPage(2);
    });
    connect(ui->btn_msg, &QPushButton::clicked, this, [this]() {
        m_group->setExclusive(true);
        m_kit->navigation.switchPage(5);
    });
    connect(ui->btn_min, &QPushButton::clicked, this, [this]() {
        if (!CWritingLock::isOn())
            m_kit->placement.showMinimized();
    });
    connect(ui->btn_max, &QPushButton::clicked, this, [this]() {
        // A click flips a checkable button before clicked() arrives, so under the writing lock the
        // mark is set back to checked and the window size stays as it is.
        if (CWritingLock::isOn()) {
            ui->btn_max->setChecked(true);
            return;
        }
        m_kit->placement.toggleWindowSize();
    });
    connect(ui->btn_close, &QPushButton::clicked, this, [this]() { m_kit->shell.closeMainWindow(); });
}

QString Widget_Bookshelf_Top::syncMovieFile(int theme)
{
    const QString skin = CBookshelfSkin::skinName(theme);
    if (skin.isEmpty())
        return QString();
    return QStringLiteral(":/res/skin/%1/top/gif_sync.gif").arg(skin);
}

int Widget_Bookshelf_Top::syncTextCounter()
{
    return g_syncTextCounter;
}

void Widget_Bookshelf_Top::setSyncMovie()
{
    // The movie is stopped before its file changes and then started afresh, so the new skin's
    // picture runs from its first frame. An unknown theme gives an empty file name.
    m_movie->stop();
    m_movie->setFileName(syncMovieFile(m_qssManager->currentStyle()));
    m_movie->start();
}

void Widget_Bookshelf_Top::changeSkin()
{
    setSyncMovie();
}

void Widget_Bookshelf_Top::updateMaxButton()
{
    // The lock outranks the stored window size: while it is on, the button shows checked whatever
    // authorInfo says.
    if (CWritingLock::isOn()) {
        ui->btn_max->setChecked(true);
        return;
    }
    ui->btn_max->setChecked(m_publicManager->authorInfo().windowSize == 1);
}

QWidget *Widget_Bookshelf_Top::synIndicator() const
{
    return ui->labelSync;
}

bool Widget_Bookshelf_Top::isSynIndicatorShown() const
{
    // isHidden() reports only an explicit hide of the label itself. isVisible() would also be
    // false while the whole window is hidden or minimised to nothing, and a running
    // synchronisation would then look finished.
    return !ui->labelSync->isHidden();
}

QList<QWidget *> Widget_Bookshelf_Top::idleWidgets() const
{
    return {ui->btn_syn, ui->btnSync};
}

void Widget_Bookshelf_Top::beginSynData()
{
    // A begin during a shown run is ignored, so the start time of the first one stands.
    if (isSynIndicatorShown())
        return;
    ui->btn_syn->hide();
    ui->btnSync->hide();
    ui->labelSync->show();
    ui->labelSync->setProperty(kStartProperty, QDateTime::currentMSecsSinceEpoch());
    ui->labelSyncTip->show();
    // The first tick comes after kSyncTickMs; until then the label keeps the text it had.
    m_syncTimer->start();
}

void Widget_Bookshelf_Top::onSyncTick()
{
    static const char *const texts[] = {QT_TR_NOOP("sync."), QT_TR_NOOP("sync.."), QT_TR_NOOP("sync...")};
    ui->labelSyncTip->setText(tr(texts[g_syncTextCounter]));
    // The 3 must match the number of entries in texts: the counter runs 0, 1, 2, 0 and indexes the
    // array directly.
    g_syncTextCounter = (g_syncTextCounter + 1) % 3;
}

void Widget_Bookshelf_Top::endSynData(bool success)
{
    if (!isSynIndicatorShown())
        return;
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch()
        - ui->labelSync->property(kStartProperty).toLongLong();
    qDebug() << "synchronisation indicator shown for" << elapsed << "ms";
    // A run that ends after 700 ms keeps its indicator for another 1300 ms. The timer is bound to
    // this object, so nothing fires once the bar is destroyed.
    if (elapsed < kMinimumIndicatorMs) {
        QTimer::singleShot(int(kMinimumIndicatorMs - elapsed), this,
                           [this, success]() { finishSynData(success); });
        return;
    }
    finishSynData(success);
}

void Widget_Bookshelf_Top::finishSynData(bool success)
{
    // Set before the toast, so lastSynSucceeded() already gives the new result while the toast is
    // still held back by a notice.
    m_lastSuccess = success;
    ui->btn_syn->show();
    ui->btnSync->show();
    ui->labelSync->hide();
    ui->labelSyncTip->hide();
    m_syncTimer->stop();
    tellSynEndAfterNotice(success);
}

void Widget_Bookshelf_Top::holdEndToastWhile(NoticeShowing showing)
{
    m_noticeShowing = std::move(showing);
}

void Widget_Bookshelf_Top::tellSynEndAfterNotice(bool success)
{
    // Asks again every kNoticeCheckMs without blocking the event loop. With no predicate set, the
    // toast comes at once.
    if (m_noticeShowing && m_noticeShowing()) {
        QTimer::singleShot(kNoticeCheckMs, this, [this, success]() { tellSynEndAfterNotice(success); });
        return;
    }
    // The predicate serves one run's end only; the next run needs its own holdEndToastWhile call.
    m_noticeShowing = nullptr;
    tellSynEnd(success);
}

void Widget_Bookshelf_Top::tellSynEnd(bool success)
{
    if (success)
        m_kit->toasts.showNoticeTip(tr("Synchronous success"), kToastMs);
    else
        m_kit->toasts.showInfoTip(tr("Synchronization failure"), kToastMs);
}

void Widget_Bookshelf_Top::clearChecked()
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity has to go first or
    // one button would stay marked.
    m_group->setExclusive(false);
    ui->btn_setup->setChecked(false);
    ui->btn_msg->setChecked(false);
    ui->btn_style->setChecked(false);
}
