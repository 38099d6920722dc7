/*
 * Holds the pages of the bookshelf window in one stack and switches them by number. The book list
 * and the settings exist from the start, while the other pages are built on their first visit and
 * then kept. toggleBookShelf builds and feeds a page, and showPage counts the visit and brings it
 * to the front. The window kit must be set before page 6 or 8 is opened, because their
 * constructors take parts of it. Calls that may wait are followed by a check of a guarded pointer,
 * as this widget can be deleted meanwhile.
 */
#include "ui/bookshelf/Widget_Bookshelf_Content.h"

#include "ui_Widget_Bookshelf_Content.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "common/InkfarnConstants.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CUserJobManager.h"
#include "ui/bookshelf/CWebEngineObject.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/CUiSession.h"
#include "ui/common/CWebPageHost.h"
#include "ui/bookshelf/Widget_BookShelfList.h"
#include "ui/bookshelf/Widget_PersonalData.h"
#include "ui/bookshelf/Widget_Setting.h"
#include "ui/bookshelf/Widget_ThemeSettings.h"
#include "ui/spellingbee/Widget_SpellingBeeV2.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineView>

namespace {
const char kStatisticsFile[] = "/data/h5/statistics.html";
const char kShippedStatistics[] = ":/res/h5/statistics.html";

QString jsonString(const QString &text)
{
    // A one-element array keeps the string literal escaped for a script.
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets and keeps the quotes: the text a"b gives the array ["a\"b"] and
    // returns "a\"b", so callers add no quotes of their own.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
}

Widget_Bookshelf_Content::Widget_Bookshelf_Content(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_Bookshelf_Content)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    createWarmUpView();
    m_bookList = new Widget_BookShelfList(this);
    m_setting = new Widget_Setting(this);
    ui->stackedWidget->addWidget(m_bookList);
    ui->stackedWidget->addWidget(m_setting);
    ui->stackedWidget->setCurrentWidget(m_bookList);
    m_page = kBookListPage;
    m_gameStatus = defaultGameStatusHook();
}

// Hands the kit to the two pages that already exist; the pages built later take it from m_kit.
void Widget_Bookshelf_Content::setWindowKit(const CWindowKit &kit)
{
    m_kit = &kit;
    m_bookList->setWindowKit(kit);
    m_setting->setWindowKit(kit);
}

// Returns a reference, so a caller can replace the hook before a content widget is built; the
// constructor takes it from here. The cast makes the default do nothing for another kind of page.
Widget_Bookshelf_Content::GameStatusHook &Widget_Bookshelf_Content::defaultGameStatusHook()
{
    static GameStatusHook hook = [](QWidget *page) {
        if (auto *home = qobject_cast<Widget_SpellingBeeV2 *>(page))
            home->initGameStatus();
    };
    return hook;
}

Widget_Bookshelf_Content::~Widget_Bookshelf_Content()
{
    delete ui;
}

QString Widget_Bookshelf_Content::warmUpAddress()
{
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("deploy/warmUpPage")).toString().trimmed();
}

// A hidden view that starts the web engine early so that the first web page
// opens quickly; without an address there is nothing to warm up.
void Widget_Bookshelf_Content::createWarmUpView()
{
    const QString address = warmUpAddress();
    if (address.isEmpty())
        return;
    auto *view = new QWebEngineView(this);
    view->hide();
    view->load(QUrl(address));
    m_warmUp = view;
}

// Gives null both for an unknown number and for a page that has not been visited yet, so callers
// must check.
QWidget *Widget_Bookshelf_Content::page(int index) const
{
    switch (index) {
    case 1:
        return m_bookList;
    case 2:
        return m_setting;
    case 3:
        return m_personalData;
    case 4:
        return m_feedbackHost;
    case 6:
        return m_spellingBee;
    case 8:
        return m_themeSettings;
    default:
        return nullptr;
    }
}

