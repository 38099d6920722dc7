// Chapter saves of 10 KB text from 8 concurrent clients, each an author of
// its own saving into its own chapter: once with a new connection per save,
// once on kept connections. Reports saves per second and the p50 and p99
// latency of one save. The clients speak raw HTTP/1.1 on blocking sockets,
// so the figures are the service's, not a client library's.
//
// Then four kept-connection savers alone, and again while one abusive
// client keeps sending one shape (one-byte chunks, a million trailer lines,
// pipelined requests, answers never read, slow connections): their saves
// per second against alone, their p99, and the service's largest resident
// size meanwhile.

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClients = 8;
// 8 clients make 12,000 saves in each pass; the 4 savers further down make 2,400 in each run.
constexpr int kSavesPerClient = 1500;
constexpr int kSavers = 4;
constexpr int kSavesPerSaver = 600;

// What one client thread needs to save: its session token for the header and two ready form
// bodies. The threads only read it, so it is shared without a lock.
struct TS_Writer
{
    QByteArray token;
    QByteArray bodies[2];
};

// A reply without content gives an empty object, whose ids then read as 0; prepare relies on that
// to detect a failure.
QJsonObject contentOf(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toObject();
}

// Cuts by characters, taking 3 bytes for each: 10,240 / 3 is 3,413 characters. A line has 22
// characters in 62 bytes, so 166 repeats give 3,652, enough to cut from. The letter and the break
// take one byte each, which leaves the text a little under 10 KB.
QString textOfAbout(int bytes, QChar variant)
{
    const QString line = QStringLiteral("夜色如墨，灯火阑珊，他提笔写下第一行字。") + variant + QLatin1Char('\n');
    return line.repeated(bytes / line.toUtf8().size() + 1).left(bytes / 3);
}

// Signs up one author and creates a book, a volume and a chapter, each request using the id from
// the reply before. The index, padded to four digits, ends the phone number and so keeps the
// authors apart. Replies are not checked singly: a failed step leaves an id at 0, and the last one
// tells.
bool prepare(CLocalServiceProcess &service, int index, TS_Writer *writer)
{
    CServiceClient client(service.baseUrl());
    const QString phone = QStringLiteral("1370000%1").arg(index, 4, 10, QLatin1Char('0'));
    const QString digest = CServiceClient::passwordDigest(QStringLiteral("bench"));
    client.post(QStringLiteral("/author/sendCode"), {{"phone", phone}});
    client.post(QStringLiteral("/author/register"),
                {{"phone", phone}, {"code", service.smsCodeFor(phone)}, {"password", digest}});
    const QJsonObject login = client.post(QStringLiteral("/author/login"), {{"phone", phone}, {"password", digest}});
    const int uid = contentOf(login).value(QStringLiteral("uid")).toInt();
    const QString code = CServiceClient::sessionCode(uid, qint64(login.value(QStringLiteral("server_time")).toDouble()));
    writer->token = contentOf(login).value(QStringLiteral("token")).toString().toLatin1();
    // The session has to be set before the book is added, as the requests from here on are made in
    // the author's name.
    client.setSession(writer->token, code);
    const QString book = QString::number(contentOf(client.post(QStringLiteral("/newbooks/addBook"), {{"book_name", "bench"}}))
                                             .value(QStringLiteral("book_id")).toInt());
    const QString volume = QString::number(
        contentOf(client.post(QStringLiteral("/volume/addVolume"), {{"book_id", book}, {"volume_name", "v"}}))
            .value(QStringLiteral("volume_id")).toInt());
    const QString chapter = QString::number(
        contentOf(client.post(QStringLiteral("/newchapter/createChapter"),
                              {{"book_id", book}, {"volume_id", volume}, {"chapter_name", "c"}}))
            .value(QStringLiteral("chapter_id")).toInt());
    if (chapter == QLatin1String("0"))
        return false;
    // The two texts differ in one letter per line. Sent in turn, they make each save change the
    // chapter.
    const QChar variants[2] = {QLatin1Char('a'), QLatin1Char('b')};
    // Encoded here, ahead of time, so that building the form is no part of a save's latency.
    for (int i = 0; i < 2; ++i)
        writer->bodies[i] = CServiceClient::formText({{"unique_code", code}, {"book_id", book},
                                                      {"chapter_id", chapter},
                                                      {"content", textOfAbout(10 * 1024, variants[i])}});
    return true;
}

// Returns a blocking socket that the caller must close, or -1 when the connection is refused.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Switches off the kernel's gathering of small writes, which could hold back the tail of a
    // request until earlier data is acknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends one save and reads its whole answer; true when the envelope says 200.
