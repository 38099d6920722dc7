/*
 * Answers each call at once on the caller's thread, with no connection behind it; a given result
 * callback has already run when the call returns.
 */
#include "platform/im/CNullImBackend.h"

int CNullImBackend::init(quint64, const QByteArray &)
{
    return Success;
}

int CNullImBackend::setConfig(const QByteArray &, ResultCallback done)
{
    if (done)
        done(Success, QString(), QByteArray());
    return Success;
}

int CNullImBackend::addRecvNewMsgCallback(MessageCallback)
{
    // The callback is dropped, as no message ever arrives here.
    return Success;
}

int CNullImBackend::setKickedOfflineCallback(KickedCallback)
{
    return Success;
}

int CNullImBackend::login(const QString &, const QString &, ResultCallback done)
{
    // The refusal reaches the caller twice, through done and as the return value.
    if (done)
        done(ErrorNotLoggedIn, QStringLiteral("not logged in"), QByteArray());
    return ErrorNotLoggedIn;
}

int CNullImBackend::groupQuit(const QString &, ResultCallback done)
{
    if (done)
        done(ErrorNotLoggedIn, QStringLiteral("not logged in"), QByteArray());
    return ErrorNotLoggedIn;
}

int CNullImBackend::logout(ResultCallback done)
{
    if (done)
        done(Success, QString(), QByteArray());
    return Success;
}
