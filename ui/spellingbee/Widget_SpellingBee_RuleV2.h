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

private:
    void switchTab(QAbstractButton *button);
    void fillRules();
    void formatQuickMatchParagraphs();

    Ui::Widget_SpellingBee_RuleV2 *ui = nullptr;
};

#endif // WIDGET_SPELLINGBEE_RULEV2_H
