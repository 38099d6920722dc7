/*
 * Shows an update offer and carries it through to a started installer. Accepting saves the
 * author's work and calls startDownload, which vets the offer, opens the target file and sends the
 * request; the reply's signals then fill the file and the progress bar, and httpFinished checks
 * the result and launches it. Failures meet in fail, which ends the transfer and either closes the
 * dialog or offers another try. m_manager marks a download as begun, while m_reply and m_file
 * exist just as long as bytes may arrive.
 */
#include "ui/account/Dialog_UpdateOnline.h"

#include "common/CCommonHelper.h"
#include "common/CDeploySettings.h"
#include "db/CInkfarnDb.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CSystemManager.h"
#include "platform/CProgramLauncher.h"
#include "records/SyncRecords.h"
#include "ui/common/CEditorAccess.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui_Dialog_UpdateOnline.h"
#include "ui/common/CFramelessWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextCursor>
#include <QUrl>

#include <limits>

namespace {

constexpr int kNotesLineSpacing = 6;
constexpr int kToastMs = 1000;

// Hashes the file as a stream instead of loading it whole. A file that cannot be opened or read
// gives an empty string, which digestMatches counts as a mismatch.
QString hexDigestOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

Dialog_UpdateOnline::Dialog_UpdateOnline(CWindowToasts &toasts, CEditorAccess &editor, TS_UpdateOnline *offer,
                                         QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , m_editor(editor)
    , ui(new Ui::Dialog_UpdateOnline)
    , m_offer(offer)
{
    ui->setupUi(this);
    m_jobManager = CJobManager::getInstance();
    initUI();
}

Dialog_UpdateOnline::~Dialog_UpdateOnline()
{
    if (m_reply)
        m_reply->abort();
    // The file has no QObject parent, so it is freed by hand; deleting null is harmless.
    delete m_file;
    delete ui;
}

void Dialog_UpdateOnline::initUI()
{
    CFramelessWindow::framePictured(this, {}, CFramelessWindow::Drag::Move);
    ui->btnClose->setObjectName(QStringLiteral("btn_close"));
    ui->updateonline_lb_pic2->hide();
    ui->updateonline_lb_version->setText(m_offer->name);
    ui->updateonline_text->setPlainText(m_offer->update_log);
    QTextCursor cursor(ui->updateonline_text->document());
    for (QTextBlock block = ui->updateonline_text->document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        // LineDistanceHeight adds the spacing between lines instead of fixing their height. It
        // belongs to the block format, hence the walk over the blocks.
        format.setLineHeight(kNotesLineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
    }
    ui->updateonline_text->moveCursor(QTextCursor::Start);
    for (QWidget *w : {static_cast<QWidget *>(ui->updateonline_btnOk), static_cast<QWidget *>(ui->updateonline_btnMust),
                       static_cast<QWidget *>(ui->updateonline_btnCancel),
                       static_cast<QWidget *>(ui->updateonline_progressBar),
                       static_cast<QWidget *>(ui->updateonline_lbProgress)})
        w->hide();
    // The optional offer has two buttons, the forced one a single button; its refusal is left to
    // the close button and Escape.
    if (m_offer->status == kOptional) {
        ui->updateonline_btnOk->show();
        ui->updateonline_btnCancel->show();
    } else if (m_offer->status == kForced) {
        ui->updateonline_btnMust->show();
    }
    CToolWindowSkin::apply(this);
}

// ---- the author's choice ----------------------------------------------------

void Dialog_UpdateOnline::on_btnClose_clicked() { decline(); }
void Dialog_UpdateOnline::on_updateonline_btnCancel_clicked() { decline(); }
void Dialog_UpdateOnline::on_updateonline_btnOk_clicked() { acceptOffer(); }
void Dialog_UpdateOnline::on_updateonline_btnMust_clicked() { acceptOffer(); }

void Dialog_UpdateOnline::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button: a forced update cannot be slipped past.
    if (event->key() == Qt::Key_Escape) {
        decline();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The author keeps working after a declined optional update, so the save
// leaves the competition room and the messaging sign-in as they are.
void Dialog_UpdateOnline::saveWithoutLeaving()
{
    // The author keeps working: a refused text stays in the editor and the
    // tick stores it later.
    if (!m_editor.saveChapter())
        qWarning() << "update: the open chapter's typing is not stored yet";
    CPublicManager *model = CPublicManager::getInstance();
    CInkfarnDb *db = CInkfarnDb::getInstance();
    // A uid of 0 means there is no author whose settings could be stored. A failed write is only
    // logged and does not hold up the update.
    if (model->userConf().uid > 0 && !db->updateUserConf(model->userConf()))
        qWarning() << "update: the author's settings could not be stored";
    if (model->authorInfo().uid > 0 && !db->updateUser(model->authorInfo()))
        qWarning() << "update: the author's profile could not be stored";
}

void Dialog_UpdateOnline::decline()
{
    // Stopped first, so that a download finishing late cannot start the installer after the author
    // has refused. The partial file stays on disk until the next attempt under that name removes
    // it.
    endDownload();
    saveWithoutLeaving();
    if (m_offer->status == kForced) {
        CProgramLauncher::instance()->quitProgram();
        done(QDialog::Rejected);
        return;
    }
    done(QDialog::Rejected);
}

void Dialog_UpdateOnline::acceptOffer()
{
    // Saved before the download begins, because a successful one ends the program from
    // httpFinished without saving again.
    saveWithoutLeaving();
    startDownload();
}

// ---- download ---------------------------------------------------------------

QString Dialog_UpdateOnline::installerName(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid())
        return QString();
    // The name is judged after decoding, since it is joined to the download folder as it stands.
    // An address ending in setup.exe?x=1 gives setup.exe, one ending in a slash gives nothing, and
    // ..%5Csetup.exe decodes to a name with a backslash and is refused.
    const QString name = url.fileName(QUrl::FullyDecoded);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QString();
    return name;
}

QString Dialog_UpdateOnline::progressText(qint64 bytesRead, qint64 totalBytes)
{
    const float read = float(bytesRead) / 1000000.0f;
    const float total = float(totalBytes) / 1000000.0f;
    return QStringLiteral("%1Mb/%2Mb").arg(QString::number(read, 'f', 1), QString::number(total, 'f', 1));
}

QString Dialog_UpdateOnline::downloadFolder()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/update/data");
}

bool Dialog_UpdateOnline::addressAllowed(const QUrl &url) const
{
    // https passes for any host. Plain http passes only for the host of the service's own base
    // address, compared without case; the test for an empty host keeps two missing hosts from
    // counting as equal.
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QUrl service(CDeploySettings::apiBaseUrl());
    return url.scheme() == QLatin1String("http") && !url.host().isEmpty()
           && url.host().compare(service.host(), Qt::CaseInsensitive) == 0;
}

void Dialog_UpdateOnline::startDownload()
{
    ui->updateonline_lb_pic1->hide();
    ui->updateonline_lb_pic2->show();
    for (QWidget *w : {static_cast<QWidget *>(ui->updateonline_text), static_cast<QWidget *>(ui->updateonline_lb_version),
                       static_cast<QWidget *>(ui->updateonline_btnOk), static_cast<QWidget *>(ui->updateonline_btnMust),
                       static_cast<QWidget *>(ui->updateonline_btnCancel)})
        w->hide();
    ui->updateonline_progressBar->setValue(0);
    ui->updateonline_progressBar->show();
    ui->updateonline_lbProgress->setText(QString());
    ui->updateonline_lbProgress->show();
    m_failure.clear();
    // A manager means a download has already begun, so a second call only resets the view. fail
    // clears it, which lets a new try get past this point.
    if (m_manager)
        return;

    const QUrl url(m_offer->url);
    m_fileName = installerName(m_offer->url);
    if (m_fileName.isEmpty()) {
        fail(tr("The update address names no installer file"));
        return;
    }
    if (!addressAllowed(url)) {
        fail(tr("The update address is not a trusted address"));
        return;
    }
    // digestMatches can never succeed without an expected digest, so the offer is turned down
    // before anything is fetched.
    if (m_offer->sha256.trimmed().isEmpty()) {
        fail(tr("The update carries no checksum and cannot be installed"));
        return;
    }
    m_manager = new QNetworkAccessManager(this);
    const QString folder = downloadFolder();
    m_downloadPath = folder + QLatin1Char('/') + m_fileName;
    qDebug() << "update folder" << folder;
    // The outcome is only logged: if the folder is still missing, opening the file below fails and
    // reports it.
    if (!QFileInfo::exists(folder) && CCommonHelper::makePath(folder))
        qDebug() << "create update dir : " << folder;
    // A file left by an earlier attempt must not be mixed up with this download.
    if (QFileInfo::exists(m_downloadPath))
        QFile::remove(m_downloadPath);
    m_file = new QFile(m_downloadPath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        delete m_file;
        m_file = nullptr;
        fail(tr("write not permission"));
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply's signals come through the event loop, so connecting after the request was sent
    // misses none.
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &Dialog_UpdateOnline::httpFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &Dialog_UpdateOnline::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Dialog_UpdateOnline::updateDataReadProgress);
}

void Dialog_UpdateOnline::httpReadyRead()
{
    // Each chunk goes to disk as it comes, so the installer does not pile up in memory.
    if (m_file && m_reply) {
        m_file->write(m_reply->readAll());
        m_file->flush();
    }
}

void Dialog_UpdateOnline::updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes)
{
    // The bar holds ints: sizes past 2 GiB are shifted down together.
    int shift = 0;
    // With 1000000000 of 3000000000 bytes read, one shift gives 500000000 of 1500000000: both fit
    // an int and the bar still stands at a third.
    while ((totalBytes >> shift) > std::numeric_limits<int>::max()
           || (bytesRead >> shift) > std::numeric_limits<int>::max())
        ++shift;
    // An unknown size arrives as -1 and becomes a maximum of 0, which Qt draws as a busy bar.
    ui->updateonline_progressBar->setMaximum(totalBytes > 0 ? int(totalBytes >> shift) : 0);
    ui->updateonline_progressBar->setValue(bytesRead > 0 ? int(bytesRead >> shift) : 0);
    ui->updateonline_lbProgress->setText(progressText(bytesRead, totalBytes));
}

bool Dialog_UpdateOnline::digestMatches() const
{
    // toHex writes lower case, so the offer's digest is brought to the same form. An unreadable
    // file hashes to an empty string and cannot equal a digest that is not empty.
    const QString expected = m_offer->sha256.trimmed().toLower();
    return !expected.isEmpty() && hexDigestOfFile(m_downloadPath) == expected;
}

void Dialog_UpdateOnline::httpFinished()
{
    if (!m_reply)
        return;
    // Bytes still waiting in the reply are written before the file is closed; without them the
    // digest would not match.
    httpReadyRead();
    const QNetworkReply::NetworkError error = m_reply->error();
    // Without an HTTP answer the attribute is missing and reads as 0, so the network error alone
    // decides.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = m_reply->errorString();
    // This runs inside the reply's own signal, so the reply may not be deleted on the spot.
    m_reply->deleteLater();
    m_reply = nullptr;
    // Closed before the digest opens the same path, so the whole download is on disk, and before a
    // removal or launch, which Windows can refuse while the file is open for writing.
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    if (error != QNetworkReply::NoError || status >= 400) {
        qWarning() << "update download failed" << status << errorText;
        QFile::remove(m_downloadPath);
        fail(tr("The download failed, please try again later"));
        return;
    }
    if (!digestMatches()) {
        qWarning() << "update download does not match its checksum";
        QFile::remove(m_downloadPath);
        fail(tr("The downloaded installer failed its check"));
        return;
    }
    CProgramLauncher *launcher = CProgramLauncher::instance();
    // The program is ended only after the installer has started; a failed start leaves it running.
    if (!launcher->startInstaller(QFileInfo(m_downloadPath).absoluteFilePath())) {
        fail(tr("The installer could not be started"));
        return;
    }
    launcher->endStickyNoteProgram();
    launcher->quitProgram();
    done(QDialog::Accepted);
}

void Dialog_UpdateOnline::endDownload()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // abort emits finished at once. Clearing the member and disconnecting first keeps
        // httpFinished from running in the middle of this and reporting a cancelled download as a
        // failed one.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
}

