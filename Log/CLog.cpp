#include "Log/CLog.h"

#include "Log/QBreakpad/handler/QBreakpadHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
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
} // namespace

CLog *CLog::getInstance()
{
    static CLog log;
    return &log;
}

CLog::CLog()
{
    // Records are written on the application's thread, whichever thread
    // happened to ask for the log first.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

CLog::~CLog()
{
    // Messages sent during process exit must not reach a destroyed log.
    qInstallMessageHandler(nullptr);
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
    delete m_logFile;
    m_logFile = new QFile(logFilePath);
    m_logFile->open(QIODevice::WriteOnly | QIODevice::Append);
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
    QMetaObject::invokeMethod(getInstance(), "outputLog", Qt::QueuedConnection,
                              Q_ARG(QString, levelTag(type) + time),
                              Q_ARG(QString, fileAndLine + function),
                              Q_ARG(QString, message), Q_ARG(int, int(type)));
}

void CLog::outputLog(QString outLine, QString line, QString msg, int type)
{
    if (type < m_minimumType)
        return;
    const QString record = outLine + line + msg + QStringLiteral("\r\n");
    const QByteArray local = record.toLocal8Bit();
    std::fwrite(local.constData(), 1, size_t(local.size()), stderr);
    std::fflush(stderr);
    if (!m_logFile || !m_logFile->isOpen())
        return;
    QTextStream stream(m_logFile);
    stream << record << '\n';
    stream.flush();
    m_logFile->flush();
}
