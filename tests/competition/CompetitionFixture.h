/*
 * Sets up the program's managers for competition tests and records what they send to the user
 * interface. CompetitionFixture::setUp() joins the parts: a temporary data root, a scripted HTTP
 * server, a fake messaging backend and a signed-in author held alike in the shared record, the
 * store and the HTTP client. Signals then flow from the managers into two recorders,
 * RecordingBridge for the jobs and RecordingSpellingBeeUi for the game, whose public fields the
 * tests read. The managers are singletons, so their state carries over between tests unless
 * tearDown() and resetCompetition() undo it.
 */
#ifndef COMPETITIONFIXTURE_H
#define COMPETITIONFIXTURE_H

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#include "support/OpenRequests.h"
#include "support/ScriptedHttpServer.h"
#include "support/StoreQueries.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CIMSdkManager.h"
#include "manager/CJobManager.h"
#include "manager/CJobNotifier.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CUiBridge.h"
#include "doubles/CFakeImBackend.h"
#include "remote/CInkfarnHttp.h"

// The user interface as the jobs see it, recording what they ask and tell.
class RecordingBridge : public CUiBridge
{
public:
    // In order of arrival, as plain strings; a failure reads info:text:msec, such as
    // info:offline:3000.
    QStringList events;
    // Runs when the windows would tell the author of a forced sign-out (the
    // store can be read then), before they answer it.
    std::function<void()> onKickedOut;

    bool saveChapter() override
    {
        events << QStringLiteral("saveChapter");
        return true;
    }

    // Listens as the windows do: a forced sign-out is answered from the
    // event loop, after the messaging client has returned.
    void listen()
    {
        // No context object is given, so the connection lasts as long as the notifier. The bridge
        // has to stay alive while signals can come, and a second listen() would record each event
        // twice.
        QObject::connect(CJobNotifier::instance(), &CJobNotifier::sig_signedOut,
                         [this]() { events << QStringLiteral("logOut"); });
        QObject::connect(CJobNotifier::instance(), &CJobNotifier::sig_failed, [this](const QString &text, int msec) {
            events << QStringLiteral("info:%1:%2").arg(text).arg(msec);
        });
        CIMSdkManager *im = CIMSdkManager::getInstance();
        QObject::connect(
            im, &CIMSdkManager::sig_kickedOut, im,
            [this, im]() {
                events << QStringLiteral("kickedOut");
                if (onKickedOut)
                    onKickedOut();
                im->kickAnswered();
            },
            Qt::QueuedConnection);
    }
};

// What the competition manager tells the windows, recorded.
class RecordingSpellingBeeUi
{
public:
    // Indexed by the card number of the signals, 0 to 7; a caller of setMember() has to keep to
    // that range.
    QJsonObject cards[8];
    bool filled[8] = {};
    int refreshes = 0;
    int clearRankLists = 0;
    QList<int> rankWordNums;
    QList<int> endSoons;
    int statusUnavailable = 0;
    struct Result
    {
        int totalScore = 0;
        int addScore = 0;
        int levelId = 0;
    };
    QList<Result> results;

    // The connections hang on a fresh context object. Replacing it deletes the old one and with it
    // the earlier connections, so a repeated call doesn't count a signal twice.
    void listenTo(CSpellingBeeManager *game)
    {
        m_context.reset(new QObject);
        QObject *context = m_context.get();
        QObject::connect(game, &CSpellingBeeManager::sig_memberSet, context,
                         [this](int card, const QJsonObject &member) { setMember(card, member); });
        QObject::connect(game, &CSpellingBeeManager::sig_memberCleared, context, [this](int card) {
            cards[card] = QJsonObject();
            filled[card] = false;
        });
        QObject::connect(game, &CSpellingBeeManager::sig_gameWindowChanged, context, [this]() { ++refreshes; });
        QObject::connect(game, &CSpellingBeeManager::sig_rankListCleared, context, [this]() { ++clearRankLists; });
        QObject::connect(game, &CSpellingBeeManager::sig_rankWordNumChanged, context,
                         [this](int words) { rankWordNums << words; });
        QObject::connect(game, &CSpellingBeeManager::sig_gameEndsSoon, context, [this](int msec) { endSoons << msec; });
        QObject::connect(game, &CSpellingBeeManager::sig_roomStatusUnavailable, context,
                         [this]() { ++statusUnavailable; });
        QObject::connect(game, &CSpellingBeeManager::sig_gameResult, context,
                         [this](int totalScore, int addScore, int levelId) {
                             results << Result{totalScore, addScore, levelId};
                         });
    }
    // Deleting the context object cuts the connections; the recorded values stay readable.
    void stopListening() { m_context.reset(); }

    // A card as the row shows it (also for a row filled before a test).
    void setMember(int card, const QJsonObject &member)
    {
        cards[card] = member;
        filled[card] = true;
    }

    int filledCards() const
    {
        int n = 0;
        for (bool f : filled)
            n += f ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<QObject> m_context;
};

// A signed-in author over a real store in a temporary data folder, a
// scripted service on 127.0.0.1 and the fake messaging library; the jobs
// reach a recording user interface.
class CompetitionFixture
{
public:
    static constexpr int kUid = 7;

