#ifndef LOCALSERVICESESSION_H
#define LOCALSERVICESESSION_H

#include <QStringList>
#include <QTemporaryDir>

#include "CLocalServiceProcess.h"
#include "support/ScriptedHttpServer.h"

// The local service as a child process on 127.0.0.1 with a data folder of
// its own, and the program's deployment settings pointing at it. A test
// that uses it is declared with inkfarn_use_local_service(<test>) and sets
// its data root before start().
class LocalServiceSession
{
public:
    bool start(int syncTimeoutMs = 3000, const QStringList &extraArguments = {})
    {
        if (!m_data.isValid() || !m_process.start(m_data.path(), extraArguments))
            return false;
        writeServiceSettings(m_process.baseUrl(), syncTimeoutMs);
        return true;
    }

    // Stopped, and started again with the same data on the same port: a
    // service that went away and comes back.
    void stop() { m_process.stop(); }
    bool startAgain(const QStringList &extraArguments = {})
    {
        const int port = m_process.port();
        return m_process.start(m_data.path(), extraArguments + QStringList{QStringLiteral("--port"),
                                                                             QString::number(port)})
               && m_process.port() == port;
    }

    CLocalServiceProcess &process() { return m_process; }
    QString dataDir() const { return m_data.path(); }
    int port() const { return m_process.port(); }
    QString baseUrl() const { return m_process.baseUrl(); }
    QString smsCodeFor(const QString &phone) { return m_process.smsCodeFor(phone); }

private:
    QTemporaryDir m_data;
    CLocalServiceProcess m_process;
};

#endif // LOCALSERVICESESSION_H
