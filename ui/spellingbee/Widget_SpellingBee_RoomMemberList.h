#ifndef WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H
#define WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H

#include <QJsonObject>
#include <QWidget>

#include <array>

class CPublicManager;
class Widget_SpellingBee_RoomMember;
struct T_Download_Img;

namespace Ui {
class Widget_SpellingBee_RoomMemberList;
}

// The eight places of a friend room, filled by the competition manager from
// the room's member list.
class Widget_SpellingBee_RoomMemberList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaces = 8;

    explicit Widget_SpellingBee_RoomMemberList(QWidget *parent = nullptr);
    ~Widget_SpellingBee_RoomMemberList() override;

    void setMember(int index, const QJsonObject &member);
    void clearMember(int index);
    void clearAll();
    Widget_SpellingBee_RoomMember *card(int index) const;

public slots:
    // A finished head picture goes to every card that shows its address.
    void on_downloadImgFinished(T_Download_Img *pImg);

private:
    std::array<Widget_SpellingBee_RoomMember *, kPlaces> m_cards{};
    CPublicManager *m_publicManager = nullptr;
    Ui::Widget_SpellingBee_RoomMemberList *ui = nullptr;
};

#endif // WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H
