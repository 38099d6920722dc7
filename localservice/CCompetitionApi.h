#ifndef CCOMPETITIONAPI_H
#define CCOMPETITIONAPI_H

class CApiRouter;
class CCompetitionRooms;
class CLoginSignature;

// The /im/ paths: the messaging account and its login signature, and the
// competition's rooms and games (CCompetitionRooms).
class CCompetitionApi
{
public:
    CCompetitionApi() = delete;

    static void registerRoutes(CApiRouter &router, CCompetitionRooms &rooms, const CLoginSignature &signature);
};

#endif // CCOMPETITIONAPI_H
