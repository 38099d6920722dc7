#include "ui/creation/Widget_Creation_Content.h"

#include "common/DPIAdapter.h"
#include "db/DbBookRecords.h"
#include "manager/CPublicManager.h"
#include "common/CSensitiveWordEngine.h"
#include "ui/app/CUiManager.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

Widget_Creation_Content::Widget_Creation_Content(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::getInstance()->getScale())
{
    setObjectName(QStringLiteral("Widget_Creation_Content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    layout->addWidget(m_edit);
    for (int i = 0; i < 2; ++i) {
        m_floating[i] = new QPushButton(this);
        m_floating[i]->setObjectName(i == 0 ? QStringLiteral("btnFloatTop") : QStringLiteral("btnFloatMemo"));
    }
}

QPushButton *Widget_Creation_Content::floatingButton(int index) const
{
    return index >= 0 && index < 2 ? m_floating[index] : nullptr;
}

void Widget_Creation_Content::showChapter(T_Book *book, T_Chapter *chapter, bool reload)
{
    if (!reload && chapter == m_chapter && book == m_book)
        return;
    if (m_chapter && m_chapter != chapter)
        saveChapter(false);
    m_book = book;
    m_chapter = chapter;
    m_edit->setPlainText(chapter ? chapter->content : QString());
    CPublicManager::getInstance()->userConf().curLocalChapterId = chapter ? chapter->localId : 0;
}

void Widget_Creation_Content::saveChapter(bool force)
{
    Q_UNUSED(force)
    // Storing and queueing the text belongs to the chapter-edit job road;
    // the editor only knows whether there is something to save.
}

void Widget_Creation_Content::copyCursorText(QTextCursor &cursor)
{
    QApplication::clipboard()->setText(cursor.selection().toPlainText());
}

void Widget_Creation_Content::pasteText(QTextCursor &cursor)
{
    cursor.insertText(QApplication::clipboard()->text());
    m_edit->setTextCursor(cursor);
}

void Widget_Creation_Content::moveCursorTo(int where)
{
    m_edit->moveCursor(where == 0 ? QTextCursor::Start : QTextCursor::End);
}

void Widget_Creation_Content::showGamePanel(bool show)
{
    m_gamePanelVisible = show;
}

void Widget_Creation_Content::clearHighlights()
{
    m_edit->setExtraSelections({});
}

void Widget_Creation_Content::highlightSensitiveWords(const QList<T_SensitiveHit *> &hits)
{
    QList<QTextEdit::ExtraSelection> selections;
    for (const T_SensitiveHit *hit : hits) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_edit->document());
        selection.cursor.setPosition(hit->position);
        selection.cursor.setPosition(hit->position + hit->length, QTextCursor::KeepAnchor);
        selection.format.setBackground(QColor(QStringLiteral("#FFD8D8")));
        selections.append(selection);
    }
    m_edit->setExtraSelections(selections);
}

void Widget_Creation_Content::replaceSensitiveHits(const QList<T_SensitiveHit *> &hits, int mode)
{
    QString text = m_edit->toPlainText();
    for (const T_SensitiveHit *hit : hits) {
        if (hit->word.isEmpty())
            continue;
        QString replacement;
        if (mode == 3) {
            replacement = QString(hit->word.size(), QLatin1Char('*'));
        } else if (mode == 4) {
            QStringList characters;
            for (const QChar ch : hit->word)
                characters << QString(ch);
            replacement = characters.join(QLatin1Char('-'));
        } else {
            continue; // the pinyin form needs the pinyin table
        }
        text.replace(hit->word, replacement, Qt::CaseSensitive);
    }
    m_edit->setPlainText(text);
}

QString Widget_Creation_Content::getPlainText() const
{
    return m_edit->toPlainText();
}

void Widget_Creation_Content::closeBook()
{
    saveChapter(true);
    m_book = nullptr;
    m_chapter = nullptr;
    m_edit->clear();
}

void Widget_Creation_Content::updateLockLabel()
{
}

void Widget_Creation_Content::replaceSensitiveWords(int mode)
{
    CUiManager::getInstance()->replaceSensitiveWords(mode);
}
