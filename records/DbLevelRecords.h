#ifndef DBLEVELRECORDS_H
#define DBLEVELRECORDS_H

#include <QString>

// One author level; the pictures are full local paths once loaded.
struct T_LevelItem
{
    int id = 0;
    QString name;
    int score = 0;
    QString img;
    QString photo_frame;
    QString small_img;
    QString small_photo_frame;
    QString small_medal;
};

#endif // DBLEVELRECORDS_H
