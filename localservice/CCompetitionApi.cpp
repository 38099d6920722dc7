/*
 * Maps the /im/ paths onto one shared CCompetitionRooms and one CLoginSignature. The handlers hold
 * no game rules: they take the author id from the session rather than from the request, read the
 * parameters and pass the call on, while a refusal travels as a thrown CRequestRefused. Calls that
 * place an author in a room first build the author through authorOf; the others need only the id.
 * The lambdas capture rooms and signature by reference, so both must live as long as the router
 * can call them.
 */
#include "CCompetitionApi.h"

#include "CApiRouter.h"
#include "CCompetitionRooms.h"
#include "CLoginSignature.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

constexpr int kLongestNicker = 64;
constexpr int kLongestImageAddress = 2048;

// The author as the room shows them: the pen name and head image the
// program sends, the level and (without a pen name) the name the service keeps.
CCompetitionRooms::TS_Author authorOf(TS_CallContext &call)
{
    CCompetitionRooms::TS_Author author;
    author.uid = call.session.authorId;
    // Without a matching row the name, image and level keep the values a new TS_Author has.
    QSqlQuery row = call.store.exec(
        QStringLiteral("SELECT author_name, headimg, level_id FROM authors WHERE id = ?"), {author.uid});
    if (row.next()) {
        author.nicker = row.value(0).toString();
        author.img = row.value(1).toString();
        author.levelId = row.value(2).toInt();
    }
    // A pen name of blanks only counts as none, so "  " leaves the stored name in place.
    const QString nicker = call.in.text("nicker").trimmed();
    if (!nicker.isEmpty())
        author.nicker = nicker;
    // Unlike the pen name, an image the request has is taken even when its text is empty.
    if (call.in.has("img"))
        author.img = call.in.text("img");
    // Checked after the merge, so the limits cover stored values too: a name of 64 UTF-16 units
    // passes, one of 65 is refused.
    if (author.nicker.size() > kLongestNicker)
        throw CRequestRefused(QStringLiteral("nicker 过长"));
    if (author.img.size() > kLongestImageAddress)
        throw CRequestRefused(QStringLiteral("img 过长"));
    return author;
}

} // namespace

void CCompetitionApi::registerRoutes(CApiRouter &router, CCompetitionRooms &rooms, const CLoginSignature &signature)
{
    // Every author of the service is a messaging user already.
    router.add(QStringLiteral("/im/imUser"), Access::Session, [](TS_CallContext &) {
        return QJsonValue(QJsonObject());
    });
    router.add(QStringLiteral("/im/getSign"), Access::Session, [&signature](TS_CallContext &call) {
        const int uid = call.session.authorId;
        return QJsonValue(QJsonObject{
            {QStringLiteral("uid"), uid},
            {QStringLiteral("sign"), signature.make(QString::number(uid), QDateTime::currentSecsSinceEpoch())}});
    });
    router.add(QStringLiteral("/im/isInRoom"), Access::Session, [&rooms](TS_CallContext &call) {
        return QJsonValue(rooms.isInRoom(call.session.authorId));
    });
    router.add(QStringLiteral("/im/matchRoom"), Access::Session, [&rooms](TS_CallContext &call) {
        return QJsonValue(rooms.matchRoom(authorOf(call)));
    });
    // An author who is in no room gets the same empty answer, since cancelMatch then returns
    // quietly.
    router.add(QStringLiteral("/im/cancelMember"), Access::Session, [&rooms](TS_CallContext &call) {
        rooms.cancelMatch(call.session.authorId);
        return QJsonValue(QJsonObject());
    });
    router.add(QStringLiteral("/im/friendRoom"), Access::Session, [&rooms](TS_CallContext &call) {
        return QJsonValue(rooms.openFriendRoom(authorOf(call)));
    });
    router.add(QStringLiteral("/im/joinGame"), Access::Session, [&rooms](TS_CallContext &call) {
        // Read before authorOf runs, so a call without a room id is refused without a query.
        const QString roomId = call.in.requiredNonEmptyText("room_id");
        return QJsonValue(rooms.joinRoom(authorOf(call), roomId));
    });
    router.add(QStringLiteral("/im/leaveRoom"), Access::Session, [&rooms](TS_CallContext &call) {
        rooms.leaveRoom(call.session.authorId, call.in.requiredNonEmptyText("room_id"));
        return QJsonValue(QJsonObject());
    });
    router.add(QStringLiteral("/im/startGame"), Access::Session, [&rooms](TS_CallContext &call) {
        rooms.startGame(call.session.authorId);
        return QJsonValue(QJsonObject());
    });
    router.add(QStringLiteral("/im/updateWordNum"), Access::Session, [&rooms](TS_CallContext &call) {
        rooms.reportWords(call.session.authorId, call.in.requiredInteger("word_num"));
        return QJsonValue(QJsonObject());
    });
}
