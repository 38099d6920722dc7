#ifndef CWEBENGINEPAGE_H
#define CWEBENGINEPAGE_H

#include <QPointer>
#include <QWebEnginePage>

class QFileDialog;

// The feedback page: answers the page's file choosers with the system's
// dialogs and writes the page's console to the program log.
class CWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CWebEnginePage(QObject *parent = nullptr);
    ~CWebEnginePage() override;

    // The start path of the save chooser: the download folder joined with
    // the file-name part of the page's suggestion.
    static QString saveProposal(const QString &downloadFolder, const QString &suggested);
    // One log line for a console message, the level by its enumerator name.
    static QString consoleLine(JavaScriptConsoleMessageLevel level, const QString &message,
                               int lineNumber, const QString &sourceId);

    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    QStringList openFiles(bool several, const QString &startFolder);
    QWidget *dialogParent() const;

    QPointer<QFileDialog> m_dialog;
};

#endif // CWEBENGINEPAGE_H
