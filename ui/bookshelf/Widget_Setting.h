#ifndef WIDGET_SETTING_H
#define WIDGET_SETTING_H

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CJobManager;
class CPublicManager;
class QAbstractButton;
class Widget_WeChatLogin;

namespace Ui {
class Widget_Setting;
}

struct CWindowKit;

// The settings page of the bookshelf window (content page 2): the author's
// program settings, the machine-wide start and rendering options of the
// settings file, the account actions, the password lock, the boss key, the
// version and the about block. Every change takes effect and is saved at once.
class Widget_Setting : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Setting(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    // The coordinator remembers this page as its settings page.
    void setWindowKit(const CWindowKit &kit);
    ~Widget_Setting() override;

    // Key texts that cannot become the boss key; program-wide.
    static QStringList &reservedHotkeys();
    static QString defaultBossKey();
    static QString officialSiteUrl();
    static QString privacyPolicyUrl();

    // The WeChat bind window, once the bind button made it; it has no parent,
    // so the coordinator reaches it through the page.
    Widget_WeChatLogin *bindWindow() const { return m_bindWindow; }
    QDialog *verifyLockDialog() const { return m_verifyLockDialog; }

    void applyBossKey(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const CWindowKit *m_kit = nullptr;
    void initData();
    void initConnects();
    void applySkin();
    void save();
    void fitRenderingHint();

    void onCloseBehaviour(QAbstractButton *button);
    void onRendering(QAbstractButton *button);
    void onLockSwitch(bool checked);
    void onVerifyResult(int result);
    void onLockOnRestore(bool checked);
    void onLockWhenIdle(bool checked);
    void onIdleTime(int index);
    void onChangeLockPassword();
    void onForgotLockPassword();
    void setLockTriggersEnabled(bool enabled);
    void onBind();
    void onBindResult(bool bound);
    void onChangeAccountPassword();
    void onChangeAccount();
    void onRestoreBossKey();
    bool filterBossKey(QEvent *event);

    Widget_WeChatLogin *m_bindWindow = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CJobManager *m_jobManager = nullptr;
    bool m_keyCaptured = false;
    QString m_capturedKey;
    QPointer<QDialog> m_verifyLockDialog;
    double m_scale = 1.0;
    Ui::Widget_Setting *ui = nullptr;
};

#endif // WIDGET_SETTING_H
