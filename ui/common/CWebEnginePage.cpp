/*
 * Answers a web page's file requests with dialogs and logs its console messages. chooseFiles picks
 * a dialog by mode and returns local paths, an empty list meaning that nothing was chosen. Opening
 * files goes through openFiles, which keeps its dialog in m_dialog so that the destructor can
 * reject it while it is still running.
 */
#include "ui/common/CWebEnginePage.h"

#include "ui/common/CModalRunner.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineView>

namespace {
constexpr int kOpenFolder = 2;  // the engine's upload-folder chooser
constexpr int kSave = 3;
}

CWebEnginePage::CWebEnginePage(QObject *parent)
    : QWebEnginePage(parent)
{
}

CWebEnginePage::~CWebEnginePage()
{
    // Ends a chooser that still runs: it returns no file and does not come
    // back to this page.
    if (m_dialog)
        m_dialog->reject();
}

QWidget *CWebEnginePage::dialogParent() const
{
    return view();
}

QString CWebEnginePage::saveProposal(const QString &downloadFolder, const QString &suggested)
{
    // Folders in the suggestion are dropped: "a/b/report.pdf" gives report.pdf in the download
    // folder, while "a/b/" has no name and gives the folder alone.
    const QString name = QFileInfo(suggested).fileName();
    if (name.isEmpty())
        return downloadFolder;
    return QDir(downloadFolder).filePath(name);
}

QStringList CWebEnginePage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                        const QStringList &acceptedMimeTypes)
{
    Q_UNUSED(acceptedMimeTypes)
    const QString first = oldFiles.isEmpty() ? QString() : oldFiles.first();
    // The int cast lets kOpenFolder and kSave stand beside the enumerators. The first old file
    // serves as the start folder when opening and as the suggested name when saving.
    switch (int(mode)) {
    case FileSelectOpen:
        return openFiles(false, first);
    case FileSelectOpenMultiple:
        return openFiles(true, first);
    case kOpenFolder: {
        const QString folder = CModalRunner::getExistingDirectory(
            dialogParent(), tr("Select folder to upload"), QString());
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case kSave: {
        const QString start = saveProposal(
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), first);
        const QString path = CModalRunner::getSaveFileName(dialogParent(), QString(), start, QString());
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    default:
        return QStringList();
    }
}

QStringList CWebEnginePage::openFiles(bool several, const QString &startFolder)
{
    QString folder = startFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The page can be destroyed while the dialog runs, so members may be touched afterwards only
    // if self is still set.
    QPointer<CWebEnginePage> self(this);
    // Guarded too, because a parent widget destroyed during the run deletes the dialog with it.
    QPointer<QFileDialog> dialog = new QFileDialog(dialogParent(), QString(), folder, QString());
    dialog->setSupportedSchemes({QStringLiteral("file")});
    if (several)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    m_dialog = dialog;
    const int result = CModalRunner::exec(dialog);
    QStringList files;
    // A page destroyed meanwhile rejected the dialog: no file.
    if (self && dialog && result == QDialog::Accepted) {
        const QList<QUrl> urls = dialog->selectedUrls();
        if (several) {
            for (const QUrl &url : urls)
                files << url.toLocalFile();
        } else {
            // No selection gives a null string, which is kept out of the result.
            const QString path = urls.isEmpty() ? QString() : urls.first().toLocalFile();
            if (!path.isNull())
                files << path;
        }
    }
    // Does nothing if the dialog is already gone, as the guard is then null.
    delete dialog;
    if (self)
        m_dialog = nullptr;
    return files;
}

QString CWebEnginePage::consoleLine(JavaScriptConsoleMessageLevel level, const QString &message,
                                    int lineNumber, const QString &sourceId)
{
    QString name;
    switch (level) {
    case InfoMessageLevel:
        name = QStringLiteral("QWebEnginePage::InfoMessageLevel");
        break;
    case WarningMessageLevel:
        name = QStringLiteral("QWebEnginePage::WarningMessageLevel");
        break;
    case ErrorMessageLevel:
        name = QStringLiteral("QWebEnginePage::ErrorMessageLevel");
        break;
    }
    // All four are filled in one pass, so a "%1" inside the message stays as written.
    return QStringLiteral("%1 %2 %3 %4").arg(name, message, QString::number(lineNumber), sourceId);
}

void CWebEnginePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString &message, int lineNumber,
                                              const QString &sourceID)
{
    qDebug().noquote() << consoleLine(level, message, lineNumber, sourceID);
}
