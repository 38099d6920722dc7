#ifndef T_ITEMDATA_H
#define T_ITEMDATA_H

#include <QPixmap>
#include <QString>

// One entry of the writing window's tool lists; its id is the action the
// editor carries out when the entry is pressed.
struct T_ItemData
{
    T_ItemData() = default;
    T_ItemData(int id, int kind, int group, const QString &iconPath, const QString &name,
               const QString &shortcut, const QString &altIconPath, const QString &altName)
        : kind(kind), id(id), group(group)
    {
        if (kind == 101)
            return;
        icon = QPixmap(iconPath);
        if (!altIconPath.isEmpty())
            altIcon = QPixmap(altIconPath);
        this->name = name;
        this->shortcut = shortcut;
        this->altName = altName;
    }

    int kind = 0;
    QString name;
    QString altName;
    QString shortcut;
    QPixmap icon;
    QPixmap altIcon;
    int id = 0;
    bool closeOnClick = true;
    bool enabled = true;
    bool selected = false;
    int group = 0;
    int state = 1;
};

#endif // T_ITEMDATA_H
