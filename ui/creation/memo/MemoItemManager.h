#ifndef MEMOITEMMANAGER_H
#define MEMOITEMMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class CPublicManager;
struct CWindowKit;
class MemoItemWidget;
class MemoListWidget;
class QAbstractButton;
class QWidget;

// The one place that knows which note windows are on the screen: it makes
// the floating note windows, shows the note list, and passes the notes
// manager's row notifications on to them.
class MemoItemManager : public QObject
{
    Q_OBJECT
public:
    // The dark note colour: a note in it is drawn light on dark.
    static const QString kDarkColour;

    static MemoItemManager *getInstance();

    // The coordinator's parts the note windows use; each main window hands
    // them over when it is made. Until then no note window opens.
    void setWindowKit(const CWindowKit &kit) { m_kit = &kit; }

    QString colourAt(int index) const;
    int indexOfColour(const QString &colour) const;
    int colourCount() const { return m_colours.size(); }

    // Null before a main window handed the coordinator's parts over.
    MemoItemWidget *creatItemWidget();
    void showList(QWidget *parent, QAbstractButton *button);
    // Closes the list and every note window; false when a note window
    // stayed open because the store refused its text.
    bool closeAll();
    // Closes them all, stored or not (the author is leaving).
    void discardAll();
    bool isOpen(int localId) const;

    void memoAdded(int row);
    void memoUpdated(int row, int localId, bool refresh);
    void memoRemoved(int row, int localId, bool fromSync);

    // Tests and the coordinator.
    MemoListWidget *listWidget() const;
    const QList<MemoItemWidget *> &openWindows() const { return m_windows; }
    MemoItemWidget *windowOf(int localId) const;

private:
    MemoItemManager();
    void installViews();
    void keepAboveList(MemoItemWidget *window) const;

    CPublicManager *m_public = nullptr;
    const CWindowKit *m_kit = nullptr;
    QList<MemoItemWidget *> m_windows;
    QPointer<MemoListWidget> m_list;
    QPointer<QAbstractButton> m_button;
    QStringList m_colours;
};

#endif // MEMOITEMMANAGER_H
