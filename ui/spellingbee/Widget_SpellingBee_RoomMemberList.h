#ifndef WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H
#define WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H

#include <QWidget>

// The member list of a typing-competition room.
class Widget_SpellingBee_RoomMemberList : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SpellingBee_RoomMemberList(QWidget *parent = nullptr);
};

#endif // WIDGET_SPELLINGBEE_ROOMMEMBERLIST_H