bool save(int fd, const std::string &request)
{
    // send may accept only part of the request, so the loop continues from what was taken.
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the whole benchmark.
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    std::string answer;
    char buffer[16384];
    // npos means that the end of the headers has not arrived yet.
    size_t bodyStart = std::string::npos;
    size_t length = 0;
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        answer.append(buffer, size_t(n));
        if (bodyStart == std::string::npos) {
            // Searches the whole answer each time, because the blank line may be split between two
            // reads.
            const size_t end = answer.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            bodyStart = end + 4;
            const size_t header = answer.find("Content-Length: ");
            // A match beyond the headers would be text of the body. An answer without a length
            // counts as failed, since its end could not be told on a kept connection.
            if (header == std::string::npos || header > end)
                return false;
            // 16 is the length of the header's name with its colon and space; the conversion stops
            // at the line's end.
            length = std::stoul(answer.substr(header + 16));
        }
        // The body must be complete before returning, or its rest would be read as the start of
        // the next answer on a kept connection. The 11 characters compared are the envelope's
        // opening up to and including 200.
        if (answer.size() >= bodyStart + length)
            return answer.compare(bodyStart, 11, "{\"code\":200") == 0;
    }
}

// The figures cover every attempt, failed ones too, so they describe saves only when failures is
// 0.
struct TS_Result
{
    double savesPerSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int failures = 0;
};

