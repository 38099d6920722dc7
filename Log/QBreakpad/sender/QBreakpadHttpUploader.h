#ifndef QBREAKPADHTTPUPLOADER_H
#define QBREAKPADHTTPUPLOADER_H

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QFile;

// Sends one crash dump as a multipart form ("prod", "ver",
// "upload_file_minidump") to an upload address; a dump that was accepted is
// deleted from disk.
class QBreakpadHttpUploader : public QObject
{
    Q_OBJECT
public:
    explicit QBreakpadHttpUploader(const QUrl &url, QObject *parent = nullptr);
    ~QBreakpadHttpUploader() override;

signals:
    void finished(QString answer);

public slots:
    void uploadDump(const QString &abs_file_path);

private slots:
    void onUploadProgress(qint64 sent, qint64 total);
    void onError(QNetworkReply::NetworkError err);
    void onUploadFinished();

private:
    QNetworkAccessManager m_manager;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
};

#endif // QBREAKPADHTTPUPLOADER_H
