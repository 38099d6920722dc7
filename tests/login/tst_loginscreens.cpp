// Screenshots of the sign-in dialog's pages in the light theme under a real
// (virtual) display, with the Chinese catalogue: every visible text must be
// drawable by the font that renders it.
#include <QtTest>

#include "support/ScreenShots.h"

#include "LoginTestSupport.h"
#include "support/ScriptedHttpServer.h"

#include "common/CCommonHelper.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/login/Dialog_LoginMain.h"
#include "ui/login/Widget_Banner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// Shows the sign-in dialog against a scripted loopback server and judges each of its pages by
// texts, widget sizes and painted pixels. initTestCase has to run first: it sets the data root,
// the server's replies, the translator, the font and the style sheet that the dialogs depend on.
// page_data then gives page() one row per page, and each row builds its own dialog, waits for the
// banner list, switches the page, checks it and saves a picture. The gradient made here is what
// the server hands out as the only banner picture.
QByteArray bannerPicture()
{
    // A QImage made from a size starts with undefined pixels; the fill below covers its whole
    // rect, so none of them reach the PNG.
    QImage image(485, 485, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 485, 485);
    gradient.setColorAt(0, QColor(0x3A, 0x7F, 0xF6));
    gradient.setColorAt(1, QColor(0x9D, 0xCB, 0xFF));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}


} // namespace

class TestLoginScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void page_data();
    void page();

private:
    QTemporaryDir m_root;
    ScriptedHttpServer m_server;
    QTranslator m_translator;
    QString m_outDir;
};

void TestLoginScreens::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_server.start());
    writeServiceSettings(m_server.baseUrl(), 3000);
    ScriptedReply picture = ScriptedReply::raw(bannerPicture());
    picture.contentType = "image/png";
    m_server.setPathReply("/img/banner.png", picture);
    // One entry only, which is why page() expects exactly one banner image.
    const QJsonArray list{QJsonObject{{"pic_url", m_server.baseUrl() + "/img/banner.png"},
                                      {"link_url", "https://example.org/"}}};
    m_server.setPathReply("/author/bannerList",
                          ScriptedReply::envelope(200, QJsonObject{{"bannerList", list}}));

    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    // Qt doesn't take ownership of the translator, so it is a member and outlives the dialogs of
    // all rows.
    QApplication::installTranslator(&m_translator);
    CUiManager::getInstance()->initFont();
    CQssManager *qss = CQssManager::getInstance();
    qss->setQssStyle(Style_Light, QStringLiteral(":/res/qss/light.qss"));
    qss->setStyle(Style_Light);
    // A sheet that failed to load stops the run here instead of showing up in page() as wrong
    // widget sizes.
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("loginCloseBtn")));

    // Lies outside m_root, which is deleted with the test object, so the pictures can still be
    // looked at after the run.
    m_outDir = QDir::temp().filePath(QStringLiteral("inkfarn-login-screens"));
    QVERIFY(QDir().mkpath(m_outDir));
}

void TestLoginScreens::page_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("sign-in") << 0 << "login" << QStringLiteral("登录");
    QTest::newRow("registration") << 1 << "register" << QStringLiteral("注册账号");
    QTest::newRow("reset") << 2 << "reset" << QStringLiteral("找回密码");
}

void TestLoginScreens::page()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, title);

    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The list arrives through the event loop, so its size is compared only after this wait.
    QVERIFY(QTest::qWaitFor([&dialog]() { return dialog.bannerListFetched(); }, 5000));
    QCOMPARE(dialog.banner()->imageList().size(), 1);
    dialog.onDealToggle(index);
    screenshots::settle(&dialog);

    QWidget *page = dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget();
    QCOMPARE(logintest::child<QLabel>(page, "labelTitle")->text(), title);
    // The window title is the same for all rows; on the registration row the label reads 注册账号
    // while the window still says 登录.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("登录"));
    // The styled sizes of the fields and the close button.
    QCOMPARE(logintest::child<QLineEdit>(page, "lineEditPwd")->size(), QSize(267, 45));
    QCOMPARE(dialog.closeButton()->size(), QSize(18, 18));

    const QStringList texts = screenshots::visibleTexts(page);
    // Without a lower bound an empty list would skip the loop and pass unchecked.
    QVERIFY(texts.size() >= 5);
    for (const QString &text : texts) {
        QVERIFY2(screenshots::hasHan(text) || text.isEmpty(), qPrintable(name + ": untranslated " + text));
        QString missing;
        QVERIFY2(screenshots::hasGlyphs(page->font(), text, &missing),
                 qPrintable(QStringLiteral("%1: no glyph for %2 in %3").arg(name, missing, text)));
    }

    // The file and the pixel checks share one grab, and it is saved first, so a failed colour
    // check leaves its picture behind.
    const QImage shot = dialog.grab().toImage();
    const QString file = QDir(m_outDir).filePath(QStringLiteral("login-%1-light.png").arg(name));
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    // The card is white where nothing else is drawn, the banner is not grey.
    QCOMPARE(shot.pixelColor(shot.width() - 40, shot.height() - 30), QColor(Qt::white));
    // The gradient's red part runs from 0x3A to 0x9D and never reaches 0xD8, so the served picture
    // can't be taken for this grey.
    QVERIFY(shot.pixelColor(100, 100) != QColor(0xD8, 0xD8, 0xD8));
}

QTEST_MAIN(TestLoginScreens)
#include "tst_loginscreens.moc"
