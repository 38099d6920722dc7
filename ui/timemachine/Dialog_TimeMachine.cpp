#include "ui/timemachine/Dialog_TimeMachine.h"

#include "db/DbBookRecords.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Dialog_TimeMachine::Dialog_TimeMachine(T_Chapter *chapter, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_TimeMachine"));
    setWindowTitle(tr("Time Machine"));
    resize(480, 240);
    auto *layout = new QVBoxLayout(this);
    m_chapterLabel = new QLabel(this);
    m_chapterLabel->setObjectName(QStringLiteral("labelChapter"));
    m_chapterLabel->setTextFormat(Qt::PlainText);  // names come from the service
    if (chapter) {
        m_localChapterId = chapter->localId;
        m_chapterLabel->setText(chapter->name);
    }
    layout->addWidget(m_chapterLabel);
    layout->addStretch(1);
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

QString Dialog_TimeMachine::chapterName() const
{
    return m_chapterLabel->text();
}
