#ifndef CREATION_TEXTEDIT_H
#define CREATION_TEXTEDIT_H

#include <QTextEdit>

#include "ui/creation/T_ItemData.h"

class CEditorAccess;
class CPublicManager;
class Createtion_TextEdit_VScroll;
class QMenu;
class QAction;
class QSoundEffect;

// The chapter editor: completes paired punctuation, indents new paragraphs,
// hands Ctrl+C/V/Up/Down to the coordinator, records typing from the
// program's key-down reports (with an optional typing sound), accepts only
// plain text from every paste path, and offers its own right-click menu
// whose entries reach the writing window as tool items.
class Creation_TextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit Creation_TextEdit(QWidget *parent = nullptr);
    // The writing window's editor its shortcuts act on; handed over by the
    // editor area that holds this one.
    void setEditor(CEditorAccess &editor) { m_editor = &editor; }
    ~Creation_TextEdit() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Which sound a key-down report plays: 0 typing, 1 deletion, 2 line break.
    enum Sound { TypingSound = 0, DeletionSound = 1, LineBreakSound = 2 };
    static Sound soundForKey(int keyCode);
    // Key-down reports that do not count as typing.
    static bool isIgnoredKey(int keyCode);
    static void initSounds();

    bool insertIndent(const QString &text);

    QMenu *contextMenu() const { return m_menu; }
    QMenu *sizeMenu() const { return m_sizeMenu; }
    QMenu *familyMenu() const { return m_familyMenu; }
    QAction *sizeEntry() const { return m_sizeEntry; }
    QAction *familyEntry() const { return m_familyEntry; }
    QAction *layoutEntry() const { return m_layoutEntry; }
    QAction *boldEntry() const { return m_boldEntry; }
    QAction *copyEntry() const { return m_copyEntry; }
    QAction *cutEntry() const { return m_cutEntry; }
    QAction *pasteEntry() const { return m_pasteEntry; }
    QAction *undoEntry() const { return m_undoEntry; }
    QAction *redoEntry() const { return m_redoEntry; }
    Createtion_TextEdit_VScroll *scrollBar() const { return m_scroll; }
    QString pendingClosingMark() const { return m_closingMark; }
    QString pendingOpeningMark() const { return m_openingMark; }
    bool hasEditorFocus() const { return m_focus; }
    // The sound chosen by the last counted key, -1 when none played.
    int lastSound() const { return m_lastSound; }
    // Brings the menu up to date as a right click would, without showing it.
    void prepareContextMenu();

    bool undoAvailable = false;
    bool redoAvailable = false;

signals:
    void sig_mousePress();
    void sig_mouseRelease();
    void sig_wheel();
    void sig_mouseRight();
    void sig_fontColor();
    // An entry of the editor's own menu was chosen, as a tool item.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

public slots:
    void autoPunctuation();
    void autoFrontPunctuation();
    void on_GlobalKeyPressed(int keyCode);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    CEditorAccess *m_editor = nullptr;
    void initContextMenu();
    void updateFontSizeMenu();
    void updateFontFamilyMenu();
    void updateMenuState();
    void recordKeyMark(const QKeyEvent *event);
    void recordInputMark(const QString &commit);
    bool insertParagraph();
    void emitItem(int id);
    QAction *addEntry(const QString &text, int id);
    static QIcon checkIcon(bool on);

    QString m_closingMark;
    QString m_openingMark;
    bool m_focus = false;
    CPublicManager *m_public = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_sizeMenu = nullptr;
    QMenu *m_familyMenu = nullptr;
    QAction *m_sizeEntry = nullptr;
    QAction *m_familyEntry = nullptr;
    QAction *m_layoutEntry = nullptr;
    QAction *m_boldEntry = nullptr;
    QAction *m_italicEntry = nullptr;
    QAction *m_underlineEntry = nullptr;
    QAction *m_copyEntry = nullptr;
    QAction *m_cutEntry = nullptr;
    QAction *m_pasteEntry = nullptr;
    QAction *m_undoEntry = nullptr;
    QAction *m_redoEntry = nullptr;
    T_ItemData m_item;
    Createtion_TextEdit_VScroll *m_scroll = nullptr;
    int m_lastSound = -1;
};

#endif // CREATION_TEXTEDIT_H
