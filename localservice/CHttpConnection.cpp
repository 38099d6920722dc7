#include "CHttpConnection.h"

#include "CServedHosts.h"

#include <QHostAddress>

#include <QDebug>

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

constexpr int kChunkLineMax = 1024;
constexpr int kClosingGraceMs = 2000;
constexpr int kIdleKeepAliveMs = 5000;
// Bytes one connection may read and parse in one turn of the event loop.
constexpr int kTurnBytes = 64 * 1024;
// What a line (a chunk's size line, a trailer) costs of that slice at
// least, so that a pile of tiny chunks takes no longer a turn than a slice
// of plain bytes.
constexpr int kLineCost = 256;
// Bytes the socket keeps read ahead of the parser.
constexpr qint64 kSocketReadAhead = 128 * 1024;
constexpr qint64 kFilePiece = 64 * 1024;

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
    case 421: return "Misdirected Request";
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

// A chunk size line: hexadecimal digits, optionally blanks and extensions
// after a semicolon. Read in place: a body of tiny chunks costs no copies.
bool parseHexSize(const char *line, int length, qint64 *out)
{
    int end = 0;
    while (end < length && line[end] != ';')
        ++end;
    int begin = 0;
    while (begin < end && (line[begin] == ' ' || line[begin] == '\t'))
        ++begin;
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    if (end == begin || end - begin > 15)
        return false;
    qint64 value = 0;
    for (int i = begin; i < end; ++i) {
        const char c = line[i];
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

// A token character of a method or a header name.
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

// Field values: visible characters, blanks and tabs, and bytes past ASCII.
bool isFieldValue(const QByteArray &text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

bool isTargetText(const QByteArray &text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// The origin form of a target; an absolute form naming this service is
// taken as its path, any other form is refused (empty answer).
QByteArray originFormOf(const QByteArray &target, const QList<QByteArray> &ownAuthorities)
{
    if (target.startsWith('/'))
        return target;
    const QByteArray scheme = "http://";
    if (target.size() <= scheme.size() || target.left(scheme.size()).toLower() != scheme)
        return QByteArray();
    int pathStart = target.size();
    for (int i = scheme.size(); i < target.size(); ++i) {
        if (target.at(i) == '/' || target.at(i) == '?') {
            pathStart = i;
            break;
        }
    }
    const QByteArray authority = target.mid(scheme.size(), pathStart - scheme.size()).toLower();
    if (!ownAuthorities.contains(authority))
        return QByteArray();
    const QByteArray rest = target.mid(pathStart);
    return rest.startsWith('/') ? rest : "/" + rest;
}

} // namespace

CHttpConnection::CHttpConnection(QTcpSocket *socket, const TS_HttpLimits &limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_limits(limits), m_peer(socket->peerAddress().toString())
{
    m_ageClock.start();
    m_turnTimer.setSingleShot(true);
    m_turnTimer.setInterval(0);
    connect(&m_turnTimer, &QTimer::timeout, this, &CHttpConnection::runTurn);
    socket->setParent(this);
    // The socket reads no further ahead than this: a client that sends
    // faster than it is parsed is held back by TCP, not by our memory.
    socket->setReadBufferSize(kSocketReadAhead);
    // Answers go out in one write; no waiting for the peer's acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &CHttpConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &CHttpConnection::signalClosed);
    connect(socket, &QTcpSocket::bytesWritten, this, &CHttpConnection::onBytesWritten);
    restartRequest();
}

void CHttpConnection::restartRequest()
{
    m_state = State::Head;
    m_request = TS_HttpRequest();
    m_left = 0;
    m_framingBytes = 0;
    m_trailerBytes = 0;
    m_headBytes = 0;
    m_keepAlive = true;
    m_headOnly = false;
    m_requestClock.invalidate();
    m_idleClock.start();
}

bool CHttpConnection::isReading() const
{
    switch (m_state) {
    case State::Handling:
    case State::Sending:
    case State::Closing:
        return false;
    default:
        // Answers the client does not take hold back its next requests.
        return m_socket && m_socket->bytesToWrite() <= kMaxUnsentBytes;
    }
}

void CHttpConnection::onReadyRead()
{
    runTurn();
}

void CHttpConnection::onBytesWritten()
{
    if (!m_socket)
        return;
    if (m_state == State::Closing) {
        // Once the refusal is out, stop sending but drain what the client
        // still sends, so that it reads the answer instead of a reset.
        if (m_socket->bytesToWrite() == 0)
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        return;
    }
    if (m_state == State::Sending) {
        m_idleClock.start();   // the client is taking the answer
        pumpFile();
        return;
    }
    if (isReading())
        scheduleTurn();
}

void CHttpConnection::scheduleTurn()
{
    // A zero timer, not a posted call: posted calls made while the posted
    // calls are sent run in the same pass, so a connection with a pile of
    // pipelined requests would run turn after turn without the loop ever
    // polling the other sockets. Timers fire once a pass, after the poll.
    if (!m_turnTimer.isActive())
        m_turnTimer.start();
}

// One turn's work for this connection: a slice of the bytes waiting, and
// at most one request handed on. What is left waits for the next turn, so
// the other connections and the deadline sweep get theirs in between.
void CHttpConnection::runTurn()
{
    m_turnTimer.stop();
    // A socket the client has closed is closed for reading too; the
    // connection is on its way out.
    if (!m_socket || !m_socket->isOpen() || m_closedSignalled)
        return;
    if (m_state == State::Closing) {
        m_socket->readAll();   // dropped: the request was refused
        return;
    }
    if (!isReading())
        return;
    // Topped up to one slice: what is not parsed yet stays in the socket
    // (and beyond it, with the client), not in our buffer.
    const int unparsed = m_buffer.size() - m_offset;
    if (unparsed < kTurnBytes && m_socket->bytesAvailable() > 0) {
        if (!m_requestClock.isValid())
            m_requestClock.start();
        compactBuffer();
        m_buffer.append(m_socket->read(kTurnBytes - unparsed));
    }
    int budget = kTurnBytes;
    parse(&budget);
    compactBuffer();
    if (!m_socket)
        return;
    if (m_state == State::Head || m_state == State::Body || m_state == State::ChunkSize
        || m_state == State::ChunkData || m_state == State::ChunkEnd || m_state == State::Trailers) {
        // Acknowledge at once: a client that sends its head and its body in
        // two writes waits for this acknowledgement before the body goes
        // out, and a delayed one costs it 40 ms a request.
        const int one = 1;
        ::setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
    }
    if (isReading() && (m_socket->bytesAvailable() > 0 || budget <= 0))
        scheduleTurn();
}

// Drops the parsed bytes from the front of the buffer: what is left is at
// most a partial head or line, so this costs little.
void CHttpConnection::compactBuffer()
{
    if (m_offset == 0)
        return;
    if (m_offset >= m_buffer.size()) {
        m_buffer.clear();
    } else {
        m_buffer.remove(0, m_offset);
    }
    m_scanFrom = qMax(0, m_scanFrom - m_offset);
    m_offset = 0;
}

void CHttpConnection::parse(int *budget)
{
    while (*budget > 0) {
        bool whole = false;
        switch (m_state) {
        case State::Head:
            if (!parseHead())
                return;
            continue;
        case State::Body:
            whole = readBody(budget);
            break;
        case State::ChunkSize:
            if (!readChunkSize())
                return;
            *budget -= kLineCost;
            continue;
        case State::ChunkData:
            if (!readChunkData(budget))
                return;
            continue;
        case State::ChunkEnd:
            if (!readChunkEnd())
                return;
            continue;
        case State::Trailers:
            if (!readTrailers())
                return;
            *budget -= kLineCost;
            if (m_state != State::Handling)
                continue;
            whole = true;
            break;
        case State::Handling:
        case State::Sending:
        case State::Closing:
            return;
        }
        if (!whole)
            return;
        finishRequest();
        return;   // one request a turn; the answer asks for the next turn
    }
}

bool CHttpConnection::parseHead()
{
    const int size = m_buffer.size();
    const char *data = m_buffer.constData();
    // Blank lines between requests are allowed.
    while (m_offset + 1 < size && data[m_offset] == '\r' && data[m_offset + 1] == '\n')
        m_offset += 2;
    if (m_offset >= size)
        return false;
    if (!m_requestClock.isValid())
        m_requestClock.start();

    const int from = qMax(m_offset, m_scanFrom);
    const int headEnd = m_buffer.indexOf("\r\n\r\n", from);
    if (headEnd < 0) {
        m_scanFrom = qMax(m_offset, size - 3);
        if (size - m_offset > m_limits.maxHeadBytes) {
            const int lineEnd = m_buffer.indexOf("\r\n", m_offset);
            fail(lineEnd < 0 || lineEnd - m_offset > m_limits.maxTargetBytes + 64 ? 414 : 431);
        }
        return false;
    }
    if (headEnd - m_offset > m_limits.maxHeadBytes) {
        const int lineEnd = m_buffer.indexOf("\r\n", m_offset);
        fail(lineEnd - m_offset > m_limits.maxTargetBytes + 64 ? 414 : 431);
        return false;
    }

    const QByteArray head = m_buffer.mid(m_offset, headEnd - m_offset);
    m_headBytes = headEnd - m_offset + 4;
    m_offset = headEnd + 4;
    m_scanFrom = m_offset;

    QList<QByteArray> lines = head.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray &line = lines[i];
        // Every line but the last ends in CR LF; a bare CR or LF is refused.
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) {
                fail(400);
                return false;
            }
            line.chop(1);
        }
        if (line.contains('\r')) {
            fail(400);
            return false;
        }
    }
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || (parts.at(2) != "HTTP/1.1" && parts.at(2) != "HTTP/1.0")
        || !isToken(parts.at(0))) {
        fail(400);
        return false;
    }
    m_request.method = parts.at(0);
    m_headOnly = m_request.method == "HEAD";
    if (parts.at(1).size() > m_limits.maxTargetBytes) {
        fail(414);
        return false;
    }
    m_request.target = isTargetText(parts.at(1)) ? originFormOf(parts.at(1), m_limits.ownAuthorities)
                                                 : QByteArray();
    if (m_request.target.isEmpty()) {
        fail(400);
        return false;
    }
    lines.removeFirst();
    if (!readHeaderLines(lines))
        return false;
    if (!namesAServedHost()) {
        fail(421);
        return false;
    }
    const int question = m_request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? m_request.target : m_request.target.left(question);
    m_bodyLimit = m_limits.bodyLimitOf ? qMin(m_limits.maxBodyBytes, m_limits.bodyLimitOf(rawPath))
                                       : m_limits.maxBodyBytes;
    return chooseBody(parts.at(2) == "HTTP/1.0");
}

