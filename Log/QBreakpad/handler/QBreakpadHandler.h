#ifndef QBREAKPADHANDLER_H
#define QBREAKPADHANDLER_H

#include <QObject>
#include <QString>
#include <QUrl>

// Crash-dump handler: on a fatal signal it writes one "<new uuid>.dmp" file
// (signal, fault address, backtrace) into the dump folder, then lets the
// process die of that signal. A crash whose dump cannot be written ends the
// process with kDumpFailedExitCode. The signal handler runs on an alternate
// stack and uses only async-signal-safe calls.
class QBreakpadHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDumpFailedExitCode = 70;

    // Created exactly once, also when several threads ask at the same time.
    static QBreakpadHandler *getInstance();

    // A relative path is taken below the program folder. Creates the folder
    // and installs the signal handlers; without the folder nothing is installed.
    void setDumpPath(const QString &path);
    QString dumpPath() const { return m_dumpPath; }

public slots:
    // Sends every "*.dmp" of the dump folder to the upload address, one
    // uploader per dump. No upload address is configured, so nothing calls it.
    void sendDumps();

private:
    QBreakpadHandler() = default;
    ~QBreakpadHandler() override = default;

    QString m_dumpPath;
    QUrl m_uploadUrl;
};

#endif // QBREAKPADHANDLER_H
