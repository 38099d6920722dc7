#ifndef DBMEMORECORDS_H
#define DBMEMORECORDS_H

#include <QMetaType>
#include <QString>

// One sticky note (a tb_memo row); copied by value, also inside QVariant.
struct T_Memo
{
    int localId = 0;
    int memoId = 0;
    QString color;          // "#" and six hexadecimal digits
    QString content;
    int updateTime = 0;     // last change of any kind
    int colorUpdateTime = 0; // creation or last text change; the list order
    int bookId = 0;
    int chapterId = 0;
    int localBookId = 0;
    int localChapterId = 0;
    QString bookName;       // memory only
    QString chapterName;    // memory only
    float x = 0;
    float y = 0;
    int width = 0;
    int height = 0;
    bool isHold = false;
};

Q_DECLARE_METATYPE(T_Memo)

#endif // DBMEMORECORDS_H
