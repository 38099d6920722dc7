// An asynchronous request still open when the application object goes: its
// network thread must stop with the application, not keep connecting while
// the libraries unload at exit (a crash now and then at the end of the
// program). The test owns the application object, so it can end it.
#include <QtTest>

#include "remote/CHttpBase.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback listener that accepts and never answers.
class SilentListener
{
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
            && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_fd);
    }
    int port() const { return m_port; }
    bool acceptWithin(int ms)
    {
        if (!waitReadable(m_fd, ms))
            return false;
        m_peer = ::accept(m_fd, nullptr, nullptr);
        return m_peer >= 0;
    }
    // Reads what the client sent until it closes the connection.
    bool peerClosesWithin(int ms)
    {
        char buffer[4096];
        while (waitReadable(m_peer, ms)) {
            const ssize_t got = ::recv(m_peer, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
        }
        return false;
    }

private:
    static bool waitReadable(int fd, int ms)
    {
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, ms) == 1;
    }

    int m_fd = -1;
    int m_peer = -1;
    int m_port = 0;
};

} // namespace

class TestHttpExit : public QObject
{
    Q_OBJECT

private slots:
    void openRequestsCloseWithTheApplication();
};

void TestHttpExit::openRequestsCloseWithTheApplication()
{
    SilentListener listener;
    QVERIFY(listener.port() > 0);
    QPointer<QNetworkAccessManager> imageManager;
    {
        int argc = 1;
        char name[] = "tests_remote_httpexit";
        char *argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        // Like the program's client: made once, never deleted.
        auto *client = new CHttpBase;
        imageManager = CHttpBase::newLongLivedManager(client);
        client->httpPost_asyn(QStringLiteral("http://127.0.0.1:%1/api/hold").arg(listener.port()),
                              QStringLiteral("a=1"), QByteArrayLiteral("held"));
        bool accepted = false;
        for (int round = 0; round < 100 && !accepted; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            accepted = listener.acceptWithin(50);
        }
        QVERIFY(accepted);
    }
    QVERIFY(imageManager.isNull());
    QVERIFY2(listener.peerClosesWithin(5000), "the request's connection outlived the application");
}

QTEST_APPLESS_MAIN(TestHttpExit)
#include "tst_httpexit.moc"
