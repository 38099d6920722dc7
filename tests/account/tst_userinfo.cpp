// The author profile dialog, opened by a click on the bookshelf window's
// head picture, against a real store and the local service: what a confirm
// sends, in which order, and what the author is told.
#include <QtTest>

#include <QButtonGroup>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "BookJobsServiceSession.h"
#include "manager/CJobState.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"
#include "../ui/uitestutil.h"

#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "remote/CInkfarnHttp.h"
#include "ui/app/CUiWindows.h"
#include "ui/account/Dialog_UserInfo.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/bookshelf/Widget_Bookshelf.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CZuHeadLabel.h"
#include "ui/common/Widget_ClientTips.h"
#include "ui/login/Dialog_Unlock.h"

namespace {

// Searches the whole subtree for an object of this class and object name, and gives null when
// nothing fits. The callers use the result unchecked, so the names passed here must follow the
// object names in the forms.
template <class T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Registered afresh in each run: the service starts on an empty temporary directory, so the number
// is not taken yet.
const char kPhone[] = "13900000031";

// What the author does in the dialog before pressing Confirm.
struct Edit {
    // Null and empty differ here: apply() tests isNull(), so QString() leaves the field alone
    // while an empty but non-null text would clear it.
    QString name;     // null: leave the field as it is
    QString sex;      // "M", "F" or empty: leave the buttons
    QString picture;  // file to choose, or empty
};

} // namespace

// Lets an Edit travel inside a QVariant, which is how the data table keeps the "edit" column until
// QFETCH reads it back.
Q_DECLARE_METATYPE(Edit)

