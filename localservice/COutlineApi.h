#ifndef COUTLINEAPI_H
#define COUTLINEAPI_H

class CApiRouter;

// Outline items of a book: create, change, delete, reorder, read one, list.
class COutlineApi
{
public:
    COutlineApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // COUTLINEAPI_H
