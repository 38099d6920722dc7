#ifndef IMRECORDS_H
#define IMRECORDS_H

#include "records/HttpRecords.h"

// Instant-messaging sign-in and the typing competition.

// ---- requests -------------------------------------------------------------

struct TC_Im_Room
{
    T_Http_Custom custom;
    QString nicker;  // pen name
    QString img;     // head image address
};

struct TC_Im_JoinGame
{
    T_Http_Custom custom;
    QString room_id;
    QString nicker;
    QString img;
};

struct TC_Im_LeaveRoom
{
    T_Http_Custom custom;
    QString room_id;
};

// Job 5003.
struct TC_Im_UpdateWordNum
{
    T_Http_Custom custom;
    int word_num = 0;
};

// ---- replies --------------------------------------------------------------

struct TS_Im_GetSign
{
    T_Http_S head;
    int uid = 0;   // messaging user id
    QString sign;  // messaging signature
};

struct TS_Im_MatchRoom
{
    T_Http_S head;
    QString msg;  // the content's own message; the head keeps the envelope's
    int over_word = 0;
    QString roomid;
    int is_in_game = 0;
};

struct TS_Im_FriendRoom
{
    T_Http_S head;
    QString roomid;
};

// An empty roomid: in no room. is_in_game 0 waiting, 1 running;
// room_type 1 matched, 2 friend room.
struct TS_Im_IsInRoom
{
    T_Http_S head;
    QString roomid;
    int is_in_game = -1;  // -1: not answered yet
    int room_type = 0;
    int over_word = 0;
    // The service's own numbers of its games, 0 when it does not give them.
    int match_size = 0;
    int time_limit = 0;   // seconds
};

struct TS_Im_JoinGame
{
    T_Http_S head;
    QString roomid;
    int is_in_game = 0;
    int over_word = 0;
    int room_type = 0;
};

#endif // IMRECORDS_H
