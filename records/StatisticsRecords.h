#ifndef STATISTICSRECORDS_H
#define STATISTICSRECORDS_H

#include "records/HttpRecords.h"

#include <QList>
#include <QStringList>

// Author statistics, banners, points and page usage.

// ---- requests -------------------------------------------------------------

// Job 2006: one day's figures.
struct TC_AuthorCount_Save
{
    T_Http_Custom custom;
    QString date;           // "yyyy-MM-dd"
    int pc_word = 0;
    int write_time = 0;
    int speed = 0;
    int update_time = 0;
    int all_word = 0;
    int netIncrease = 0;
    int outline_word_num = 0;
    int memo_word_num = 0;
    int channel = 0;        // the client sends 1
};

// Job 2007.
struct TC_AuthorCount_UserData
{
    T_Http_Custom custom;
    int channel = 0;  // the client sends 1
};

struct TC_Author_BannerList
{
    T_Http_Custom custom;
};

// Job 6: points earned.
struct TC_Im_Score
{
    T_Http_Custom custom;
    int score = 0;
};

// ---- replies --------------------------------------------------------------

struct TS_AuthorCount_Save
{
    T_Http_S head;
};

// The five lists are parallel: entry i belongs to the day timeData[i].
struct TS_AuthorCount_UserData
{
    T_Http_S head;
    QList<int> wordData;
    QList<int> increaseData;
    QStringList timeData;
    QList<int> speedData;
    QList<int> writeTimeData;
    int max_word = 0;
    int max_write_time = 0;
    int max_speed = 0;
    int sum_word = 0;
    int sum_write_time = 0;
};

struct T_Author_BannerListItem
{
    QString link_url;   // the page a click opens
    QString pic_url;    // the picture's address
    QString localPath;  // the downloaded picture; filled by the job side
};

struct TS_Author_BannerList
{
    T_Http_S head;
    int count = 0;
    QSharedPointer<T_Author_BannerListItem> items;  // array of count items
};

struct TS_Author_AddScore
{
    T_Http_S head;
    int level_id = 0;
    int score = 0;
};

struct TS_Forum_HtmlRed
{
    T_Http_S head;
    int is_red = 0;  // 1: unread forum notices
    int num = 0;
};

#endif // STATISTICSRECORDS_H
