#ifndef WIDGET_SPELLINGBEEV2_H
#define WIDGET_SPELLINGBEEV2_H

#include <QWidget>

class CPublicManager;
class CSpellingBeeManager;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class Widget_SpellingBee_RuleV2;
class Widget_Spellingbee_Room;

namespace Ui {
class Widget_SpellingBeeV2;
}

struct CWindowKit;

// The typing competition's page of the bookshelf window: start or cancel
// a matched game, create or join a friend room, read the rules. The inner
// page shown follows the competition state.
class Widget_SpellingBeeV2 : public QWidget
{
    Q_OBJECT
public:
    // The matched-game search as the page shows it.
    enum GAME_MATCHING_STATUS { Home = 0, Matching = 1, Cancelled = 2, InGame = 3, GameBegins = 4 };
    static constexpr int kTickMs = 1000;
    static constexpr int kGameBeginMs = 2000;
    static constexpr int kTipMs = 1000;

    explicit Widget_SpellingBeeV2(const CWindowKit &kit, QWidget *parent = nullptr);
    ~Widget_SpellingBeeV2() override;

    // Brings the page in line with the service's state; may wait for the
    // service in nested loops, so a second call meanwhile does nothing.
    void initGameStatus();
    void onDealMatchingGame(int status);
    // Joins the room of an invitation; a missing or malformed id sends nothing.
    void joinInvitedRoom(const QString &roomId);

    // Parts and timers, for the tests to drive.
    QTimer *matchingTimer() const { return m_matchingTimer; }
    QTimer *startGuardTimer() const { return m_startGuardTimer; }
    QTimer *gameBeginTimer() const { return m_gameBeginTimer; }
    void matchingTick();
    void showGameBegun();
    int matchingCount() const { return m_matchingCount; }
    bool isGameStatusRunning() const { return m_gameStatusRunning; }
    QStackedWidget *stack() const;
    QWidget *homePage() const;
    QWidget *matchingPage() const;
    Widget_Spellingbee_Room *roomPage() const { return m_roomPage; }
    Widget_SpellingBee_RuleV2 *ruleWidget() const { return m_ruleWidget; }
    QPushButton *startButton() const;
    QPushButton *createRoomButton() const;
    QPushButton *stopButton() const;
    QPushButton *ruleButton() const;
    QPushButton *matchingRuleButton() const;
    QLabel *countdownLabel() const;
    QLabel *secondsUnitLabel() const;
    QWidget *matchingBadge() const;

public slots:
    void on_RecvMatchRoom(int code, int isInGame, int overWord, QString msg);
    void on_RecvCancel(int code, QString msg);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    void initConnects();
    void startMatching();
    void createRoom();
    void cancelMatching();
    void showRules();
    void hideRules();
    void showRoom(int roomStatus);
    void setButtonsEnabled(bool enabled);
    void stopStartGuard();
    void applyGameStatus(int status, int roomType);
    bool refuseInDarkRoom();
    void placeRules();

    CSpellingBeeManager *m_manager = nullptr;
    CPublicManager *m_publicManager = nullptr;
    QTimer *m_matchingTimer = nullptr;
    QTimer *m_startGuardTimer = nullptr;
    QTimer *m_gameBeginTimer = nullptr;
    int m_matchingCount = 1;
    bool m_gameStatusRunning = false;
    Widget_SpellingBee_RuleV2 *m_ruleWidget = nullptr;
    Widget_Spellingbee_Room *m_roomPage = nullptr;
    Ui::Widget_SpellingBeeV2 *ui = nullptr;
};

#endif // WIDGET_SPELLINGBEEV2_H
