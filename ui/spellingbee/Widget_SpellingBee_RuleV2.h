#ifndef WIDGET_SPELLINGBEE_RULEV2_H
#define WIDGET_SPELLINGBEE_RULEV2_H

#include <QWidget>

class QAbstractButton;

namespace Ui {
class Widget_SpellingBee_RuleV2;
}

// The competition rules: a narrow panel with the quick-match and the
// friend-room rules on two tabs. Closing it only hides it.
class Widget_SpellingBee_RuleV2 : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SpellingBee_RuleV2(QWidget *parent = nullptr);
    ~Widget_SpellingBee_RuleV2() override;

    // The numbers of the service's games (0: the usual one) stated in the rules.
    void setGameNumbers(int matchSize, int targetWords, int timeLimitSecs);

    static constexpr int kDefaultMatchSize = 8;
    static constexpr int kDefaultTargetWords = 3000;
    static constexpr int kDefaultTimeLimitSecs = 6 * 3600;

private:
    void switchTab(QAbstractButton *button);
    void fillRules();
    void formatQuickMatchParagraphs();

    Ui::Widget_SpellingBee_RuleV2 *ui = nullptr;
    int m_matchSize = kDefaultMatchSize;
    int m_targetWords = kDefaultTargetWords;
    int m_timeLimitSecs = kDefaultTimeLimitSecs;
};

#endif // WIDGET_SPELLINGBEE_RULEV2_H
