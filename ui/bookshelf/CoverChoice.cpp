/*
 * Lets the author pick a picture file and hands back its path, or an empty string when the choice
 * is cancelled or the file does not decode.
 */
#include "ui/bookshelf/CoverChoice.h"

#include "ui/common/CModalRunner.h"
#include "ui/common/ZuMessageBox.h"

#include <QCoreApplication>
#include <QImageReader>

namespace CoverChoice {

bool isReadablePicture(const QString &path)
{
    // canRead() looks at little more than the format; decoding the whole picture also catches
    // files that are damaged further in.
    QImageReader reader(path);
    return reader.canRead() && !reader.read().isNull();
}

QString choose(QWidget *parent)
{
    const QString path = CModalRunner::getOpenFileName(
        nullptr, QCoreApplication::translate("CoverChoice", "Please select the cover image"),
        QStringLiteral("."), QStringLiteral("*.png *.jpg *.jpeg"));
    if (path.isEmpty())
        return QString();
    if (!isReadablePicture(path)) {
        ZuMessageBox::showButtons(parent, QCoreApplication::translate("CoverChoice", "Tips"),
                                  QCoreApplication::translate("CoverChoice", "The chosen file is not a picture"),
                                  ZuMessageBox::Ok, ZuMessageBox::Ok);
        return QString();
    }
    return path;
}

} // namespace CoverChoice
