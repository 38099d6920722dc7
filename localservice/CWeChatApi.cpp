#include "CWeChatApi.h"

#include "CApiRouter.h"
#include "CAuthorData.h"
#include "CCredentials.h"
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

constexpr int kWaiting = 0;
constexpr int kConfirmed = 1;
constexpr int kExpired = 2;
constexpr int kBoundPhone = 1;
constexpr int kNoPhone = 2;
constexpr int kBindDone = 4;
const char kQrPage[] = "/wx/qr";
const char kConfirmPage[] = "/wx/confirm";
// A phone-less account keeps this mark where the phone would be.
const char kNoPhoneMark[] = "wx:";

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

void ensureTables(CServiceStore &store)
{
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wx_codes (nonce TEXT PRIMARY KEY, bind_author INTEGER NOT NULL DEFAULT 0,"
        " created INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0, is_bind_phone INTEGER NOT NULL DEFAULT 0,"
        " uid INTEGER NOT NULL DEFAULT 0, token TEXT NOT NULL DEFAULT '')"));
    store.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wx_users (openid TEXT PRIMARY KEY,"
        " author_id INTEGER NOT NULL REFERENCES authors(id) ON DELETE CASCADE)"));
}

QString nonceOf(TS_CallContext &call)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    const QString nonce = call.in.requiredText("nonce_str");
    if (!shape.match(nonce).hasMatch())
        throw CRequestRefused(QStringLiteral("nonce_str 不是有效的随机串"));
    return nonce;
}

QString newSession(TS_CallContext &call, int authorId)
{
    const QByteArray token = CCredentials::newToken();
    call.store.insert(QStringLiteral("INSERT INTO sessions (author_id, token_hash, create_time) VALUES (?, ?, ?)"),
                      {authorId, CCredentials::tokenHash(token), now()});
    return QString::fromLatin1(token);
}

bool isExpired(const TS_CallContext &call, qint64 created)
{
    return created + call.config.wxQrLifetimeSecs < now();
}

// ---- operations ---------------------------------------------------------------

QJsonValue codeLogin(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = nonceOf(call);
    int bindAuthor = 0;
    if (call.in.text("bind") == QLatin1String("1"))
        bindAuthor = call.guard.require(call.request).authorId;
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
    if (!query.next())
        return QJsonObject{{QStringLiteral("status"), kExpired}};
    const int status = query.value(1).toInt();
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
    if (query.value(3).toInt() > 0) {
        answer.insert(QStringLiteral("uid"), query.value(3).toInt());
        answer.insert(QStringLiteral("token"), query.value(4).toString());
    }
    return answer;
}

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
    if (!currentPhone.startsWith(QLatin1String(kNoPhoneMark)))
        throw CRequestRefused(QStringLiteral("该账号已绑定手机号"));
    // The code is checked in the account module's table.
    const QString code = call.in.requiredText("code");
    QSqlQuery sms = call.store.exec(QStringLiteral("SELECT code, expires FROM sms_codes WHERE phone = ?"), {phone});
    if (!sms.next() || sms.value(1).toLongLong() < now() || sms.value(0).toString() != code)
        throw CRequestRefused(QStringLiteral("验证码错误或已过期"));
    call.store.exec(QStringLiteral("DELETE FROM sms_codes WHERE phone = ?"), {phone});

    const QVariant existing = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone});
    int target = current;
    if (existing.isValid()) {
        // The WeChat user moves to the account that has the phone.
        target = existing.toInt();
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
    return address.toString(QUrl::FullyEncoded);
}

QJsonValue qrPage(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = call.in.requiredText("nonce");
    QSqlQuery query = call.store.exec(QStringLiteral("SELECT created, status FROM wx_codes WHERE nonce = ?"), {nonce});
    if (!query.next() || (query.value(1).toInt() == kWaiting && isExpired(call, query.value(0).toLongLong())))
        return QJsonObject{{QStringLiteral("html"),
                            page(QStringLiteral("二维码已过期"), QStringLiteral("<h1>二维码已过期</h1>"))}};
    const QString address = confirmAddress(call, nonce);
    const QString svg = QString::fromUtf8(CWeChatApi::qrSvg(address));
    return QJsonObject{{QStringLiteral("html"),
                        page(QStringLiteral("微信扫码"),
                             QStringLiteral("<h1>微信扫码登录</h1><div class=\"card\">%1"
                                            "<p>用手机微信扫描二维码，或在本机打开：</p>"
                                            "<a id=\"confirm\" href=\"%2\" target=\"_blank\">%3</a></div>")
                                 .arg(svg, address.toHtmlEscaped(), address.toHtmlEscaped()))}};
}

