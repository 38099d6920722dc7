#ifndef COVERCHOICE_H
#define COVERCHOICE_H

#include <QString>

class QWidget;

// The cover file an author picks in a book dialog.
namespace CoverChoice {

// Asks for a picture through the program's file chooser. A file that cannot
// be read as a picture is refused with a message; the result is then empty,
// like a cancelled choice, so the earlier choice stays.
QString choose(QWidget *parent);

// Whether the file can be read as a picture.
bool isReadablePicture(const QString &path);

} // namespace CoverChoice

#endif // COVERCHOICE_H
