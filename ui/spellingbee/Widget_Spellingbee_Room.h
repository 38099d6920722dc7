#ifndef WIDGET_SPELLINGBEE_ROOM_H
#define WIDGET_SPELLINGBEE_ROOM_H

#include <QWidget>

class CSpellingBeeManager;
class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class Widget_Spellingbee_Room;
}

class CUiNavigation;

// The friend room: the member row, the invitation, the owner's start button,
// leaving the room, and the 3-2-1 countdown when the game starts. The home
// page decides when it is shown.
class Widget_Spellingbee_Room : public QWidget
{
    Q_OBJECT
public:
    enum RoomStatus { Waiting = 0, Countdown = 1, Running = 2 };
    static constexpr int kCountdownFrom = 3;
    static constexpr int kTickMs = 1000;
    // How long the game-begins picture stays before the book list shows.
    static constexpr int kGameBeginMs = 2000;

    explicit Widget_Spellingbee_Room(CUiNavigation &navigation, QWidget *parent = nullptr);
    ~Widget_Spellingbee_Room() override;

    void setGameRoomStatus(int status);

    // The invitation page address for a room id, behind the deployment's
    // web host.
    static QString invitationLink(const QString &roomId);
    static QString invitationText(const QString &roomId);

    // The countdown's timers and steps, for the tests to drive.
    QTimer *countdownTimer() const { return m_countdownTimer; }
    QTimer *gameBeginTimer() const { return m_gameBeginTimer; }
    void countdownTick();
    void showGameRunning();

    QPushButton *inviteButton() const;
    QPushButton *startButton() const;
    QPushButton *quitButton() const;
    QLabel *secondsLabel() const;
    QLabel *captionLabel() const;
    QLabel *gameBeginPicture() const;
    QLabel *gameRunningPicture() const;
    QWidget *currentPage() const;

signals:
    void quitGameRoom();

private:
    CUiNavigation &m_navigation;
    void initConnects();
    void invite();
    void startGame();
    void quitRoom();
    void startCountdown();

    CSpellingBeeManager *m_manager = nullptr;
    QTimer *m_countdownTimer = nullptr;
    QTimer *m_gameBeginTimer = nullptr;
    int m_countdown = kCountdownFrom;
    Ui::Widget_Spellingbee_Room *ui = nullptr;
};

#endif // WIDGET_SPELLINGBEE_ROOM_H
