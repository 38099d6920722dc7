#ifndef CWECHATAPI_H
#define CWECHATAPI_H

#include <QByteArray>
#include <QString>

class CApiRouter;
struct TS_ServiceRequest;

// The WeChat sign-in and binding of the stand-in service. A QR code stands
// for a nonce; its page shows the code of a confirmation address on this
// machine, which stands in for the scan on a phone: the person at the
// keyboard proves to be the phone's owner (the account's password or an SMS
// code sent to the phone) or, for a new WeChat user without an account,
// proves a phone by its SMS code; for a binding, binds a WeChat user to the
// signed-in account. The page changes nothing but on a POST of its own
// forms, which carry the page's token.
class CWeChatApi
{
public:
    CWeChatApi() = delete;

    static void registerRoutes(CApiRouter &router);
    // The served pages: the QR page and the confirmation page.
    static bool isPagePath(const QString &path);
    // The QR code of a text as an SVG picture.
    static QByteArray qrSvg(const QString &text);
};

#endif // CWECHATAPI_H
