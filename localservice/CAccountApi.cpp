/*
 * Handles the account calls: SMS codes, registration, login, profile, head image, passwords and
 * data deletion. Each handler reads its fields from call.in, works on call.store and returns the
 * JSON of the reply; refusals leave as exceptions. Codes issued by sendNewSmsCode are used up by
 * takeSmsCode, which registering, resetting a password and changing the phone must pass; the two
 * share the tables sms_codes and sms_tries. Passwords arrive as digests and are stored as a
 * verifier with a salt. Login adds a sessions row, and password changes delete such rows.
 */
#include "CAccountApi.h"

#include "CApiRouter.h"
#include "CAuthorData.h"
#include "CCredentials.h"
#include "CPasswordThrottle.h"
#include "CServiceConfig.h"
#include "CServiceLog.h"
#include "CServiceStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

constexpr int kSmsCodeLifetimeSecs = 600;
constexpr int kSmsCodeTries = 5;           // wrong tries before the code is void
constexpr int kSmsCodesPerHour = 5;        // codes one phone number may be sent an hour
// Applies to the decoded image, not to its longer Base64 text: 5242880 bytes still pass, one more
// is refused.
constexpr int kMaxHeadImageBytes = 5 * 1024 * 1024;

// Unix time in seconds; the expiry and hourly sums below rely on that unit.
qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// Accepts 5 to 20 ASCII digits, so "+12345" is refused. A stored phone starting with "wx:", which
// info reports as not bound, cannot be given here either.
QString phoneOf(TS_CallContext &call, const char *key = "phone")
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{5,20}$"));
    const QString phone = call.in.requiredText(key);
    if (!shape.match(phone).hasMatch())
        throw CRequestRefused(QStringLiteral("%1 不是有效的手机号").arg(QLatin1String(key)));
    return phone;
}

// Checks only the form of the digest; whether it is the right one is decided by
// CPasswordThrottle::matches.
QString digestOf(TS_CallContext &call, const char *key)
{
    const QString digest = call.in.requiredText(key);
    if (!CCredentials::isPasswordDigest(digest))
        throw CRequestRefused(QStringLiteral("%1 不是有效的密码摘要").arg(QLatin1String(key)));
    return digest;
}

// A new password: a digest, and not the digest of an empty password.
QString newPasswordOf(TS_CallContext &call, const char *key)
{
    const QString digest = digestOf(call, key);
    // The service never sees the password itself, so an empty one can be recognised only by
    // comparing with the digest that an empty text gives under the configured salt.
    if (digest == CCredentials::passwordDigest(QString(), call.config.passwordSalt))
        throw CRequestRefused(QStringLiteral("密码不能为空"));
    return digest;
}

// Checks the code sent in "code" against the one stored for the phone and uses it up on success,
// so it works once. Returning normally means the code was right; every other outcome throws.
void takeSmsCode(TS_CallContext &call, const QString &phone)
{
    const QString code = call.in.requiredText("code");
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT code, expires FROM sms_codes WHERE phone = ?"), {phone});
    // A missing row and an expired one get the same answer. The code still holds in the very
    // second of its expiry, since only an earlier one is refused.
    if (!query.next() || query.value(1).toLongLong() < now())
        throw CRequestRefused(QStringLiteral("验证码错误或已过期"));
    if (query.value(0).toString() != code) {
        // The wrong try counts even though the call is refused; the last
        // allowed one voids the code.
        call.store.exec(QStringLiteral("INSERT INTO sms_tries (phone, wrong) VALUES (?, 1)"
                                       " ON CONFLICT (phone) DO UPDATE SET wrong = wrong + 1"), {phone});
        const int wrong = call.store.scalar(QStringLiteral("SELECT wrong FROM sms_tries WHERE phone = ?"),
                                            {phone}).toInt();
        // The count read back includes this try: wrong tries one to four leave the code valid, the
        // fifth deletes it. After that even the right code finds no row and is refused until a new
        // one is sent.
        if (wrong >= kSmsCodeTries) {
            call.store.exec(QStringLiteral("DELETE FROM sms_codes WHERE phone = ?"), {phone});
            call.store.exec(QStringLiteral("DELETE FROM sms_tries WHERE phone = ?"), {phone});
            throw CRequestRefused(QStringLiteral("验证码错误次数过多，请重新获取验证码"), true);
        }
        // The true goes with refusals whose writes have to stay; without it the raised count would
        // be lost and tries would be unlimited.
        throw CRequestRefused(QStringLiteral("验证码错误或已过期"), true);
    }
    call.store.exec(QStringLiteral("DELETE FROM sms_codes WHERE phone = ?"), {phone});
    call.store.exec(QStringLiteral("DELETE FROM sms_tries WHERE phone = ?"), {phone});
}