void Widget_Bookshelf_Content::showPage(int index, QWidget *widget, int usageEvent)
{
    // The comparison has to precede the switch, so that choosing the page already shown is not
    // counted again. An event of 0 means no count here.
    if (usageEvent > 0 && ui->stackedWidget->currentWidget() != widget)
        CUserJobManager::getInstance()->client_statistics(usageEvent);
    ui->stackedWidget->setCurrentWidget(widget);
    m_page = index;
}

// A number without a case leaves the shown page and m_page as they are.
void Widget_Bookshelf_Content::toggleBookShelf(int index)
{
    switch (index) {
    case 1:
        showPage(1, m_bookList, 2);
        break;
    case 2:
        showPage(2, m_setting, 12);
        break;
    case 3: {
        if (!m_personalData) {
            m_personalData = new Widget_PersonalData(this);
            ui->stackedWidget->addWidget(m_personalData);
        }
        // The visit is counted before the load, which may wait; showPage then gets 0 so that it is
        // not counted twice.
        if (ui->stackedWidget->currentWidget() != m_personalData)
            CUserJobManager::getInstance()->client_statistics(8);
        QPointer<Widget_Bookshelf_Content> self(this);
        loadStatistics();
        if (self)
            showPage(3, m_personalData, 0);
        break;
    }
    case 4:
        // A first visit loads the web page, which gets its script once loaded; later visits keep
        // the page and only run the script again.
        if (!m_feedbackHost)
            createFeedbackPage();
        else
            loadFeedBack();
        showPage(4, m_feedbackHost, 0);
        break;
    case 6:
        if (!m_spellingBee) {
            m_spellingBee = new Widget_SpellingBeeV2(*m_kit, this);
            ui->stackedWidget->addWidget(m_spellingBee);
        }
        showPage(6, m_spellingBee, 6);
        // Comes last because it may wait: the page is already visible by then, and this widget may
        // be gone when it returns.
        runGameStatus();
        break;
    case 8:
        if (!m_themeSettings) {
            m_themeSettings = new Widget_ThemeSettings(m_kit->toasts, m_kit->navigation, this);
            ui->stackedWidget->addWidget(m_themeSettings);
        }
        m_themeSettings->setStyleValue();
        showPage(8, m_themeSettings, 11);
        break;
    default:
        break;
    }
}

// The status refresh may wait in nested loops, where a second switch to the
// page can arrive: that one runs once the first has returned.
void Widget_Bookshelf_Content::runGameStatus()
{
    if (!m_gameStatus)
        return;
    if (m_gameStatusRunning) {
        m_gameStatusAgain = true;
        return;
    }
    QPointer<Widget_Bookshelf_Content> self(this);
    m_gameStatusRunning = true;
    do {
        // Cleared before the run, so a request that arrives during it is seen by the loop
        // condition. Several such requests lead to one more run, not one each.
        m_gameStatusAgain = false;
        // The local copy keeps the hook alive if this widget, and the member with it, is deleted
        // during the call.
        const GameStatusHook hook = m_gameStatus;
        hook(m_spellingBee);
        if (!self)
            return;
    } while (m_gameStatusAgain);
    m_gameStatusRunning = false;
}

void Widget_Bookshelf_Content::createFeedbackPage()
{
    m_feedbackHost = CWebPageHost::create(CWebPageHost::FeedbackPage, this);
    m_feedbackHost->setObjectName(QStringLiteral("feedbackPage"));
    // The host owns the channel and the channel owns the bridge, so all three go together.
    m_channel = new QWebChannel(m_feedbackHost);
    m_bridge = new CWebEngineObject(m_channel);
    m_channel->registerObject(QStringLiteral("inkfarn"), m_bridge);
    m_feedbackHost->setWebChannel(m_channel);
    connect(m_bridge, &CWebEngineObject::callback, this, [](int type, const QVariant &args) {
        qDebug() << "web page request" << type << args;
        if (type == CWebEngineObject::kOpenInBrowser)
            openInBrowser(args.toString());
    });
    // The seconds in the query make the address differ between loads, so a cached copy of the page
    // is not taken for it.
    const QString address = InkfarnConst::feedbackPage() + QStringLiteral("?")
        + QString::number(QDateTime::currentSecsSinceEpoch());
    m_feedbackHost->load(QUrl(address));
    // The script calls a function of the page, so its first run has to wait until the page has
    // loaded.
    connect(m_feedbackHost, &CWebPageHost::loadFinished, this, [this](bool ok) {
        if (ok)
            loadFeedBack();
    });
    ui->stackedWidget->addWidget(m_feedbackHost);
}

