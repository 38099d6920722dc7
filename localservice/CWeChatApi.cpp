/*
 * Signs users in by QR code. codeLogin stores a waiting row in wx_codes under the client's nonce
 * and returns the address of the QR page; the QR code leads to the confirmation page, whose POST
 * confirms the row, and polling then hands the result to the client and deletes it. wx_pages keeps
 * each confirmation page's form token and wrong tries, and wx_users maps an openid to an author. A
 * code requested with bind links the signed-in author instead and yields no session. An account
 * made without a phone gets one later through bindPhone, or gives up its WeChat user to the
 * phone's account.
 */
#include "CWeChatApi.h"

#include "CAccountApi.h"
#include "CApiRouter.h"
#include "CAuthorData.h"
#include "CCredentials.h"
#include "CPasswordThrottle.h"
#include "CServiceConfig.h"
#include "CServiceLog.h"
#include "CServiceStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <qrencode.h>

#include <memory>

namespace {

// States of a code. kWaiting equals the default of the status column, so the insert in codeLogin
// makes a waiting row without naming it.
constexpr int kWaiting = 0;
constexpr int kConfirmed = 1;
// Only answered, never stored: expiry is worked out from created whenever a waiting code is read.
constexpr int kExpired = 2;
// Values of is_bind_phone, which polling passes on as isBindPhone: 1 for a sign-in to an account
// with a phone, 2 for a new account without one, 4 for a finished binding.
constexpr int kBoundPhone = 1;
constexpr int kNoPhone = 2;
constexpr int kBindDone = 4;
// Wrong passwords a confirmation page takes before its code is void.
constexpr int kPasswordTries = 5;
const char kQrPage[] = "/wx/qr";
const char kConfirmPage[] = "/wx/confirm";
// A phone-less account keeps this mark where the phone would be.
const char kNoPhoneMark[] = "wx:";

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// Each handler below calls this before it touches the tables; IF NOT EXISTS makes the repeated
// calls harmless.
void ensureTables(CServiceStore &store)
{
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wx_codes (nonce TEXT PRIMARY KEY, bind_author INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0, is_bind_phone INTEGER NOT NULL DEFAULT 0,"
        " uid INTEGER NOT NULL DEFAULT 0, token TEXT NOT NULL DEFAULT '')"));
    // The token each confirmation page carries in its forms, and the wrong
    // passwords given on it.
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wx_pages (nonce TEXT PRIMARY KEY, page_token TEXT NOT NULL,"
        " wrong INTEGER NOT NULL DEFAULT 0)"));
    // The openid is the key, so a WeChat user belongs to one author at a time, while one author
    // may have several, such as wx-phone-7 and wx-bind-7.
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wx_users (openid TEXT PRIMARY KEY,"
        " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE)"));
}

// The client picks the nonce itself, so its shape is checked here: 32 lowercase hex digits,
// anything else is refused.
QString nonceOf(TS_CallContext &call)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    const QString nonce = call.in.requiredText("nonce_str");
    if (!shape.match(nonce).hasMatch())
        throw CRequestRefused(QStringLiteral("nonce_str 不是有效的随机串"));
    return nonce;
}

// Opens a session and returns its token. The sessions table gets only the hash, so the token
// cannot be read back from there: the caller must pass on the returned text.
QString newSession(TS_CallContext &call, int authorId)
{
    const QByteArray token = CCredentials::newToken();
    call.store.insert(QStringLiteral("INSERT INTO sessions (author_id, token_hash, create_time) VALUES (?, ?, ?)"),
                      {authorId, CCredentials::tokenHash(token), now()});
    return QString::fromLatin1(token);
}

// A code is still good in the last second of its lifetime: created at 1000 with a lifetime of 300,
// it is valid at 1300 and expired at 1301.
bool isExpired(const TS_CallContext &call, qint64 created)
{
    return created + call.config.wxQrLifetimeSecs < now();
}

// ---- operations ---------------------------------------------------------------

QJsonValue codeLogin(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = nonceOf(call);
    // 0 marks a sign-in code; any positive id marks a binding to that author.
    int bindAuthor = 0;
    // The route is public because a sign-in has no session yet, so a binding has to ask for one
    // here.
    if (call.in.text("bind") == QLatin1String("1"))
        bindAuthor = call.guard.require(call.request).authorId;
    // A nonce used again replaces its old row: status, uid and token fall back to their defaults
    // and the lifetime starts anew.
    call.store.exec(QStringLiteral("INSERT OR REPLACE INTO wx_codes (nonce, bind_author, created) VALUES (?, ?, ?)"),
                    {nonce, bindAuthor, now()});
    QUrl page(QString::fromLatin1(call.request.baseUrl) + QLatin1String(kQrPage));
    page.setQuery(QUrlQuery{{QStringLiteral("nonce"), nonce}});
    return QJsonObject{{QStringLiteral("url"), page.toString()}};
}

