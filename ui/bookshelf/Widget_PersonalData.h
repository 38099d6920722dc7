#ifndef WIDGET_PERSONALDATA_H
#define WIDGET_PERSONALDATA_H

#include <QWidget>

class CWebPageHost;

namespace Ui {
class Widget_PersonalData;
}

// The personal-data page: the local statistics web page, drawn by its own
// script from the week's figures that the program hands it.
class Widget_PersonalData : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_PersonalData(QWidget *parent = nullptr);
    ~Widget_PersonalData() override;

    // Reloads the page only when the theme changed; otherwise hands the page
    // the new figures at once.
    void load(const QString &address, int theme, const QString &data);

    // The script call that hands the figures (JSON) to the page.
    static QString dataScript(const QString &data);

    CWebPageHost *pageHost() const { return m_host; }
    int loadedTheme() const { return m_theme; }

public slots:
    void onLoadFinished(bool ok);

private:
    int m_theme = -1;
    QString m_data;
    CWebPageHost *m_host = nullptr;
    Ui::Widget_PersonalData *ui = nullptr;
};

#endif // WIDGET_PERSONALDATA_H
