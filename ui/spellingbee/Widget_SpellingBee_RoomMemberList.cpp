#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

Widget_SpellingBee_RoomMemberList::Widget_SpellingBee_RoomMemberList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_SpellingBee_RoomMemberList"));
}
