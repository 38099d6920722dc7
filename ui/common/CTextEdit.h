#ifndef CTEXTEDIT_H
#define CTEXTEDIT_H

#include <QTextEdit>

class QLabel;

// A multi-line text field with a maximum length and an optional counter
// ("length/maximum") in its bottom-right corner.
class CTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLength = 500;

    explicit CTextEdit(QWidget *parent = nullptr);

    void setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }
    QLabel *counterLabel() const { return m_counter; }

    // Set by the owner to show the counter.
    bool m_showCounter = false;

public slots:
    void onTextChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_maxLength = kDefaultMaxLength;
    QLabel *m_counter = nullptr;
};

#endif // CTEXTEDIT_H
