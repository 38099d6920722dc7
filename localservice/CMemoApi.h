#ifndef CMEMOAPI_H
#define CMEMOAPI_H

class CApiRouter;

// The author's sticky notes: create, change, delete, read one.
class CMemoApi
{
public:
    CMemoApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CMEMOAPI_H
