// The editor area's find-and-replace and sensitive-word paint.
#include "ui/creation/Widget_Creation_Content.h"
#include "ui_Widget_Creation_Content.h"

#include "common/CSensitiveWordEngine.h"
#include "records/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "ui/common/CWindowKit.h"
#include "ui/common/ZuMessageBox.h"
#include "ui/creation/memo/MemoItemManager.h"
#include "ui/creation/search/CEditorHighlighter.h"
#include "ui/creation/search/Dialog_Search.h"
#include "ui/creation/search/Widget_SensitiveWords.h"

#include <QDebug>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace {
constexpr int kTutorialBookId = -1024;
const QColor kCurrentMatch(52, 112, 255);
const QColor kOtherMatch(188, 208, 255);
const QColor kSensitiveHit(255, 0, 0, 128);

// Every match painted as another one, but the one at index current.
QVector<CEditorHighlighter::Paint> matchPaints(const QList<int> &ends, int length, int current)
{
    QVector<CEditorHighlighter::Paint> paints;
    paints.reserve(ends.size());
    for (int i = 0; i < ends.size(); ++i)
        paints.append({ends.at(i) - length, length, i == current ? kCurrentMatch : kOtherMatch});
    return paints;
}
}

void Widget_Creation_Content::initSearch()
{
    QTextDocument *doc = ui->tedit_creation->document();
    m_highlighter = new CEditorHighlighter(ui->tedit_creation);
    connect(doc, &QTextDocument::contentsChange, this, &Widget_Creation_Content::onContentsChange);
    // F6, F7 and F10 reach openSearch, openSensitiveWords and the note list
    // through the tool actions' key table.
}

Widget_SensitiveWords *Widget_Creation_Content::sensitiveWordsWindow() const
{
    return m_sensitiveWindow;
}

QColor Widget_Creation_Content::highlightAt(int position) const
{
    return m_highlighter->backgroundAt(position);
}

// ---- opening the windows -----------------------------------------------------------

void Widget_Creation_Content::openSearch(QTextCursor &cursor)
{
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        ui->tedit_creation->setTextCursor(cursor);
    }
    if (!m_searchBar) {
        m_searchBar = new Dialog_Search(this);
        connect(m_searchBar.data(), &Dialog_Search::sig_sreach_btn, this,
                &Widget_Creation_Content::on_sreach_btn);
    }
    m_searchBar->show();
    m_searchBar->raise();
    m_searchBar->activateWindow();
}

void Widget_Creation_Content::openSensitiveWords()
{
    if (!m_book || m_book->bookId == kTutorialBookId)
        return;
    if (m_highlighted)
        clearHighlights();
    if (!m_sensitiveWindow)
        m_sensitiveWindow = new Widget_SensitiveWords(m_kit->editor, this);
    m_sensitiveWindow->show();
    m_sensitiveWindow->raise();
}

// ---- the bar's codes ------------------------------------------------------------------

void Widget_Creation_Content::on_sreach_btn(Widget_Sreach_Btn code, const QString &text)
{
    switch (code) {
    case Sreach_Previous: searchStep(1); break;
    case Sreach_Next: searchStep(2); break;
    case Sreach_Text: searchText(text); break;
    case Sreach_ReplaceCur: replaceCurrent(text); break;
    case Sreach_ReplaceAll: replaceAll(text); break;
    case Sreach_Close: clearHighlights(); break;
    }
}

// ---- paint ------------------------------------------------------------------------------

void Widget_Creation_Content::clearHighlights()
{
    m_highlighted = false;
    m_highlighter->clearAll();
}

void Widget_Creation_Content::highlightRange(int end, bool isCurrent)
{
    const int start = end - m_searchLength;
    if (!m_highlighter->paint(start, m_searchLength, isCurrent ? kCurrentMatch : kOtherMatch))
        return;
    m_highlighted = true;
    if (isCurrent)
        followMatch(end);
}

// The view follows the current match.
void Widget_Creation_Content::followMatch(int end)
{
    QTextCursor cursor = ui->tedit_creation->textCursor();
    cursor.setPosition(qMin(end, ui->tedit_creation->document()->characterCount() - 1));
    ui->tedit_creation->setTextCursor(cursor);
    keepMatchClearOfSearchBar(end);
}

