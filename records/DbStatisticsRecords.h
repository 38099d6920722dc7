#ifndef DBSTATISTICSRECORDS_H
#define DBSTATISTICSRECORDS_H

#include <QString>
#include <QStringList>

// The kind of a statistics update.
enum StatisticsType {
    StatisticsType_Write = 0,
    StatisticsType_Outline = 1,
    StatisticsType_Memo = 2,
};

// One day of one author's writing figures. As today's record in memory the
// counters hold the deltas not stored yet; writeSpeed is a value.
struct T_Statistics
{
    QString date;           // "yyyy-MM-dd"; empty = not set
    int writeTime = 0;
    int wordCount = 0;
    int writeSpeed = 0;
    int wordCountAll = 0;
    int netIncrease = 0;
    int outlineNum = 0;
    int memoNum = 0;
};

// Seven days, oldest first, with the author's all-time maxima and sums.
struct T_StatisticsWeek
{
    T_Statistics days[7];
    int maxWriteTime = 0;
    int maxWordCount = 0;
    int maxWriteSpeed = 0;
    int sumWordCount = 0;
    int sumWriteTime = 0;
};

// One day's thirteen usage flags.
struct T_ClientStatistics
{
    static constexpr int kFlagCount = 13;

    QString date;
    QString uv = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0");
    QStringList uvList = uv.split(QLatin1Char(','));
};

#endif // DBSTATISTICSRECORDS_H
