/*
 * Fills one member card from a JSON entry and reports the author's own ownership to
 * CSpellingBeeManager on the way. setMemberData passes each key to its setter, and the order
 * matters because ownership and name colour both compare m_uid with the author's uid. A head
 * picture is either taken at once from CPublicManager or requested there and delivered later
 * through setHeadImg. clearData brings the card back to an empty place and also serves as the
 * constructor's last step.
 */
#include "ui/spellingbee/Widget_SpellingBee_RoomMember.h"

#include "ui_Widget_SpellingBee_RoomMember.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CPublicManager.h"
#include "manager/CSpellingBeeManager.h"
#include "manager/CSystemManager.h"

#include <QDebug>
#include <QUrl>

namespace {
const char kOwnNameStyle[] = "border:none;color:#F0D09B;font-family: 'Microsoft YaHei';";
const char kOtherNameStyle[] = "border:none;color:#FFFFFF;font-family: 'Microsoft YaHei';";
}

Widget_SpellingBee_RoomMember::Widget_SpellingBee_RoomMember(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Widget_SpellingBee_RoomMember)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    m_systemManager = CSystemManager::getInstance();
    ui->labelMedal->setScaledContents(true);
    // Names come from the service and from other authors: never markup.
    nameLabel()->setTextFormat(Qt::PlainText);
    ui->labelGrading->setTextFormat(Qt::PlainText);
    clearData();
}

Widget_SpellingBee_RoomMember::~Widget_SpellingBee_RoomMember()
{
    delete ui;
}

QLabel *Widget_SpellingBee_RoomMember::nameLabel() const { return ui->widget_spellingbee_roommember_lb_name; }
QLabel *Widget_SpellingBee_RoomMember::headLabel() const { return ui->widget_spellingbee_roommember_headimg; }
QLabel *Widget_SpellingBee_RoomMember::ownerMark() const { return ui->widget_spellingbee_roommember_owner; }
QLabel *Widget_SpellingBee_RoomMember::medalLabel() const { return ui->labelMedal; }
QLabel *Widget_SpellingBee_RoomMember::gradingLabel() const { return ui->labelGrading; }

QString Widget_SpellingBee_RoomMember::shortName(const QString &name)
{
    // Four characters or fewer pass unchanged, while "Spelling" becomes "Spel...", so the result
    // can be seven characters long.
    if (name.size() <= kMaxNameLength)
        return name;
    return name.left(kMaxNameLength) + QStringLiteral("...");
}

bool Widget_SpellingBee_RoomMember::isWebAddress(const QString &url)
{
    // Strict parsing rejects malformed text instead of repairing it. The host test turns away
    // relative paths, and the scheme test turns away local files.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void Widget_SpellingBee_RoomMember::setMemberData(const QJsonObject &member)
{
    if (member.contains(QLatin1String("level_id")))
        setLevel(member.value(QLatin1String("level_id")).toInt());
    if (member.contains(QLatin1String("nicker")))
        nameLabel()->setText(shortName(member.value(QLatin1String("nicker")).toString()));
    // The uid has to be stored before is_owner is handled and before colourNames runs; otherwise
    // both would judge the card by the previous member's uid.
    if (member.contains(QLatin1String("uid")))
        m_uid = member.value(QLatin1String("uid")).toInt();
    if (member.contains(QLatin1String("is_owner")))
        setOwner(member.value(QLatin1String("is_owner")).toInt());
    colourNames();
    if (member.contains(QLatin1String("img")))
        setHeadUrl(member.value(QLatin1String("img")).toString());
}

// The level picture is a local file: shown as a pixmap, so that no path can
// change a style sheet.
void Widget_SpellingBee_RoomMember::setLevel(int levelId)
{
    const QString path = m_systemManager->getLevelImg(levelId, 3);
    // An empty path gives an empty pixmap, which removes the picture of the level shown before.
    ui->labelMedal->setPixmap(path.isEmpty() ? QPixmap() : QPixmap(path));
    ui->labelMedal->show();
    ui->labelGrading->setText(m_systemManager->getLevelName(levelId));
}

void Widget_SpellingBee_RoomMember::setOwner(int isOwner)
{
    m_isOwner = isOwner;
    // A card that is not the owner's returns before touching the manager. Only the owner's card
    // decides the flag, so the other cards cannot overwrite it.
    if (isOwner == 0) {
        ownerMark()->hide();
        return;
    }
    ownerMark()->show();
    CSpellingBeeManager *manager = CSpellingBeeManager::getInstance();
    if (m_uid == m_publicManager->authorInfo().uid) {
        manager->setIsOwner(true);
        // Emitted whenever owner data for the author's own card is applied, even if the author was
        // the owner already.
        emit manager->sig_changeToOwner();
    } else {
        manager->setIsOwner(false);
    }
}

// The author's own name is gold, every other name white.
void Widget_SpellingBee_RoomMember::colourNames()
{
    const bool own = m_uid == m_publicManager->authorInfo().uid;
    const QString style = QLatin1String(own ? kOwnNameStyle : kOtherNameStyle);
    nameLabel()->setStyleSheet(style);
    ui->labelGrading->setStyleSheet(style);
}

void Widget_SpellingBee_RoomMember::setHeadUrl(const QString &url)
{
    if (url == m_headImgUrl)
        return;
    // Stored before the download is asked for, because Widget_SpellingBee_RoomMemberList finds the
    // card for a finished picture by this value. A refused address is stored too, so a repeat of
    // it returns early and is not logged again.
    m_headImgUrl = url;
    if (url.isEmpty())
        return;
    if (!isWebAddress(url)) {
        qInfo() << "member head picture is not a web address, not fetched";
        return;
    }
    T_Download_Img *download = m_publicManager->getDownloadImg(url);
    if (!download) {
        m_publicManager->downloadImg(url);
        return;
    }
    setHeadImg(download->data);
}

void Widget_SpellingBee_RoomMember::clearData()
{
    m_uid = 0;
    m_isOwner = 0;
    // With the address forgotten, the next member's picture is loaded even if its address is the
    // same as before.
    m_headImgUrl.clear();
    ownerMark()->hide();
    nameLabel()->clear();
    headLabel()->hide();
    ui->labelMedal->hide();
    ui->labelGrading->clear();
    // The scale is read again at each clearing, so the positions and the size of the next head
    // picture follow a changed display scale.
    m_scale = DPIAdapter::getInstance()->getScale();
    placeChildren();
}

void Widget_SpellingBee_RoomMember::placeChildren()
{
    const double s = m_scale;
    ui->labelGrading->move(int(30 * s), int(126 * s));
    ui->labelMedal->move(0, int(126 * s));
    headLabel()->move(int(2 * s), int(2 * s));
    nameLabel()->move(0, int(98 * s));
    ownerMark()->move(int(60 * s), int(60 * s));
}

void Widget_SpellingBee_RoomMember::setHeadImg(const QByteArray &data)
{
    QPixmap pixmap;
    pixmap.loadFromData(data);
    const int side = int(80 * m_scale);
    // Bytes that cannot be decoded leave the pixmap null, and scaling is skipped for it. At scale
    // 1.25 a valid picture becomes 100 by 100 and is rounded with 50, half its side.
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_headPixmap = CCommonHelper::roundPixmap(pixmap, int(40 * m_scale));
    headLabel()->setPixmap(m_headPixmap);
    headLabel()->show();
}
