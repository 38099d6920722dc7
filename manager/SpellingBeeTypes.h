#ifndef SPELLINGBEETYPES_H
#define SPELLINGBEETYPES_H

#include <QString>

// The author's competition room status. It never returns to "not asked".
enum SpellingBee_Room_Status {
    RoomStatus_NotAsked = 0,  // no answer since the program started
    RoomStatus_NoRoom = 1,
    RoomStatus_Waiting = 2,   // in a room, waiting for the game
    RoomStatus_Playing = 3    // the game runs
};

// The kind of room the author is in.
enum SpellingBee_Room_Type {
    RoomType_None = 0,
    RoomType_Matched = 1,  // the service put the author with strangers
    RoomType_Friend = 2    // created by an author who invites by room id
};

// Which floating competition panel shows.
enum SpellingBee_Panel_Mode {
    PanelMode_None = 0,      // becomes the full list the first time
    PanelMode_Tab = 1,       // collapsed tab
    PanelMode_Rank = 2,      // compact own rank
    PanelMode_RankList = 3,  // full ranking list
    PanelMode_Ended = 4      // game ended: none
};

// The figures of a finished game, kept for the result dialog: the running
// counters are already reset for the next game when the dialog opens.
struct T_SpellingBeeResult
{
    int overWord = 0;
    int rank = -1;        // 0-based; -1 without a place
    int writeNum = 0;     // the service's final count
    int passTime = 0;     // seconds
    QString timeText;     // as the panels showed it
    int totalScore = 0;
    int addScore = 0;
    int levelId = 0;
};

#endif // SPELLINGBEETYPES_H
