#ifndef CLAUNCHSTRING_H
#define CLAUNCHSTRING_H

#include <QString>

// The launch string another process hands to the program ("<scheme>//?room=<id>&..."):
// only a bounded room id of plain characters is ever taken from it.
class CLaunchString
{
public:
    static constexpr int kMaxRoomIdLength = 64;

    CLaunchString() = delete;

    static bool isValidRoomId(const QString &value);
    // The room id the string carries, or empty when it carries none.
    static QString roomId(const QString &params);
};

#endif // CLAUNCHSTRING_H
