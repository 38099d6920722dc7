#ifndef OPENREQUESTS_H
#define OPENREQUESTS_H

#include <QCoreApplication>
#include <QNetworkReply>
#include <QObject>
#include <QTest>

#include "remote/CInkfarnHttp.h"

// Follows the service client's asynchronous requests: how many left since
// the last reset, and how many still have a reply object (not answered, or
// answered and not yet let go). A case waits for none to be open instead of
// a fixed time for "late answers of the case before".
class OpenRequests : public QObject
{
public:
    OpenRequests()
    {
        connect(CInkfarnHttp::getInstance(), &CHttpBase::sigRequestStarted, this, [this](QNetworkReply *reply) {
            ++m_started;
            ++m_open;
            connect(reply, &QObject::destroyed, this, [this]() { --m_open; });
        });
    }

    int started() const { return m_started; }
    int open() const { return m_open; }
    void resetStarted() { m_started = 0; }

    bool waitUntilNoneOpen(int timeoutMs = 10000)
    {
        return QTest::qWaitFor(
            [this]() {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return m_open == 0;
            },
            timeoutMs);
    }

private:
    int m_started = 0;
    int m_open = 0;
};

#endif // OPENREQUESTS_H
