/*
 * Answers the two calls of the download synchronisation: one hands out a change list for the
 * current session, the other confirms it by its task number, both through call.changes.
 */
#include "CSyncApi.h"

#include "CApiRouter.h"

#include <QJsonObject>

namespace {

QJsonValue changeList(TS_CallContext &call)
{
    const QString type = call.in.text("type");
    if (!type.isEmpty() && type != QLatin1String("synMemo"))
        throw CRequestRefused(QStringLiteral("type 须为 synMemo 或不填"));
    return call.changes.changeList(call.session, type.isEmpty() ? 0 : 1);
}

QJsonValue confirm(TS_CallContext &call)
{
    const int taskId = call.in.integer("task_id");
    if (taskId < 0)
        throw CRequestRefused(QStringLiteral("task_id 不能为负数"));
    // Task 0 confirms nothing, yet gets the same empty object as a confirmed one.
    if (taskId > 0)
        call.changes.confirm(call.session, taskId);
    return QJsonObject();
}

} // namespace

void CSyncApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/synchronization/synBookData"), Access::Session, changeList);
    router.add(QStringLiteral("/synchronization/synAuthor"), Access::Session, confirm);
}
