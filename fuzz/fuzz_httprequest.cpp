// The local service's request reader: the raw bytes of one connection, as
// anyone on the machine may send them, in pieces of any size. Whatever
// arrives, a request is either handed on whole within the limits or refused.
#include "CHttpConnection.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A socket that reads from a buffer the fuzzer fills; nothing goes out.
class FeedSocket : public QTcpSocket
{
public:
    FeedSocket() { setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    void feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        emit readyRead();
    }
    qint64 bytesAvailable() const override { return m_pending.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char *, qint64 size) override { return size; }

private:
    QByteArray m_pending;
};

// libFuzzer's own main makes no application; the corpus replay does.
void application()
{
    static int argc = 1;
    static char name[] = "fuzz_httprequest";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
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
    // The first byte sets the size of the pieces the bytes arrive in; at most
    // 32 pieces, since every arrival costs a read buffer under the sanitizers.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const int piece = qMax(1 + data[0] % 64, bytes.size() / 32 + 1);
    auto *socket = new FeedSocket;
    CHttpConnection connection(socket, limits);
    QObject::connect(&connection, &CHttpConnection::requestReady, &connection,
                     [&limits](CHttpConnection *c, const TS_HttpRequest &request) {
                         if (request.body.size() > limits.maxBodyBytes
                             || request.target.size() > limits.maxTargetBytes)
                             std::abort();
                         c->respond(200, "text/plain", "ok");
                     });
    for (int at = 0; at < bytes.size(); at += piece)
        socket->feed(bytes.mid(at, piece));
    return 0;
}
