#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QString>
#include <QStringList>

// The UI coordinator: owns the main windows and offers the text rules that
// must be the same everywhere in the program.
class CUiManager : public QObject
{
    Q_OBJECT
public:
    // Text rules (no state).
    static int countWords(const QString &text);
    static void splitParagraphs(const QString &text, QStringList &out);
    static void formatText(const QString &text, QString &out, bool indent, bool spaces);

private:
    static bool isLayoutChar(QChar ch);
};

#endif // CUIMANAGER_H
