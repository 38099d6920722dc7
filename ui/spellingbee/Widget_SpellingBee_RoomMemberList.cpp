/*
 * Holds a fixed row of member cards and passes data to them by index. Downloads come back through
 * CPublicManager's signal and are matched to cards by address, so a card does not have to wait for
 * its own picture.
 */
#include "ui/spellingbee/Widget_SpellingBee_RoomMemberList.h"

#include "ui_Widget_SpellingBee_RoomMemberList.h"

#include "manager/CPublicManager.h"
#include "ui/spellingbee/Widget_SpellingBee_RoomMember.h"

Widget_SpellingBee_RoomMemberList::Widget_SpellingBee_RoomMemberList(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_RoomMemberList)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    for (auto &card : m_cards) {
        card = new Widget_SpellingBee_RoomMember(nullptr);
        // The layout gives the card this widget as parent. The destructor still deletes the cards
        // itself, which detaches them before the base class removes its remaining children.
        ui->horizontalLayout_2->addWidget(card);
        card->show();
    }
    connect(m_publicManager, &CPublicManager::sig_downloadImgFinished, this,
            &Widget_SpellingBee_RoomMemberList::on_downloadImgFinished);
}

Widget_SpellingBee_RoomMemberList::~Widget_SpellingBee_RoomMemberList()
{
    for (auto *card : m_cards)
        delete card;
    delete ui;
}

Widget_SpellingBee_RoomMember *Widget_SpellingBee_RoomMemberList::card(int index) const
{
    // An index outside 0 to 7 gives null, which makes setMember and clearMember do nothing.
    return index >= 0 && index < kPlaces ? m_cards[size_t(index)] : nullptr;
}

void Widget_SpellingBee_RoomMemberList::setMember(int index, const QJsonObject &member)
{
    if (Widget_SpellingBee_RoomMember *place = card(index))
        place->setMemberData(member);
}

void Widget_SpellingBee_RoomMemberList::clearMember(int index)
{
    if (Widget_SpellingBee_RoomMember *place = card(index))
        place->clearData();
}

void Widget_SpellingBee_RoomMemberList::clearAll()
{
    for (auto *place : m_cards)
        place->clearData();
}

void Widget_SpellingBee_RoomMemberList::on_downloadImgFinished(T_Download_Img *pImg)
{
    if (!pImg || !pImg->finished || pImg->url.isEmpty())
        return;
    for (auto *place : m_cards) {
        // The loop goes on after a match, as several members may share one picture address. Places
        // with uid 0 are passed over.
        if (place->uid() > 0 && place->headImgUrl() == pImg->url)
            place->setHeadImg(pImg->data);
    }
}
