#ifndef MEMOLISTWIDGET_H
#define MEMOLISTWIDGET_H

#include <QPoint>
#include <functional>
#include <QWidget>

class CMemoListDelegate;
class CMemoListModel;
class CMemoListSortModel;
class CPublicManager;
class MemoItemWidget;
class QDrag;
class QLabel;
namespace Ui {
class MemoListWidget;
}

// The note list: every note as a card, newest or oldest first. A card
// leaves the list as a floating note window by a drag or a double-click.
class MemoListWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDragAlpha = 178;
    static constexpr int kHotSpotY = 23;

    explicit MemoListWidget(QWidget *parent = nullptr);
    ~MemoListWidget() override;

    void insertRow(int row);
    void removeRow(int row, bool fromSync);
    // The author's delete of one note; nothing when it is gone already.
    void removeNote(int localId);
    void updateRow(int row);

    Ui::MemoListWidget *form() const { return ui; }
    CMemoListModel *listModel() const { return m_model; }
    CMemoListSortModel *sortModel() const { return m_sort; }
    CMemoListDelegate *delegate() const { return m_delegate; }

    // The drag of a note window: its data and picture, without running it.
    QDrag *buildDrag(MemoItemWidget *window, int localId);
    // Runs the drag; tests replace it so that nothing waits for a real drop.
    using DragRunner = std::function<void(QDrag *)>;
    static void setDragRunner(DragRunner runner);

signals:
    void sig_closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initView();
    int noteRowAt(const QPoint &pos) const;
    void dragOut(int noteRow);
    void openCentred(int noteRow);
    // An empty list says so instead of showing a blank panel.
    void showEmptyHint();

    CPublicManager *m_public = nullptr;
    CMemoListModel *m_model = nullptr;
    CMemoListSortModel *m_sort = nullptr;
    CMemoListDelegate *m_delegate = nullptr;
    QLabel *m_emptyHint = nullptr;
    QPoint m_pressPos;
    Ui::MemoListWidget *ui;
};

#endif // MEMOLISTWIDGET_H
