/*
 * Writes timestamped lines to the console and to a log file that is appended to across runs. One
 * mutex guards the shared file and keeps lines from different threads whole. Until open succeeds,
 * write still reaches the console, while writeToFile drops its line.
 */
#include "CServiceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {
QMutex g_mutex;
QFile g_file;
}

bool CServiceLog::open(const QString &dataDir)
{
    QMutexLocker lock(&g_mutex);
    const QString folder = dataDir + QStringLiteral("/logs");
    // mkpath also succeeds when the folder already exists, so only a real failure ends here.
    if (!QDir().mkpath(folder))
        return false;
    g_file.setFileName(folder + QStringLiteral("/service.log"));
    return g_file.open(QIODevice::Append | QIODevice::Text);
}

void CServiceLog::write(const QString &line)
{
    const QByteArray text = QDateTime::currentDateTime()
                                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "))
                                .toUtf8()
                            + line.toUtf8() + '\n';
    QMutexLocker lock(&g_mutex);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Output to a pipe is usually buffered; flushing makes each line visible to the reader at
    // once.
    std::fflush(stdout);
    if (g_file.isOpen()) {
        g_file.write(text);
        g_file.flush();
    }
}

void CServiceLog::writeToFile(const QString &line)
{
    const QByteArray text = QDateTime::currentDateTime()
                                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss "))
                                .toUtf8()
                            + line.toUtf8() + '\n';
    QMutexLocker lock(&g_mutex);
    if (g_file.isOpen()) {
        g_file.write(text);
        g_file.flush();
    }
}
