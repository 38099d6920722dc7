#ifndef CHTTPCONNECTION_H
#define CHTTPCONNECTION_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

// One request as read off a connection.
struct TS_HttpRequest
{
    QByteArray method;
    QByteArray target;                 // path and query as sent
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
};

// Limits a connection reads within.
struct TS_HttpLimits
{
    qint64 maxBodyBytes = 20 * 1024 * 1024;
    int maxHeadBytes = 16 * 1024;
    int maxTargetBytes = 8 * 1024;
    int requestDeadlineMs = 5000;      // head and body of one request, whatever the pace
};

// One client connection. Reads requests (Content-Length or chunked bodies)
// under the limits and the deadline, hands each whole request on with
// requestReady() and writes the answer given to respond(). A request that
// breaks a limit is answered with failed() and the connection is closed
// after the answer, so nothing past the limit is ever read into memory.
class CHttpConnection : public QObject
{
    Q_OBJECT
public:
    CHttpConnection(QTcpSocket *socket, const TS_HttpLimits &limits, QObject *parent = nullptr);

    QString peerAddress() const { return m_peer; }

    // Writes the answer to the current request; keeps the connection for
    // the next request unless it is to close.
    void respond(int status, const QByteArray &contentType, const QByteArray &body);

    // Ends a request that is over its deadline (called by the front end's
    // sweep); an idle kept connection is closed quietly.
    void checkDeadline();

    // Answers at once and closes (a connection over the front end's caps).
    void refuse(int status, const QByteArray &envelope);

    void close();

signals:
    void requestReady(CHttpConnection *connection, const TS_HttpRequest &request);
    // A request was refused before it was whole (status 400, 408, 413, 414, 431);
    // the front end answers it, and the connection then closes.
    void failed(CHttpConnection *connection, int status, const QByteArray &target);
    void closed(CHttpConnection *connection);

private:
    enum class State { Head, Body, Chunks, Handling, Closing };

    void onReadyRead();
    void parse();
    bool parseHead();
    bool readBody();
    bool readChunks();
    void finishRequest();
    bool peerHasClosed() const;
    void fail(int status);
    void restartRequest();
    void signalClosed();

    QPointer<QTcpSocket> m_socket;
    TS_HttpLimits m_limits;
    QString m_peer;
    QByteArray m_buffer;
    State m_state = State::Head;
    TS_HttpRequest m_request;
    qint64 m_bodyLength = 0;
    qint64 m_chunkLeft = -1;           // -1: a chunk size line is next
    bool m_keepAlive = true;
    bool m_closedSignalled = false;
    QElapsedTimer m_requestClock;      // since the first byte of the current request
    QElapsedTimer m_idleClock;         // since the connection became ready for a request
    QElapsedTimer m_closingClock;      // since the connection began to close
};

#endif // CHTTPCONNECTION_H
