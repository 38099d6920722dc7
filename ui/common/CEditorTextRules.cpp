#include "ui/common/CEditorTextRules.h"

#include "common/TextRules.h"
#include "manager/CPublicManager.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

void CEditorTextRules::formatChapterText(const QString &text, QString &out)
{
    const T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
    TextRules::layoutParagraphs(text, out, conf.isIndent != 0, conf.isSpaces != 0, true);
}

QTextBlockFormat CEditorTextRules::lineHeightFormat(int height)
{
    QTextBlockFormat format;
    format.setLineHeight(height / 2, QTextBlockFormat::LineDistanceHeight);
    format.setTopMargin(height);
    return format;
}

void CEditorTextRules::setLineHeight(int height, QTextEdit *edit)
{
    if (!edit)
        return;
    QTextDocument *document = edit->document();
    // One merge over the whole text is one change of the document: it is laid
    // out once, where a change per paragraph laid it out again each time.
    QTextCursor whole(document);
    whole.select(QTextCursor::Document);
    whole.mergeBlockFormat(lineHeightFormat(height));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(document->lastBlock().position());
    edit->setTextCursor(cursor);
}