void Widget_Creation_Content::keepMatchClearOfSearchBar(int end)
{
    // The bar floats over the editor: a match the editor scrolled into its
    // viewport may still lie under the bar, so the text moves on until the
    // match shows below the bar, or above it when the text cannot go lower.
    Creation_TextEdit *edit = ui->tedit_creation;
    if (!m_searchBar || !m_searchBar->isVisible())
        return;
    const int last = edit->document()->characterCount() - 1;
    QTextCursor from(edit->document());
    from.setPosition(qBound(0, end - m_searchLength, last));
    QTextCursor to(edit->document());
    to.setPosition(qBound(0, end, last));
    const QRect match = edit->cursorRect(from).united(edit->cursorRect(to));
    const QWidget *panel = m_searchBar->panel();
    const QRect bar(edit->viewport()->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
    if (!bar.intersects(match))
        return;
    QScrollBar *scroll = edit->verticalScrollBar();
    const int margin = match.height();
    const int viewHeight = edit->viewport()->height();
    // A shift of d pixels moves the text up by d.
    const int toBelow = match.top() - (bar.bottom() + margin);
    const int toAbove = match.bottom() - (bar.top() - margin);
    const bool belowFits = bar.bottom() + margin + match.height() <= viewHeight
                           && scroll->value() + toBelow >= scroll->minimum();
    const bool aboveFits = bar.top() - margin - match.height() >= 0 && scroll->value() + toAbove <= scroll->maximum();
    if (belowFits && (!aboveFits || qAbs(toBelow) <= qAbs(toAbove)))
        scroll->setValue(scroll->value() + toBelow);
    else if (aboveFits)
        scroll->setValue(scroll->value() + toAbove);
}

// ---- search -----------------------------------------------------------------------------

void Widget_Creation_Content::dropMatches()
{
    m_matchEnds.clear();
    m_currentMatch = 0;
}

void Widget_Creation_Content::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(position)
    if (m_ownEdit || (m_matchEnds.isEmpty() && !m_highlighted))
        return;
    // A change of formats only (same length, same text) keeps the matches.
    if (removed == added && ui->tedit_creation->toPlainText() == m_matchedText)
        return;
    // Keys, input method, paste, a new chapter text: the found places are
    // gone. The paint goes once the document has finished its change.
    dropMatches();
    QTimer::singleShot(0, this, [this]() {
        if (m_matchEnds.isEmpty())
            clearHighlights();
    });
}

void Widget_Creation_Content::searchText(const QString &text)
{
    dropMatches();
    m_searchText = text;
    if (!text.isEmpty()) {
        m_searchLength = text.length();
        const QString plain = ui->tedit_creation->toPlainText();
        for (int i = plain.indexOf(text, 0, Qt::CaseSensitive); i >= 0;
             i = plain.indexOf(text, i + m_searchLength, Qt::CaseSensitive))
            m_matchEnds.append(i + m_searchLength);
        if (!m_matchEnds.isEmpty())
            m_matchedText = plain;
    }
    // The old paint gives way to the new in one layout of the text.
    m_highlighted = m_highlighter->repaint(matchPaints(m_matchEnds, m_searchLength, 0)) > 0;
    if (m_highlighted)
        followMatch(m_matchEnds.first());
    focusEditor();
}

void Widget_Creation_Content::searchStep(int direction)
{
    if (m_matchEnds.isEmpty())
        return;
    const int count = m_matchEnds.size();
    const int old = m_currentMatch;
    if (direction == 1)
        m_currentMatch = old - 1 < 0 ? count - 1 : old - 1;
    else
        m_currentMatch = old + 1 >= count ? 0 : old + 1;
    highlightRange(m_matchEnds.at(qBound(0, old, count - 1)), false);
    highlightRange(m_matchEnds.at(m_currentMatch), true);
    focusEditor();
}

