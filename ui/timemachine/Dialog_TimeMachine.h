#ifndef DIALOG_TIMEMACHINE_H
#define DIALOG_TIMEMACHINE_H

#include <QDialog>

struct T_Chapter;
class QLabel;

// The saved versions of one chapter. This first form shows which chapter
// it was opened for; the version list and compare panes come with it later.
class Dialog_TimeMachine : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_TimeMachine(T_Chapter *chapter, QWidget *parent = nullptr);

    int localChapterId() const { return m_localChapterId; }
    QString chapterName() const;

private:
    int m_localChapterId = 0;
    QLabel *m_chapterLabel = nullptr;
};

#endif // DIALOG_TIMEMACHINE_H
