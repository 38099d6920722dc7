#ifndef CLOG_H
#define CLOG_H

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QFile;

// The process-wide message handler: every Qt message becomes one record
// "[Level][yyyy-MM-dd hh:mm:ss-z][file][line][function]text\r\n", written to
// standard error and, followed by one more "\n", to the log file of this start.
// Records from any thread are written at once, one at a time, so the lines
// logged just before a quit or a crash are kept.
class CLog : public QObject
{
    Q_OBJECT
public:
    static CLog *getInstance();

    // Installs the crash-dump handler ("logs/crashes") and the message
    // handler, then opens the log file for appending.
    void init(const QString &logFilePath);

    // The time of a record: "yyyy-MM-dd hh:mm:ss-" and the milliseconds
    // without leading zeros (5 ms is "-5", 490 ms "-490").
    static QString recordTime(const QDateTime &time);
    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message);

public slots:
    void outputLog(QString outLine, QString line, QString msg, int type = 3);

private:
    CLog();
    ~CLog() override;

    QFile *m_logFile = nullptr;
    int m_minimumType = 0;
};

#endif // CLOG_H
