#ifndef CUISIGNALS_H
#define CUISIGNALS_H

#include <QObject>

struct T_ItemData;

// The signals the coordinator and the windows pass between each other
// without knowing each other.
class CUiSignals : public QObject
{
    Q_OBJECT
public:
    static CUiSignals *instance();

signals:
    void sig_Creation_Btn_Press(T_ItemData *pItem);
    void sig_GlobalKeyPressed(int keyCode);
    void sig_CleanCreationScroll();
    void sig_changeSkin();

private:
    CUiSignals() = default;
};

#endif // CUISIGNALS_H
