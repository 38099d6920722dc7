#ifndef CZUHEADLABEL_H
#define CZUHEADLABEL_H

#include <QLabel>

class QPushButton;

// The head-image field of the account dialog: shows the picture and lets the
// author pick a new picture file by clicking it.
class CZuHeadLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CZuHeadLabel(QWidget *parent = nullptr);
    ~CZuHeadLabel() override;

    void setHeadImage(const QString &path);
    QPushButton *editButton() const { return m_editButton; }

    // 0 circular picture, 1 plain picture.
    int paintMode = 0;
    // Width of the ring left free around the circular picture.
    int border = 0;
    QString fileFilter = QStringLiteral("*.jpg *.png *.gif *.bmp *.jpeg *.JPG *.PNG *.GIF *.BMP *.JPEG");

signals:
    void sigPath(const QString &path);

public slots:
    void onDealModific();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QPushButton *m_editButton = nullptr;
};

#endif // CZUHEADLABEL_H
