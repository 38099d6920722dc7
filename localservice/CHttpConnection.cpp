#include "CHttpConnection.h"

#include <QHostAddress>

#include <QDebug>

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

constexpr int kChunkLineMax = 1024;
constexpr int kClosingGraceMs = 2000;
constexpr int kIdleKeepAliveMs = 5000;
constexpr qint64 kTrailers = -2;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

bool parseLength(const QByteArray &text, qint64 *out)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

bool parseHexSize(const QByteArray &line, qint64 *out)
{
    int end = line.indexOf(';');
    const QByteArray digits = (end < 0 ? line : line.left(end)).trimmed();
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    qint64 value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * 16 + digit;
    }
    *out = value;
    return true;
}

} // namespace

CHttpConnection::CHttpConnection(QTcpSocket *socket, const TS_HttpLimits &limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_peer(socket->peerAddress().toString())
{
    socket->setParent(this);
    // Answers go out in one write; no waiting for the peer's acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &CHttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &CHttpConnection::signalClosed);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        // Once the refusal is out, stop sending but drain what the client still
        // sends, so that it reads the answer instead of a reset.
        if (m_state == State::Closing && m_socket && m_socket->bytesToWrite() == 0)
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    });
    restartRequest();
}

void CHttpConnection::restartRequest()
{
    m_state = State::Head;
    m_request = TS_HttpRequest();
    m_bodyLength = 0;
    m_chunkLeft = -1;
    m_keepAlive = true;
    m_requestClock.invalidate();
    m_idleClock.start();
}

