#ifndef PROGRAMWALKPLACES_H
#define PROGRAMWALKPLACES_H

// The program's windows as the walks by pid find them at scale 1: their
// titles and sizes, and the places inside them that more than one walk
// clicks; those of the shelf and the writing window as they lie with the
// shadow margin.
#include <QPoint>
#include <QSize>
#include <QString>

namespace programwalkplaces {

const QString kSignInTitle = QStringLiteral("登录");
const QSize kShelfSize(1208, 692);
const QSize kWritingSize(1208, 775);
const QSize kAddMenuSize(132, 101);
const QSize kCreateSize(390, 430);

const QPoint kShelfSettings(1046, 43);
const QPoint kShelfWriting(100, 302);
const QPoint kShelfFirstBook(311, 192);
const QPoint kShelfAddCard(479, 185);

const QPoint kWritingGuideSkip(139, 201);
const QPoint kIntoTheText(300, 400);
const QPoint kTreeNewChapter(91, 33);
const QPoint kWritingClose(1153, 38);
// The menus' last entry (the delete), above their bottom edge.
const int kMenuLastFromBottom = 24;

const QPoint kSensitiveClose(342, 28);

} // namespace programwalkplaces

#endif // PROGRAMWALKPLACES_H