// Ends the author's sessions but the one given (0: every one).
void endSessions(TS_CallContext &call, int authorId, int keepSessionId)
{
    call.store.exec(QStringLiteral("DELETE FROM sessions WHERE author_id = ? AND id <> ?"),
                    {authorId, keepSessionId});
}

// Replaces the verifier and its salt together, as one is useless without the other. Sessions are
// left alone; the callers end them with endSessions.
void setPassword(TS_CallContext &call, int authorId, const QString &digest)
{
    const TS_PasswordHash hash = CCredentials::newPassword(call.request, digest);
    call.store.exec(QStringLiteral("UPDATE authors SET pwd_hash = ?, pwd_salt = ?, update_time = ? WHERE id = ?"),
                    {hash.verifier, hash.salt, now(), authorId});
}

// Images uploaded here are stored as a path such as "/img/x.png", without a host, and get the base
// URL of the current request. Any other value, an empty one included, is returned as it is.
QString absoluteImageUrl(const TS_CallContext &call, const QString &stored)
{
    if (stored.startsWith(QLatin1Char('/')))
        return QString::fromLatin1(call.request.baseUrl) + stored;
    return stored;
}

// Issues a new code for the phone after checking the hourly limit. The phone's form is not checked
// here; that is up to the caller.
void sendNewSmsCode(TS_CallContext &call, const QString &phone)
{
    const int sentLastHour = call.store.scalar(
        QStringLiteral("SELECT COUNT(*) FROM sms_sends WHERE phone = ? AND sent_time > ?"),
        {phone, now() - 3600}).toInt();
    // Counted before this send is recorded, so five sends in the past 3600 seconds are allowed and
    // the sixth is refused.
    if (sentLastHour >= kSmsCodesPerHour)
        throw CRequestRefused(QStringLiteral("验证码发送过于频繁，请一小时后再试"));
    // Clears out rows of every phone that are too old for the count above. The bounds match: the
    // count takes times after now - 3600, this removes the rest.
    call.store.exec(QStringLiteral("DELETE FROM sms_sends WHERE sent_time <= ?"), {now() - 3600});
    call.store.exec(QStringLiteral("INSERT INTO sms_sends (phone, sent_time) VALUES (?, ?)"), {phone, now()});
    const QString code = CCredentials::newSmsCode();
    call.store.exec(QStringLiteral("INSERT OR REPLACE INTO sms_codes (phone, code, expires) VALUES (?, ?, ?)"),
                    {phone, code, now() + kSmsCodeLifetimeSecs});
    // Wrong tries belong to the previous code; the new one starts with its full five.
    call.store.exec(QStringLiteral("DELETE FROM sms_tries WHERE phone = ?"), {phone});
    // The stand-in's "SMS": the code goes to the console and the log.
    CServiceLog::write(QStringLiteral("SMS code for %1: %2").arg(phone, code));
}

QJsonValue sendCode(TS_CallContext &call)
{
    sendNewSmsCode(call, phoneOf(call));
    return QJsonObject();
}

QJsonValue registerAuthor(TS_CallContext &call)
{
    const QString phone = phoneOf(call);
    const QString digest = newPasswordOf(call, "password");
    // Checked before the code, so a phone that is already registered does not use one up.
    if (call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone}).isValid())
        throw CRequestRefused(QStringLiteral("该手机号已注册"));
    // A right code waits for the hash in a run that is rolled back: the
    // code is taken by the run that stores the author.
    takeSmsCode(call, phone);
    const TS_PasswordHash hash = CCredentials::newPassword(call.request, digest);
    const int uid = CAuthorData::newAuthor(call.store, phone, hash.verifier, hash.salt);
    CServiceLog::write(QStringLiteral("author %1 registered").arg(uid));
    return QJsonObject{{QStringLiteral("uid"), uid}};
}

QJsonValue login(TS_CallContext &call)
{
    const QString phone = phoneOf(call);
    const QString digest = digestOf(call, "password");
    // An unknown phone gives uid 0 and still goes through matches; there is no separate refusal
    // that would tell the caller the phone is not registered.
    const int uid = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone}).toInt();
    if (!CPasswordThrottle::matches(call, uid, phone, digest))
        throw CRequestRefused(QStringLiteral("手机号或密码错误"), true);
    // The token itself goes out only in this reply; the sessions table keeps just its hash, so it
    // cannot be read back later.
    const QByteArray token = CCredentials::newToken();
    call.store.insert(QStringLiteral("INSERT INTO sessions (author_id, token_hash, create_time) VALUES (?, ?, ?)"),
                      {uid, CCredentials::tokenHash(token), now()});
    CServiceLog::write(QStringLiteral("author %1 signed in").arg(uid));
    return QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("token"), QString::fromLatin1(token)}};
}

