#ifndef MEMOITEMMANAGER_H
#define MEMOITEMMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps the floating note windows so that they can be closed together when
// the main window changes.
class MemoItemManager : public QObject
{
    Q_OBJECT
public:
    static MemoItemManager *getInstance();

    void addWindow(QWidget *window);
    void closeAll();
    int openCount() const;

private:
    MemoItemManager() = default;
    QList<QPointer<QWidget>> m_windows;
};

#endif // MEMOITEMMANAGER_H
