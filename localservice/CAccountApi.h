#ifndef CACCOUNTAPI_H
#define CACCOUNTAPI_H

#include <QString>

class CApiRouter;
struct TS_CallContext;

// Accounts: SMS codes, registration, sign-in, profile, head image,
// password change and reset, and deletion of the author's data.
class CAccountApi
{
public:
    CAccountApi() = delete;
    static void registerRoutes(CApiRouter &router);

    // Sends a new SMS code to the phone, within the hourly limit of codes.
    static void sendSmsCode(TS_CallContext &call, const QString &phone);
    // Takes the phone's code given as "code"; a wrong one counts against
    // the code's tries and is refused.
    static void consumeSmsCode(TS_CallContext &call, const QString &phone);
};

#endif // CACCOUNTAPI_H
