#ifndef CKEYDOWNREPORTER_H
#define CKEYDOWNREPORTER_H

#include <QObject>
#include <QPointer>

class QKeyEvent;

// Key-down reports from the program's own key presses, for desktops whose
// hotkey backend reports none (offscreen, Wayland): the same report the
// desktop backend gives (US-layout scan code in bits 0..7, 0x100 for an
// extended key, 0x4000 for a repeat), one per key. While the desktop
// backend reports key-downs this stays quiet, so a key never has two sources.
class CKeyDownReporter : public QObject
{
    Q_OBJECT
public:
    explicit CKeyDownReporter(QObject *parent = nullptr);
    ~CKeyDownReporter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The report of a key press; 0 for a key that reports nothing.
    static int reportFor(int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    static int scanCodeFor(int qtKey, Qt::KeyboardModifiers modifiers);

signals:
    void keyDown(int keyCode);

private:
    QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

#endif // CKEYDOWNREPORTER_H
