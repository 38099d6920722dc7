#ifndef CSPELLINGBEEMANAGER_H
#define CSPELLINGBEEMANAGER_H

#include <QObject>

struct T_Http_Custom;

// The typing-competition manager.
class CSpellingBeeManager : public QObject
{
    Q_OBJECT
public:
    static CSpellingBeeManager *getInstance();

    // Re-places and shows or hides the competition windows for the current
    // page and main window.
    void refreshGameWindow();

    // Room status: 0 none, 2 in a room, 3 a game runs.
    int roomStatus = 0;
    // Ranking panel beside the editor: 2 compact, 3 full.
    int panelMode = 0;
    // Words typed in the running game, the last count reported to the room,
    // and the server time of the last typed growth.
    int gameWordNum = 0;
    int reportedWordNum = 0;
    qint64 lastGrowthTime = 0;

    // Re-sorts the ranking with the own word count.
    void refreshRankWordNum();
    // Reports the own word count to the room (job 5003).
    void spellingBee_updateWordNum(T_Http_Custom &custom, int wordNum);
    int rankRefreshCount() const { return m_rankRefreshCount; }
    int lastReportedWordNum() const { return m_lastReportedWordNum; }
    int wordNumReportCount() const { return m_wordNumReportCount; }

signals:
    void sig_im_startGame();
    void sig_im_endGame();

private:
    CSpellingBeeManager() = default;
    int m_rankRefreshCount = 0;
    int m_lastReportedWordNum = 0;
    int m_wordNumReportCount = 0;
};

#endif // CSPELLINGBEEMANAGER_H
