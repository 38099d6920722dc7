/*
 * Shows the author's picture, name, sex and id, and sends what was changed to the service. The
 * form is filled from the public manager, and a picture chosen later is only previewed until the
 * author confirms. onConfirm then sends the picture first and the name and sex second, each only
 * if it differs from the stored value. m_picturePath holds the path on show and is what decides
 * whether there is a picture to send.
 */
#include "ui/account/Dialog_UserInfo.h"

#include "common/CCommonHelper.h"
#include "common/DPIAdapter.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "manager/CUserJobManager.h"
#include "ui/common/CQssManager.h"
#include "ui/common/CBaseTitleBar.h"
#include "ui/common/CWindowToasts.h"
#include "ui/common/CZuHeadLabel.h"
#include "ui/common/CToolWindowSkin.h"
#include "ui/common/CAccountInput.h"
#include "ui_Dialog_UserInfo.h"

#include <QButtonGroup>
#include <QDebug>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>

namespace {

constexpr int kNameMaxLength = 11;
constexpr int kToastMs = 1000;

// The theme's stand-in picture lives in the resources; it is never the
// author's own picture and is never uploaded.
bool isBuiltInPicture(const QString &path)
{
    return path.startsWith(QLatin1String(":/"));
}

} // namespace

Dialog_UserInfo::Dialog_UserInfo(CWindowToasts &toasts, QWidget *parent)
    : QDialog(parent)
    , m_toasts(toasts)
    , ui(new Ui::Dialog_UserInfo)
{
    ui->setupUi(this);
    qDebug() << "CCCC1";
    m_jobManager = CJobManager::getInstance();
    m_publicManager = CPublicManager::getInstance();
    m_qssManager = CQssManager::getInstance();
    CToolWindowSkin::setUpFrame(this, ui->Dialog_UserInfo_Bg, ui->widgetTitle, tr("UserInfo"), QSize(358, 434));
    scaleForm();
    ui->buttonGroup->setId(ui->radioButtonM, 0);
    ui->buttonGroup->setId(ui->radioButtonW, 1);
    ui->lineEditName->setMaxLength(kNameMaxLength);
    // Connected before the form is filled, so the rule for the confirm button already watches the
    // name when it is set.
    initConnect();
    initData();
    qDebug() << "CCCC2";
}

Dialog_UserInfo::~Dialog_UserInfo()
{
    delete ui;
}

void Dialog_UserInfo::scaleForm()
{
    const double s = DPIAdapter::getInstance()->getScale();
    // Sizes are cut to whole pixels, not rounded: 26 at scale 1.25 is 32.5 and becomes 32.
    auto fix = [s](QWidget *w, int width, int height) { w->setFixedSize(int(width * s), int(height * s)); };
    fix(ui->labelHeadImg, 80, 80);
    fix(ui->lineEditName, 160, 26);
    fix(ui->btnConfirm, 92, 30);
    fix(ui->btnCancel, 92, 30);
    ui->widgetTitle->setFixedHeight(int(46 * s));
    for (QLabel *caption : {ui->label_2, ui->label_5, ui->label, ui->label_3})
        caption->setFixedWidth(int(78 * s));
    ui->gridLayout->setContentsMargins(int(40 * s), int(24 * s), int(20 * s), int(24 * s));
    ui->gridLayout->setVerticalSpacing(int(18 * s));
}

void Dialog_UserInfo::initConnect()
{
    connect(ui->labelHeadImg, &CZuHeadLabel::sigPath, this, &Dialog_UserInfo::onPictureChosen);
    connect(ui->widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnConfirm, &QPushButton::clicked, this, &Dialog_UserInfo::onConfirm);
    // Also on the programmatic fill: an empty stored name must not be confirmable.
    connect(ui->lineEditName, &QLineEdit::textChanged, this,
            [this](const QString &text) { ui->btnConfirm->setEnabled(!text.trimmed().isEmpty()); });
}

void Dialog_UserInfo::initData()
{
    const TS_Author_Info author = m_publicManager->authorInfo();
    qDebug() << "userInfo" << author.uid << "name length" << author.authorName.size() << "sex" << author.sex;
    ui->lineEditName->setText(author.authorName);
    // Setting an empty name in an empty field changes nothing and sends no textChanged, so the
    // button is set here as well.
    ui->btnConfirm->setEnabled(!author.authorName.trimmed().isEmpty());
    // A value other than M or F checks neither button here; checkedSex reports O when neither is
    // checked.
    if (author.sex == QLatin1String("M"))
        ui->radioButtonM->setChecked(true);
    else if (author.sex == QLatin1String("F"))
        ui->radioButtonW->setChecked(true);
    loadHeadImg(author.localHeadImg);
    ui->label_Id->setText(QString::number(author.uid));
}