// Passes on only http and https addresses that name a host; a file address or an empty one is
// dropped with false. True means the address was handed to the desktop, not that a browser opened.
bool Widget_Bookshelf_Content::openInBrowser(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (address.trimmed().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        qWarning() << "web page asked to open an address that is not http(s); dropped:" << address;
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}

QString Widget_Bookshelf_Content::feedbackScript(int theme, const QString &token, const QString &version)
{
    // Theme 1, token abc and version 2.0 give getTheme(1,"abc",1,"2.0"). The single arg call fills
    // all places at once, so a %1 inside the token is not replaced in turn.
    return QStringLiteral("getTheme(%1,%2,%3,%4)")
        .arg(QString::number(theme), jsonString(token), QStringLiteral("1"), jsonString(version));
}

// Serves the finished load, later visits and skin changes alike, so the page is given the theme
// and token current at that moment.
void Widget_Bookshelf_Content::loadFeedBack()
{
    if (!m_feedbackHost)
        return;
    const QString script = feedbackScript(CQssManager::getInstance()->themeIndex(), m_publicManager->authorInfo().token,
                                          m_publicManager->updateVersionName);
    m_feedbackHost->runJavaScript(script);
}

QString Widget_Bookshelf_Content::statisticsAddress()
{
    return QUrl::fromLocalFile(CCommonHelper::appDirPath() + QLatin1String(kStatisticsFile)).toString();
}

void Widget_Bookshelf_Content::installStatisticsPage()
{
    const QString target = CCommonHelper::appDirPath() + QLatin1String(kStatisticsFile);
    // A page already in place is never overwritten. The folder must be made first, since
    // QFile::copy creates none.
    if (QFileInfo::exists(target) || !CCommonHelper::makePath(QFileInfo(target).absolutePath()))
        return;
    // A file copied out of the Qt resources is read-only, so the owner's write permission is set
    // afterwards.
    if (QFile::copy(QLatin1String(kShippedStatistics), target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void Widget_Bookshelf_Content::loadStatistics()
{
    installStatisticsPage();
    const int theme = CQssManager::getInstance()->themeIndex();
    QString data;
    // Fetching the data may outlast this widget; the members are touched again only after the
    // guard has been checked.
    QPointer<Widget_Bookshelf_Content> self(this);
    CJobManager::getInstance()->statisticsPageData(data);
    if (!self || !m_personalData)
        return;
    m_personalData->load(statisticsAddress(), theme, data);
}

// Only a visible web page is refreshed; a hidden one gets the new theme when toggleBookShelf opens
// it next.
void Widget_Bookshelf_Content::changeSkin()
{
    QWidget *current = ui->stackedWidget->currentWidget();
    if (m_personalData && current == m_personalData)
        loadStatistics();
    else if (m_feedbackHost && current == m_feedbackHost)
        loadFeedBack();
}

// False for the settings and theme pages, numbers 2 and 8, which have no tab on the left; the
// window uses this to decide which tab to mark after a failed switch.
bool Widget_Bookshelf_Content::isTabPage() const
{
    QWidget *current = ui->stackedWidget->currentWidget();
    return current != m_setting && (!m_themeSettings || current != m_themeSettings);
}
