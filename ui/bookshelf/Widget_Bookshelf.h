#ifndef WIDGET_BOOKSHELF_H
#define WIDGET_BOOKSHELF_H

#include <QWidget>

struct TS_Author_Info;
class CPixmapContainer;
class NcFramelessHelper;
class Widget_Bookshelf_Content;
class Widget_Bookshelf_Top;
class Widget_ClientTips;

// The bookshelf window: the author's books and the other content pages.
class Widget_Bookshelf : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf(QWidget *parent = nullptr);

    void initBookList();
    Widget_Bookshelf_Content *getContent() const { return m_content; }
    Widget_Bookshelf_Top *getTop() const { return m_top; }
    void setTabChecked(int page);
    void clearTabChecked();
    int checkedTab() const { return m_checkedTab; }
    void updateFrameState();
    void changeSkin();
    void closeBookPopups();
    void initUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &pathOrUrl);
    void showTip(const QString &text, int kind, int msec);

    Widget_ClientTips *clientTips() const { return m_tips; }
    QString authorName() const { return m_authorName; }
    QString headImage() const { return m_headImage; }

private:
    CPixmapContainer *m_background = nullptr;
    Widget_Bookshelf_Top *m_top = nullptr;
    Widget_Bookshelf_Content *m_content = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    NcFramelessHelper *m_frameless = nullptr;
    int m_checkedTab = -1;
    QString m_authorName;
    QString m_headImage;
};

#endif // WIDGET_BOOKSHELF_H