bool isBoundToWeChat(TS_CallContext &call)
{
    // The table wx_users may not exist in this database. Asking sqlite_master first lets the &&
    // skip a query that would fail without it; the author then counts as not bound.
    const bool hasTable = call.store.scalar(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'wx_users'")).toInt() > 0;
    return hasTable && call.store.scalar(QStringLiteral("SELECT COUNT(*) FROM wx_users WHERE author_id = ?"),
                                         {call.session.authorId}).toInt() > 0;
}

QJsonValue info(TS_CallContext &call)
{
    // The values are read by position below, so the column list and the indexes must change
    // together; phone is 7 and serves only for isBindPhone.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT author_name, headimg, sex, sign, birthday, level_id, score, phone FROM authors WHERE id = ?"),
        {call.session.authorId});
    // A session can outlive its author's row; this is refused as a session problem, not as a bad
    // request.
    if (!query.next())
        throw CSessionRefused(QStringLiteral("账号已不存在"));
    return QJsonObject{
        {QStringLiteral("author_name"), query.value(0).toString()},
        {QStringLiteral("headimg"), absoluteImageUrl(call, query.value(1).toString())},
        {QStringLiteral("sex"), query.value(2).toString()},
        {QStringLiteral("sign"), query.value(3).toString()},
        {QStringLiteral("birthday"), query.value(4).toString()},
        {QStringLiteral("isBindWx"), isBoundToWeChat(call)},
        {QStringLiteral("isBindPhone"), !query.value(7).toString().startsWith(QLatin1String("wx:"))},
        {QStringLiteral("level_id"), query.value(5).toInt()},
        {QStringLiteral("score"), query.value(6).toInt()},
    };
}

QJsonValue updateAuthor(TS_CallContext &call)
{
    const int uid = call.session.authorId;
    // The phone first: a wrong code is refused before anything else changes.
    if (!call.in.text("phone").isEmpty()) {
        const QString phone = phoneOf(call);
        const QString current = call.store.scalar(QStringLiteral("SELECT phone FROM authors WHERE id = ?"), {uid}).toString();
        // Sending the current phone along with other fields needs no code; only a real change
        // does.
        if (phone != current) {
            if (call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone}).isValid())
                throw CRequestRefused(QStringLiteral("该手机号已注册"));
            takeSmsCode(call, phone);
            call.store.exec(QStringLiteral("UPDATE authors SET phone = ? WHERE id = ?"), {phone, uid});
        }
    }
    // These names are put into the SQL text with arg(), because a column cannot be a bound value.
    // They must stay fixed literals and never come from the request.
    const char *const fields[] = {"author_name", "sex", "sign", "birthday"};
    for (const char *field : fields) {
        const QString value = call.in.text(field);
        // An empty or absent field means "leave as it is", so this call cannot clear a field.
        if (!value.isEmpty())
            call.store.exec(QStringLiteral("UPDATE authors SET %1 = ? WHERE id = ?").arg(QLatin1String(field)),
                            {value, uid});
    }
    call.store.exec(QStringLiteral("UPDATE authors SET update_time = ? WHERE id = ?"),
                    {call.in.timeOrNow("update_time"), uid});
    call.recordChange(kChangeProfile, 0);
    // Read back from the store so that the reply also holds the fields this call left unchanged.
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT author_name, sex, sign, birthday, phone FROM authors WHERE id = ?"), {uid});
    query.next();
    return QJsonObject{{QStringLiteral("author_name"), query.value(0).toString()},
                       {QStringLiteral("sex"), query.value(1).toString()},
                       {QStringLiteral("sign"), query.value(2).toString()},
                       {QStringLiteral("birthday"), query.value(3).toString()},
                       {QStringLiteral("phone"), query.value(4).toString()}};
}

