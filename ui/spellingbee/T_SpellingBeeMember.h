#ifndef T_SPELLINGBEEMEMBER_H
#define T_SPELLINGBEEMEMBER_H

#include <QMetaType>
#include <QPixmap>
#include <QString>

// One player of a game's ranking, carried by value through QVariant.
struct T_SpellingBeeMember
{
    int uid = 0;
    QString nicker;     // trimmed, at most four characters
    QString img;        // the head image's address
    int word_num = 0;
    QPixmap head;       // the circular head image once downloaded
    bool self = false;  // the signed-in author's own row
    bool headLoaded = false;
    int level_id = 1;
};

Q_DECLARE_METATYPE(T_SpellingBeeMember)

#endif // T_SPELLINGBEEMEMBER_H
