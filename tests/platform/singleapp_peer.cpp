// A tiny program around CSingleApplication for the two-process tests.
// The first copy prints "primary<TAB>socket path" and then one line
// "received<TAB>message" (percent-encoded) per hand-over, and quits on the
// message "peer-quit". A later copy hands over its first argument and prints
// "sent<TAB>1" or "sent<TAB>0".
#include <cstdio>

#include "platform/CSingleApplication.h"

namespace {
void printLine(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    CSingleApplication app(argc, argv);
    const QString message =
        CSingleApplication::handOverMessage(argc > 1 ? QString::fromUtf8(argv[1]) : QString());

    if (app.isRunning()) {
        const bool sent = app.sendMessage(message, CSingleApplication::defaultTimeoutMs);
        printLine(QByteArray("sent\t") + (sent ? "1" : "0"));
        return 0;
    }

    QObject::connect(&app, &CSingleApplication::messageReceived, [&app](const QString &received) {
        printLine("received\t" + received.toUtf8().toPercentEncoding());
        if (received == QLatin1String("peer-quit"))
            app.quit();
    });
    printLine("primary\t" + app.serverPath().toUtf8());
    app.exec();
    return 0;
}
