/*
 * Checks passwords and slows down guessing. Each try falls under two keys, the account and the
 * peer address, with counts and pauses kept in the password_tries table. matches refuses while
 * either key is paused, then compares, and counts a wrong password under both keys.
 */
#include "CPasswordThrottle.h"

#include "CApiRouter.h"
#include "CCredentials.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// A phone without an author gets a key of its own, so tries on unknown numbers are counted and
// paused like the others.
QString accountKey(int authorId, const QString &phone)
{
    return authorId > 0 ? QStringLiteral("author:%1").arg(authorId) : QStringLiteral("phone:%1").arg(phone);
}

QString addressKey(const TS_CallContext &call)
{
    return QStringLiteral("address:%1").arg(call.request.peerAddress);
}

QString pauseMessage(qint64 secondsLeft)
{
    // Rounded up to whole minutes: 60 seconds give 1, 61 give 2.
    const qint64 minutes = qMax<qint64>(1, (secondsLeft + 59) / 60);
    return QStringLiteral("密码错误次数过多，请%1分钟后再试").arg(minutes);
}

qint64 pausedFor(CServiceStore &store, const QString &key)
{
    const QVariant until = store.scalar(QStringLiteral("SELECT paused_until FROM password_tries WHERE key = ?"), {key});
    // A key without a row has no pause.
    return until.isValid() ? qMax<qint64>(0, until.toLongLong() - now()) : 0;
}

void refuseWhilePaused(CServiceStore &store, const QString &key)
{
    const qint64 left = pausedFor(store, key);
    if (left > 0)
        throw CRequestRefused(pauseMessage(left));
}

// Counts one wrong password for the key; the pause it starts (0: none).
qint64 countWrong(CServiceStore &store, const QString &key, int freeTries)
{
    const qint64 time = now();
    // Rows of keys that have been quiet long enough go, so that guesses
    // spread over many phones leave nothing behind.
    store.exec(QStringLiteral("DELETE FROM password_tries WHERE last_wrong < ? AND paused_until < ?"),
               {time - CPasswordThrottle::kForgiveAfterSecs, time});
    store.exec(QStringLiteral("INSERT INTO password_tries (key, wrong, last_wrong) VALUES (?, 1, ?)"
                              " ON CONFLICT (key) DO UPDATE SET wrong = wrong + 1, last_wrong = excluded.last_wrong"),
               {key, time});
    const int wrong = store.scalar(QStringLiteral("SELECT wrong FROM password_tries WHERE key = ?"), {key}).toInt();
    if (wrong < freeTries)
        return 0;
    // The pause doubles with each further wrong try: with freeTries at 5, the fifth starts the
    // first pause and the eighth one eight times as long. The cap of 6 doublings keeps the shift
    // small however high the count climbs.
    const int doublings = qMin(wrong - freeTries, 6);
    const qint64 pause = qMin<qint64>(qint64(CPasswordThrottle::kFirstPauseSecs) << doublings,
                                      CPasswordThrottle::kLongestPauseSecs);
    store.exec(QStringLiteral("UPDATE password_tries SET paused_until = ? WHERE key = ?"), {time + pause, key});
    return pause;
}

} // namespace

bool CPasswordThrottle::matches(TS_CallContext &call, int authorId, const QString &phone, const QString &digest)
{
    const QString account = accountKey(authorId, phone);
    const QString address = addressKey(call);
    // Both checks come before the comparison, so during a pause even the right password is
    // refused.
    refuseWhilePaused(call.store, account);
    refuseWhilePaused(call.store, address);

    if (authorId > 0) {
        QSqlQuery stored = call.store.exec(QStringLiteral("SELECT pwd_hash, pwd_salt FROM authors WHERE id = ?"),
                                           {authorId});
        if (stored.next()
            && CCredentials::matchesStored(call.request, digest, stored.value(0).toByteArray(),
                                           stored.value(1).toByteArray())) {
            // Only the account's count is cleared. The address keeps its own, or one successful
            // login would wipe out wrong tries made from there on other accounts.
            call.store.exec(QStringLiteral("DELETE FROM password_tries WHERE key = ?"), {account});
            return true;
        }
    }
    // Both calls run before qMax compares them, so both counts rise, and the longer pause is the
    // one reported.
    const qint64 pause = qMax(countWrong(call.store, account, kFreeTriesPerAccount),
                              countWrong(call.store, address, kFreeTriesPerAddress));
    if (pause > 0)
        throw CRequestRefused(pauseMessage(pause), true);
    return false;
}
