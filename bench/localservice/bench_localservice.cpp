// Chapter saves of 10 KB text against the local service: one client,
// one request at a time, over loopback. Reports saves per second.

#include "CLocalServiceProcess.h"
#include "CServiceClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

struct TS_Writer
{
    QTemporaryDir dataDir;
    CLocalServiceProcess service;
    std::unique_ptr<CServiceClient> client;
    QString bookId;
    QString chapterId;
    QString error;
};

QJsonObject contentOf(const QJsonObject &envelope)
{
    return envelope.value(QStringLiteral("content")).toObject();
}

// Starts the service and signs up an author with one chapter to save into.
bool prepare(TS_Writer &writer)
{
    if (!writer.dataDir.isValid() || !writer.service.start(writer.dataDir.path())) {
        writer.error = QStringLiteral("the local service did not start");
        return false;
    }
    writer.client.reset(new CServiceClient(writer.service.baseUrl()));
    CServiceClient &client = *writer.client;
    const QString phone = QStringLiteral("13700000001");
    const QString digest = CServiceClient::passwordDigest(QStringLiteral("bench"));
    client.post(QStringLiteral("/author/sendCode"), {{"phone", phone}});
    client.post(QStringLiteral("/author/register"),
                {{"phone", phone}, {"code", writer.service.smsCodeFor(phone)}, {"password", digest}});
    const QJsonObject login = client.post(QStringLiteral("/author/login"), {{"phone", phone}, {"password", digest}});
    const int uid = contentOf(login).value(QStringLiteral("uid")).toInt();
    client.setSession(contentOf(login).value(QStringLiteral("token")).toString().toLatin1(),
                      CServiceClient::sessionCode(uid, qint64(login.value(QStringLiteral("server_time")).toDouble())));
    writer.bookId = QString::number(contentOf(client.post(QStringLiteral("/newbooks/addBook"), {{"book_name", "bench"}}))
                                        .value(QStringLiteral("book_id")).toInt());
    const QString volumeId = QString::number(
        contentOf(client.post(QStringLiteral("/volume/addVolume"), {{"book_id", writer.bookId}, {"volume_name", "v"}}))
            .value(QStringLiteral("volume_id")).toInt());
    writer.chapterId = QString::number(
        contentOf(client.post(QStringLiteral("/newchapter/createChapter"),
                              {{"book_id", writer.bookId}, {"volume_id", volumeId}, {"chapter_name", "c"}}))
            .value(QStringLiteral("chapter_id")).toInt());
    if (writer.chapterId == QLatin1String("0")) {
        writer.error = QStringLiteral("could not create the chapter to save into");
        return false;
    }
    return true;
}

QString textOfAbout(int bytes, QChar variant)
{
    const QString line = QStringLiteral("夜色如墨，灯火阑珊，他提笔写下第一行字。") + variant + QLatin1Char('\n');
    return line.repeated(bytes / line.toUtf8().size() + 1);
}

// state.range(0): 1 opens a connection per save, as the program's client
// does (a new network manager per request); 0 keeps one connection open.
// On a kept connection the client's network stack sends the form body
// behind the headers and waits for their acknowledgement; the service
// acknowledges at once, so no delayed acknowledgement (40 ms) is paid.
void BM_ChapterSave10KB(benchmark::State &state)
{
    static TS_Writer writer;
    static const bool ready = prepare(writer);
    if (!ready) {
        state.SkipWithError(qPrintable(writer.error));
        return;
    }
    writer.client->setNewConnectionPerCall(state.range(0) == 1);
    // Two texts in turn, so that every save changes the chapter.
    const QString texts[2] = {textOfAbout(10 * 1024, QLatin1Char('a')), textOfAbout(10 * 1024, QLatin1Char('b'))};
    int turn = 0;
    for (auto _ : state) {
        const QJsonObject reply = writer.client->post(
            QStringLiteral("/chapter/newEditChapter"),
            {{"book_id", writer.bookId}, {"chapter_id", writer.chapterId}, {"content", texts[turn]}});
        if (reply.value(QStringLiteral("code")).toInt() != 200) {
            state.SkipWithError("a save was refused");
            break;
        }
        turn = 1 - turn;
    }
    state.counters["saves_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * texts[0].toUtf8().size());
}
BENCHMARK(BM_ChapterSave10KB)->ArgName("new_connection")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