class TestUserInfo : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // The service's own files, apart from the client's data root; its settings file and its
    // request log lie in here.
    QTemporaryDir m_serviceData;
    // Pictures for the author to choose. They lie outside the data root, so a kept copy under
    // data/img is plainly another file than the chosen one.
    QTemporaryDir m_files;
    CLocalServiceProcess m_service;
    CUiManager *ui = nullptr;
    CPublicManager *model = nullptr;
    uitest::Catalogue *m_catalogue = nullptr;
    int m_uid = 0;
    // Size of the request log just before the latest click on the head picture. profileCalls()
    // reads from here, so the calls of earlier rows do not count.
    qint64 m_logStart = 0;

    // Writes a single-coloured PNG and returns its path, or a null string when the file cannot be
    // opened. Different colours give different bytes, hence different digests for the kept copies.
    QString picture(const char *name, const QColor &colour)
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = m_files.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // Saving to a device gives no file suffix to go by, so the format has to be named.
        image.save(&file, "PNG");
        return path;
    }
    QString serviceLog() const { return m_serviceData.filePath(QStringLiteral("logs/service.log")); }
    // The profile calls the service answered since an offset of its request log.
    QStringList profileCalls(qint64 from) const
    {
        // Opened anew on each call, because the retrying compare asks again while the service is
        // still appending to the log.
        QFile log(serviceLog());
        // An unreadable log gives a text that no row expects, so it cannot pass for "nothing was
        // sent".
        if (!log.open(QIODevice::ReadOnly) || !log.seek(from))
            return {QStringLiteral("no service log")};
        // Takes only the two profile addresses and leaves out other traffic: a line ending in "
        // POST /author/uploadimg 200" yields "/author/uploadimg". The results keep the order of
        // the log, which is what proves that the upload goes first.
        static const QRegularExpression call(QStringLiteral(" (?:GET|POST) (/author/(?:updateAuthor|uploadimg)) \\d+$"));
        QStringList paths;
        for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = call.match(line);
            if (match.hasMatch())
                paths << match.captured(1);
        }
        return paths;
    }
    QString lastTip()
    {
        // Looked up on each call under the bookshelf window. Without the window or the tip widget
        // the text is null, which no check expects.
        auto *tips = ui->windows().bookshelf() ? ui->windows().bookshelf()->findChild<Widget_ClientTips *>() : nullptr;
        return tips ? tips->text() : QString();
    }
    void storedAuthor(const QString &name, const QString &sex)
    {
        // A reference into the model: the values change in memory only, and the store's row stays
        // as it was. Clearing both picture fields removes what an upload of an earlier row left
        // there.
        TS_Author_Info &author = model->authorInfo();
        author.authorName = name;
        author.sex = sex;
        author.localHeadImg.clear();
        author.headImgUrl.clear();
        CQssManager::getInstance()->setStyle(Style_Light);
    }
    // Clicks the head picture; `operate` works the dialog and returns
    // whether it ended (finished) and with what result.
    struct Outcome {
        bool finished = false;
        // Stays -1 while the dialog has not ended. QDialog::result() alone would not do, as it
        // reads 0 both for a dialog still open and for a rejected one.
        int result = -1;
        QString currentPicture;
    };
    // Runs one visit to the dialog: installs a handler, clicks the head picture, and collects what
    // the handler saw. The outcome keeps its defaults if the profile dialog never came up.
    Outcome clickHead(const std::function<void(Dialog_UserInfo *)> &operate)
    {
        Outcome outcome;
        // Captures the outcome and `operate` by reference, so the handler must be cleared before
        // this function returns.
        CModalRunner::setHandler([&](QDialog *dialog) {
            auto *profile = qobject_cast<Dialog_UserInfo *>(dialog);
            if (!profile)
                return int(QDialog::Rejected);
            // The spy has to exist before `operate` runs, since a confirm emits finished() while
            // `operate` is still working.
            QSignalSpy finished(profile, &QDialog::finished);
            operate(profile);
            outcome.finished = !finished.isEmpty();
            outcome.result = outcome.finished ? finished.first().first().toInt() : -1;
            // Read here, while the handler still has the dialog; the caller gets only this copy.
            outcome.currentPicture = profile->currentPicture();
            return profile->result();
        });
        // Taken before the click, so that a call caused by the dialog lies behind the offset. A
        // log not yet written counts as size 0.
        m_logStart = QFileInfo(serviceLog()).size();
        QTest::mouseClick(child<QPushButton>(ui->windows().bookshelf(), "btnHeadImg"), Qt::LeftButton);
        CModalRunner::clearHandler();
        return outcome;
    }
    // Picture, name and sex are set first and Confirm comes last, so one press carries all the
    // changes of the row.
    static void apply(Dialog_UserInfo *dialog, const Edit &edit)
    {
        // Emitting the label's signal hands the path over without a file chooser.
        if (!edit.picture.isEmpty())
            emit child<CZuHeadLabel>(dialog, "labelHeadImg")->sigPath(edit.picture);
        if (!edit.name.isNull()) {
            auto *field = child<QLineEdit>(dialog, "lineEditName");
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            field->insert(edit.name);  // as an input method commits it
        }
        if (edit.sex == QLatin1String("M"))
            child<QRadioButton>(dialog, "radioButtonM")->click();
        else if (edit.sex == QLatin1String("F"))
            child<QRadioButton>(dialog, "radioButtonW")->click();
        // click() does nothing on a disabled button, so an edit that leaves Confirm disabled would
        // show as a result of -1.
        child<QPushButton>(dialog, "btnConfirm")->click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid() && m_serviceData.isValid() && m_files.isValid());
        // Set before a manager is first used, so that what the run stores goes to the temporary
        // directory.
        CCommonHelper::setDataRoot(m_root.path());
        {
            // Any free port for the messaging hub: another service on this
            // machine may hold the default one.
            QSettings ini(m_serviceData.filePath(QStringLiteral("service.ini")), QSettings::IniFormat);
            // The settings object lives only in this inner scope: its destructor writes the file,
            // and that must happen before the service starts.
            ini.setValue(QStringLiteral("messaging/port"), 0);
        }
        QVERIFY(m_service.start(m_serviceData.path()));
        // Comes after the start, because the service's address is asked for here.
        writeServiceSettings(m_service.baseUrl(), 5000);
        m_catalogue = new uitest::Catalogue;
        QVERIFY(m_catalogue->loaded());
        QVERIFY(CJobManager::getInstance()->initData());
        CQssManager::getInstance()->loadCompiledThemes();
        CQssManager::getInstance()->setStyle(Style_Light);
        ui = CUiManager::getInstance();
        model = CPublicManager::getInstance();
        // On failure the value names the step: -1 for the code, -2 for the registration, -3 for
        // the sign-in.
        m_uid = signInOnLocalService(m_service, QString::fromLatin1(kPhone));
        QVERIFY(m_uid > 0);
        CJobState::instance()->setSignInState(CJobState::SignedIn);
        CSystemManager::getInstance()->isFirstRun = false;
        CSystemManager::getInstance()->userGuide = 18;
        CJobState::instance()->setSynRunning(true);
        // Dialogs that appear while the main window is set up are answered at once: the unlock is
        // accepted and another one rejected, so nothing waits for a person.
        CModalRunner::setHandler([](QDialog *dialog) {
            return qobject_cast<Dialog_Unlock *>(dialog) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QVERIFY(ui->windows().initMain());
        CModalRunner::clearHandler();
        QVERIFY(ui->windows().bookshelf());
        ui->windows().bookshelf()->show();
    }
    void cleanupTestCase()
    {
        CModalRunner::clearHandler();
        delete ui->windows().bookshelf();
        // No event loop runs here, so objects handed to deleteLater() are freed only by delivering
        // those events by hand. This comes before the catalogue is deleted and the service
        // stopped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_catalogue;
        m_service.stop();
    }

    // A row gives the stored author, the edit, the service calls expected in order, and the author
    // afterwards. Result 1 means changes were accepted, 0 that the dialog ended with nothing to
    // send.
    void confirmSendsWhatChanged_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedSex");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("result");  // -1: stays open
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("sexAfter");
        const QString png = picture("head.png", Qt::red);
        const QString other = picture("other.png", Qt::blue);
        // A real PNG under a name the service does not take as a picture.
        const QString refused = m_files.filePath(QStringLiteral("head.tiff"));
        QVERIFY(QFile::copy(png, refused));
        const QStringList update{QStringLiteral("/author/updateAuthor")};
        const QStringList upload{QStringLiteral("/author/uploadimg")};
        const QString success = QStringLiteral("修改用户信息成功");
        QTest::newRow("nothing changed") << "落笔" << "M" << Edit{QString(), QString(), QString()} << QStringList()
                                         << 0 << QString() << "落笔" << "M";
        QTest::newRow("sex only: the unchanged name goes along")
            << "落笔" << "M" << Edit{QString(), "F", QString()} << update << 1 << success << "落笔" << "F";
        QTest::newRow("picture only") << "落笔" << "M" << Edit{QString(), QString(), png} << upload << 1 << success
                                      << "落笔" << "M";
        // upload + update joins the two lists in this order, so a name sent before the picture
        // fails the row.
        QTest::newRow("picture and name: upload first")
            << "落笔" << "M" << Edit{"新名字", QString(), other} << upload + update << 1 << success << "新名字" << "M";
        // No edit at all, yet an update goes out: the stored "0" differs from the "O" that the
        // form yields when neither button is checked.
        QTest::newRow("stored sex 0 confirms as O") << "落笔" << "0" << Edit{QString(), QString(), QString()}
                                                    << update << 1 << success << "落笔" << "O";
        QTest::newRow("name trimmed before comparing") << "落笔" << "M" << Edit{"  落笔 ", QString(), QString()}
                                                       << QStringList() << 0 << QString() << "落笔" << "M";
        QTest::newRow("name trimmed before sending") << "落笔" << "M" << Edit{" 云间 ", QString(), QString()}
                                                     << update << 1 << success << "云间" << "M";
        QTest::newRow("refused picture keeps the dialog open")
            << "落笔" << "M" << Edit{QString(), QString(), refused} << upload << -1 << "img 不是图片数据" << "落笔"
            << "M";
    }
    void confirmSendsWhatChanged()
    {
        QFETCH(QString, storedName);
        QFETCH(QString, storedSex);
        QFETCH(Edit, edit);
        QFETCH(QStringList, sent);
        QFETCH(int, result);
        QFETCH(QString, tip);
        QFETCH(QString, nameAfter);
        QFETCH(QString, sexAfter);
        storedAuthor(storedName, storedSex);
        bool neitherChecked = false;
        const Outcome outcome = clickHead([&](Dialog_UserInfo *dialog) {
            // Must be read before apply(), which may click one of the two buttons.
            neitherChecked = !child<QRadioButton>(dialog, "radioButtonM")->isChecked()
                             && !child<QRadioButton>(dialog, "radioButtonW")->isChecked();
            apply(dialog, edit);
        });
        // The service writes its request log right after answering.
        QTRY_COMPARE_WITH_TIMEOUT(profileCalls(m_logStart), sent, 3000);
        QCOMPARE(outcome.result, result);
        // A row without a tip skips the check, because the widget may still show the text of an
        // earlier row.
        if (!tip.isEmpty())
            QCOMPARE(lastTip(), tip);
        QCOMPARE(model->authorInfo().authorName, nameAfter);
        QCOMPARE(model->authorInfo().sex, sexAfter);
        if (storedSex != QLatin1String("M") && storedSex != QLatin1String("F"))
            QVERIFY(neitherChecked);
        if (!edit.picture.isEmpty() && result == 1) {
            // The kept copy is named by the picture's bytes, and the user row names it.
            QFile chosen(edit.picture);
            QVERIFY(chosen.open(QIODevice::ReadOnly));
            // Worked out from the chosen file itself, so the check does not depend on the name the
            // author's file had.
            const QString md5 = QString::fromLatin1(QCryptographicHash::hash(chosen.readAll(), QCryptographicHash::Md5).toHex());
            const QString kept = CCommonHelper::appDirPath() + QStringLiteral("/data/img/") + md5 + QStringLiteral(".png");
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
            QCOMPARE(model->authorInfo().localHeadImg, kept);
            QCOMPARE(StoreQueries::scalar("select localHeadImg from tb_user where uid = ?", {m_uid}).toString(), kept);
            QVERIFY(!model->authorInfo().headImgUrl.isEmpty());
        }
    }

    void formRules()
    {
        // The id, an empty stored name that cannot be confirmed, the name's limit.
        storedAuthor(QString(), QStringLiteral("M"));
        // A failed check leaves only this lambda; clickHead() still finishes and clears its
        // handler.
        clickHead([&](Dialog_UserInfo *dialog) {
            QCOMPARE(child<QLabel>(dialog, "label_Id")->text(), QString::number(m_uid));
            auto *confirm = child<QPushButton>(dialog, "btnConfirm");
            auto *field = child<QLineEdit>(dialog, "lineEditName");
            QVERIFY(!confirm->isEnabled());
            // Blanks alone do not count as a name, in line with the trimming that the confirm rows
            // expect.
            QTest::keyClicks(field, QStringLiteral("   "));
            QVERIFY(!confirm->isEnabled());
            // The field already holds three blanks, so these twelve characters would make 15; the
            // field cuts them to 11, and what is left contains visible characters.
            field->insert(QStringLiteral("一二三四五六七八九十甲乙"));
            QCOMPARE(field->text().size(), 11);
            QVERIFY(confirm->isEnabled());
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QVERIFY(!confirm->isEnabled());
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QCOMPARE(profileCalls(m_logStart), QStringList());
    }

    void defaultAndUnreadablePictures()
    {
        // No picture at all: the theme's own stands in and is never uploaded.
        storedAuthor(QStringLiteral("落笔"), QStringLiteral("M"));
        const QString broken = m_files.filePath(QStringLiteral("broken.png"));
        {
            // The scope closes the file, so its bytes are on disk before the dialog tries to read
            // them.
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture at all");
        }
        const Outcome outcome = clickHead([&](Dialog_UserInfo *dialog) {
            QVERIFY(dialog->currentPicture().startsWith(QLatin1String(":/res/skin/light/left/icon_head_def.png")));
            emit child<CZuHeadLabel>(dialog, "labelHeadImg")->sigPath(broken);
            QCOMPARE(lastTip(), QStringLiteral("无法读取该图片"));
            child<QPushButton>(dialog, "btnConfirm")->click();
        });
        QVERIFY(outcome.currentPicture.startsWith(QLatin1String(":/")));
        // The unreadable file was not taken over, so Confirm finds no change and ends with 0.
        QCOMPARE(outcome.result, 0);
        QCOMPARE(profileCalls(m_logStart), QStringList());
        QVERIFY(model->authorInfo().localHeadImg.isEmpty());
    }

    // Last: the service goes away.
    void withoutAnAnswer()
    {
        storedAuthor(QStringLiteral("落笔"), QStringLiteral("M"));
        m_service.stop();
        const QString png = picture("offline.png", Qt::green);
        // A picture that did not reach the service: told so, and still a change.
        Outcome outcome = clickHead([&](Dialog_UserInfo *dialog) { apply(dialog, Edit{QString(), QString(), png}); });
        QCOMPARE(outcome.result, -1);
        QCOMPARE(lastTip(), QStringLiteral("网络异常，请稍后重试"));
        // The chosen picture stays in the dialog after the failure, so another Confirm could try
        // it again.
        QCOMPARE(outcome.currentPicture, png);
        // A name edit is kept and queued for later.
        model->authorInfo().localHeadImg.clear();
        outcome = clickHead([&](Dialog_UserInfo *dialog) { apply(dialog, Edit{"离线名", QString(), QString()}); });
        QCOMPARE(outcome.result, 1);
        QCOMPARE(lastTip(), QStringLiteral("已保存，联网后自动同步"));
        QCOMPARE(model->authorInfo().authorName, QStringLiteral("离线名"));
        QCOMPARE(StoreQueries::scalar("select authorName from tb_user where uid = ?", {m_uid}).toString(),
                 QStringLiteral("离线名"));
        // At least one rather than exactly one: the queue may hold other jobs of this author as
        // well.
        QVERIFY(StoreQueries::count("select count(*) from tb_job where uid = ?", {m_uid}) >= 1);
    }
};

// Creates the QApplication that the widgets need and runs the slots in the order of their
// declaration. withoutAnAnswer() relies on that, since it stops the service for good.
QTEST_MAIN(TestUserInfo)
#include "tst_userinfo.moc"
