#ifndef WIDGET_CREATION_CONTENT_H
#define WIDGET_CREATION_CONTENT_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

struct T_Book;
struct T_Chapter;
struct T_CreationConf;
struct T_SensitiveHit;
struct T_WritingState;
class CJobManager;
class QTextCharFormat;
class QTextFrameFormat;
class Widget_RandomName;
class CPublicManager;
class CQssManager;
class CSpellingBeeManager;
#include "ui/creation/Creation_TextEdit.h"
class Widget_Creation_Bottom;
class CEditorHighlighter;
class Widget_SensitiveWords;
#include "ui/creation/search/Dialog_Search.h"
class QKeyEvent;
class QPropertyAnimation;
class QPushButton;
class QTextCursor;
struct T_ItemData;
class Widget_Creation_Plane2;
class Widget_Creation_Plane2_1;
class Widget_Creation_Plane3;
namespace Ui {
class Widget_Creation_Content;
}

struct CWindowKit;

// The editor area of the writing window: the chapter editor with its status
// bar and the competition host. It shows a chapter, saves the editor text
// down the chapter-save road, runs the one-second writing tick and dresses
// the text by the author's editor settings.
class Widget_Creation_Content : public QWidget
{
    Q_OBJECT
public:
    // Unscaled width limits of the text column.
    static constexpr int kTextWidth = 820;
    static constexpr int kTextWidthWithGame = 620;

    explicit Widget_Creation_Content(QWidget *parent = nullptr);
    // The coordinator's parts, handed over by the window that holds this one.
    void setWindowKit(const CWindowKit &kit);
    ~Widget_Creation_Content() override;

    // ---- chapter --------------------------------------------------------------
    void showChapter(T_Book *book, T_Chapter *chapter, bool reshow);
    // The one road of the editor's text into the store: the tick, Ctrl+S,
    // a chapter switch and quitting all take it. full: the text also goes
    // to the service at once and the day's statistics are stored. False: the
    // store refused it; the text stays unsaved in the editor, the author is
    // told once and the next tick tries again.
    bool saveChapter(bool full);
    // The editor holds text the store does not have yet.
    bool hasUnstoredText() const;
    void closeBook();
    void setEditorText(const QString &text, bool fromChapter);
    T_Chapter *getCurrentChapter() const { return m_chapter; }
    T_Book *currentBook() const { return m_book; }
    Creation_TextEdit *getTextEdit() const;
    Widget_Creation_Bottom *statusBar() const;
    QWidget *gameHost() const;
    QString getPlainText() const;
    void focusEditor();
    void moveCursorTo(int where);
    void updateLockLabel();

    // ---- copy and paste ---------------------------------------------------------
    void copyCursorText(QTextCursor &cursor);
    void pasteText(QTextCursor &cursor);
    void copySelection();
    void pastePlainText();

    // ---- formatting and layout ----------------------------------------------------
    void applyEditorFormat();
    void setBold(bool apply);
    void setItalic(bool apply);
    void setUnderline(bool apply);
    void setFontSize(int size);
    void setFontFamily(const QString &family);
    void applyPalette();
    // A theme switch while the window is open: the page and the text take
    // the new theme's colours.
    void onStyleApplied();
    void autoCenter();
    void relayoutText();
    void toggleSkin();
    void showGamePanel(bool show);
    bool isGamePanelVisible() const;
    // The colour rule: the normal or the dimmed text colour of a theme, or
    // the author's own colour (dimmed at 60 % opacity).
    static QColor textColor(int style, const QString &ownColor, bool dimmed);
    static int textWidthLimit() { return s_textWidth; }
    int sideMargin() const;

    // ---- search and sensitive words ----------------------------------------------
    // F6 and the search items: the find-and-replace bar (made on first use).
    void openSearch(QTextCursor &cursor);
    // F7 and the sensitive-word item: the sensitive-word window.
    void openSensitiveWords();
    Dialog_Search *searchBar() const { return m_searchBar; }
    Widget_SensitiveWords *sensitiveWordsWindow() const;
    void searchText(const QString &text);
    void searchStep(int direction);
    void replaceCurrent(const QString &replacement);
    void replaceAll(const QString &replacement);
    void clearHighlights();
    void highlightSensitiveWords(const QList<T_SensitiveHit *> &hits);
    void replaceSensitiveHits(const QList<T_SensitiveHit *> &hits, int mode);
    // Search state: the end of every match in document order, the current one.
    const QList<int> &matchEnds() const { return m_matchEnds; }
    int currentMatch() const { return m_currentMatch; }
    bool isHighlighted() const { return m_highlighted; }
    // The paint at a position of the editor text (invalid: none).
    QColor highlightAt(int position) const;

    // ---- tick ----------------------------------------------------------------------
    // The statistics-bar texts: time, speed, chapter words, lock.
    QStringList statusTexts() const;
    // The full-screen statistics bar (created by the window shell's bar class);
    // it receives the texts through its setTexts slot.
    void setStatisticsBar(QWidget *bar);
    QTimer *tickTimer() { return &m_tickTimer; }
    quint64 tickCount() const { return m_tickCount; }
    // Tests: forget the process-wide tick counters.
    static void resetTickCounters();
    static int activeTicks();

    // The two floating buttons at the editor's bottom right.
    QPushButton *floatingButton(int index) const;
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    QFont editorFont() const { return m_font; }
    bool isWheelScrolled() const { return m_wheelScrolled; }