bool CHttpConnection::readHeaderLines(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines) {
        // A folded line (a blank or tab in front) is obsolete and refused,
        // as is a name with anything but token characters (a blank before
        // the colon among them): either could be read another way by
        // whatever else sees the request.
        const int colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon))) {
            fail(400);
            return false;
        }
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isFieldValue(value)) {
            fail(400);
            return false;
        }
        if (m_request.headers.contains(name)
            && (name == "content-length" || name == "transfer-encoding" || name == "host")) {
            fail(400);
            return false;
        }
        m_request.headers.insert(name, value);
    }
    return true;
}

// A request without a Host header comes from no browser and is served; one
// naming a host (with or without a port) is served only for our own names.
bool CHttpConnection::namesAServedHost() const
{
    const auto host = m_request.headers.constFind("host");
    return host == m_request.headers.constEnd() || CServedHosts::allowsHost(m_limits.hostNames, host.value());
}

bool CHttpConnection::chooseBody(bool http10)
{
    const QByteArray connection = m_request.headers.value("connection").toLower();
    m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");

    const bool hasLength = m_request.headers.contains("content-length");
    const QByteArray encoding = m_request.headers.value("transfer-encoding").toLower();
    if (m_request.headers.contains("transfer-encoding")) {
        if (encoding != "chunked" || hasLength || http10) {
            fail(400);
            return false;
        }
        m_state = State::ChunkSize;
    } else if (hasLength) {
        if (!parseLength(m_request.headers.value("content-length"), &m_left)) {
            fail(400);
            return false;
        }
        if (m_left > m_bodyLimit) {
            fail(413);
            return false;
        }
        m_state = State::Body;
    } else {
        m_state = State::Body;
        m_left = 0;
    }
    if (m_state != State::Body || m_left > 0) {
        if (m_request.headers.value("expect").toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    return true;
}

bool CHttpConnection::readBody(int *budget)
{
    const qint64 take = qMin<qint64>(qMin<qint64>(m_left, m_buffer.size() - m_offset), *budget);
    if (take > 0) {
        m_request.body.append(m_buffer.constData() + m_offset, int(take));
        m_offset += int(take);
        m_left -= take;
        *budget -= int(take);
    }
    return m_left == 0;
}

// The end of the line starting at the parse offset (the index of its CR),
// or -1 when it has not arrived; a line longer than maxLength fails with 400.
int CHttpConnection::findLineEnd(int maxLength)
{
    const int available = m_buffer.size() - m_offset;
    const int scan = qMin(available, maxLength + 2);
    const void *found = std::memchr(m_buffer.constData() + m_offset, '\n', size_t(scan));
    if (!found) {
        if (available > maxLength + 1)
            fail(400);
        return -1;
    }
    const int newline = int(static_cast<const char *>(found) - m_buffer.constData());
    if (newline == m_offset || m_buffer.at(newline - 1) != '\r') {
        fail(400);
        return -1;
    }
    return newline - 1;
}

bool CHttpConnection::readChunkSize()
{
    const int lineEnd = findLineEnd(kChunkLineMax);
    if (lineEnd < 0)
        return false;
    const int lineStart = m_offset;
    m_offset = lineEnd + 2;
    // The framing counts against the body's limit: a body of tiny chunks
    // costs what it sends, not only what it carries.
    m_framingBytes += lineEnd - lineStart + 2;
    qint64 size = 0;
    if (!parseHexSize(m_buffer.constData() + lineStart, lineEnd - lineStart, &size)) {
        fail(400);
        return false;
    }
    if (size == 0) {
        m_state = State::Trailers;
        return true;
    }
    if (m_request.body.size() + m_framingBytes + size + 2 > m_bodyLimit) {
        fail(413);
        return false;
    }
    m_left = size;
    m_state = State::ChunkData;
    return true;
}

bool CHttpConnection::readChunkData(int *budget)
{
    readBody(budget);
    if (m_left > 0)
        return false;
    m_state = State::ChunkEnd;
    return true;
}

bool CHttpConnection::readChunkEnd()
{
    if (m_buffer.size() - m_offset < 2)
        return false;
    if (m_buffer.at(m_offset) != '\r' || m_buffer.at(m_offset + 1) != '\n') {
        fail(400);
        return false;
    }
    m_offset += 2;
    m_framingBytes += 2;
    m_state = State::ChunkSize;
    return true;
}

bool CHttpConnection::readTrailers()
{
    const int lineEnd = findLineEnd(m_limits.maxHeadBytes);
    if (lineEnd < 0)
        return false;
    const int length = lineEnd - m_offset;
    m_offset = lineEnd + 2;
    if (length == 0) {
        m_state = State::Handling;   // the end of the trailers: the body is whole
        return true;
    }
    // Trailers are read past, and count against the head's limit.
    m_trailerBytes += length + 2;
    if (m_headBytes + m_trailerBytes > m_limits.maxHeadBytes) {
        fail(431);
        return false;
    }
    return true;
}

// True when the client has closed its end: nothing more to read and the
// end of the stream (or a reset) is all that is left.
bool CHttpConnection::peerHasClosed() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return true;
    const int descriptor = int(m_socket->socketDescriptor());
    if (descriptor < 0)
        return false;
    char next = 0;
    const ssize_t read = ::recv(descriptor, &next, 1, MSG_PEEK | MSG_DONTWAIT);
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
    ++m_requestsSeen;
    const TS_HttpRequest request = std::move(m_request);
    emit requestReady(this, request);
}

void CHttpConnection::fail(int status)
{
    m_state = State::Closing;
    m_keepAlive = false;
    m_buffer.clear();
    m_offset = 0;
    m_scanFrom = 0;
    m_closingClock.start();
    emit failed(this, status, m_request.target);
}

void CHttpConnection::writeHead(int status, const QByteArray &contentType, qint64 length)
{
    QByteArray head;
    head.reserve(160);
    head += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += m_keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    m_socket->write(head);
}

void CHttpConnection::respond(int status, const QByteArray &contentType, const QByteArray &body)
{
    if (!m_socket)
        return;
    writeHead(status, contentType, body.size());
    if (!m_headOnly)
        m_socket->write(body);
    answerWritten();
}

bool CHttpConnection::respondFile(int status, const QByteArray &contentType, const QString &fileName)
{
    if (!m_socket)
        return false;
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    writeHead(status, contentType, file->size());
    if (m_headOnly) {
        answerWritten();
        return true;
    }
    m_file = std::move(file);
    m_state = State::Sending;
    m_idleClock.start();
    pumpFile();
    return true;
}

// Writes the file on while the client takes it; the rest waits for
// bytesWritten, so an answer never sits in memory whole.
void CHttpConnection::pumpFile()
{
    while (m_file && m_socket && m_socket->bytesToWrite() < kMaxUnsentBytes) {
        const QByteArray piece = m_file->read(kFilePiece);
        if (piece.isEmpty()) {
            const bool complete = m_file->atEnd() && m_file->pos() == m_file->size();
            m_file.reset();
            if (!complete) {
                close();   // the length announced cannot be kept
                return;
            }
            answerWritten();
            return;
        }
        m_socket->write(piece);
    }
}

void CHttpConnection::answerWritten()
{
    if (!m_keepAlive) {
        if (m_state != State::Closing) {
            m_state = State::Closing;
            m_closingClock.start();
        }
        return;
    }
    restartRequest();
    if (m_offset < m_buffer.size() || m_socket->bytesAvailable() > 0) {
        // A pipelined request waits; read it on the next turn of the event
        // loop rather than inside this answer.
        m_requestClock.start();
        scheduleTurn();
    }
}

void CHttpConnection::refuse(int status, const QByteArray &envelope)
{
    m_state = State::Closing;
    m_keepAlive = false;
    m_closingClock.start();
    respond(status, "application/json; charset=utf-8", envelope);
}

bool CHttpConnection::isIdle() const
{
    return m_socket && m_state == State::Head && !m_requestClock.isValid() && m_offset >= m_buffer.size()
           && m_socket->bytesAvailable() == 0 && m_socket->bytesToWrite() == 0;
}

void CHttpConnection::checkDeadline()
{
    if (!m_socket)
        return;
    switch (m_state) {
    case State::Handling:
        return;
    case State::Sending:
        // A client that stops taking an answer loses the connection.
        if (m_idleClock.hasExpired(m_limits.requestDeadlineMs))
            close();
        return;
    case State::Closing:
        if (m_closingClock.hasExpired(kClosingGraceMs))
            close();
        return;
    case State::Head:
        if (!m_requestClock.isValid() && m_offset >= m_buffer.size() && m_socket->bytesAvailable() == 0) {
            if (m_idleClock.hasExpired(kIdleKeepAliveMs))
                close();
            return;
        }
        break;
    default:
        break;
    }
    if (m_requestClock.isValid() && m_requestClock.hasExpired(m_limits.requestDeadlineMs))
        fail(408);
}

void CHttpConnection::close()
{
    m_file.reset();
    if (m_socket)
        m_socket->abort();
    signalClosed();
}

void CHttpConnection::closeIdle()
{
    m_file.reset();
    if (m_socket) {
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
    }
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
