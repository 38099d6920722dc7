#ifndef MEMOITEMWIDGET_H
#define MEMOITEMWIDGET_H

#include <QPointer>
#include <QTimer>
#include <QWidget>

struct T_Memo;
class CJobManager;
class CPublicManager;
class MemoColorPallet;
class NcFramelessHelper;
class QAction;
class QLabel;
class QMenu;
namespace Ui {
class MemoItemWidget;
}

class CWindowToasts;
class CEditorAccess;

// One sticky note on the screen. It starts empty in the colour the manager
// gives it; its first non-empty text creates the note, later text is kept in
// memory and stored at the next one-second tick, when the text box loses the
// focus, on Ctrl+S or when the window closes.
class MemoItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 10000;

    MemoItemWidget(CWindowToasts &toasts, CEditorAccess &editor, QWidget *parent = nullptr);
    ~MemoItemWidget() override;

    void setMemo(T_Memo *memo);
    void setColor(const QString &color);
    // Stores the note's text; false: the store refused it, the note stays
    // unsaved and the author was told (once per run of refusals).
    bool saveMemo(bool send = true);
    void updateList();
    bool currentDing() const;
    // Raised and active, with the keys going into the text.
    void takeKeyboard();
    // The note is being deleted: close without saving it.
    void closeWithoutSaving();
    // Stores what was typed; false while the store refuses it (the text
    // stays in the window).
    bool storeBeforeClosing();

    T_Memo *memo() const { return m_memo; }
    QString color() const { return m_color; }
    bool isDirty() const { return m_dirty; }
    Ui::MemoItemWidget *form() const { return ui; }
    QMenu *contextMenu() const { return m_menu; }
    MemoColorPallet *pallet() const;
    // The pin toggle and the colour button, as their clicks run them.
    void toggleDing();
    void openPallet();
    // Where the palette goes for the colour button's screen position.
    QPoint palletPosition() const;

signals:
    void sig_closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CWindowToasts &m_toasts;
    CEditorAccess &m_editor;
    void initMenu();
    void initConnects();
    void onTextChanged();
    void onColorChosen(const QString &color);
    void copySelection();
    void showMenu(const QPoint &pos);
    void onTick();
    void initRefusalNotice();
    void tellRefusal();

    CJobManager *m_jobs = nullptr;
    CPublicManager *m_public = nullptr;
    QPointer<MemoColorPallet> m_pallet;
    T_Memo *m_memo = nullptr;
    bool m_dirty = false;
    bool m_saveFailing = false;
    bool m_unsent = false;  // stored by the tick, not yet sent
    bool m_discarding = false;
    QTimer m_tick;
    QString m_color;
    NcFramelessHelper *m_frameless = nullptr;
    QMenu *m_menu = nullptr;
    // Told on the note itself: the writing window's toast lies under the
    // note list and the notes.
    QLabel *m_refusalNotice = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    double m_scale = 1.0;
    Ui::MemoItemWidget *ui;
};

#endif // MEMOITEMWIDGET_H
