#include "Log/CLog.h"

#include "Log/QBreakpad/handler/QBreakpadHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>

namespace {
QString levelTag(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return QStringLiteral("[Debug]");
    case QtWarningMsg: return QStringLiteral("[Warning]");
    case QtCriticalMsg: return QStringLiteral("[Critical]");
    case QtFatalMsg: return QStringLiteral("[Fatal]");
    case QtInfoMsg: break;
    }
    return QString();
}

// One record at a time, whichever thread logs it.
QMutex g_writeLock;
// A message raised while a record is being written (a file warning, say)
// goes to standard error only: writing it to the file would wait on the lock
// this thread already holds.
thread_local bool t_writing = false;
} // namespace

CLog *CLog::getInstance()
{
    static CLog log;
    return &log;
}

CLog::CLog()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

CLog::~CLog()
{
    // Messages sent during process exit must not reach a destroyed log.
    qInstallMessageHandler(nullptr);
    QMutexLocker lock(&g_writeLock);
    if (m_logFile) {
        m_logFile->close();
        delete m_logFile;
    }
}

void CLog::init(const QString &logFilePath)
{
    QBreakpadHandler::getInstance()->setDumpPath(QStringLiteral("logs/crashes"));
    qInstallMessageHandler(&CLog::messageHandler);
    const QFileInfo info(logFilePath);
    if (!info.dir().exists())
        QDir().mkpath(info.absolutePath());
    auto *file = new QFile(logFilePath);
    file->open(QIODevice::WriteOnly | QIODevice::Append);
    QMutexLocker lock(&g_writeLock);
    delete m_logFile;
    m_logFile = file;
}

QString CLog::recordTime(const QDateTime &time)
{
    // Qt's "z" drops trailing zeros (490 ms as "49"); the record writes the
    // milliseconds as a plain number.
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss-"))
           + QString::number(time.time().msec());
}

void CLog::messageHandler(QtMsgType type, const QMessageLogContext &context,
                          const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("libpng")))
        return;
    const QString fileAndLine = QStringLiteral("[%1][%2]")
                                    .arg(QString::fromLocal8Bit(context.file ? context.file : ""))
                                    .arg(context.file ? context.line : 0);
    const QString function = QStringLiteral("[%1]").arg(
        QString::fromLocal8Bit(context.function ? context.function : ""));
    const QString time = QStringLiteral("[%1]").arg(recordTime(QDateTime::currentDateTime()));
    if (message.contains(QLatin1String("QPainter::setRenderHint")))
        return;
    // Written at once, not queued to the event loop: the last words before a
    // quit, an abort() or a qFatal() must reach the file.
    getInstance()->outputLog(levelTag(type) + time, fileAndLine + function, message, int(type));
}

void CLog::outputLog(QString outLine, QString line, QString msg, int type)
{
    if (type < m_minimumType)
        return;
    const QString record = outLine + line + msg + QStringLiteral("\r\n");
    const QByteArray local = record.toLocal8Bit();
    if (t_writing) {
        std::fwrite(local.constData(), 1, size_t(local.size()), stderr);
        return;
    }
    t_writing = true;
    {
        QMutexLocker lock(&g_writeLock);
        std::fwrite(local.constData(), 1, size_t(local.size()), stderr);
        std::fflush(stderr);
        if (m_logFile && m_logFile->isOpen()) {
            QTextStream stream(m_logFile);
            stream << record << '\n';
            stream.flush();
            m_logFile->flush();
        }
    }
    t_writing = false;
}