// Runs one thread per writer and merges their latencies after the join. Each thread writes only
// its own list, so just the failure count needs to be atomic. There must be at least one writer
// and one save, as the percentiles index into the merged list.
TS_Result run(int port, const std::vector<TS_Writer> &writers, bool keepAlive, int savesPerClient = kSavesPerClient)
{
    std::vector<std::vector<double>> latencies(writers.size());
    std::atomic<int> failures{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (size_t c = 0; c < writers.size(); ++c) {
        // c is copied because the loop goes on changing it; everything else is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            std::string requests[2];
            // Both requests are put together once per thread, outside the latency of the single
            // saves. Only the variant without keep-alive asks the service to close.
            for (int i = 0; i < 2; ++i) {
                const QByteArray &body = writers[c].bodies[i];
                requests[i] = "POST /chapter/newEditChapter HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\ntoken: "
                              + writers[c].token.toStdString() + "\r\nContent-Length: "
                              + std::to_string(body.size())
                              + (keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n")
                              + body.toStdString();
            }
            latencies[c].reserve(size_t(savesPerClient));
            int fd = keepAlive ? connectTo(port) : -1;
            for (int i = 0; i < savesPerClient; ++i) {
                // Taken before connecting, so with one connection per save the latency includes
                // opening and closing it.
                const auto begin = std::chrono::steady_clock::now();
                if (!keepAlive)
                    fd = connectTo(port);
                const bool ok = fd >= 0 && save(fd, requests[i % 2]);
                if (!keepAlive && fd >= 0) {
                    ::close(fd);
                    fd = -1;
                }
                latencies[c].push_back(std::chrono::duration<double, std::milli>(
                                           std::chrono::steady_clock::now() - begin).count());
                // After a failure a kept connection may still hold half an answer, so it is
                // replaced before the next save.
                if (!ok) {
                    ++failures;
                    if (keepAlive) {
                        ::close(fd);
                        fd = connectTo(port);
                    }
                }
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    TS_Result result;
    result.savesPerSecond = double(all.size()) / seconds;
    result.p50Ms = all[all.size() / 2];
    // With 12,000 latencies this is index 11,880, with 2,400 it is 2,376; min keeps the index
    // inside the list.
    result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    result.failures = failures;
    return result;
}

// Sends in slices of at most 64 KB and looks at stop between them, so a body of several megabytes
// can be abandoned midway. False means that the connection failed; being stopped also returns
// true.
bool sendAll(int fd, const std::string &bytes, const std::atomic<bool> &stop)
{
    size_t sent = 0;
    while (sent < bytes.size() && !stop) {
        const ssize_t n = ::send(fd, bytes.data() + sent, std::min<size_t>(bytes.size() - sent, 65536), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// Discards answers until the other side closes or the connection fails.
void drain(int fd)
{
    char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

// One client sending a shape over and over until told to stop.
using Shape = std::function<void(int port, const std::atomic<bool> &stop)>;

// Ends with the blank line, so chunks can be appended directly. Connection: close has the service
// end the connection after its answer, which is what lets drain return.
const std::string kChunkedHead = "POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";

// Sends the bytes while a second thread reads the answers, on a new
// connection each time.
void sendReading(int port, const std::string &bytes, const std::atomic<bool> &stop)
{
    while (!stop) {
        const int fd = connectTo(port);
        if (fd < 0)
            continue;
        // Reading has to go on during the sending: with answers left unread, the buffers in both
        // directions could fill and each side would wait for the other.
        std::thread reader([fd] { drain(fd); });
        sendAll(fd, bytes, stop);
        ::shutdown(fd, SHUT_WR);
        // The half-close above tells the service that no more requests follow, yet still lets
        // answers in. The join comes before close, so the reader never uses a descriptor that has
        // been closed or given to another connection.
        reader.join();
        ::close(fd);
    }
}

// Pipelines the request without ever reading an answer.
void sendUnread(int port, const std::string &request, const std::atomic<bool> &stop)
{
    // A thousand copies in one buffer let a single send call fill the socket quickly.
    std::string pile;
    for (int i = 0; i < 1000; ++i)
        pile += request;
    while (!stop) {
        const int fd = connectTo(port);
        if (fd < 0)
            continue;
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        size_t at = 0;
        while (!stop) {
            const ssize_t n = ::send(fd, pile.data() + at, pile.size() - at, MSG_NOSIGNAL);
            // The socket is non-blocking because a service that stops reading would otherwise hold
            // this thread in send, where it could not see stop. A full buffer is tried again after
            // 5 ms.
            if (n < 0 && errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (n <= 0)
                break;
            // A partial send resumes in the middle of a request, and the end wraps to the start,
            // so the stream stays a valid run of requests. The banner request has 52 bytes, the
            // pile 52,000: after 40,000 at most 12,000 go out, and at returns to 0.
            at = (at + size_t(n)) % pile.size();
        }
        ::close(fd);
    }
}

// The address's cap of slow connections, each sending a byte now and then.
void slowConnections(int port, const std::atomic<bool> &stop)
{
    std::vector<int> held;
    for (int i = 0; i < 32; ++i)
        held.push_back(connectTo(port));
    while (!stop) {
        // By reference, so that a replacement connection is kept in the list. A failed connect
        // leaves -1 there and is tried again in the next round.
        for (int &fd : held) {
            if (fd < 0 || ::send(fd, "P", 1, MSG_NOSIGNAL) != 1) {
                if (fd >= 0)
                    ::close(fd);
                fd = connectTo(port);
            }
        }
        // Ten bytes a second at most on each connection. No line end is ever sent, so the request
        // never gets complete.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (const int fd : held)
        if (fd >= 0)
            ::close(fd);
}

// Pairs each printed name with the function that runs it. The large bodies are built once and
// captured by value, because the locals are gone when the shapes run.
std::vector<std::pair<const char *, Shape>> abusiveShapes()
{
    std::string chunks = kChunkedHead;
    // Each chunk takes 6 bytes to carry one: 3.6 MB on the wire for 600,000 bytes of body.
    for (int i = 0; i < 600000; ++i)
        chunks += "1\r\na\r\n";
    // The chunk of size zero and the blank line end the body.
    chunks += "0\r\n\r\n";
    // Stops after the zero chunk without the blank line, so the lines added next are trailers, 6
    // MB of them, until the blank line that follows the loop.
    std::string trailers = kChunkedHead + "1\r\na\r\n0\r\n";
    for (int i = 0; i < 1000000; ++i)
        trailers += "X: y\r\n";
    trailers += "\r\n";
    std::string pipelined;
    for (int i = 0; i < 100000; ++i)
        pipelined += "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The last request asks for the close; without it the connection would stay open after the
    // answers and the reader might go on waiting.
    pipelined += "GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    return {
        {"600,000 one-byte chunks", [chunks](int port, const std::atomic<bool> &stop) { sendReading(port, chunks, stop); }},
        {"a million trailer lines", [trailers](int port, const std::atomic<bool> &stop) { sendReading(port, trailers, stop); }},
        {"100,000 pipelined GETs", [pipelined](int port, const std::atomic<bool> &stop) { sendReading(port, pipelined, stop); }},
        {"banners never read", [](int port, const std::atomic<bool> &stop) {
             sendUnread(port, "GET /pages/banner1.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", stop); }},
        {"installers never read", [](int port, const std::atomic<bool> &stop) {
             sendUnread(port, "GET /update/setup.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", stop); }},
        {"32 slow connections", slowConnections},
    };
}

// Reads the resident size from the Linux process table, where it stands in kilobytes: 51200
// becomes 52,428,800 bytes. Returns 0 when the entry cannot be read, for instance once the process
// has ended.
qint64 residentBytes(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// Four savers while one abusive client runs each shape in turn; false when
// a shape takes the savers below half their pace alone, pushes their p99 to
// 50 ms or more, or grows the service to 100 MB or more.
bool runWithAbuse(int port, qint64 pid, const std::vector<TS_Writer> &writers)
{
    const std::vector<TS_Writer> savers(writers.begin(), writers.begin() + kSavers);
    // The measure for all shapes: the same savers, the same number of saves, before any abuse
    // begins.
    const TS_Result alone = run(port, savers, true, kSavesPerSaver);
    std::printf("\n%d savers on kept connections, %d saves each, with one abusive client\n", kSavers, kSavesPerSaver);
    std::printf("%-26s %10s %9s %9s %9s %9s %8s\n", "abusive client", "saves/s", "of alone", "p50 ms", "p99 ms",
                "peak MB", "verdict");
    std::printf("%-26s %10.0f %8.0f%% %9.2f %9.2f %9.0f %8s\n", "none", alone.savesPerSecond, 100.0, alone.p50Ms,
                alone.p99Ms, residentBytes(pid) / 1048576.0, "");
    bool allKept = true;
    // INKFARN_BENCH_SHAPE=<words of a shape's name> runs that shape only.
    const QByteArray only = qgetenv("INKFARN_BENCH_SHAPE");
    for (const auto &shape : abusiveShapes()) {
        if (!only.isEmpty() && !QByteArray(shape.first).contains(only))
            continue;
        // Fresh for each shape and shared by reference with both threads, so they have to be
        // joined before the loop's body ends.
        std::atomic<bool> stop{false};
        // Starts from the present size, so even a short run has a value. Only the sampler writes
        // it afterwards, which is why a separate read and store are enough.
        std::atomic<qint64> peak{residentBytes(pid)};
        std::thread abuser([&] { shape.second(port, stop); });
        std::thread sampler([&] {
            while (!stop) {
                peak = std::max<qint64>(peak, residentBytes(pid));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the abuse under way
        const TS_Result result = run(port, savers, true, kSavesPerSaver);
        // Must come before the joins, since both threads run until they see it.
        stop = true;
        abuser.join();
        sampler.join();
        const double share = result.savesPerSecond / alone.savesPerSecond;
        // A single failed save is also enough to fail the shape. For the pace, 4,000 saves per
        // second alone and 1,900 under abuse give a share of 0.475, below the limit.
        const bool kept = share >= 0.5 && result.p99Ms < 50 && peak < 100 * 1048576LL && result.failures == 0;
        allKept = allKept && kept;
        std::printf("%-26s %10.0f %8.0f%% %9.2f %9.2f %9.0f %8s\n", shape.first, result.savesPerSecond, share * 100,
                    result.p50Ms, result.p99Ms, peak / 1048576.0, kept ? "ok" : "FAILED");
        // Shows the row before the pause, also when the output goes to a pipe and is buffered.
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));   // what the shape left closes
    }
    return allKept;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the service, so it is destroyed after it and the folder outlasts the process
    // object that works in it.
    QTemporaryDir dataDir;
    CLocalServiceProcess service;
    if (!dataDir.isValid() || !service.start(dataDir.path())) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    // The authors are prepared one after another, before any timing, and serve both passes; the
    // abuse runs reuse the first four.
    std::vector<TS_Writer> writers(kClients);
    for (int i = 0; i < kClients; ++i) {
        if (!prepare(service, i, &writers[size_t(i)])) {
            std::fprintf(stderr, "could not prepare author %d\n", i);
            return 1;
        }
    }
    const int port = QUrl(service.baseUrl()).port();
    std::printf("%d clients, %d saves of 10 KB each\n", kClients, kSavesPerClient);
    std::printf("%-24s %12s %10s %10s %9s\n", "connections", "saves/s", "p50 ms", "p99 ms", "failures");
    int failed = 0;
    for (const bool keepAlive : {false, true}) {
        const TS_Result result = run(port, writers, keepAlive);
        std::printf("%-24s %12.0f %10.2f %10.2f %9d\n", keepAlive ? "kept (keep-alive)" : "one per save",
                    result.savesPerSecond, result.p50Ms, result.p99Ms, result.failures);
        failed += result.failures;
    }
    // An installer on offer for the shape that asks for it again and again.
    QFile installer(dataDir.filePath(QStringLiteral("setup.bin")));
    QFile settings(dataDir.filePath(QStringLiteral("service.ini")));
    // resize gives the file its 32 MB without writing them out. The settings are opened for
    // appending, so what the file already holds stays.
    if (!installer.open(QIODevice::WriteOnly) || !installer.resize(32 * 1024 * 1024)
        || !settings.open(QIODevice::Append) || settings.write("\n[update]\nfile=setup.bin\n") < 0) {
        std::fprintf(stderr, "could not offer an installer\n");
        return 1;
    }
    // Closing flushes the new section to the file before the shapes start asking for the
    // installer.
    settings.close();
    const bool kept = runWithAbuse(port, service.processId(), writers);
    // Success needs both: no failed save in the two passes, and every shape that ran within its
    // limits.
    return failed == 0 && kept ? 0 : 1;
}
