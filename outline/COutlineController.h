#ifndef COUTLINECONTROLLER_H
#define COUTLINECONTROLLER_H

#include <QObject>
#include <QPointer>
#include <QWidget>

// The outline controller behind the outline view of the writing window.
class COutlineController : public QObject
{
    Q_OBJECT
public:
    static COutlineController *getInstance();

    void attachView(QWidget *view) { m_view = view; }
    // Detaches the outline view from a writing window about to be deleted.
    void detachView();
    QWidget *view() const { return m_view; }

private:
    COutlineController() = default;
    QPointer<QWidget> m_view;
};

#endif // COUTLINECONTROLLER_H
