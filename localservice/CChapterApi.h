#ifndef CCHAPTERAPI_H
#define CCHAPTERAPI_H

class CApiRouter;

// Chapters: create one or many, texts and names, moves, recycle and
// restore, delete for good, menus and details, and saved versions.
class CChapterApi
{
public:
    CChapterApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CCHAPTERAPI_H