QString Dialog_UserInfo::themePicture(int style, const QString &file)
{
    // Light and custom are tested before the odd numbers, so they get the light pictures whatever
    // their own numbers are. Style_Light with icon_head_def.png gives
    // :/res/skin/light/left/icon_head_def.png; a style that fits no case gives an empty path.
    QString skin;
    if (style == Style_Light || style == Style_Custom)
        skin = QStringLiteral("light");
    else if (style & 1)
        skin = QStringLiteral("dark");
    else if (style == Style_Green)
        skin = QStringLiteral("green");
    else if (style == Style_Geek)
        skin = QStringLiteral("geek");
    return skin.isEmpty() ? QString() : QStringLiteral(":/res/skin/%1/left/%2").arg(skin, file);
}

void Dialog_UserInfo::loadHeadImg(const QString &path)
{
    m_picturePath = path;
    if (m_picturePath.isEmpty() && !m_publicManager->authorInfo().headImgUrl.isEmpty())
        m_picturePath = CUserJobManager::getInstance()->getHeadImg(true);
    const int style = m_qssManager->currentStyle();
    if (m_picturePath.isEmpty())
        m_picturePath = themePicture(style, QStringLiteral("icon_head_def.png"));
    qDebug() << "userHead" << m_picturePath;
    // A style without pictures of its own leaves the label as it was.
    if (m_picturePath.isEmpty())
        return;
    ui->labelHeadImg->setPixmap(QPixmap(m_picturePath));
    ui->labelHeadImg->setHeadImage(themePicture(style, QStringLiteral("icon_open_head.png")));
}

void Dialog_UserInfo::onPictureChosen(const QString &path)
{
    // An empty path keeps the picture now on show.
    if (path.isEmpty())
        return;
    // A file Qt cannot read would be sent as nothing and shown as nothing.
    QImageReader reader(path);
    if (!reader.canRead()) {
        m_toasts.showInfoTip(tr("Cannot read this picture"), kToastMs);
        return;
    }
    loadHeadImg(path);
}

QString Dialog_UserInfo::checkedSex() const
{
    // The result uses the same letters as the stored profile, so onConfirm can compare the two
    // directly.
    if (ui->radioButtonM->isChecked())
        return QStringLiteral("M");
    if (ui->radioButtonW->isChecked())
        return QStringLiteral("F");
    return QStringLiteral("O");
}

bool Dialog_UserInfo::uploadPicture()
{
    const T_Http_S answer = m_jobManager->uploadHeadPicture(m_picturePath);
    if (answer.code == HttpCode::Success)
        return true;
    m_toasts.showInfoTip(CAccountInput::replyMessage(answer), kToastMs);
    return false;
}

// Gives 1 when the service took the change, 0 when there was no answer and the change waits to be
// synced, and -1 when it was refused. Only the refusal shows a message here; the caller words the
// other two.
int Dialog_UserInfo::updateProfile(const QString &name, const QString &sex)
{
    const T_Http_S answer = m_jobManager->updateProfile(name, sex);
    if (answer.code == HttpCode::Success)
        return 1;
    // Code 0 counts as no answer only with an empty message; code 0 with a text is shown as a
    // refusal.
    if (answer.code == 0 && answer.msg.isEmpty())
        return 0;
    m_toasts.showInfoTip(answer.msg, kToastMs);
    return -1;
}

void Dialog_UserInfo::onConfirm()
{
    // The requests wait in nested loops: a second click meanwhile must not
    // send twice, and a sign-out meanwhile may delete this dialog.
    if (m_sending)
        return;
    m_sending = true;
    QPointer<Dialog_UserInfo> alive(this);
    const QString name = ui->lineEditName->text().trimmed();
    const QString sex = checkedSex();

    const bool pictureChanged = !m_picturePath.isEmpty() && !isBuiltInPicture(m_picturePath)
                                && m_picturePath != m_publicManager->authorInfo().localHeadImg;
    if (pictureChanged) {
        const bool uploaded = uploadPicture();
        // m_sending belongs to the dialog, so it may not be reset once the dialog is gone.
        if (!alive)
            return;
        // A picture that did not reach the service stays a change, so the
        // next confirm sends it again.
        if (!uploaded) {
            m_sending = false;
            return;
        }
        // The job manager keeps its own copy as the author's picture.
        m_picturePath = m_publicManager->authorInfo().localHeadImg;
    }

    // Read after the upload has been waited for, so the comparison uses the profile as it is now.
    const TS_Author_Info author = m_publicManager->authorInfo();
    // Stays 1 when only the picture was changed, which leads to the plain success message.
    int updated = 1;
    // The name was trimmed, so a trailing blank typed after an unchanged name is no change.
    if (name != author.authorName || sex != author.sex) {
        updated = updateProfile(name, sex);
        if (!alive)
            return;
        // The dialog stays open for a correction. A picture sent just before is not sent again,
        // because m_picturePath now equals the stored path.
        if (updated < 0) {
            m_sending = false;
            return;
        }
    } else if (!pictureChanged) {
        // Nothing differs, so the dialog closes as if cancelled, without a request or a message.
        m_sending = false;
        reject();
        return;
    }
    m_toasts.showNoticeTip(updated == 1 ? tr("User modified successfully") : tr("Saved, it syncs once online"),
                               kToastMs);
    m_sending = false;
    accept();
}