QJsonValue polling(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = nonceOf(call);
    QSqlQuery query = call.store.exec(
        QStringLiteral("SELECT created, status, is_bind_phone, uid, token FROM wx_codes WHERE nonce = ?"), {nonce});
    // An unknown, voided or already collected code has no row, and the client sees it as expired.
    if (!query.next())
        return QJsonObject{{QStringLiteral("status"), kExpired}};
    const int status = query.value(1).toInt();
    // Only a waiting code can expire. A confirmed one stays until it is collected, so a
    // confirmation in the last second is not lost to a late poll.
    if (status == kWaiting) {
        if (isExpired(call, query.value(0).toLongLong())) {
            call.store.exec(QStringLiteral("DELETE FROM wx_codes WHERE nonce = ?"), {nonce});
            return QJsonObject{{QStringLiteral("status"), kExpired}};
        }
        return QJsonObject{{QStringLiteral("status"), kWaiting}};
    }
    // The answer is handed out once.
    call.store.exec(QStringLiteral("DELETE FROM wx_codes WHERE nonce = ?"), {nonce});
    QJsonObject answer{{QStringLiteral("status"), status},
                       {QStringLiteral("isBindPhone"), query.value(2).toInt()}};
    // A binding leaves uid at 0, so its answer carries neither uid nor token and the client keeps
    // the session it has.
    if (query.value(3).toInt() > 0) {
        answer.insert(QStringLiteral("uid"), query.value(3).toInt());
        answer.insert(QStringLiteral("token"), query.value(4).toString());
    }
    return answer;
}

// Gives a phone-less account a phone proven by an SMS code. If the phone is free it is written to
// the current account; if another account has it, the WeChat user moves there. The answer carries
// a new session for whichever account results.
QJsonValue bindPhone(TS_CallContext &call)
{
    ensureTables(call.store);
    static const QRegularExpression shape(QStringLiteral("^[0-9]{5,20}$"));
    const QString phone = call.in.requiredText("phone");
    if (!shape.match(phone).hasMatch())
        throw CRequestRefused(QStringLiteral("phone 不是有效的手机号"));
    const int current = call.session.authorId;
    const QString currentPhone =
        call.store.scalar(QStringLiteral("SELECT phone FROM authors WHERE id = ?"), {current}).toString();
    // Checked before the SMS code is consumed, so this refusal costs the user no code. A
    // phone-less account holds text such as "wx:wx-new-0123456789ab" here.
    if (!currentPhone.startsWith(QLatin1String(kNoPhoneMark)))
        throw CRequestRefused(QStringLiteral("该账号已绑定手机号"));
    // Taken as every SMS code is: a wrong one counts, five void the code.
    CAccountApi::consumeSmsCode(call, phone);

    const QVariant existing = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone});
    int target = current;
    if (existing.isValid()) {
        // The WeChat user moves to the account that has the phone.
        target = existing.toInt();
        // Only the WeChat link moves; the old author row stays as it is. With its sessions
        // deleted, the one that made this call included, the client has to go on with the token
        // returned below.
        call.store.exec(QStringLiteral("UPDATE wx_users SET author_id = ? WHERE author_id = ?"), {target, current});
        call.store.exec(QStringLiteral("DELETE FROM sessions WHERE author_id = ?"), {current});
    } else {
        call.store.exec(QStringLiteral("UPDATE authors SET phone = ?, update_time = ? WHERE id = ?"),
                        {phone, now(), current});
    }
    CServiceLog::write(QStringLiteral("WeChat account of author %1 bound to phone; author %2").arg(current).arg(target));
    return QJsonObject{{QStringLiteral("uid"), target}, {QStringLiteral("token"), newSession(call, target)}};
}

// ---- pages --------------------------------------------------------------------

