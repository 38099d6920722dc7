#ifndef WIDGET_SENSITIVEWORDS_H
#define WIDGET_SENSITIVEWORDS_H

#include <QWidget>

namespace Ui {
class Widget_SensitiveWords;
}
class CPublicManager;

class CEditorAccess;

// The sensitive-word window of the writing window: choose the lists, edit
// and save the own list, check the open chapter, then mark or replace what
// the check found. Modeless; the editor area keeps one and only hides it.
class Widget_SensitiveWords : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SensitiveWords(CEditorAccess &editor, QWidget *parent = nullptr);
    ~Widget_SensitiveWords() override;

    Ui::Widget_SensitiveWords *form() const { return ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CEditorAccess &m_editor;
    void initUi();
    void initConnect();
    void setListBit(int bit, int state);
    void runCheck();
    void applyMode();
    void startEditing();
    void stopEditing();
    void saveOwnList();
    void setEditing(bool editing);

    CPublicManager *m_public = nullptr;
    Ui::Widget_SensitiveWords *ui;
};

#endif // WIDGET_SENSITIVEWORDS_H
