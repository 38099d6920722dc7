/*
 * Serves the shared dictionaries from one in-memory JSON object and keeps each author's own words
 * in the store. load() fills that object, and the handlers and lookup functions below read it
 * through section(), so it has to run before they can give useful answers. registerRoutes() ties
 * the handlers to their paths and says which of them need a session. A section that is absent
 * reads as empty rather than as an error, so answers keep their shape with version 0 and empty
 * lists.
 */
#include "CDictionaryApi.h"

#include "CApiRouter.h"
#include "CServiceConfig.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Assigned only in load(), and empty until that has succeeded once.
QJsonObject g_dictionaries;

// A missing name, or a value that is not an object, gives an empty object, so callers chain
// value() calls without checks.
QJsonObject section(const char *name)
{
    return g_dictionaries.value(QLatin1String(name)).toObject();
}

int versionOf(const char *name)
{
    return section(name).value(QStringLiteral("version")).toInt();
}

QJsonValue versions(TS_CallContext &)
{
    return QJsonObject{{QStringLiteral("cateVersion"), versionOf("categories")},
                       {QStringLiteral("sensitiveVersion"), versionOf("sensitiveWords")},
                       {QStringLiteral("peopleNameDataVersion"), versionOf("nameData")},
                       {QStringLiteral("levelVersion"), versionOf("levels")}};
}

QJsonValue categories(TS_CallContext &)
{
    const QJsonObject tree = section("categories");
    return QJsonObject{{QStringLiteral("version"), tree.value(QStringLiteral("version"))},
                       {QStringLiteral("male"), tree.value(QStringLiteral("male")).toArray()},
                       {QStringLiteral("female"), tree.value(QStringLiteral("female")).toArray()}};
}

// Type 1, also the default when the parameter is absent, answers from the dictionary without a
// session; type 2 reads the author's row from the store.
QJsonValue sensitiveWords(TS_CallContext &call)
{
    const int type = call.in.integer("sensitive_type", 1);
    if (type == 1) {
        const QJsonObject general = section("sensitiveWords");
        return QJsonObject{{QStringLiteral("version"), general.value(QStringLiteral("version"))},
                           {QStringLiteral("sensitiveWords"), general.value(QStringLiteral("words")).toString()},
                           {QStringLiteral("sensitive_type"), 1}};
    }
    if (type != 2)
        throw CRequestRefused(QStringLiteral("sensitive_type 须为 1 或 2"));
    // The route is registered as public for the sake of type 1, so the session is demanded here,
    // before authorId is used in the query.
    call.session = call.guard.require(call.request);
    const QString words = call.store.scalar(QStringLiteral("SELECT words FROM own_words WHERE author_id = ?"),
                                            {call.session.authorId}).toString();
    return QJsonObject{{QStringLiteral("version"), versionOf("sensitiveWords")},
                       {QStringLiteral("sensitiveWords"), words},
                       {QStringLiteral("sensitive_type"), 2}};
}

// Takes the author from call.session without asking the guard itself: it relies on being
// registered with Access::Session.
QJsonValue editOwnWords(TS_CallContext &call)
{
    const QString words = call.in.requiredText("words");
    call.store.exec(QStringLiteral("INSERT OR REPLACE INTO own_words (author_id, words, update_time) VALUES (?, ?, ?)"),
                    {call.session.authorId, words, call.in.timeOrNow("update_time")});
    call.recordChange(kChangeOwnWords, 0);
    return QJsonObject();
}

// The lists are stored as an object of name to text and sent as an array of type/content pairs.
// QJsonObject iterates in key order, so the array is sorted by type, not by the order in the file.
QJsonValue nameData(TS_CallContext &)
{
    const QJsonObject names = section("nameData");
    const QJsonObject lists = names.value(QStringLiteral("lists")).toObject();
    QJsonArray data;
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it)
        data.append(QJsonObject{{QStringLiteral("type"), it.key()},
                                {QStringLiteral("content"), it.value().toString()}});
    return QJsonObject{{QStringLiteral("version"), names.value(QStringLiteral("version"))},
                       {QStringLiteral("data"), data}};
}

