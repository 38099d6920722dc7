/*
 * Controls one service process through QProcess: starts it, waits until its console names the
 * port, and ends, kills or freezes it on request. Console text gathers in one buffer, where
 * start() looks for the port and smsCodeFor() for codes, so each start empties it first. The port
 * outlives stop() and kill(), which lets restart() ask for the same one.
 */
#include "CLocalServiceProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <signal.h>

CLocalServiceProcess::~CLocalServiceProcess()
{
    stop();
}

bool CLocalServiceProcess::start(const QString &dataDir, const QStringList &extraArguments)
{
    m_output.clear();
    m_port = 0;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(INKFARN_LOCALSERVICE_BIN),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--data-dir"), dataDir} + extraArguments);
    if (!m_process.waitForStarted(5000))
        return false;
    static const QRegularExpression ready(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        m_process.waitForReadyRead(200);
        readOutput();
        const QRegularExpressionMatch match = ready.match(m_output);
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
        if (m_process.state() != QProcess::Running)
            return false;
    }
    return false;
}

void CLocalServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A process frozen by freeze() does not act on the terminate signal until it is thawed; the
    // kill also ends a stopped one.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString CLocalServiceProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void CLocalServiceProcess::readOutput()
{
    m_output += QString::fromUtf8(m_process.readAll());
}

QString CLocalServiceProcess::smsCodeFor(const QString &phone)
{
    // The console line may reach the pipe a little after the reply.
    const QRegularExpression line(QStringLiteral("SMS code for %1: (\\d{6})").arg(phone));
    QDeadlineTimer deadline(10000);
    do {
        readOutput();
        QString code;
        QRegularExpressionMatchIterator it = line.globalMatch(m_output);
        // The last match wins, so a phone that was sent two codes gets the newer one.
        while (it.hasNext())
            code = it.next().captured(1);
        if (!code.isEmpty())
            return code;
    } while (m_process.waitForReadyRead(100) || !deadline.hasExpired());
    return QString();
}

void CLocalServiceProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void CLocalServiceProcess::freeze()
{
    // The id is 0 when nothing runs, and signalling process 0 would stop the test's own process
    // group.
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void CLocalServiceProcess::thaw()
{
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

bool CLocalServiceProcess::restart(const QString &dataDir)
{
    const int port = m_port;
    stop();
    // The port may still be held for a moment after a crash.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // start() already passes "--port 0", so the later option has to win. Comparing the ports
        // turns down a start that landed on another one.
        if (start(dataDir, {QStringLiteral("--port"), QString::number(port)}) && m_port == port)
            return true;
        stop();
        QThread::msleep(100);
    }
    return false;
}
