#include "ui/common/CTextEdit.h"

#include <QLabel>
#include <QTextCursor>

CTextEdit::CTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    m_counter = new QLabel(this);
    m_counter->setFixedSize(100, 26);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_counter->setStyleSheet(QStringLiteral("font-family: 微软雅黑; font-size: 12px;color: #999999;"));
    m_counter->setText(QStringLiteral("0/%1").arg(m_maxLength));
    m_counter->hide();
    connect(this, &QTextEdit::textChanged, this, &CTextEdit::onTextChanged);
}

void CTextEdit::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    m_counter->setText(QStringLiteral("0/%1").arg(m_maxLength));
}

void CTextEdit::onTextChanged()
{
    QString text = toPlainText();
    const int length = text.length();
    if (length <= m_maxLength) {
        m_counter->setText(QStringLiteral("%1/%2").arg(length).arg(m_maxLength));
        return;
    }
    const int excess = length - m_maxLength;
    const int position = textCursor().position();
    // The characters just typed or pasted end at the cursor; when the cursor
    // has fewer characters before it (a text set by the program) the end of
    // the text is cut instead.
    const int start = position >= excess ? position - excess : m_maxLength;
    text.remove(start, excess);
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    setTextCursor(cursor);
}

void CTextEdit::resizeEvent(QResizeEvent *event)
{
    if (m_showCounter) {
        m_counter->move(width() - m_counter->width() - 10, height() - m_counter->height() - 2);
        m_counter->show();
    }
    QTextEdit::resizeEvent(event);
}
