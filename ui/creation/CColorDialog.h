#ifndef CCOLORDIALOG_H
#define CCOLORDIALOG_H

#include <QColor>
#include <QDialog>

class CJobManager;
class CPublicManager;
namespace Ui {
class CColorDialog;
}

class CWindowToasts;

// The font colour picker. Every change in the square or the strip goes into
// the author's editor settings at once and is announced by changeColor, so
// the editor follows while the dialog is open; confirm stores the settings,
// the title bar's close puts the opening colour back and stores nothing.
class CColorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CColorDialog(CWindowToasts &toasts, QWidget *parent = nullptr);
    ~CColorDialog() override;

    void setCurrentColor(const QColor &color);
    QColor openingColor() const { return m_openingColor; }
    bool hadColor() const { return m_hadColor; }

signals:
    void changeColor();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CWindowToasts &m_toasts;
    void onColorPicked(int h, int s, int v);
    void onClose();
    void onConfirm();
    void onDefault();

    Ui::CColorDialog *ui;
    CPublicManager *m_public = nullptr;
    CJobManager *m_jobs = nullptr;
    QColor m_openingColor;
    bool m_hadColor = false;
    bool m_opening = false;
};

#endif // CCOLORDIALOG_H
