#ifndef EDITORTOOLSFIXTURE_H
#define EDITORTOOLSFIXTURE_H

// The writing window's tool lists and pop-ups: the display scale chosen
// through the settings file, the coordinator's click signal, the pixels of
// a painted row.
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QtTest>

#include "common/CCommonHelper.h"
#include "support/DisplayScale.h"
#include "common/DPIAdapter.h"
#include "ui/common/CQssManager.h"
#include "ui/app/CUiManager.h"
#include "ui/creation/T_ItemData.h"

Q_DECLARE_METATYPE(T_ItemData *)

namespace toolstest {


// The theme the delegate paints with (the compiled sheets are loaded once).
inline void applyStyle(int style)
{
    CQssManager *qss = CQssManager::getInstance();
    qss->loadCompiledThemes();
    qss->setStyle(style);
}

// The smallest rectangle holding every pixel that differs from `background`.
inline QRect inkBox(const QImage &image, QRgb background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The box of the pixels of exactly one colour.
inline QRect colourBox(const QImage &image, const QColor &colour)
{
    QRect box;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) | 0xFF000000) == wanted && qAlpha(image.pixel(x, y)) == 255)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace toolstest

#endif // EDITORTOOLSFIXTURE_H
