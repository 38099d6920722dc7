#ifndef CACCOUNTAPI_H
#define CACCOUNTAPI_H

class CApiRouter;

// Accounts: SMS codes, registration, sign-in, profile, head image,
// password change and reset, and deletion of the author's data.
class CAccountApi
{
public:
    CAccountApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CACCOUNTAPI_H
