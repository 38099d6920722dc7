/*
 * Shows a WeChat QR page and polls until the scan is settled, either to sign in or to bind an
 * account. Each showing runs refreshCode, which makes a new nonce, loads its page and starts the
 * poll timer. Replies come in through pollingWx or pollingBindWx, which keep waiting, offer a
 * refresh button, or stop the timer and report by signal. Hiding the window stops the polling.
 */
#include "ui/login/Widget_WeChatLogin.h"

#include "ui_Widget_WeChatLogin.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "records/AuthorRecords.h"
#include "records/HttpRecords.h"
#include "ui/common/CWebPageHost.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {
constexpr int kConfirmed = 1;
constexpr int kPhoneBound = 1;
constexpr int kNoPhone = 2;
// The two values of 4 are unrelated: kBindDone is compared with a field of the reply, kBindPage is
// the index sent with sig_toggle.
constexpr int kBindDone = 4;
constexpr int kBindPage = 4;
}

Widget_WeChatLogin::Widget_WeChatLogin(int mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , ui(new Ui::Widget_WeChatLogin)
{
    ui->setupUi(this);
    setWindowTitle(tr("WeChat Login"));
    m_view = CWebPageHost::create(CWebPageHost::FeedbackPage, this);
    m_view->setObjectName(QStringLiteral("weChatPage"));
    ui->layoutH5->addWidget(m_view, 1);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(kPollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &Widget_WeChatLogin::onPollTick);
    m_refresh = new QPushButton(tr("QR code expired, click to refresh"), this);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setStyleSheet(QStringLiteral(
        "#btnRefresh { background: rgba(255, 255, 255, 235); color: #2BAD4A; border: 1px solid #2BAD4A;"
        " border-radius: 6px; font-size: 16px; padding: 14px 24px; }"));
    m_refresh->hide();
    connect(m_refresh, &QPushButton::clicked, this, &Widget_WeChatLogin::refreshCode);
}

Widget_WeChatLogin::~Widget_WeChatLogin()
{
    delete ui;
}

void Widget_WeChatLogin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing, a restore from the task bar included, asks afresh.
    refreshCode();
}

void Widget_WeChatLogin::hideEvent(QHideEvent *event)
{
    // Closing also hides the window, so this covers every close() below.
    m_pollTimer->stop();
    QWidget::hideEvent(event);
}

void Widget_WeChatLogin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRefresh();
}

void Widget_WeChatLogin::placeRefresh()
{
    // The size must be settled before centring. In a window 400 wide, a button 240 wide goes to x
    // = (400 - 240) / 2 = 80.
    m_refresh->adjustSize();
    m_refresh->move((width() - m_refresh->width()) / 2, (height() - m_refresh->height()) / 2);
}

// A fresh nonce, its QR page, and polling while the window is shown.
void Widget_WeChatLogin::refreshCode()
{
    // A window hidden and shown again during the wait comes back here and is turned away. The
    // first call then finds it visible and starts the polling, so the nonce is not replaced
    // midway.
    if (m_requesting)
        return;
    m_refresh->hide();
    // Stopped before requestAddress changes m_nonce, so no tick asks about a nonce whose page is
    // not loaded yet.
    m_pollTimer->stop();
    QPointer<Widget_WeChatLogin> self(this);
    m_requesting = true;
    const QString address = requestAddress();
    if (!self)
        return;
    m_requesting = false;
    m_view->load(QUrl(address, QUrl::TolerantMode));
    // The request waited in a nested loop: the window may be gone from
    // sight meanwhile, and then nothing is asked.
    if (isVisible())
        m_pollTimer->start();
}

QString Widget_WeChatLogin::requestAddress()
{
    // A new random nonce in both modes: the session token never goes into
    // an address.
    m_nonce = CCommonHelper::stringMd5(QUuid::createUuid().toString());
    QString url;
    const T_Http_S answer = CJobManager::getInstance()->weChatAddress(m_nonce, m_mode == Bind, url);
    if (answer.code != HttpCode::Success) {
        qDebug() << (m_mode == Bind ? "get wechat bind url error" : "get wechat url error") << answer.code;
        return QString();
    }
    if (m_mode == Bind)
        qDebug() << "wechat bind url received";
    return url;
}

// The result is not taken here; it is handled when pollingWx or pollingBindWx is called.
void Widget_WeChatLogin::onPollTick()
{
    CJobManager::getInstance()->pollWeChat(m_nonce, m_mode == Bind);
    if (m_mode == Bind)
        qDebug() << "------author_pollingWx-------";
}

// The button is outside the layout and shares the window with the web page, so it is centred by
// hand and raised above it.
void Widget_WeChatLogin::stopWithRefresh()
{
    m_pollTimer->stop();
    placeRefresh();
    m_refresh->show();
    m_refresh->raise();
}

void Widget_WeChatLogin::pollingWx(TS_Author_PollingWx &reply)
{
    qDebug() << "pollingWx:" << reply.status << reply.isBindPhone;
    // Status 0 leaves the timer running for the next tick. It is tested before the reply code, so
    // a failed reply with status 0 also just waits.
    if (reply.status == 0)
        return;
    // Past this point only a successful reply with status 1 goes on; status 2, for example, ends
    // the polling and offers a new code.
    if (reply.head.code != HttpCode::Success || reply.status != kConfirmed) {
        stopWithRefresh();
        return;
    }
    m_pollTimer->stop();
    if (reply.isBindPhone == kPhoneBound) {
        close();
        emit sig_quit(); // the listener deletes the window: nothing after this
        return;
    }
    if (reply.isBindPhone == kNoPhone) {
        emit sig_toggle(kBindPage);
        close();
    }
}

// Follows the same steps as pollingWx, but a confirmed scan closes the window whatever its
// outcome. isBindPhone 4 reports true through sig_bind, other values report false.
void Widget_WeChatLogin::pollingBindWx(TS_Author_PollingBindWx &reply)
{
    qDebug() << "pollingBindWx:" << reply.status << reply.isBindPhone << reply.head.msg;
    if (reply.status == 0)
        return;
    if (reply.head.code != HttpCode::Success || reply.status != kConfirmed) {
        stopWithRefresh();
        return;
    }
    m_pollTimer->stop();
    emit sig_bind(reply.isBindPhone == kBindDone);
    close();
}
