// What a new author meets on a fresh local writing service: the sign-in
// dialog's banner shows the service's own pictures and their links open
// pages the service serves, and the registration page's agreement link
// opens the service's agreement page.
#include <QtTest>

#include "CLocalServiceProcess.h"
#include "LoginTestSupport.h"
#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "manager/CJobManager.h"
#include "ui/common/CModalRunner.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_Banner.h"
#include "ui/login/Widget_Register.h"

#include <QDesktopServices>
#include <QDialog>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using logintest::child;

// Runs the dialog and the registration page against a real service process and follows the links
// they open. initTestCase starts the service, writes its address into the settings and redirects
// http links to this object, so a click ends up in m_openedUrls and not in a browser. Both tests
// share that list and clear it before they click. They then load the addresses themselves with
// fetch() and check status and body.
class TestLoginServicePages : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot and
    // both spellings must change together.
    void onUrlOpened(const QUrl &url) { m_openedUrls << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bannerShowsTheServicePicturesAndLinks();
    void agreementLinkOpensTheServicePage();

private:
    // Status and body of a GET on the service.
    QPair<int, QByteArray> fetch(const QUrl &url);

    QTemporaryDir m_root;
    QTemporaryDir m_serviceData;
    CLocalServiceProcess m_service;
    QNetworkAccessManager m_network;
    QList<QUrl> m_openedUrls;
};

void TestLoginServicePages::initTestCase()
{
    QVERIFY(m_root.isValid() && m_serviceData.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(m_serviceData.path()));
    writeServiceSettings(m_service.baseUrl(), 3000);
    // The service's web pages live on the same service here.
    QSettings settings(CDeploySettings::settingsFilePath(), QSettings::IniFormat);
    // Needs the running service's address, so it follows start(); sync() then writes the value to
    // the file for readers that open it separately.
    settings.setValue(QStringLiteral("deploy/mobileWebSite"), m_service.baseUrl() + QStringLiteral("/m"));
    settings.sync();
    // Answers each dialog handed to the runner with Accepted, so none waits for a user.
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "onUrlOpened");
    QVERIFY(CJobManager::getInstance()->initData());
}

void TestLoginServicePages::cleanupTestCase()
{
    // The handler points at this object and has to be removed before the object goes away.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    m_service.stop();
}

QPair<int, QByteArray> TestLoginServicePages::fetch(const QUrl &url)
{
    QNetworkReply *reply = m_network.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // wait() only notices a signal emitted while it runs, so a reply that has already finished
    // must skip it. A timeout gives -1, while a failed connection without an HTTP status gives 0;
    // neither passes the comparison with 200.
    if (!reply->isFinished() && !finished.wait(10000)) {
        reply->deleteLater();
        return {-1, QByteArrayLiteral("<no answer>")};
    }
    const QPair<int, QByteArray> result(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                        reply->readAll());
    reply->deleteLater();
    return result;
}

void TestLoginServicePages::bannerShowsTheServicePicturesAndLinks()
{
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 10000));
    Widget_Banner *banner = dialog.banner();
    QVERIFY(banner->imageList().size() >= 2);
    // Pictures, links and dots belong together by count: three pictures need three links and three
    // dots.
    QCOMPARE(banner->linkList().size(), banner->imageList().size());
    QCOMPARE(banner->dots().size(), banner->imageList().size());
    for (const QString &path : banner->imageList()) {
        // A path can be listed before its file is readable, so loading is retried for up to five
        // seconds before the size is compared.
        QTRY_VERIFY2_WITH_TIMEOUT(!QImage(path).isNull(), qPrintable(path), 5000);
        QCOMPARE(QImage(path).size(), QSize(485, 416));
    }
    // A click opens the shown picture's link, a page of the service.
    m_openedUrls.clear();
    QTest::mouseClick(banner, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(m_openedUrls.size(), 1);
    // Goes through all links, not just the clicked one; the prefix check comes first, so a link to
    // another host fails before it is requested.
    for (const QString &link : banner->linkList()) {
        QVERIFY2(link.startsWith(m_service.baseUrl()), qPrintable(link));
        const QPair<int, QByteArray> page = fetch(QUrl(link));
        QCOMPARE(page.first, 200);
        // The tag is left open so that one with attributes, such as <html lang="zh">, matches too.
        QVERIFY(page.second.contains("<html"));
    }
}

void TestLoginServicePages::agreementLinkOpensTheServicePage()
{
    Widget_Register page;
    m_openedUrls.clear();
    // click() works on a page that was never shown, but does nothing on a disabled button; the
    // count below would then be 0.
    child<QPushButton>(&page, "btnAgreement")->click();
    QCOMPARE(m_openedUrls.size(), 1);
    // first() needs a filled list; the comparison above leaves the test when nothing was opened.
    const QPair<int, QByteArray> agreement = fetch(m_openedUrls.first());
    QCOMPARE(agreement.first, 200);
    QVERIFY(QString::fromUtf8(agreement.second).contains(QStringLiteral("用户协议")));
}

QTEST_MAIN(TestLoginServicePages)
#include "tst_loginservicepages.moc"
