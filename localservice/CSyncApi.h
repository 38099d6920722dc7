#ifndef CSYNCAPI_H
#define CSYNCAPI_H

class CApiRouter;

// The download synchronisation: change lists of the book pass and of the
// note pass ("type" synMemo) and their confirmation.
class CSyncApi
{
public:
    CSyncApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CSYNCAPI_H