QJsonValue levels(TS_CallContext &)
{
    const QJsonObject table = section("levels");
    return QJsonObject{{QStringLiteral("version"), table.value(QStringLiteral("version"))},
                       {QStringLiteral("data"), table.value(QStringLiteral("data")).toArray()}};
}

} // namespace

bool CDictionaryApi::load(const QString &dataDir, QString *error)
{
    QFile file(dataDir + QStringLiteral("/dictionaries.json"));
    // The built-in set stands in only for an absent file. One that exists but cannot be opened or
    // parsed makes load() fail, so a broken custom file is not silently replaced.
    if (!file.exists())
        file.setFileName(QStringLiteral(":/localservice/seed/dictionaries.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString());
        return false;
    }
    // Assigned after every check has passed, so a failed load leaves the earlier dictionaries in
    // place.
    g_dictionaries = document.object();
    return true;
}

QJsonObject CDictionaryApi::dictionaries()
{
    return g_dictionaries;
}

namespace {

// Depth-first search through the items and their children. An item without children yields an
// empty array, which ends the recursion.
bool treeHolds(const QJsonArray &items, int cateId)
{
    for (const QJsonValue &item : items) {
        const QJsonObject object = item.toObject();
        if (object.value(QStringLiteral("cate_id")).toInt() == cateId
            || treeHolds(object.value(QStringLiteral("children")).toArray(), cateId))
            return true;
    }
    return false;
}

} // namespace

// A channel id gives itself, and a top category gives its own id. With top category 12 holding 30,
// which in turn holds 57, both 30 and 57 give 12.
int CDictionaryApi::topCategoryOf(int cateId)
{
    // Three levels the client can show: the channel itself (1 male, 2 female),
    // its top categories, and their categories at any depth below.
    const QJsonObject tree = section("categories");
    const struct { int id; const char *name; } channels[] = {{1, "male"}, {2, "female"}};
    for (const auto &channel : channels) {
        if (cateId == channel.id)
            return channel.id;
        for (const QJsonValue &top : tree.value(QLatin1String(channel.name)).toArray()) {
            const QJsonObject object = top.toObject();
            const int topId = object.value(QStringLiteral("cate_id")).toInt();
            if (topId == cateId || treeHolds(object.value(QStringLiteral("children")).toArray(), cateId))
                return topId;
        }
    }
    return 0;
}

// Picks the highest threshold not above the score, whatever order the table is in. With thresholds
// 0, 100 and 500 for ids 1, 2 and 3, a score of 250 takes id 1, then id 2, and passes over 500,
// giving 2. Of equal thresholds the later entry wins.
int CDictionaryApi::levelForScore(int score)
{
    // Stays the answer when the table is empty or the score is below every threshold.
    int level = 1;
    int reached = -1;
    for (const QJsonValue &value : section("levels").value(QStringLiteral("data")).toArray()) {
        const QJsonObject item = value.toObject();
        const int needed = item.value(QStringLiteral("score")).toInt();
        if (score >= needed && needed >= reached) {
            reached = needed;
            level = item.value(QStringLiteral("id")).toInt();
        }
    }
    return level;
}

void CDictionaryApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/synchronization/synData"), Access::Public, versions);
    router.add(QStringLiteral("/books/getCate"), Access::Public, categories);
    router.add(QStringLiteral("/sensitive/getSensitive"), Access::Public, sensitiveWords);
    router.add(QStringLiteral("/sensitive/editSensitive"), Access::Session, editOwnWords);
    router.add(QStringLiteral("/sensitive/nameData"), Access::Public, nameData);
    router.add(QStringLiteral("/im/allLevels"), Access::Public, levels);
}