QString page(const QString &title, const QString &body)
{
    // The title is escaped here but the body goes in as it is, so callers must escape the text
    // they put into it. Passing both to one arg() call fills the places in a single pass, so a
    // "%1" inside the body is not replaced.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>"
               "body{font-family:sans-serif;background:#F5F6F7;color:#333;margin:0;text-align:center}"
               "h1{font-size:20px;font-weight:600;margin:36px 0 18px}"
               ".card{display:inline-block;background:#fff;border-radius:8px;padding:24px 32px;"
               "box-shadow:0 2px 12px rgba(0,0,0,.08)}"
               "p{font-size:14px;color:#666;margin:10px 0}a{color:#2BAD4A;word-break:break-all;font-size:13px}"
               "button{background:#2BAD4A;color:#fff;border:none;border-radius:4px;font-size:15px;"
               "padding:10px 22px;margin:8px;cursor:pointer}button.alt{background:#fff;color:#2BAD4A;"
               "border:1px solid #2BAD4A}input{font-size:15px;padding:8px;width:200px;margin:6px}"
               "</style></head><body>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

QString confirmAddress(const TS_CallContext &call, const QString &nonce)
{
    QUrl address(QString::fromLatin1(call.request.baseUrl) + QLatin1String(kConfirmPage));
    address.setQuery(QUrlQuery{{QStringLiteral("nonce"), nonce}});
    // Fully encoded, the address is plain ASCII, fit for both the QR code and the link.
    return address.toString(QUrl::FullyEncoded);
}

QJsonValue qrPage(TS_CallContext &call)
{
    ensureTables(call.store);
    // This parameter is "nonce", as codeLogin writes it into the address, not "nonce_str". Its
    // shape is not checked again: a value that codeLogin did not store finds no row and gets the
    // expired page.
    const QString nonce = call.in.requiredText("nonce");
    QSqlQuery query = call.store.exec(QStringLiteral("SELECT created, status FROM wx_codes WHERE nonce = ?"), {nonce});
    if (!query.next() || (query.value(1).toInt() == kWaiting && isExpired(call, query.value(0).toLongLong())))
        return QJsonObject{{QStringLiteral("html"),
                            page(QStringLiteral("二维码已过期"), QStringLiteral("<h1>二维码已过期</h1>"))}};
    const QString address = confirmAddress(call, nonce);
    const QString svg = QString::fromUtf8(CWeChatApi::qrSvg(address));
    // The address may contain percent signs. One arg() call with all three values keeps them from
    // being taken for places to fill.
    return QJsonObject{{QStringLiteral("html"),
                        page(QStringLiteral("微信扫码"),
                             QStringLiteral("<h1>微信扫码登录</h1><div class=\"card\">%1"
                                            "<p>用手机微信扫描二维码，或在本机打开：</p>"
                                            "<a id=\"confirm\" href=\"%2\" target=\"_blank\">%3</a></div>")
                                 .arg(svg, address.toHtmlEscaped(), address.toHtmlEscaped()))}};
}

// Digits only, so a phone typed on the page can never equal the "wx:" text of a phone-less
// account, and such an account cannot be reached by phone.
QString phoneOf(TS_CallContext &call)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{5,20}$"));
    const QString phone = call.in.requiredText("phone");
    if (!shape.match(phone).hasMatch())
        throw CRequestRefused(QStringLiteral("phone 不是有效的手机号"));
    return phone;
}

// Without its wx_codes row the code reads as expired to polling, and the confirmation page refuses
// it. The form token and the count of wrong tries go with it.
void voidCode(TS_CallContext &call, const QString &nonce)
{
    call.store.exec(QStringLiteral("DELETE FROM wx_codes WHERE nonce = ?"), {nonce});
    call.store.exec(QStringLiteral("DELETE FROM wx_pages WHERE nonce = ?"), {nonce});
}

// One wrong password on the page; true when it was the last allowed and
// the QR code is now void.
bool countPageTry(TS_CallContext &call, const QString &nonce)
{
    // Counted first, then read back: with five tries allowed, the fourth wrong password returns
    // false and the fifth voids the code.
    call.store.exec(QStringLiteral("UPDATE wx_pages SET wrong = wrong + 1 WHERE nonce = ?"), {nonce});
    const int wrong = call.store.scalar(QStringLiteral("SELECT wrong FROM wx_pages WHERE nonce = ?"), {nonce}).toInt();
    if (wrong < kPasswordTries)
        return false;
    voidCode(call, nonce);
    return true;
}

