#ifndef CSTATISTICSAPI_H
#define CSTATISTICSAPI_H

class CApiRouter;

// Writing statistics (day figures, note counts, the week and all-time
// figures), points, the sign-in banners, the notice marker and page-usage
// reports.
class CStatisticsApi
{
public:
    CStatisticsApi() = delete;
    static void registerRoutes(CApiRouter &router);
};

#endif // CSTATISTICSAPI_H
