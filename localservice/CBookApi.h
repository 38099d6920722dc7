#ifndef CBOOKAPI_H
#define CBOOKAPI_H

class CApiRouter;

// Books (create, edit, recycle, restore, delete for good, details, list)
// and their volumes (add, rename, delete and restore, reorder, list).
class CBookApi
{
public:
    CBookApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CBOOKAPI_H
