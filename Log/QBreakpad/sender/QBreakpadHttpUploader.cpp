/*
 * Posts one file as a multipart form and passes the server's answer on through finished().
 * uploadDump() opens the file and starts the post; the reply's signals drive the rest from the
 * event loop, and onUploadFinished() clears the state so that the object can take another upload.
 * m_reply doubles as the busy mark. m_file has to stay open during the transfer because the form
 * reads from it.
 */
#include "Log/QBreakpad/sender/QBreakpadHttpUploader.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMetaEnum>

namespace {
QHttpPart textPart(const QByteArray &name, const QByteArray &body)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QByteArray("form-data; name=\"") + name + '"'));
    part.setBody(body);
    return part;
}
} // namespace

QBreakpadHttpUploader::QBreakpadHttpUploader(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_request(url)
{
}

QBreakpadHttpUploader::~QBreakpadHttpUploader()
{
    if (m_reply) {
        qWarning("m_reply is not NULL");
        m_reply->deleteLater();
    }
    delete m_file;
}

void QBreakpadHttpUploader::uploadDump(const QString &abs_file_path)
{
    // One upload at a time per uploader.
    if (m_reply)
        return;
    // Held locally until the open succeeds, so a failure leaves m_file untouched; the method then
    // returns without emitting finished().
    auto *file = new QFile(abs_file_path);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return;
    }
    delete m_file;
    m_file = file;

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart("prod", QCoreApplication::applicationName().toLatin1()));
    form->append(textPart("ver", QCoreApplication::applicationVersion().toLatin1()));
    QHttpPart dump;
    dump.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QByteArray("form-data; name=\"upload_file_minidump\"; filename=\"")
                            + QFileInfo(abs_file_path).fileName().toUtf8() + '"'));
    dump.setHeader(QNetworkRequest::ContentTypeHeader, QVariant("application/octet-stream"));
    dump.setBodyDevice(m_file);
    form->append(dump);

    m_request.setRawHeader("User-Agent", (QCoreApplication::applicationName() + QLatin1Char('/')
                                          + QCoreApplication::applicationVersion())
                                             .toLatin1());
    m_reply = m_manager.post(m_request, form);
    // The form must live as long as the reply that sends it; as the reply's child it is deleted
    // with it.
    form->setParent(m_reply);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &QBreakpadHttpUploader::onUploadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this,
            &QBreakpadHttpUploader::onError);
    connect(m_reply, &QNetworkReply::finished, this, &QBreakpadHttpUploader::onUploadFinished);
}

void QBreakpadHttpUploader::onUploadProgress(qint64 sent, qint64 total)
{
    qDebug("upload progress: %lld/%lld", static_cast<long long>(sent), static_cast<long long>(total));
}

// Only logs the name of the error; clean-up is left to onUploadFinished(), which checks the
// reply's error itself.
void QBreakpadHttpUploader::onError(QNetworkReply::NetworkError err)
{
    qDebug() << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(err);
}

void QBreakpadHttpUploader::onUploadFinished()
{
    if (!m_reply)
        return;
    const QString answer = QString::fromUtf8(m_reply->readAll());
    qDebug() << "Upload finished";
    qDebug() << "Answer: " << answer;
    // A failed upload leaves the dump on disk, where a later sendDumps() can find it again.
    if (m_reply->error() != QNetworkReply::NoError) {
        qWarning("Upload error: %d - %s", int(m_reply->error()), qUtf8Printable(m_reply->errorString()));
    } else {
        qDebug() << "Upload to " + m_request.url().toString() + " success!";
        m_file->close();
        m_file->remove();
    }
    // m_reply is still set here, so a directly connected slot that calls uploadDump() is turned
    // away.
    emit finished(answer);
    m_reply->close();
    // Deferred because this slot runs inside a signal of the reply itself.
    m_reply->deleteLater();
    m_reply = nullptr;
    delete m_file;
    m_file = nullptr;
}
