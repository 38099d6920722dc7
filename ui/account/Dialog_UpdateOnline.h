#ifndef DIALOG_UPDATEONLINE_H
#define DIALOG_UPDATEONLINE_H

#include <QDialog>
#include <QPointer>

namespace Ui {
class Dialog_UpdateOnline;
}

class CJobManager;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;
struct TS_UpdateOnline;

class CEditorAccess;
class CWindowToasts;

// Offers a newer version, downloads its installer, checks the download
// against the offer's SHA-256 and only then starts it and ends the program.
// Type 1 may be declined; declining type 2 ends the program.
class Dialog_UpdateOnline : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kOptional = 1;
    static constexpr int kForced = 2;

    // The toasts tell a failed download; the editor's typing is stored
    // before a declined optional update lets the author go on.
    Dialog_UpdateOnline(CWindowToasts &toasts, CEditorAccess &editor, TS_UpdateOnline *offer,
                        QWidget *parent = nullptr);
    ~Dialog_UpdateOnline() override;

    // Switches to the download view and starts the download once.
    void startDownload();

    // The installer's name taken from an offer's address: empty when the
    // address names no plain file (".", "..", a separator, nothing).
    static QString installerName(const QString &address);
    // "3.2Mb/45.7Mb": megabytes of 1000000 bytes, one decimal.
    static QString progressText(qint64 bytesRead, qint64 totalBytes);
    // The folder the installer lands in.
    static QString downloadFolder();
    // The system manager's update hook: the dialog over the current window.
    static void installAsUpdateHook(CWindowToasts &toasts, CEditorAccess &editor);

    QString failureText() const { return m_failure; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnClose_clicked();
    void on_updateonline_btnOk_clicked();
    void on_updateonline_btnCancel_clicked();
    void on_updateonline_btnMust_clicked();
    void httpFinished();
    void httpReadyRead();
    void updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes);

private:
    CWindowToasts &m_toasts;
    CEditorAccess &m_editor;
    void initUI();
    void decline();
    void acceptOffer();
    void saveWithoutLeaving();
    bool addressAllowed(const QUrl &url) const;
    bool digestMatches() const;
    void fail(const QString &message);
    void endDownload();

    Ui::Dialog_UpdateOnline *ui;
    TS_UpdateOnline *m_offer = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
    QString m_downloadPath;
    QString m_fileName;
    QString m_failure;
    CJobManager *m_jobManager = nullptr;
};

#endif // DIALOG_UPDATEONLINE_H
