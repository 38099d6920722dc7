/*
 * Lets the author choose one of four built-in themes or a picture, and passes the choice to the
 * navigation's applySkin(). The button group is exclusive while a built-in theme is chosen and not
 * exclusive under the custom theme, when no button may be checked. m_lastChecked remembers the
 * button to untick on that change. A custom picture is stored first and the theme applied
 * afterwards.
 */
#include "ui/bookshelf/Widget_ThemeSettings.h"

#include "ui_Widget_ThemeSettings.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "ui/common/CQssManager.h"
#include "ui/bookshelf/CSettingsSkin.h"
#include "ui/common/CModalRunner.h"
#include "ui/common/CUiNavigation.h"
#include "ui/common/CWindowToasts.h"

#include <QDebug>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace {
constexpr int kTipMs = 1000;
}

Widget_ThemeSettings::Widget_ThemeSettings(CWindowToasts &toasts, CUiNavigation &navigation, QWidget *parent)
    : QWidget(parent)
    , m_toasts(toasts)
    , m_navigation(navigation)
    , ui(new Ui::Widget_ThemeSettings)
{
    ui->setupUi(this);
    m_publicManager = CPublicManager::getInstance();
    ui->label_line->setObjectName(QStringLiteral("CommonLine"));
    connect(ui->buttonGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &Widget_ThemeSettings::onThemeClicked);
    connect(ui->btnCustom, &QPushButton::clicked, this, &Widget_ThemeSettings::selectCustomTheme);
    // Keeps the form's own sheet before the first applySkin() replaces it. Every skin change then
    // builds on this text, so the sheets do not pile up.
    m_formSheet = styleSheet();
    applySkin();
    connect(CQssManager::getInstance(), &CQssManager::sig_changeSkin, this, &Widget_ThemeSettings::applySkin);
}

Widget_ThemeSettings::~Widget_ThemeSettings()
{
    delete ui;
}

QString Widget_ThemeSettings::customPicturePath()
{
    return CCommonHelper::appDirPath() + QStringLiteral("/data/img/theme.png");
}

void Widget_ThemeSettings::applySkin()
{
    setStyleSheet(m_formSheet + QLatin1Char('\n') + CSettingsSkin::styleSheet());
}

void Widget_ThemeSettings::setStyleValue()
{
    const int style = m_publicManager->authorInfo().style;
    QPushButton *button = nullptr;
    // Tested before the odd-number check below, so the custom theme is never taken for black. An
    // exclusive group would not let its checked button be unticked, so that is switched off first.
    if (style == Style_Custom) {
        ui->buttonGroup->setExclusive(false);
        for (QAbstractButton *theme : ui->buttonGroup->buttons())
            theme->setChecked(false);
        return;
    }
    // Any odd style counts as black, whatever its other bits are. A style that matches no branch
    // leaves the buttons as they are.
    if (style & 1)
        button = ui->btnThemeBlack;
    else if (style == Style_Light)
        button = ui->btnThemeWhite;
    else if (style == Style_Green)
        button = ui->btnThemeGreen;
    else if (style == Style_Geek)
        button = ui->btnThemeGeek;
    if (!button)
        return;
    ui->buttonGroup->setExclusive(true);
    button->setChecked(true);
    m_lastChecked = button;
}

void Widget_ThemeSettings::onThemeClicked(QAbstractButton *button)
{
    ui->buttonGroup->setExclusive(true);
    // Clicked while the group was not exclusive, the button may have lost
    // its mark: the chosen theme is always the checked one.
    button->setChecked(true);
    int style = Style_Light;
    // Sets the lowest bit and keeps the rest of the current style: 4 would become 5, and a style
    // that is already odd stays the same.
    if (button == ui->btnThemeBlack)
        style = m_publicManager->authorInfo().style | 1;
    else if (button == ui->btnThemeGreen)
        style = Style_Green;
    else if (button == ui->btnThemeGeek)
        style = Style_Geek;
    m_navigation.applySkin(style);
    m_lastChecked = qobject_cast<QPushButton *>(button);
}

// The picture is checked before anything changes: a file that is not a
// picture, or one that cannot be stored, keeps the current theme.
bool Widget_ThemeSettings::storeCustomPicture(const QString &file)
{
    QImageReader reader(file);
    // Pixels are taken as stored, without applying an orientation noted in the file.
    reader.setAutoTransform(false);
    QImage picture;
    if (!reader.canRead() || !reader.read(&picture) || picture.isNull()) {
        qWarning() << "custom theme picture cannot be read:" << reader.errorString();
        return false;
    }
    const QString target = customPicturePath();
    if (!CCommonHelper::makePath(QFileInfo(target).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write keeps the earlier picture.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG") || !out.commit()) {
        qWarning() << "custom theme picture cannot be saved:" << out.errorString();
        return false;
    }
    return true;
}

void Widget_ThemeSettings::selectCustomTheme()
{
    const QString file = CModalRunner::getOpenFileName(nullptr, tr("Select image"), QStringLiteral("."),
                                                       QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
    // An empty name means the choice was cancelled.
    if (file.isEmpty())
        return;
    if (!storeCustomPicture(file)) {
        m_toasts.showInfoTip(tr("Theme picture could not be saved"), kTipMs);
        return;
    }
    m_navigation.applySkin(Style_Custom);
    // Needed before unticking, as an exclusive group keeps one button checked.
    ui->buttonGroup->setExclusive(false);
    if (m_lastChecked)
        m_lastChecked->setChecked(false);
}