// An optional update returns to the program with the message; a forced one
// stays, offering to try again or to quit.
void Dialog_UpdateOnline::fail(const QString &message)
{
    m_failure = message;
    endDownload();
    // Called from the reply's own signal: the manager goes later.
    if (m_manager)
        m_manager->deleteLater();
    // Cleared at once although the object lives on for a moment, or startDownload would take the
    // next try for a download already running.
    m_manager = nullptr;
    if (m_offer->status != kForced) {
        m_toasts.showInfoTip(message, kToastMs);
        done(QDialog::Rejected);
        return;
    }
    ui->updateonline_progressBar->hide();
    ui->updateonline_lbProgress->setText(message);
    ui->updateonline_lbProgress->show();
    // The buttons keep their slots and change only their texts: the first goes through
    // acceptOffer, saving again and starting over, the second through decline, which quits because
    // the offer is forced.
    ui->updateonline_btnOk->setText(tr("Try again"));
    ui->updateonline_btnCancel->setText(tr("Quit"));
    ui->updateonline_btnOk->show();
    ui->updateonline_btnCancel->show();
}

void Dialog_UpdateOnline::installAsUpdateHook(CWindowToasts &toasts, CEditorAccess &editor)
{
    // The hook holds references, so the toasts and the editor must outlive it. The dialog keeps a
    // pointer to the offer and is deleted before the hook returns.
    CSystemManager::getInstance()->setUpdateDialog([&toasts, &editor](TS_UpdateOnline &offer) {
        QWidget *parent = QApplication::activeWindow();
        // The parent window may be destroyed while the dialog is open and takes the dialog with
        // it. The QPointer is then null and the delete below does nothing.
        QPointer<Dialog_UpdateOnline> dialog = new Dialog_UpdateOnline(toasts, editor, &offer, parent);
        CModalRunner::exec(dialog);
        delete dialog.data();
    });
}
