#ifndef DIALOG_USERINFO_H
#define DIALOG_USERINFO_H

#include <QDialog>

namespace Ui {
class Dialog_UserInfo;
}

class CJobManager;
class CPublicManager;
class CQssManager;

class CWindowToasts;

// The signed-in author's name, sex and head picture. It never writes the
// author record itself: the job manager stores and sends what changed.
// Accepted after a confirm that changed something and reached the store.
class Dialog_UserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_UserInfo(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~Dialog_UserInfo() override;

    QString currentPicture() const { return m_picturePath; }

private:
    CWindowToasts &m_toasts;
    void initConnect();
    void initData();
    void loadHeadImg(const QString &path);
    void onPictureChosen(const QString &path);
    void onConfirm();
    bool uploadPicture();
    // 1 answered, 0 queued for later (no answer), -1 refused.
    int updateProfile(const QString &name, const QString &sex);
    QString checkedSex() const;
    void scaleForm();
    static QString themePicture(int style, const QString &file);

    Ui::Dialog_UserInfo *ui;
    CJobManager *m_jobManager = nullptr;
    CPublicManager *m_publicManager = nullptr;
    CQssManager *m_qssManager = nullptr;
    QString m_picturePath;
    bool m_sending = false;
};

#endif // DIALOG_USERINFO_H