    RecordingBridge bridge;
    RecordingSpellingBeeUi windows;
    ScriptedHttpServer server;
    // Not owned: setInstance() takes the backend, and this pointer is for use between setUp() and
    // tearDown().
    CFakeImBackend *im = nullptr;
    std::unique_ptr<OpenRequests> requests;

    // The provider lambda captures nothing, so it finds the fixture through this static pointer.
    // It is read on each call: the fixture installed last gets the calls and has to live as long
    // as they can come.
    static CompetitionFixture *&current()
    {
        static CompetitionFixture *fixture = nullptr;
        return fixture;
    }

    // The recording windows take the place of the user interface.
    void installWindows()
    {
        current() = this;
        CUiBridge::setProvider([]() -> CUiBridge * { return &CompetitionFixture::current()->bridge; });
    }

    bool setUp()
    {
        installWindows();
        if (!m_root.isValid())
            return false;
        // The root is set before the settings are written and the store is opened, so that both
        // land in the temporary folder. The server has to run by then too, as its base URL goes
        // into the settings.
        CCommonHelper::setDataRoot(m_root.path());
        if (!server.start())
            return false;
        writeServiceSettings(server.baseUrl(), 3000);
        if (!CInkfarnDb::getInstance()->init())
            return false;
        auto fake = std::make_unique<CFakeImBackend>();
        // The raw pointer is taken before the move, which leaves fake empty.
        im = fake.get();
        CImBackend::setInstance(std::move(fake));
        CJobManager::getInstance();
        bridge.listen();
        requests.reset(new OpenRequests);

        // A reference to the shared record, so the program sees these values at once. insertUser()
        // below stores the same ones, and the HTTP client gets the same token and codes.
        TS_Author_Info &author = CPublicManager::getInstance()->authorInfo();
        author.uid = kUid;
        author.authorName = QStringLiteral("墨田");
        author.headImgUrl = QStringLiteral("http://127.0.0.1/head.png");
        author.token = QStringLiteral("session-token");
        author.uniqueCode = QStringLiteral("session-code");
        author.userLevel = 1;
        author.userScore = 5;
        T_UserConf &conf = CPublicManager::getInstance()->userConf();
        conf.uid = kUid;
        if (!CInkfarnDb::getInstance()->insertUser(author, conf))
            return false;
        CInkfarnHttp *http = CInkfarnHttp::getInstance();
        http->setToken(author.token);
        http->setUniqueCode(author.uniqueCode);
        http->setSessionCode(author.uid, author.uniqueCode);
        windows.listenTo(CSpellingBeeManager::getInstance());
        return true;
    }

    void tearDown()
    {
        // The recorder goes first, so that nothing the backend's removal sets off is counted.
        windows.stopListening();
        CImBackend::setInstance(nullptr);
        im = nullptr;
        server.stop();
    }

    // The service's envelope, echoing the request's job tag.
    static ScriptedReply answer(int code, const QJsonValue &content = QJsonValue::Undefined,
                                const QString &msg = QString())
    {
        ScriptedReply reply = ScriptedReply::envelope(code, content, msg, 1700000000);
        reply.echoUserData = true;
        return reply;
    }
    // The envelope as plain bytes, for handing to a manager without a server. An Undefined content
    // leaves the key out, whereas a JSON null would be written as null. The fixed server_time
    // keeps the bytes independent of the clock.
    static QByteArray body(int code, const QJsonValue &content = QJsonValue::Undefined,
                           const QString &msg = QString())
    {
        QJsonObject envelope{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg},
                             {QStringLiteral("server_time"), 1700000000}};
        if (!content.isUndefined())
            envelope.insert(QStringLiteral("content"), content);
        return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    }

    // Reads the store itself, not the author record, so a test can tell whether the two agree.
    static int storedLevel(int uid = kUid)
    {
        return StoreQueries::scalar(QStringLiteral("select userLevel from tb_user where uid = ?"), {uid}).toInt();
    }
    static int storedScore(int uid = kUid)
    {
        return StoreQueries::scalar(QStringLiteral("select userScore from tb_user where uid = ?"), {uid}).toInt();
    }

    // Back to an author in no room, with no game figures.
    static void resetCompetition()
    {
        CSpellingBeeManager *game = CSpellingBeeManager::getInstance();
        // A made-up reply, and below it a message with empty lists, go straight into the manager,
        // so the service needn't send either.
        game->asynBack(5008, body(200));
        game->setIsOwner(false);
        game->dispatchImMsg(QStringLiteral("reset"),
                            {{QStringLiteral("list"), QJsonArray()},
                             {QStringLiteral("member_list"), QJsonArray()},
                             {QStringLiteral("over_word"), 0}});
        // Both counts go back together: a report is due when the written count is above the
        // reported one, and an old high value would hold it back.
        game->m_writeNum = 0;
        game->m_reportedWriteNum = 0;
        game->setPanelMode(PanelMode_None);
    }

private:
    QTemporaryDir m_root;
};

#endif // COMPETITIONFIXTURE_H