    // ---- tool actions and hotkeys --------------------------------------------------
    // Places the two floating buttons above the status bar and the overlays.
    void placeFloatButtons();
    void placeOverlays();
    void placePopups();
    QPushButton *outlineBall() const { return m_outlineBall; }
    Widget_Creation_Plane2 *plane2() const;
    Widget_Creation_Plane3 *plane3() const;
    Widget_Creation_Plane2_1 *plane2_1() const;
    int hoveredItemId() const { return m_hoveredId; }
    void openOutline();
    // Places an open outline at the right edge, over the text area's height.
    void placeOutline();
    void openRandomName();
    void openWritingLock();
    void openWritingSettings();
    void openFontColor();
    void openNoteList();
    void typesetting();
    // Stores a remuneration rate the author accepted; a text that is not a
    // number in 0.01..10000 changes nothing.
    bool applyRemuneration(const QString &text);
    static bool isTutorialBook(const T_Book *book);

signals:
    void sig_full_editing();
    // One tick of the writing timer (a second): the scroll bar fades on it.
    void sig_CreationScrollTimer();
    // The scroll bar forgets its fade state and position marks.
    void sig_CleanCreationScroll();
    // A tool item of the writing window was pressed: an entry of one of its
    // panels or of the editor's menu. The action runs here; the panels keep
    // their marks in step.
    void sig_Creation_Btn_Press(T_ItemData *pItem);

public:
    // Connected by hand: the floating buttons are not part of the form.
    void on_btn_creation_setup2_clicked();
    void on_btn_creation_setup3_clicked();
    void on_EnterItem(T_ItemData *pItem);
    void on_Plane2_1_hide();
    void creation_btnPress(T_ItemData *pItem);
    void creation_hotKeyPress(QKeyEvent *evt);

public slots:
    void onCurrentLine();
    void onTextChanged();
    void onTextScrollBarRangeChanged(int min, int max);
    void onCreationTimer();
    void on_OpenSetMoneyDlg();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    // Runs the sensitive-word replacement of the given mode on the open text.
    void replaceSensitiveWords(int mode);

    // The search bar's codes (a plain member: no auto-connection by name).
    void on_sreach_btn(Widget_Sreach_Btn code, const QString &text);

private:
    const CWindowKit *m_kit = nullptr;
    void initConnect();
    void initFloatButtons();
    void initToolConnections();
    void runToolAction(int id, QTextCursor &cursor);
    void runFormatAction(const T_ItemData *item);
    void moveBall(bool out);
    bool hasWritableBook() const;
    void updateStatusTexts();
    void endLock();
    void reportSaveFailure();
    void makeVersion(const QString &text, int words, int count, qint64 now);
    void countGrowth(int delta);
    void applyBold();
    void applyItalic();
    void applyUnderline();
    void applySize();
    void applyFamily();
    void layoutRootFrame(bool centred);
    void setRootFrameFormat(const QTextFrameFormat &format);
    // The editor's text, replaced as a new plain text, in the editor's formats.
    void setFormattedText(const QString &text);
    void replaceEveryOccurrence(const QString &found, const QString &replacement);
    qreal scaledPointSize() const;
    QTextCharFormat editorCharFormat() const;
    int lineHeightPixels() const;
    int currentStyle() const;
    void initSearch();
    void highlightRange(int end, bool isCurrent);
    void followMatch(int end);
    void keepMatchClearOfSearchBar(int end);
    void onContentsChange(int position, int removed, int added);
    void dropMatches();

    QFont m_font;
    Ui::Widget_Creation_Content *ui = nullptr;
    T_Chapter *m_chapter = nullptr;
    T_Book *m_book = nullptr;
    CJobManager *m_jobs = nullptr;
    CPublicManager *m_public = nullptr;
    CQssManager *m_qss = nullptr;
    CSpellingBeeManager *m_game = nullptr;
    T_CreationConf *m_conf = nullptr;
    T_WritingState *m_state = nullptr;
    bool m_highlighted = false;
    QPushButton *btnPlaneTool = nullptr;
    QPushButton *btnPlaneFocus = nullptr;
    QTimer m_tickTimer;
    int m_scrollMax = 0;
    quint64 m_tickCount = 0;
    QPointer<QWidget> m_statisticsBar;
    bool m_recentrePending = false;
    bool m_mouseDown = false;
    bool m_wheelScrolled = false;
    double m_scale = 1.0;
    QPointer<Widget_Creation_Plane2> m_plane2;
    QPointer<Widget_Creation_Plane3> m_plane3;
    QPointer<Widget_Creation_Plane2_1> m_plane2_1;
    QPushButton *m_outlineBall = nullptr;
    QPropertyAnimation *m_ballAnimation = nullptr;
    int m_hoveredId = 0;
    bool m_modalOpen = false;
    bool m_textUnsent = false;   // stored by the tick, not yet sent
    bool m_saveFailing = false;  // the store refuses the text; the author was told
    bool m_sendOwed = false;     // a sending save was refused: the next stored save sends

    // Search and sensitive-word paint.
    CEditorHighlighter *m_highlighter = nullptr;
    QPointer<Dialog_Search> m_searchBar;
    QPointer<Widget_SensitiveWords> m_sensitiveWindow;
    QList<int> m_matchEnds;
    int m_currentMatch = 0;
    int m_searchLength = 0;
    QString m_searchText;
    QString m_matchedText;   // the text the paint was laid on
    bool m_ownEdit = false;  // the bar's own replacement is running

    static int s_textWidth;

    // ---- tool windows: the random-name window of F4 ----
public:
    Widget_RandomName *randomNameWindow() const;

private:
    QPointer<Widget_RandomName> m_randomName;
};

#endif // WIDGET_CREATION_CONTENT_H
