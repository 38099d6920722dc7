#ifndef DIALOG_SPELLINGBEE_RESULT_H
#define DIALOG_SPELLINGBEE_RESULT_H

#include <QDialog>
#include <QString>

namespace Ui {
class Dialog_SpellingBee_Result;
}

// The card shown when a game ends: place, words, duration, points and the
// progress toward the next level, on a winner page (places 1 to 4) or a
// loser page (5 to 8).
class Dialog_SpellingBee_Result : public QDialog
{
    Q_OBJECT
public:
    // How the author's game went, as the competition manager holds it.
    struct Outcome
    {
        int place = -1;  // 0-based; -1 when never ranked
        int words = 0;
        QString duration;
    };
    static constexpr int kTopLevel = 34;
    static constexpr int kLevelSpan = 100;

    Dialog_SpellingBee_Result(QWidget *parent, int totalScore, int addScore, int levelId, const Outcome &outcome);
    ~Dialog_SpellingBee_Result() override;

    // The place text ("" outside the page's places) of a 0-based place.
    QString placeText(int place) const;
    // The progress within a level, 0 to 100.
    static int levelProgress(int totalScore, int levelThreshold);
    // A style sheet that sets a border image on one object; the path is
    // quoted so that characters such as ")" cannot end the rule.
    static QString borderImageRule(const QString &objectName, const QString &path);

    Ui::Dialog_SpellingBee_Result *form() const { return ui; }

private:
    void initData(int totalScore, int addScore, int levelId);
    void applyScale(double s);

    Outcome m_outcome;
    Ui::Dialog_SpellingBee_Result *ui;
};

#endif // DIALOG_SPELLINGBEE_RESULT_H
