#ifndef WIDGET_RANDOMNAME_H
#define WIDGET_RANDOMNAME_H

#include <QStyledItemDelegate>
#include <QWidget>

namespace Ui {
class Float_Tips;
class Widget_RandomName;
}

class CQssManager;
class QPushButton;

// The small bubble that reports a copy, over the pressed cell.
class Float_Tips : public QWidget
{
    Q_OBJECT
public:
    explicit Float_Tips(QWidget *parent = nullptr);
    ~Float_Tips() override;

    void setText(const QString &text);
    QString text() const;

private:
    Ui::Float_Tips *ui;
};

// Paints the cells of the name grid and copies a pressed name.
class CRandomNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CRandomNameDelegate(QObject *parent = nullptr);
    ~CRandomNameDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    Float_Tips *tips() const { return m_tips; }
    // Text and selected-cell colours of the current theme.
    static QColor textColor();
    static QColor selectedColor();

private:
    CQssManager *m_qssManager = nullptr;
    Float_Tips *m_tips = nullptr;
    double m_scale = 1.0;
};

// The random-name tool window: twenty names of one of nine kinds at a time.
class Widget_RandomName : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_RandomName(QWidget *parent = nullptr);
    ~Widget_RandomName() override;

    void setKind(int id);
    void generate();
    void updateArrow(QPushButton *header);
    int kind() const { return m_kind; }

private:
    void initUi();
    void initConnect();
    QStringList drawNames() const;
    void toggleSection(QPushButton *header, QWidget *section);
    void drawIntoField(int surnameKinds, const char *logLabel);
    void drawForKind();

    Ui::Widget_RandomName *ui;
    CQssManager *m_qssManager = nullptr;
    int m_kind = 0;
};

#endif // WIDGET_RANDOMNAME_H
