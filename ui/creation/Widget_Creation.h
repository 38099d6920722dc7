#ifndef WIDGET_CREATION_H
#define WIDGET_CREATION_H

#include <QWidget>

struct T_Book;
class CPixmapContainer;
class NcFramelessHelper;
class Widget_ClientTips;
class Widget_Creation_Content;
class Widget_Creation_Left;
class Widget_Creation_Top;

// The writing window: left panel, chapter tabs and the editor.
class Widget_Creation : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation(QWidget *parent = nullptr);

    void setBook(T_Book *book);
    T_Book *book() const { return m_book; }
    Widget_Creation_Content *getContentWidget() const { return m_content; }
    Widget_Creation_Left *getLeftWidget() const { return m_left; }
    Widget_Creation_Top *getTopWidget() const { return m_top; }
    void setPanelLayout();
    void changeSkin();
    QString getPlainText() const;
    void showTip(const QString &text, int kind, int msec);
    Widget_ClientTips *clientTips() const { return m_tips; }
    // Shows the outline of the open book over the editor area (F3).
    void openOutline();

private:
    CPixmapContainer *m_background = nullptr;
    Widget_Creation_Left *m_left = nullptr;
    Widget_Creation_Top *m_top = nullptr;
    Widget_Creation_Content *m_content = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    T_Book *m_book = nullptr;
};

#endif // WIDGET_CREATION_H
