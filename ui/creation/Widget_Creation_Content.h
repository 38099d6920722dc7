#ifndef WIDGET_CREATION_CONTENT_H
#define WIDGET_CREATION_CONTENT_H

#include <QList>
#include <QWidget>

struct T_Book;
struct T_Chapter;
struct T_SensitiveHit;
class QPushButton;
class QTextCursor;
class QTextEdit;

// The editor area of the writing window.
class Widget_Creation_Content : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Content(QWidget *parent = nullptr);

    T_Chapter *getCurrentChapter() const { return m_chapter; }
    T_Book *currentBook() const { return m_book; }
    void showChapter(T_Book *book, T_Chapter *chapter, bool reload);
    void saveChapter(bool force);
    QTextEdit *getTextEdit() const { return m_edit; }
    void copyCursorText(QTextCursor &cursor);
    void pasteText(QTextCursor &cursor);
    void moveCursorTo(int where);
    void showGamePanel(bool show);
    bool isGamePanelVisible() const { return m_gamePanelVisible; }
    void clearHighlights();
    void highlightSensitiveWords(const QList<T_SensitiveHit *> &hits);
    void replaceSensitiveHits(const QList<T_SensitiveHit *> &hits, int mode);

    // The two floating buttons at the editor's bottom right.
    QPushButton *floatingButton(int index) const;
    double scale() const { return m_scale; }

    // Shell calls (the writing window and its bars).
    QString getPlainText() const;
    void closeBook();
    void updateLockLabel();
    void replaceSensitiveWords(int mode);

signals:
    void sig_full_editing();

private:
    QTextEdit *m_edit = nullptr;
    QPushButton *m_floating[2] = {nullptr, nullptr};
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
    bool m_gamePanelVisible = false;
    double m_scale = 1.0;
};

#endif // WIDGET_CREATION_CONTENT_H
