#ifndef CREATIONCONTROLITEMMODEL_H
#define CREATIONCONTROLITEMMODEL_H

#include <QList>
#include <QStringListModel>

struct T_CreationConf;
struct T_ItemData;

// The items of one tool list of the writing window. The items are built
// once, in the constructor, and never replaced or reordered, so views,
// delegates and the editor may keep plain pointers to them. The string list
// holds one empty string per item; the delegate paints the rest.
class CreationControlItemModel : public QStringListModel
{
    Q_OBJECT
public:
    // The five lists: tool panel, editing panel, focus modes, font sizes, font families.
    enum Type { ToolPanel = 1, EditPanel = 2, FocusModes = 3, FontSizes = 4, FontFamilies = 5 };

    explicit CreationControlItemModel(int type, QObject *parent = nullptr);
    ~CreationControlItemModel() override;

    int type() const { return m_type; }
    QList<T_ItemData *> *getItems() { return &m_items; }
    T_ItemData *findItem(int id) const;
    void toggleItemById(int id);
    void selectItemById(int id);
    void selectItem(T_ItemData *item);
    void setItemName(int id, const QString &name);
    void setItemEnabled(int id, bool enabled);

public slots:
    void on_Creation_Btn_Press(T_ItemData *pItem);

private:
    void initPlane1Items(const T_CreationConf &conf);
    void initPlane2Items(const T_CreationConf &conf);
    void initFocusItems(const T_CreationConf &conf);
    void initFontSizeItems(const T_CreationConf &conf);
    void initFontFamilyItems(const T_CreationConf &conf);
    T_ItemData *add(T_ItemData *item);

    int m_type = 0;
    QList<T_ItemData *> m_items;
};

#endif // CREATIONCONTROLITEMMODEL_H
