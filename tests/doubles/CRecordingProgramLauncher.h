#ifndef CRECORDINGPROGRAMLAUNCHER_H
#define CRECORDINGPROGRAMLAUNCHER_H

#include "platform/CProgramLauncher.h"

#include <QStringList>

// Remembers what the online update asked to start or end and runs nothing.
class CRecordingProgramLauncher : public CProgramLauncher
{
public:
    bool startInstaller(const QString &absolutePath) override;
    void endStickyNoteProgram() override;
    void quitProgram() override;

    bool startSucceeds = true;
    QStringList started;
    int stickyNotesEnded = 0;
    int quits = 0;
};

#endif // CRECORDINGPROGRAMLAUNCHER_H
