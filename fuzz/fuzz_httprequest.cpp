// The local service's request reader: the raw bytes of one connection, as
// anyone on the machine may send them, in pieces of any size. Whatever
// arrives, a request is either handed on whole within the limits or
// refused, and answers the client does not take stop the reading.
#include "CHttpConnection.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A connected socket that reads from a buffer the fuzzer fills; what is
// written stays "unsent" until the fuzzer lets the client take it.
class FeedSocket : public QTcpSocket
{
public:
    FeedSocket()
    {
        setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
        setSocketState(QAbstractSocket::ConnectedState);
    }
    void feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        emit readyRead();
    }
    void takeAnswers()
    {
        if (m_unsent == 0)
            return;
        const qint64 taken = m_unsent;
        m_unsent = 0;
        emit bytesWritten(taken);
    }
    qint64 bytesAvailable() const override { return m_pending.size(); }
    qint64 bytesToWrite() const override { return m_unsent; }
    qint64 unsent() const { return m_unsent; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char *, qint64 size) override
    {
        m_unsent += size;
        return size;
    }

private:
    QByteArray m_pending;
    qint64 m_unsent = 0;
};

// libFuzzer's own main makes no application; the corpus replay does.
void application()
{
    static int argc = 1;
    static char name[] = "fuzz_httprequest";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_NO_GLIB", "1");   // the service's own event dispatcher
        new QCoreApplication(argc, argv);
    }
}

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c));
}

// What a request handed on must be, whatever the bytes were.
void checkRequest(const TS_HttpRequest &request, const TS_HttpLimits &limits)
{
    if (request.body.size() > limits.maxBodyBytes || request.target.size() > limits.maxTargetBytes)
        std::abort();
    if (!request.target.startsWith('/'))
        std::abort();
    for (const char c : request.target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            std::abort();
    for (auto it = request.headers.constBegin(); it != request.headers.constEnd(); ++it) {
        if (it.key().isEmpty())
            std::abort();
        for (const char c : it.key())
            if (!isTokenChar(c))
                std::abort();
        for (const char c : it.value())
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                std::abort();
    }
}

// Runs the connection's waiting turns (zero timers: one a pass of the loop).
void runTurns(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    if (size < 1)
        return 0;
    TS_HttpLimits limits;
    limits.maxBodyBytes = 4096;
    limits.maxHeadBytes = 1024;
    limits.maxTargetBytes = 256;
    limits.ownAuthorities = {"127.0.0.1:8080"};
    // The first byte sets the size of the pieces the bytes arrive in (at
    // most 32 pieces, since every arrival costs a read buffer under the
    // sanitizers) and, in its top bit, whether the client takes its answers.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const int piece = qMax(1 + data[0] % 64, bytes.size() / 32 + 1);
    const bool takesAnswers = (data[0] & 0x80) == 0;
    const QByteArray answer(4096, 'x');
    auto *socket = new FeedSocket;
    CHttpConnection connection(socket, limits);
    QObject::connect(&connection, &CHttpConnection::requestReady, &connection,
                     [&limits, &answer, socket](CHttpConnection *c, const TS_HttpRequest &request) {
                         checkRequest(request, limits);
                         // Reading stops once the answers not taken pass the bound.
                         if (socket->unsent() > CHttpConnection::kMaxUnsentBytes + answer.size() + 256)
                             std::abort();
                         c->respond(200, "text/plain", answer);
                     });
    QObject::connect(&connection, &CHttpConnection::failed, &connection,
                     [](CHttpConnection *c, int status, const QByteArray &) {
                         c->respond(status, "text/plain", "refused");
                     });
    for (int at = 0; at < bytes.size(); at += piece) {
        socket->feed(bytes.mid(at, piece));
        runTurns(4);
        if (takesAnswers)
            socket->takeAnswers();
    }
    runTurns(64 + bytes.size() / 8);
    return 0;
}
