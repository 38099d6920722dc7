#ifndef WIDGET_RECYCLEBIN_H
#define WIDGET_RECYCLEBIN_H

#include <QWidget>

namespace Ui {
class Widget_RecycleBin;
}

struct T_Book;
struct T_Chapter;
class CJobManager;
class ChapterListDelegate;
class ChapterListModel;
class QMenu;
class QStackedWidget;

class CWindowToasts;
class CWindowPlacement;

// The chapter recycle bin of the open book: the recycled chapters, the
// details and text of one of them, and restoring or deleting them for good,
// one at a time or all at once.
class Widget_RecycleBin : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 kKeepSeconds = 2592000;  // the store lists a recycled chapter for 30 days

    Widget_RecycleBin(CWindowToasts &toasts, CWindowPlacement &placement, QWidget *parent = nullptr);
    ~Widget_RecycleBin() override;

    void setBook(T_Book *book);
    bool isEmptyPage() const;
    T_Chapter *currentChapter() const;
    QMenu *menu() const { return m_menu; }
    ChapterListModel *model() const { return m_model; }

    void deleteCurrent();
    void recoverCurrent();
    void deleteAll();
    void recoverAll();

    // Whole days left before the store stops listing a chapter recycled at
    // that time; never below 0.
    static int remainingDays(qint64 recycleTime, qint64 now);

signals:
    void sig_Replain();

public slots:
    void onMousePressedByLeftBtn(int localChapterId);
    void onMousePressedByRightBtn(int localChapterId, int row);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CWindowToasts &m_toasts;
    CWindowPlacement &m_placement;
    void buildMenu();
    void buildButtons();
    void showDetail(T_Chapter *chapter);
    void clearDetail();
    void refill();
    void selectChapter(T_Chapter *chapter);
    int rowOfChapter(int localChapterId) const;
    T_Chapter *recycled(int localChapterId) const;
    void dropLeftChapter(int localChapterId);
    T_Chapter *neighbourOf(const T_Chapter *chapter) const;
    bool deleteChapter(T_Chapter *chapter);
    bool recoverChapter(T_Chapter *chapter);
    // Applies apply to every listed chapter; the ones it refuses stay listed.
    void applyToAll(bool (Widget_RecycleBin::*apply)(T_Chapter *), const QString &refusedText);
    bool confirm(const QString &title, const QString &text);
    void closeBin();

    ChapterListDelegate *m_delegate = nullptr;
    ChapterListModel *m_model = nullptr;
    T_Book *m_book = nullptr;
    int m_currentId = 0;  // the chapter whose details show; looked up anew, as records may be freed
    QMenu *m_menu = nullptr;
    CJobManager *m_jobs = nullptr;
    double m_scale = 1.0;
    Ui::Widget_RecycleBin *ui;
};

#endif // WIDGET_RECYCLEBIN_H
