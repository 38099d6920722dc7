#ifndef WIDGET_SPELLINGBEE_ROOMMEMBER_H
#define WIDGET_SPELLINGBEE_ROOMMEMBER_H

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

class CPublicManager;
class CSystemManager;
class QLabel;

namespace Ui {
class Widget_SpellingBee_RoomMember;
}

// One place of a friend room: the member's round head picture over the
// default one, the name, the owner mark, the level picture and level name.
// An empty place (uid 0) shows only the default head picture.
class Widget_SpellingBee_RoomMember : public QWidget
{
    Q_OBJECT
public:
    // Names longer than this many characters are cut and end in "...".
    static constexpr int kMaxNameLength = 4;

    explicit Widget_SpellingBee_RoomMember(QWidget *parent = nullptr);
    ~Widget_SpellingBee_RoomMember() override;

    // Fills the card from a member entry of the room's member list; a key the
    // entry lacks leaves that part as it was.
    void setMemberData(const QJsonObject &member);
    void clearData();

    int uid() const { return m_uid; }
    int ownerValue() const { return m_isOwner; }
    const QString &headImgUrl() const { return m_headImgUrl; }
    // Makes and shows the round head picture from encoded image bytes.
    void setHeadImg(const QByteArray &data);
    const QPixmap &headPixmap() const { return m_headPixmap; }

    static QString shortName(const QString &name);
    // Head pictures come only from the web.
    static bool isWebAddress(const QString &url);

    QLabel *nameLabel() const;
    QLabel *headLabel() const;
    QLabel *ownerMark() const;
    QLabel *medalLabel() const;
    QLabel *gradingLabel() const;

private:
    void setLevel(int levelId);
    void setOwner(int isOwner);
    void colourNames();
    void setHeadUrl(const QString &url);
    void placeChildren();

    Ui::Widget_SpellingBee_RoomMember *ui = nullptr;
    int m_uid = 0;
    int m_isOwner = 0;
    QString m_headImgUrl;
    QPixmap m_headPixmap;
    CPublicManager *m_publicManager = nullptr;
    CSystemManager *m_systemManager = nullptr;
    double m_scale = 1.0;
};

#endif // WIDGET_SPELLINGBEE_ROOMMEMBER_H
