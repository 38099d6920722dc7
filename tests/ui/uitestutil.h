#ifndef UITESTUTIL_H
#define UITESTUTIL_H

#include <QApplication>
#include <QMouseEvent>
#include <QTranslator>
#include <QWidget>

#include "ui/common/CModalRunner.h"

namespace uitest {

// Sends a mouse event with an explicit global position straight to a widget,
// so it passes the widget's event filters like a real one.
inline void sendMouse(QWidget *w, QEvent::Type type, const QPoint &global,
                      Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                     : type == QEvent::MouseMove        ? Qt::MouseButtons(button)
                                                                         : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(w->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void drag(QWidget *w, const QPoint &from, const QPoint &to)
{
    sendMouse(w, QEvent::MouseButtonPress, from);
    sendMouse(w, QEvent::MouseMove, to);
    sendMouse(w, QEvent::MouseButtonRelease, to);
}

// Installs the compiled-in catalogue for the lifetime of the object.
class Catalogue
{
public:
    Catalogue()
    {
        m_loaded = m_translator.load(QStringLiteral(":/res/client.qm"));
        QApplication::installTranslator(&m_translator);
    }
    ~Catalogue() { QApplication::removeTranslator(&m_translator); }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// Answers every modal run with the given function while alive.
class ModalAnswer
{
public:
    explicit ModalAnswer(CModalRunner::Handler handler) { CModalRunner::setHandler(std::move(handler)); }
    ~ModalAnswer() { CModalRunner::clearHandler(); }
};

} // namespace uitest

#endif // UITESTUTIL_H