// The account's password typed on the page, counted as every password is,
// and with as many tries on the page as a code has: the last wrong one
// voids the QR code.
void checkPassword(TS_CallContext &call, const QString &nonce, int author, const QString &phone)
{
    const QString digest = CCredentials::passwordDigest(call.in.text("password"), call.config.passwordSalt);
    bool right = false;
    // matches() can refuse by throwing instead of answering false. Such a try counts on the page
    // too, and the result of countPageTry is ignored because the refusal already under way is what
    // the user gets.
    try {
        right = CPasswordThrottle::matches(call, author, phone, digest);
    } catch (const CRequestRefused &) {
        countPageTry(call, nonce);   // kept only with a wrong try that started a pause
        throw;
    }
    if (right)
        return;
    if (countPageTry(call, nonce))
        throw CRequestRefused(QStringLiteral("密码错误次数过多，请刷新二维码后再试"), true);
    // The same words serve a wrong password and an unknown phone, so the password road does not
    // tell which it was.
    throw CRequestRefused(QStringLiteral("手机号或密码错误"), true);
}

// The owner of an account with a phone: its password or a code sent to it.
int provenOwner(TS_CallContext &call, const QString &nonce)
{
    const QString phone = phoneOf(call);
    const QVariant id = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone});
    // A code takes precedence: when both are filled in, the password is not looked at.
    if (!call.in.text("code").isEmpty()) {
        // Refused before the SMS code is consumed, so the code can still be used to sign in as a
        // new user.
        if (!id.isValid())
            throw CRequestRefused(QStringLiteral("该手机号尚未注册"));
        CAccountApi::consumeSmsCode(call, phone);
    } else if (!call.in.text("password").isEmpty()) {
        // An unknown phone is not refused here but goes on to the password check as author 0.
        checkPassword(call, nonce, id.toInt(), phone);
    } else {
        throw CRequestRefused(QStringLiteral("请输入账号密码或短信验证码"));
    }
    return id.toInt();
}

// A new WeChat user, made only on the SMS road: a code sent to a phone
// that has no account yet.
int newUser(TS_CallContext &call, const QString &nonce)
{
    const QString phone = phoneOf(call);
    // Comes before the code is consumed, so the owner of a registered phone can still use the code
    // in the form for existing accounts.
    if (call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone}).isValid())
        throw CRequestRefused(QStringLiteral("该手机号已注册，请以此账号登录"));
    if (call.in.text("code").isEmpty())
        throw CRequestRefused(QStringLiteral("请输入短信验证码"));
    CAccountApi::consumeSmsCode(call, phone);
    // The nonce's first 12 characters name the new user: "0123456789ab..." becomes
    // wx-new-0123456789ab.
    const QString openid = QStringLiteral("wx-new-%1").arg(nonce.left(12));
    const QByteArray salt = CCredentials::newSalt();
    // The phone column gets the mark and the openid, not the phone just proven. bindPhone
    // recognises the account by this mark and can replace it with a real number.
    const int author = CAuthorData::newAuthor(call.store, QLatin1String(kNoPhoneMark) + openid, CCredentials::newSalt(), salt);
    call.store.exec(QStringLiteral("INSERT INTO wx_users (openid, author_id) VALUES (?, ?)"), {openid, author});
    return author;
}

// Confirms a waiting code as a stand-in WeChat user.
QString confirmAs(TS_CallContext &call, const QString &nonce, int bindAuthor)
{
    const QString as = call.in.text("as");
    // A binding code accepts only "bind", and a sign-in code only "phone" or "new", so a form of
    // one kind cannot confirm a code of the other. No password is asked for here because codeLogin
    // required the author's session.
    if (bindAuthor > 0) {
        if (as != QLatin1String("bind"))
            throw CRequestRefused(QStringLiteral("as 须为 bind"));
        // The openid is built from the author's id, so binding the same author again replaces the
        // one row: author 7 is always wx-bind-7.
        const QString openid = QStringLiteral("wx-bind-%1").arg(bindAuthor);
        call.store.exec(QStringLiteral("INSERT OR REPLACE INTO wx_users (openid, author_id) VALUES (?, ?)"),
                        {openid, bindAuthor});
        // uid and token keep their defaults, which is how polling knows there is no session to
        // hand out.
        call.store.exec(QStringLiteral("UPDATE wx_codes SET status = ?, is_bind_phone = ? WHERE nonce = ?"),
                        {kConfirmed, kBindDone, nonce});
        call.store.exec(QStringLiteral("DELETE FROM wx_pages WHERE nonce = ?"), {nonce});
        CServiceLog::write(QStringLiteral("WeChat user bound to author %1").arg(bindAuthor));
        return QStringLiteral("已绑定微信");
    }
    int author = 0;
    int bound = kBoundPhone;
    if (as == QLatin1String("phone")) {
        author = provenOwner(call, nonce);
        call.store.exec(QStringLiteral("INSERT OR REPLACE INTO wx_users (openid, author_id) VALUES (?, ?)"),
                        {QStringLiteral("wx-phone-%1").arg(author), author});
    } else if (as == QLatin1String("new")) {
        author = newUser(call, nonce);
        bound = kNoPhone;
    } else {
        throw CRequestRefused(QStringLiteral("as 须为 phone 或 new"));
    }
    // One UPDATE writes the status together with uid and token, so polling cannot find a confirmed
    // sign-in that still lacks its session. The token rests here in plain form until polling takes
    // it and deletes the row.
    call.store.exec(
        QStringLiteral("UPDATE wx_codes SET status = ?, is_bind_phone = ?, uid = ?, token = ? WHERE nonce = ?"),
        {kConfirmed, bound, author, newSession(call, author), nonce});
    // The code is settled, so the page's token goes too and its forms are refused from now on.
    call.store.exec(QStringLiteral("DELETE FROM wx_pages WHERE nonce = ?"), {nonce});
    CServiceLog::write(QStringLiteral("WeChat sign-in confirmed for author %1").arg(author));
    return QStringLiteral("已确认登录");
}