QJsonValue uploadImage(TS_CallContext &call)
{
    // "data:image/<suffix>;base64,<data>"; a form decoder may have turned
    // the plus signs of the Base64 text into spaces.
    static const QRegularExpression shape(
        QStringLiteral("^data:image/(png|jpg|jpeg|gif|bmp);base64,([A-Za-z0-9+/ ]*={0,2})$"));
    const QRegularExpressionMatch match = shape.match(call.in.requiredText("img"));
    if (!match.hasMatch())
        throw CRequestRefused(QStringLiteral("img 不是图片数据"));
    QByteArray base64 = match.captured(2).toLatin1();
    // Undoes that change before decoding: "ab cd" becomes "ab+cd". The decoder below stops at the
    // first invalid character, so a space left in would refuse the whole image.
    base64.replace(' ', '+');
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // The pattern also matches when nothing follows "base64,"; the isEmpty test catches that.
    if (!decoded || decoded.decoded.isEmpty())
        throw CRequestRefused(QStringLiteral("img 中没有有效的 Base64 数据"));
    if (decoded.decoded.size() > kMaxHeadImageBytes)
        throw CRequestRefused(QStringLiteral("图片不能超过 5 MB"));

    const QString folder = call.config.dataDir + QStringLiteral("/img");
    // Named after its content, so the same image sent twice with the same suffix lands in the same
    // file. No part of the name is free text from the request: the suffix is one of the five in
    // the pattern.
    const QString name = QString::fromLatin1(
                             QCryptographicHash::hash(decoded.decoded, QCryptographicHash::Md5).toHex())
                         + QLatin1Char('.') + match.captured(1);
    QFile file(folder + QLatin1Char('/') + name);
    // The file is written before the row is updated, so a failed write leaves headimg pointing at
    // the previous image.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write(decoded.decoded) != decoded.decoded.size())
        throw CStoreFailure(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.close();

    const QString stored = QStringLiteral("/img/") + name;
    call.store.exec(QStringLiteral("UPDATE authors SET headimg = ?, update_time = ? WHERE id = ?"),
                    {stored, call.in.timeOrNow("update_time"), call.session.authorId});
    call.recordChange(kChangeProfile, 0);
    return QJsonObject{{QStringLiteral("headimg"), absoluteImageUrl(call, stored)}};
}

QJsonValue resetPassword(TS_CallContext &call)
{
    const QString phone = phoneOf(call);
    const QString digest = newPasswordOf(call, "password");
    // Looked up now but judged only after the code was accepted, so a caller without the code is
    // not told by this call that a phone is unregistered.
    const QVariant uid = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone});
    takeSmsCode(call, phone);
    if (!uid.isValid())
        throw CRequestRefused(QStringLiteral("该手机号尚未注册"));
    setPassword(call, uid.toInt(), digest);
    // Whoever knew the old password is signed out everywhere.
    endSessions(call, uid.toInt(), 0);
    CServiceLog::write(QStringLiteral("author %1 reset the password; every session ended").arg(uid.toInt()));
    return QJsonObject();
}

QJsonValue changePassword(TS_CallContext &call)
{
    const QString oldDigest = digestOf(call, "old_pwd");
    const QString newDigest = newPasswordOf(call, "new_pwd");
    const QString phone = call.store.scalar(QStringLiteral("SELECT phone FROM authors WHERE id = ?"),
                                            {call.session.authorId}).toString();
    // Being signed in is not enough; the old password is checked through the same throttle as at
    // login.
    if (!CPasswordThrottle::matches(call, call.session.authorId, phone, oldDigest))
        throw CRequestRefused(QStringLiteral("原密码错误"), true);
    setPassword(call, call.session.authorId, newDigest);
    // The session that made the change stays signed in and every other one ends, unlike
    // resetPassword, which passes 0.
    endSessions(call, call.session.authorId, call.session.sessionId);
    return QJsonObject();
}

QJsonValue deleteData(TS_CallContext &call)
{
    const int uid = call.session.authorId;
    // The authors and sessions rows are not in this list, so the account remains and the author
    // stays signed in. The table names are fixed literals, as they go into the SQL text.
    for (const char *table : {"books", "memos", "statistics", "own_words", "changes"})
        call.store.exec(QStringLiteral("DELETE FROM %1 WHERE author_id = ?").arg(QLatin1String(table)), {uid});
    CServiceLog::write(QStringLiteral("author %1 deleted their data").arg(uid));
    return QJsonObject();
}

} // namespace

// Opens the code sending to other classes under the same hourly limit. The phone goes in
// unchecked, so the caller must have verified its form.
void CAccountApi::sendSmsCode(TS_CallContext &call, const QString &phone)
{
    sendNewSmsCode(call, phone);
}

// Reads the code from the call's own "code" field and throws unless it is right, so callers should
// make it pass before they store anything that depends on it.
void CAccountApi::consumeSmsCode(TS_CallContext &call, const QString &phone)
{
    takeSmsCode(call, phone);
}

// The access kind must fit the handler: those under Public never read call.session, while the
// others take the author id from it. The paths are easily confused: editPass resets a forgotten
// password with an SMS code, setNewPwd changes it with the old password.
void CAccountApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/author/sendCode"), Access::Public, sendCode);
    router.add(QStringLiteral("/author/register"), Access::Public, registerAuthor);
    router.add(QStringLiteral("/author/login"), Access::Public, login);
    router.add(QStringLiteral("/author/editPass"), Access::Public, resetPassword);
    router.add(QStringLiteral("/author/info"), Access::TokenOnly, info);
    router.add(QStringLiteral("/author/updateAuthor"), Access::Session, updateAuthor);
    router.add(QStringLiteral("/author/uploadimg"), Access::Session, uploadImage);
    router.add(QStringLiteral("/author/setNewPwd"), Access::Session, changePassword);
    router.add(QStringLiteral("/author/delData"), Access::Session, deleteData);
}
