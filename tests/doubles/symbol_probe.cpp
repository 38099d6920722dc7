// A program linked with a test double, for the installed-program check to
// refuse: it installs the recording launcher as the system's.
#include "doubles/CRecordingProgramLauncher.h"

int main()
{
    CProgramLauncher::setInstance(std::make_unique<CRecordingProgramLauncher>());
    return CProgramLauncher::instance()->startInstaller(QStringLiteral("/nothing")) ? 0 : 1;
}
