#ifndef CHTTPCONNECTION_H
#define CHTTPCONNECTION_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

// One request as read off a connection.
struct TS_HttpRequest
{
    QByteArray method;
    QByteArray target;                 // path and query as sent (origin form)
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    QByteArray body;
};

// Limits a connection reads within.
struct TS_HttpLimits
{
    qint64 maxBodyBytes = 20 * 1024 * 1024;   // a chunked body's framing counts too
    int maxHeadBytes = 16 * 1024;             // the head and a chunked body's trailers together
    int maxTargetBytes = 8 * 1024;
    int requestDeadlineMs = 5000;      // head and body of one request, whatever the pace
    // Authorities an absolute-form target may name ("127.0.0.1:8080"); the
    // front end fills them once it listens.
    QList<QByteArray> ownAuthorities;
    // Host names (lower case, "[::1]" in brackets) a Host header may name;
    // empty: any. A request naming another is refused (421): a web page
    // whose name was made to point here must not reach the service.
    QList<QByteArray> hostNames;
    // The largest body a path (as sent, without the query) may carry, at
    // most maxBodyBytes; unset: maxBodyBytes for every path.
    std::function<qint64(const QByteArray &rawPath)> bodyLimitOf;
};

// One client connection. Reads requests (Content-Length or chunked bodies)
// under the limits and the deadline, hands each whole request on with
// requestReady() and writes the answer given to respond() or respondFile().
// A request that breaks a limit or the framing rules is answered with
// failed() and the connection is closed after the answer, so nothing past
// the limit is ever read into memory.
//
// The work one connection gets per turn of the event loop is bounded (a
// slice of bytes read and at most one request handled), every byte is
// looked at a bounded number of times, and a connection whose answers are
// not being read stops being read itself: no client can stall the loop or
// grow the service.
class CHttpConnection : public QObject
{
    Q_OBJECT
public:
    CHttpConnection(QTcpSocket *socket, const TS_HttpLimits &limits, QObject *parent = nullptr);

    QString peerAddress() const { return m_peer; }
    // Whether a whole request has arrived on this connection yet.
    bool hasSentARequest() const { return m_requestsSeen > 0; }
    // Milliseconds since the connection was accepted.
    qint64 age() const { return m_ageClock.elapsed(); }
    // Whether the connection is kept between requests, nothing of a next
    // one having arrived; how long it has been so.
    bool isIdle() const;
    qint64 idleFor() const { return m_idleClock.elapsed(); }

    // Writes the answer to the current request; keeps the connection for
    // the next request unless it is to close. A HEAD request gets the head only.
    void respond(int status, const QByteArray &contentType, const QByteArray &body);
    // Answers with a file's bytes, read piece by piece as the client takes
    // them; false (nothing written) when the file cannot be opened.
    bool respondFile(int status, const QByteArray &contentType, const QString &fileName);

    // Ends a request that is over its deadline (called by the front end's
    // sweep); an idle kept connection is closed quietly.
    void checkDeadline();

    // Answers at once and closes (a connection over the front end's caps).
    void refuse(int status, const QByteArray &envelope);

    void close();
    // Closes a connection idle between requests with a plain end of stream,
    // which a client checks before it reuses the connection.
    void closeIdle();

    // Unsent answer bytes past which a connection is no longer read.
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;

signals:
    void requestReady(CHttpConnection *connection, const TS_HttpRequest &request);
    // A request was refused before it was whole (status 400, 408, 413, 414, 421, 431);
    // the front end answers it, and the connection then closes.
    void failed(CHttpConnection *connection, int status, const QByteArray &target);
    void closed(CHttpConnection *connection);

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Handling, Sending, Closing };

    void onReadyRead();
    void onBytesWritten();
    void scheduleTurn();
    void runTurn();
    bool isReading() const;
    void parse(int *budget);
    bool parseHead();
    bool readHeaderLines(const QList<QByteArray> &lines);
    bool namesAServedHost() const;
    bool chooseBody(bool http10);
    bool readBody(int *budget);
    bool readChunkSize();
    bool readChunkData(int *budget);
    bool readChunkEnd();
    bool readTrailers();
    int findLineEnd(int maxLength);
    void compactBuffer();
    void finishRequest();
    bool peerHasClosed() const;
    void fail(int status);
    void writeHead(int status, const QByteArray &contentType, qint64 length);
    void answerWritten();
    void pumpFile();
    void restartRequest();
    void signalClosed();

    QPointer<QTcpSocket> m_socket;
    TS_HttpLimits m_limits;
    QString m_peer;
    QByteArray m_buffer;               // bytes read and not yet parsed start at m_offset
    int m_offset = 0;
    int m_scanFrom = 0;                // where the search for the end of the head goes on
    State m_state = State::Head;
    TS_HttpRequest m_request;
    qint64 m_left = 0;                 // body or chunk bytes still to come
    qint64 m_bodyLimit = 0;            // the current request's path's limit
    qint64 m_framingBytes = 0;         // chunk size lines and their line ends
    int m_trailerBytes = 0;
    int m_headBytes = 0;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    bool m_closedSignalled = false;
    int m_requestsSeen = 0;
    std::unique_ptr<QFile> m_file;     // an answer being streamed
    QTimer m_turnTimer;                // the next turn of work waiting here
    QElapsedTimer m_ageClock;
    QElapsedTimer m_requestClock;      // since the first byte of the current request
    QElapsedTimer m_idleClock;         // since the connection became ready for a request
    QElapsedTimer m_closingClock;      // since the connection began to close
};

#endif // CHTTPCONNECTION_H