// Confirms a waiting code as a stand-in WeChat user.
QString confirmAs(TS_CallContext &call, const QString &nonce, int bindAuthor)
{
    const QString as = call.in.text("as");
    if (bindAuthor > 0) {
        const QString openid = QStringLiteral("wx-bind-%1").arg(bindAuthor);
        call.store.exec(QStringLiteral("INSERT OR REPLACE INTO wx_users (openid, author_id) VALUES (?, ?)"),
                        {openid, bindAuthor});
        call.store.exec(QStringLiteral("UPDATE wx_codes SET status = ?, is_bind_phone = ? WHERE nonce = ?"),
                        {kConfirmed, kBindDone, nonce});
        CServiceLog::write(QStringLiteral("WeChat user bound to author %1").arg(bindAuthor));
        return QStringLiteral("已绑定微信");
    }
    int author = 0;
    int bound = kBoundPhone;
    if (as == QLatin1String("phone")) {
        const QString phone = call.in.requiredText("phone");
        const QVariant id = call.store.scalar(QStringLiteral("SELECT id FROM authors WHERE phone = ?"), {phone});
        if (!id.isValid())
            throw CRequestRefused(QStringLiteral("该手机号尚未注册"));
        author = id.toInt();
        call.store.exec(QStringLiteral("INSERT OR REPLACE INTO wx_users (openid, author_id) VALUES (?, ?)"),
                        {QStringLiteral("wx-phone-%1").arg(author), author});
    } else if (as == QLatin1String("new")) {
        const QString openid = QStringLiteral("wx-new-%1").arg(nonce.left(12));
        const QByteArray salt = CCredentials::newSalt();
        author = CAuthorData::newAuthor(call.store, QLatin1String(kNoPhoneMark) + openid, CCredentials::newSalt(), salt);
        call.store.exec(QStringLiteral("INSERT INTO wx_users (openid, author_id) VALUES (?, ?)"), {openid, author});
        bound = kNoPhone;
    } else {
        throw CRequestRefused(QStringLiteral("as 须为 phone 或 new"));
    }
    call.store.exec(
        QStringLiteral("UPDATE wx_codes SET status = ?, is_bind_phone = ?, uid = ?, token = ? WHERE nonce = ?"),
        {kConfirmed, bound, author, newSession(call, author), nonce});
    CServiceLog::write(QStringLiteral("WeChat sign-in confirmed for author %1").arg(author));
    return QStringLiteral("已确认登录");
}

QJsonValue confirmPage(TS_CallContext &call)
{
    ensureTables(call.store);
    const QString nonce = call.in.requiredText("nonce");
    QSqlQuery query =
        call.store.exec(QStringLiteral("SELECT created, status, bind_author FROM wx_codes WHERE nonce = ?"), {nonce});
    if (!query.next() || query.value(1).toInt() != kWaiting || isExpired(call, query.value(0).toLongLong()))
        return QJsonObject{{QStringLiteral("html"),
                            page(QStringLiteral("二维码已失效"), QStringLiteral("<h1>二维码已失效</h1>"))}};
    const int bindAuthor = query.value(2).toInt();
    if (call.in.has("as")) {
        const QString done = confirmAs(call, nonce, bindAuthor);
        return QJsonObject{{QStringLiteral("html"), page(done, QStringLiteral("<h1>%1</h1><p>请回到写作客户端。</p>")
                                                                    .arg(done.toHtmlEscaped()))}};
    }
    const QString hidden = QStringLiteral("<input type=\"hidden\" name=\"nonce\" value=\"%1\">").arg(nonce.toHtmlEscaped());
    QString body;
    if (bindAuthor > 0) {
        body = QStringLiteral("<h1>绑定微信</h1><div class=\"card\"><p>将本机的模拟微信用户绑定到当前写作账号。</p>"
                              "<form action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"bind\">"
                              "<button id=\"bind\">确认绑定</button></form></div>")
                   .arg(QLatin1String(kConfirmPage), hidden);
    } else {
        body = QStringLiteral("<h1>模拟微信确认登录</h1><div class=\"card\">"
                              "<form action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"phone\">"
                              "<p>已绑定手机号的微信用户</p><input name=\"phone\" placeholder=\"账号手机号\">"
                              "<br><button id=\"asPhone\">以此账号登录</button></form>"
                              "<form action=\"%1\">%2<input type=\"hidden\" name=\"as\" value=\"new\">"
                              "<p>未绑定手机号的新微信用户</p><button class=\"alt\" id=\"asNew\">以新用户登录</button>"
                              "</form></div>")
                   .arg(QLatin1String(kConfirmPage), hidden);
    }
    return QJsonObject{{QStringLiteral("html"), page(QStringLiteral("模拟微信"), body)}};
}

struct QrFree
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QByteArray CWeChatApi::qrSvg(const QString &text)
{
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M,
                                                             QR_MODE_8, 1));
    if (!code)
        return QByteArray();
    const int width = code->width;
    const int quiet = 2;
    QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"qr\" width=\"240\" height=\"240\""
                                    " viewBox=\"0 0 %1 %1\" shape-rendering=\"crispEdges\">"
                                    "<rect width=\"%1\" height=\"%1\" fill=\"#fff\"/>")
                         .arg(width + 2 * quiet)
                         .toUtf8();
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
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
    return path == QLatin1String(kQrPage) || path == QLatin1String(kConfirmPage);
}

void CWeChatApi::registerRoutes(CApiRouter &router)
{
    router.add(QStringLiteral("/author/wxCodeLogin"), Access::Public, codeLogin);
    router.add(QStringLiteral("/author/pollingWx"), Access::Public, polling);
    router.add(QStringLiteral("/author/wxBindPhone"), Access::Session, bindPhone);
    router.add(QLatin1String(kQrPage), Access::Public, qrPage);
    router.add(QLatin1String(kConfirmPage), Access::Public, confirmPage);
}
