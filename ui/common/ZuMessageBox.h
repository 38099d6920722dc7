/*
 * Declares a dialog whose two kinds of button give two kinds of result: flag values for standard
 * buttons and zero-based positions for free-text ones. A caller builds a box, adds buttons and
 * sets the default before running it, or lets one of the static helpers do all of that.
 */
#ifndef ZUMESSAGEBOX_H
#define ZUMESSAGEBOX_H

#include <QDialog>
#include <QHash>
#include <QList>

namespace Ui {
class ZuMessageBox;
}

class QLabel;
class QPushButton;
class NcFramelessHelper;

// The program's only message box: a frameless dialog with the program's own
// title bar, a centred message and a row of standard or free-text buttons.
class ZuMessageBox : public QDialog
{
    Q_OBJECT
public:
    // The values are those of QMessageBox::StandardButton, one bit for each button, so they
    // combine as flags and the value of a clicked button is also the dialog's result.
    enum ZuStandardButton {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        SaveAll = 0x00001000,
        Open = 0x00002000,
        Yes = 0x00004000,
        YesToAll = 0x00008000,
        No = 0x00010000,
        NoToAll = 0x00020000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
        Help = 0x01000000,
        Apply = 0x02000000,
        Reset = 0x04000000,
        RestoreDefaults = 0x08000000,

        // The bounds of the loop in showButtons, which doubles from one to the other. A button
        // added beyond the last one needs this bound moved and a label in standardButtonText.
        FirstButton = Ok,
        LastButton = RestoreDefaults,
        YesAll = YesToAll,
        NoAll = NoToAll,
        // Modifier bits below the button range. Escape also serves as the result for the Escape
        // key and close events, so it cannot be mistaken for a clicked button.
        Default = 0x00000100,
        Escape = 0x00000200,
        FlagMask = 0x00000300,
        ButtonMask = ~FlagMask
    };
    Q_ENUM(ZuStandardButton)
    Q_DECLARE_FLAGS(ZuStandardButtons, ZuStandardButton)
    Q_FLAG(ZuStandardButtons)

    // Result when the box is closed from its title bar or rejected.
    static constexpr int kRejected = -1;

    explicit ZuMessageBox(QWidget *parent = nullptr);
    // kind: 1 information, 2 warning, 3 error, 4 information (no icon is
    // shown, so the kind does not change the look).
    ZuMessageBox(int kind, const QString &title, const QString &text, QWidget *parent = nullptr);
    ~ZuMessageBox() override;

    QPushButton *addButton(const QString &text);
    QPushButton *addButton(ZuStandardButton button);
    void setDefaultButton(ZuStandardButton button);
    void setTitle(const QString &title);
    void setText(const QString &text);
    QString title() const;
    QString text() const;
    QLabel *textLabel() const;
    int kind() const { return m_kind; }

    QPushButton *button(ZuStandardButton which) const { return m_standardButtons.value(which); }
    QList<QPushButton *> customButtons() const { return m_customButtons; }
    NcFramelessHelper *framelessHelper() const { return m_frameless; }

    // Returns the flag of the clicked button, -1 when the box was rejected or was deleted while it
    // ran, or 0x200 after Escape.
    static int showButtons(QWidget *parent, const QString &title, const QString &text,
                           ZuStandardButtons buttons, ZuStandardButton defaultButton = NoButton);
    static int showQuestion(QWidget *parent, const QString &title, const QString &text,
                            const QString &button0, const QString &button1, int defaultIndex = 0);
    static int showWarning(QWidget *parent, const QString &title, const QString &text,
                           const QString &button0, const QString &button1, int defaultIndex = 0);

public slots:
    void reject() override;
    void onButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Design units, turned into pixels by CDesignScale::px; the height is a minimum that long text
    // can exceed.
    static constexpr int kDesignWidth = 380;
    static constexpr int kDesignHeight = 180;
    void fitHeightToText();
    void setUp();
    QPushButton *createButton(const QString &text);
    static QString standardButtonText(ZuStandardButton button);
    static int runTwoButtonBox(int kind, QWidget *parent, const QString &title, const QString &text,
                               const QString &button0, const QString &button1, int defaultIndex);
    static int runAndRelease(ZuMessageBox *box);

    Ui::ZuMessageBox *ui;
    // One button for each flag, also searched in reverse to find the result of a click.
    QHash<int, QPushButton *> m_standardButtons;
    // The order of adding is the result index, so removing or reordering entries would change the
    // answers.
    QList<QPushButton *> m_customButtons;
    NcFramelessHelper *m_frameless = nullptr;
    int m_kind = 1;
};

// Stands at namespace scope so that Yes | No yields ZuStandardButtons and not an int.
Q_DECLARE_OPERATORS_FOR_FLAGS(ZuMessageBox::ZuStandardButtons)

using ZuStandardButton = ZuMessageBox::ZuStandardButton;
using ZuStandardButtons = ZuMessageBox::ZuStandardButtons;

#endif // ZUMESSAGEBOX_H