void CHttpConnection::onReadyRead()
{
    if (!m_socket)
        return;
    if (m_state == State::Closing) {
        m_socket->readAll();   // dropped: the request was refused
        return;
    }
    if (!m_requestClock.isValid())
        m_requestClock.start();
    m_buffer.append(m_socket->readAll());
    parse();
    if (m_state == State::Head || m_state == State::Body || m_state == State::Chunks) {
        // Acknowledge at once: a client that sends its head and its body in
        // two writes waits for this acknowledgement before the body goes
        // out, and a delayed one costs it 40 ms a request.
        const int one = 1;
        ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
}

void CHttpConnection::parse()
{
    for (;;) {
        bool whole = false;
        switch (m_state) {
        case State::Head:
            if (!parseHead())
                return;
            continue;
        case State::Body:
            whole = readBody();
            break;
        case State::Chunks:
            whole = readChunks();
            break;
        case State::Handling:
        case State::Closing:
            return;
        }
        if (!whole)
            return;
        finishRequest();
        if (m_state != State::Head || m_buffer.isEmpty())
            return;
        m_requestClock.start();   // a pipelined request is already under way
    }
}

bool CHttpConnection::parseHead()
{
    // Blank lines between requests are allowed.
    int skip = 0;
    while (skip + 1 < m_buffer.size() && m_buffer.at(skip) == '\r' && m_buffer.at(skip + 1) == '\n')
        skip += 2;
    if (skip)
        m_buffer.remove(0, skip);

    const int headEnd = m_buffer.indexOf("\r\n\r\n");
    const int lineEnd = m_buffer.indexOf("\r\n");
    const int requestLineLength = lineEnd < 0 ? m_buffer.size() : lineEnd;
    if (requestLineLength > m_limits.maxTargetBytes + 64) {
        fail(414);
        return false;
    }
    if (headEnd < 0) {
        if (m_buffer.size() > m_limits.maxHeadBytes)
            fail(431);
        return false;
    }
    if (headEnd > m_limits.maxHeadBytes) {
        fail(431);
        return false;
    }

    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    m_buffer.remove(0, headEnd + 4);
    const QList<QByteArray> parts = lines.first().trimmed().split(' ');
    if (parts.size() != 3 || !parts.at(2).startsWith("HTTP/1.")) {
        fail(400);
        return false;
    }
    m_request.method = parts.at(0);
    m_request.target = parts.at(1);
    if (m_request.target.size() > m_limits.maxTargetBytes) {
        fail(414);
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0) {
            fail(400);
            return false;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (m_request.headers.contains(name) && (name == "content-length" || name == "transfer-encoding")) {
            fail(400);
            return false;
        }
        m_request.headers.insert(name, value);
    }

    const QByteArray connection = m_request.headers.value("connection").toLower();
    m_keepAlive = parts.at(2) == "HTTP/1.0" ? connection.contains("keep-alive") : !connection.contains("close");

    const bool hasLength = m_request.headers.contains("content-length");
    const QByteArray encoding = m_request.headers.value("transfer-encoding").toLower();
    if (!encoding.isEmpty()) {
        if (encoding != "chunked" || hasLength) {
            fail(400);
            return false;
        }
        m_state = State::Chunks;
    } else if (hasLength) {
        if (!parseLength(m_request.headers.value("content-length"), &m_bodyLength)) {
            fail(400);
            return false;
        }
        if (m_bodyLength > m_limits.maxBodyBytes) {
            fail(413);
            return false;
        }
        m_state = State::Body;
    } else {
        m_state = State::Body;
        m_bodyLength = 0;
    }
    if (m_state != State::Body || m_bodyLength > 0) {
        if (m_request.headers.value("expect").toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    return true;
}

bool CHttpConnection::readBody()
{
    if (m_buffer.size() < m_bodyLength)
        return false;
    if (m_buffer.size() == m_bodyLength) {
        m_request.body.swap(m_buffer);
        m_buffer.clear();
    } else {
        m_request.body = m_buffer.left(int(m_bodyLength));
        m_buffer.remove(0, int(m_bodyLength));
    }
    return true;
}

bool CHttpConnection::readChunks()
{
    for (;;) {
        if (m_chunkLeft == -1 || m_chunkLeft == kTrailers) {
            const int lineEnd = m_buffer.indexOf("\r\n");
            if (lineEnd < 0) {
                if (m_buffer.size() > kChunkLineMax)
                    fail(400);
                return false;
            }
            const QByteArray line = m_buffer.left(lineEnd);
            m_buffer.remove(0, lineEnd + 2);
            if (m_chunkLeft == kTrailers) {
                if (line.isEmpty())
                    return true;   // the end of the trailers: the body is whole
                continue;
            }
            qint64 size = 0;
            if (!parseHexSize(line, &size)) {
                fail(400);
                return false;
            }
            if (size == 0) {
                m_chunkLeft = kTrailers;
                continue;
            }
            if (m_request.body.size() + size > m_limits.maxBodyBytes) {
                fail(413);
                return false;
            }
            m_chunkLeft = size;
        }
        if (m_buffer.size() < m_chunkLeft + 2)
            return false;
        if (m_buffer.at(int(m_chunkLeft)) != '\r' || m_buffer.at(int(m_chunkLeft) + 1) != '\n') {
            fail(400);
            return false;
        }
        m_request.body.append(m_buffer.constData(), int(m_chunkLeft));
        m_buffer.remove(0, int(m_chunkLeft) + 2);
        m_chunkLeft = -1;
    }
}

// True when the client has closed its end: nothing more to read and the
// end of the stream (or a reset) is all that is left.
bool CHttpConnection::peerHasClosed() const
{
    if (!m_socket)
        return true;
    char next = 0;
    const ssize_t read = ::recv(int(m_socket->socketDescriptor()), &next, 1, MSG_PEEK | MSG_DONTWAIT);
    return read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void CHttpConnection::finishRequest()
{
    // A request whose client closed the connection before it was handled
    // (a client that gave up waiting, as after its answer time-out) is not
    // applied: that client sends the change again, maybe already on another
    // connection, and applying this older copy after it would put an older
    // text over a newer one.
    if (peerHasClosed()) {
        qInfo().noquote() << "request" << m_request.target.left(m_request.target.indexOf('?')) << "dropped: its client closed the connection first";
        close();
        return;
    }
    m_state = State::Handling;
    const TS_HttpRequest request = std::move(m_request);
    emit requestReady(this, request);
}

void CHttpConnection::fail(int status)
{
    m_state = State::Closing;
    m_keepAlive = false;
    m_buffer.clear();
    m_closingClock.start();
    emit failed(this, status, m_request.target);
}

void CHttpConnection::respond(int status, const QByteArray &contentType, const QByteArray &body)
{
    if (!m_socket)
        return;
    QByteArray answer;
    answer.reserve(body.size() + 160);
    answer += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    answer += "Content-Type: " + contentType + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    answer += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    answer += body;
    m_socket->write(answer);
    if (!m_keepAlive) {
        if (m_state != State::Closing) {
            m_state = State::Closing;
            m_closingClock.start();
        }
        return;
    }
    restartRequest();
    if (!m_buffer.isEmpty()) {
        m_requestClock.start();
        // A pipelined request waits in the buffer; read it on the next turn
        // of the event loop rather than inside this answer.
        QMetaObject::invokeMethod(this, &CHttpConnection::parse, Qt::QueuedConnection);
    }
}

void CHttpConnection::refuse(int status, const QByteArray &envelope)
{
    m_state = State::Closing;
    m_keepAlive = false;
    m_closingClock.start();
    respond(status, "application/json; charset=utf-8", envelope);
}

void CHttpConnection::checkDeadline()
{
    if (!m_socket)
        return;
    switch (m_state) {
    case State::Handling:
        return;
    case State::Closing:
        if (m_closingClock.hasExpired(kClosingGraceMs))
            close();
        return;
    case State::Head:
        if (!m_requestClock.isValid() && m_buffer.isEmpty()) {
            if (m_idleClock.hasExpired(kIdleKeepAliveMs))
                close();
            return;
        }
        break;
    case State::Body:
    case State::Chunks:
        break;
    }
    if (m_requestClock.isValid() && m_requestClock.hasExpired(m_limits.requestDeadlineMs))
        fail(408);
}

void CHttpConnection::close()
{
    if (m_socket)
        m_socket->abort();
    signalClosed();
}

void CHttpConnection::signalClosed()
{
    if (m_closedSignalled)
        return;
    m_closedSignalled = true;
    m_state = State::Closing;
    emit closed(this);
}
