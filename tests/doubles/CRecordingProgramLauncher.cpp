/*
 * Stores or counts each request; a start is recorded even when startSucceeds makes it report
 * failure.
 */
#include "doubles/CRecordingProgramLauncher.h"

bool CRecordingProgramLauncher::startInstaller(const QString &absolutePath)
{
    started << absolutePath;
    return startSucceeds;
}

void CRecordingProgramLauncher::endStickyNoteProgram()
{
    ++stickyNotesEnded;
}

void CRecordingProgramLauncher::quitProgram()
{
    ++quits;
}
