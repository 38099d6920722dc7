#ifndef CWECHATAPI_H
#define CWECHATAPI_H

#include <QByteArray>
#include <QString>

class CApiRouter;
struct TS_ServiceRequest;

// The WeChat sign-in and binding of the stand-in service. A QR code stands
// for a nonce; its page shows the code of a confirmation address on this
// machine, where the person at the keyboard confirms as a stand-in WeChat
// user (one whose account has a phone, or a new one without) or, for a
// binding, binds a WeChat user to the signed-in account.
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