void Widget_Creation_Content::replaceCurrent(const QString &replacement)
{
    if (!m_book || m_book->bookId == kTutorialBookId || m_matchEnds.isEmpty() || m_currentMatch < 0
        || m_currentMatch >= m_matchEnds.size())
        return;
    Creation_TextEdit *edit = ui->tedit_creation;
    const int end = m_matchEnds.at(m_currentMatch);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(qMax(end - m_searchLength, 0));
    cursor.setPosition(qMin(end, edit->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    if (cursor.selectedText() != m_searchText) {
        // The text moved under the match: nothing is replaced blindly.
        dropMatches();
        clearHighlights();
        return;
    }
    m_ownEdit = true;
    cursor.beginEditBlock();
    const QTextCharFormat format = cursor.charFormat();
    cursor.removeSelectedText();
    // Plain text in the editor's own format: "<b>" and "&amp;" stay characters.
    cursor.insertText(replacement, format);
    cursor.endEditBlock();
    m_ownEdit = false;

    const int shift = replacement.length() - m_searchLength;
    m_matchEnds.removeAt(m_currentMatch);
    for (int i = m_currentMatch; i < m_matchEnds.size(); ++i)
        m_matchEnds[i] += shift;
    m_currentMatch -= 1;
    m_matchedText = edit->toPlainText();
    m_highlighted = m_highlighter->repaint(matchPaints(m_matchEnds, m_searchLength, -1)) > 0;
    if (!m_matchEnds.isEmpty())
        searchStep(2);
    saveChapter(true);
}

void Widget_Creation_Content::replaceAll(const QString &replacement)
{
    if (!m_book || m_book->bookId == kTutorialBookId || m_searchText.isEmpty())
        return;
    const QString shown = replacement.isEmpty() ? tr("null") : replacement;
    const int answer = ZuMessageBox::showQuestion(this, tr("replace all"),
                                                  tr("repalce all are sure").arg(m_searchText, shown),
                                                  tr("yes"), tr("no"));
    if (answer != 0)
        return;
    dropMatches();
    replaceEveryOccurrence(m_searchText, replacement);
    saveChapter(true);
    // The view ends as after a new text: the cursor at the end, and outside
    // focus mode the end in sight.
    Creation_TextEdit *edit = ui->tedit_creation;
    edit->moveCursor(QTextCursor::End);
    if (m_conf->isFocusing == 0)
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    focusEditor();
}

void Widget_Creation_Content::replaceEveryOccurrence(const QString &found, const QString &replacement)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    QString text = edit->toPlainText();
    const QString before = text;
    text.replace(found, replacement, Qt::CaseSensitive);
    if (text == before) {
        clearHighlights();
        return;
    }
    // The whole text goes in one edit (laid out once, one undo gives it
    // back) in the editor's own format: "<b>" and "&amp;" stay characters.
    QTextCursor cursor(edit->document());
    m_ownEdit = true;
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Every painted place now stands at the empty text's start, where
    // taking the paint away measures no line; painted places carried
    // through thousands of small edits cost each edit as much again.
    clearHighlights();
    cursor.insertText(text, editorCharFormat());
    cursor.endEditBlock();
    m_ownEdit = false;
}

// ---- sensitive words ------------------------------------------------------------------

void Widget_Creation_Content::replaceSensitiveWords(int mode)
{
    clearHighlights();
    if (mode >= 2 && !hasWritableBook())
        return;
    const QList<T_SensitiveHit *> &hits = m_public->sensitiveWordEngine()->hits();
    if (hits.isEmpty())
        return;
    if (mode == 1)
        highlightSensitiveWords(hits);
    else if (mode >= 2 && mode <= 4)
        replaceSensitiveHits(hits, mode);
}

void Widget_Creation_Content::highlightSensitiveWords(const QList<T_SensitiveHit *> &hits)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    // Stored positions may no longer fit the text: what lies past its end is skipped.
    const int documentEnd = edit->document()->characterCount() - 1;
    QVector<CEditorHighlighter::Paint> paints;
    paints.reserve(hits.size());
    int firstEnd = -1;
    for (const T_SensitiveHit *hit : hits) {
        const int end = qMin(hit->position + hit->length, documentEnd);
        if (hit->length <= 0 || qMax(hit->position, 0) >= end)
            continue;
        paints.append({hit->position, hit->length, kSensitiveHit});
        firstEnd = firstEnd < 0 ? end : qMin(firstEnd, end);
    }
    m_matchedText = edit->toPlainText();
    // All hits in one layout of the text; the old paint gives way.
    m_highlighted = m_highlighter->repaint(paints) > 0;
    if (m_highlighted) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(firstEnd);
        edit->setTextCursor(cursor);
    }
}

void Widget_Creation_Content::replaceSensitiveHits(const QList<T_SensitiveHit *> &hits, int mode)
{
    Creation_TextEdit *edit = ui->tedit_creation;
    CSensitiveWordEngine *engine = m_public->sensitiveWordEngine();
    const QString before = edit->toPlainText();
    QString text = before;
    int firstEnd = -1;
    for (const T_SensitiveHit *hit : hits) {
        if (hit->word.isEmpty())
            continue;
        QString replacement;
        for (int i = 0; i < hit->word.size(); ++i) {
            const QString character(hit->word.at(i));
            if (mode == 2) {
                const QString &syllable = engine->getPinyin(character);
                // A character without a syllable (a Latin letter, a traditional
                // form) stays as it is rather than vanishing.
                replacement += syllable.isEmpty() ? character : syllable;
            } else if (mode == 3) {
                replacement += QLatin1Char('*');
            } else {
                if (i > 0)
                    replacement += QLatin1Char('-');
                replacement += character;
            }
        }
        text.replace(hit->word, replacement, Qt::CaseSensitive);
        const int end = hit->position + hit->length;
        firstEnd = firstEnd < 0 ? end : qMin(firstEnd, end);
    }
    if (text == before)
        return;
    // One edit, so one undo gives the old text back; the new text keeps the
    // editor's format.
    QTextCursor cursor(edit->document());
    QTextCursor probe(edit->document());
    probe.setPosition(qMin(1, edit->document()->characterCount() - 1));
    const QTextCharFormat format = probe.charFormat();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    QTextCursor place = edit->textCursor();
    place.setPosition(qBound(0, firstEnd, edit->document()->characterCount() - 1));
    edit->setTextCursor(place);
    // Like a replace-all: the treated text is stored and sent at once.
    saveChapter(true);
}