// The token of the page's forms; a POST without it changes nothing.
QString pageToken(TS_CallContext &call, const QString &nonce)
{
    // IGNORE keeps the first token: a reload returns the same one, so forms already open stay
    // valid. The wrong count is kept as well, so reloading the page gives no fresh tries.
    call.store.exec(QStringLiteral("INSERT OR IGNORE INTO wx_pages (nonce, page_token) VALUES (?, ?)"),
                    {nonce, QString::fromLatin1(CCredentials::newToken())});
    return call.store.scalar(QStringLiteral("SELECT page_token FROM wx_pages WHERE nonce = ?"), {nonce}).toString();
}

void checkPageToken(TS_CallContext &call, const QString &nonce)
{
    const QString sent = call.in.text("page_token");
    const QVariant kept = call.store.scalar(QStringLiteral("SELECT page_token FROM wx_pages WHERE nonce = ?"), {nonce});
    // No stored token means that the page was never opened with GET or that its code is already
    // settled. An empty token is refused whatever is stored.
    if (sent.isEmpty() || !kept.isValid() || kept.toString() != sent)
        throw CRequestRefused(QStringLiteral("页面已失效，请重新打开确认页"));
}

QString confirmForms(const QString &nonce, const QString &token, int bindAuthor, const QString &note)
{
    // Goes into each form, since confirmPage needs the nonce to find the code and the token to
    // accept the POST.
    const QString hidden = QStringLiteral("<input type=\"hidden\" name=\"nonce\" value=\"%1\">"
                                          "<input type=\"hidden\" name=\"page_token\" value=\"%2\">")
                               .arg(nonce.toHtmlEscaped(), token.toHtmlEscaped());
    const QString action = QLatin1String(kConfirmPage);
    // A binding page has one form and shows no note; the author is already known from the code.
    if (bindAuthor > 0)
        return QStringLiteral("<h1>绑定微信</h1><div class=\"card\"><p>将本机的模拟微信用户绑定到当前写作账号。</p>"
                              "<form method=\"post\" action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"bind\">"
                              "<button id=\"bind\">确认绑定</button></form></div>")
            .arg(action, hidden);
    // Three forms post to the same address and are told apart by their hidden fields: as=phone,
    // step=sms and as=new. The SMS form sends no "as", so confirmPage has to look at step before
    // it calls confirmAs.
    return QStringLiteral("<h1>模拟微信确认登录</h1><div class=\"card\">%3"
                          "<form method=\"post\" action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"phone\">"
                          "<p>已绑定手机号的微信用户</p><input name=\"phone\" placeholder=\"账号手机号\">"
                          "<br><input name=\"password\" type=\"password\" placeholder=\"账号密码\">"
                          "<br><input name=\"code\" placeholder=\"或短信验证码\">"
                          "<br><button id=\"asPhone\">以此账号登录</button></form>"
                          "<form method=\"post\" action=\"%1\">%2<input type=\"hidden\" name=\"step\" value=\"sms\">"
                          "<input name=\"phone\" placeholder=\"手机号\"><button class=\"alt\" id=\"sendCode\">获取验证码</button></form>"
                          "<form method=\"post\" action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"new\">"
                          "<p>未绑定手机号的新微信用户</p><input name=\"phone\" placeholder=\"未注册的手机号\">"
                          "<br><input name=\"code\" placeholder=\"短信验证码\">"
                          "<br><button class=\"alt\" id=\"asNew\">以新用户登录</button></form></div>")
        .arg(action, hidden, note.isEmpty() ? QString() : QStringLiteral("<p id=\"note\">%1</p>").arg(note.toHtmlEscaped()));
}

