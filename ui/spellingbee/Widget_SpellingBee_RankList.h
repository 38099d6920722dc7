#ifndef WIDGET_SPELLINGBEE_RANKLIST_H
#define WIDGET_SPELLINGBEE_RANKLIST_H

#include <QJsonArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

class CSpellingBeeRankListModel;
class CSpellingBeeRankListDelegate;
class QLabel;
class QListView;
class QPushButton;

namespace Ui {
class Widget_SpellingBee_RankList;
}

class CWindowPlacement;

// The full ranking of a running game: target, elapsed time, one row per
// member and a place badge beside each of the first eight rows.
class Widget_SpellingBee_RankList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBadges = 8;

    explicit Widget_SpellingBee_RankList(CWindowPlacement &placement, QWidget *parent = nullptr);
    ~Widget_SpellingBee_RankList() override;

    void setRankInfo(const QString &passTime, int overWord, const QJsonArray &rankList);
    void clearList();
    // The list view's top left in the current main window.
    QPoint listPos() const;

    // Badge k (1 to 8) at display scale s.
    static QRect badgeGeometry(int k, double s);

    CSpellingBeeRankListModel *model() const { return m_model; }
    CSpellingBeeRankListDelegate *delegate() const { return m_delegate; }
    QLabel *badge(int k) const;
    QListView *listView() const;
    QPushButton *shrinkButton() const;
    QString targetText() const;
    QString timeText() const;

private slots:
    void on_btn_spellingbee_tosmall_clicked();

private:
    CWindowPlacement &m_placement;
    void initUi();
    void applySkin();

    CSpellingBeeRankListModel *m_model = nullptr;
    CSpellingBeeRankListDelegate *m_delegate = nullptr;
    QList<QLabel *> m_badges;
    double m_scale = 1.0;
    Ui::Widget_SpellingBee_RankList *ui;
};

#endif // WIDGET_SPELLINGBEE_RANKLIST_H
