#ifndef CDICTIONARYAPI_H
#define CDICTIONARYAPI_H

#include <QJsonObject>
#include <QString>

class CApiRouter;

// The shared dictionaries with their versions (categories, general
// sensitive words, name lists, levels), the author's own sensitive words,
// the version check and the update check. The dictionaries come from
// "<data folder>/dictionaries.json" when present, else from the built-in set.
class CDictionaryApi
{
public:
    CDictionaryApi() = delete;

    static bool load(const QString &dataDir, QString *error);
    static void registerRoutes(CApiRouter &router);

    // The top category that holds a category, or 0 when it is unknown.
    static int topCategoryOf(int cateId);
    // The level reached with a number of points.
    static int levelForScore(int score);
    static QJsonObject dictionaries();
};

#endif // CDICTIONARYAPI_H
