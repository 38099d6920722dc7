#ifndef CSPELLINGBEEMANAGER_H
#define CSPELLINGBEEMANAGER_H

#include <QObject>

// The typing-competition manager.
class CSpellingBeeManager : public QObject
{
    Q_OBJECT
public:
    static CSpellingBeeManager *getInstance();

    // Re-places and shows or hides the competition windows for the current
    // page and main window.
    void refreshGameWindow();

private:
    CSpellingBeeManager() = default;
};

#endif // CSPELLINGBEEMANAGER_H
