#include "ui/bookshelf/Dialog_BookImportRule.h"

#include "ui/bookshelf/BookDialogFrame.h"
#include "ui/common/CBaseTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *ruleLine(QWidget *parent, const char *name, const QString &text, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(20);
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

Dialog_BookImportRule::Dialog_BookImportRule(QWidget *parent)
    : QDialog(parent)
{
    const BookDialogFrame frame = BookDialogFrame::build(this, QStringLiteral("Dialog_BookImportRule"), 46);
    setFixedSize(BookDialogFrame::px(358), BookDialogFrame::px(546));
    m_title = frame.title;
    m_title->setTitle(tr("Book Import Rule"));
    QWidget *content = frame.content;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    column->setContentsMargins(20, 14, 20, 20);
    column->addWidget(ruleLine(content, "label", QStringLiteral("1、导入格式仅支持txt"), true));
    column->addWidget(ruleLine(content, "label_4", QStringLiteral("2、书籍正文需要有卷、章进行序号区分；卷")));
    column->addWidget(ruleLine(content, "label_8", QStringLiteral("和章中间需要有空格分隔；第*卷/篇 第*章/"), true));
    column->addWidget(ruleLine(content, "label_9", QStringLiteral("节/回 例：")));
    auto *pictureRow = new QHBoxLayout;
    auto *picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("label_img"));
    picture->setFixedSize(BookDialogFrame::px(271), BookDialogFrame::px(177));
    pictureRow->addWidget(picture);
    pictureRow->addStretch(1);
    column->addLayout(pictureRow);
    column->addWidget(ruleLine(content, "label_2", QStringLiteral("如不符合以上格式，可能会出现以下情况：")));
    column->addWidget(ruleLine(content, "label_3", QStringLiteral("1、导入时没有反应")));
    column->addWidget(ruleLine(content, "label_7", QStringLiteral("2、导入后出现乱码")));
    column->addWidget(ruleLine(content, "label_6", QStringLiteral("3、导入后一片空白")));
    column->addWidget(ruleLine(content, "label_5", QStringLiteral("4、导入后全部内容归入一个章节")));
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("确认"), content);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_cancel = new QPushButton(QStringLiteral("取消"), content);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_confirm, m_cancel}) {
        button->setFixedSize(BookDialogFrame::px(92), BookDialogFrame::px(30));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::accept);
}

Dialog_BookImportRule::~Dialog_BookImportRule() = default;
