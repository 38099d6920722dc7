#ifndef CLOCALSERVICEPROCESS_H
#define CLOCALSERVICEPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the local service as a child process on 127.0.0.1 with a free port
// and a given data folder, and reads what it writes to its console.
class CLocalServiceProcess
{
public:
    CLocalServiceProcess() = default;
    ~CLocalServiceProcess();

    bool start(const QString &dataDir, const QStringList &extraArguments = {});
    void stop();
    // Fault runs: ended at once as a crash would, frozen and thawed (the
    // process stops answering but keeps its connections), started again on
    // the same port.
    void kill();
    void freeze();
    void thaw();
    bool restart(const QString &dataDir);

    int port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    QString baseUrl() const;
    // The last SMS code the service "sent" to the phone, or empty.
    QString smsCodeFor(const QString &phone);

private:
    void readOutput();

    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

#endif // CLOCALSERVICEPROCESS_H