// Stands in for the phone's scan: shown with GET, acted on only with a
// POST of the page's own forms, and only for the phone's owner.
QJsonValue confirmPage(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = call.in.requiredText("nonce");
    QSqlQuery query =
        call.store.exec(QStringLiteral("SELECT created, status, bind_author FROM wx_codes WHERE nonce = ?"), {nonce});
    // Only a waiting code within its lifetime gets past this, so a confirmed code cannot be
    // confirmed again with another account before polling collects it.
    if (!query.next() || query.value(1).toInt() != kWaiting || isExpired(call, query.value(0).toLongLong()))
        return QJsonObject{{QStringLiteral("html"),
                            page(QStringLiteral("二维码已失效"), QStringLiteral("<h1>二维码已失效</h1>"))}};
    const int bindAuthor = query.value(2).toInt();
    QString note;
    if (call.request.method == QLatin1String("POST")) {
        // Must precede both branches: sending an SMS and confirming are equally bound to the
        // page's own token.
        checkPageToken(call, nonce);
        // Sending a code leaves the QR code waiting and shows the forms again with a note. On a
        // binding code the step is ignored and the request goes to confirmAs.
        if (call.in.text("step") == QLatin1String("sms") && bindAuthor == 0) {
            CAccountApi::sendSmsCode(call, phoneOf(call));
            note = QStringLiteral("验证码已发送");
        } else {
            const QString done = confirmAs(call, nonce, bindAuthor);
            return QJsonObject{{QStringLiteral("html"), page(done, QStringLiteral("<h1>%1</h1><p>请回到写作客户端。</p>")
                                                                        .arg(done.toHtmlEscaped()))}};
        }
    }
    // Reached by a GET and after an SMS was sent. pageToken creates the wx_pages row at the first
    // showing, which later POSTs are checked against.
    return QJsonObject{{QStringLiteral("html"),
                        page(QStringLiteral("模拟微信"), confirmForms(nonce, pageToken(call, nonce), bindAuthor, note))}};
}

// The library allocates the QRcode, so it must be released with QRcode_free, not delete.
struct QrFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

// Draws text as an SVG with one unit square for each dark module. If the text cannot be encoded
// the result is empty, and the QR page then shows only the link.
QByteArray CWeChatApi::qrSvg(const QString &text)
{
    // Version 0 lets the library pick the smallest symbol that holds the text. The 8-bit mode and
    // the final 1 keep upper and lower case apart, which an address needs.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M,
                                                             QR_MODE_8, 1));
    if (!code)
        return QByteArray();
    const int width = code->width;
    // A light border of two modules on each side: a symbol 25 modules wide gets a view box of 29,
    // and its first module is drawn at 2,2.
    const int quiet = 2;
    QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"qr\" width=\"240\" height=\"240\""
                                    " viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">"
                                    "<rect width=\"%1\" height=\"%1\" fill=\"#fff\"/>")
                         .arg(width + 2 * quiet)
                         .toUtf8();
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // The data holds one byte per module, row by row. Only the lowest bit tells dark from
            // light; the others carry details of the symbol's structure and must be masked off.
            if (code->data[y * width + x] & 1)
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\"/>")
                           .arg(x + quiet)
                           .arg(y + quiet)
                           .toUtf8();
        }
    }
    svg += "</svg>";
    return svg;
}

bool CWeChatApi::isPagePath(const QString &path)
{
    // The two paths whose handlers answer with a whole page in the "html" field. Another page
    // needs its path here as well as in registerRoutes.
    return path == QLatin1String(kQrPage) || path == QLatin1String(kConfirmPage);
}

void CWeChatApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/author/wxCodeLogin"), Access::Public, codeLogin);
    router.add(QStringLiteral("/author/pollingWx"), Access::Public, polling);
    // The only route here that requires a session, because bindPhone works on
    // call.session.authorId. The others must be reachable before sign-in.
    router.add(QStringLiteral("/author/wxBindPhone"), Access::Session, bindPhone);
    router.add(QLatin1String(kQrPage), Access::Public, qrPage);
    router.add(QLatin1String(kConfirmPage), Access::Public, confirmPage);
}
