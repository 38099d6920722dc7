#ifndef WIDGET_THEMESETTINGS_H
#define WIDGET_THEMESETTINGS_H

#include <QWidget>

class CPublicManager;
class QAbstractButton;
class QPushButton;

namespace Ui {
class Widget_ThemeSettings;
}

class CWindowToasts;
class CUiNavigation;

// The theme page of the bookshelf window (content page 8): four themes and
// a picture of the author's own as the custom theme; a choice applies at
// once.
class Widget_ThemeSettings : public QWidget
{
    Q_OBJECT
public:
    Widget_ThemeSettings(CWindowToasts &toasts, CUiNavigation &navigation, QWidget *parent = nullptr);
    ~Widget_ThemeSettings() override;

    // Checks the button of the author's current theme.
    void setStyleValue();

    // Where the custom theme's picture is kept.
    static QString customPicturePath();

private:
    CWindowToasts &m_toasts;
    CUiNavigation &m_navigation;
    void onThemeClicked(QAbstractButton *button);
    void selectCustomTheme();
    bool storeCustomPicture(const QString &file);
    void applySkin();

    CPublicManager *m_publicManager = nullptr;
    QPushButton *m_lastChecked = nullptr;
    QString m_formSheet;
    Ui::Widget_ThemeSettings *ui = nullptr;
};

#endif // WIDGET_THEMESETTINGS_H
