#ifndef CPROGRAMLAUNCHER_H
#define CPROGRAMLAUNCHER_H

#include <QString>

#include <memory>

// What the online update does outside the program: start the downloaded
// installer, end the separate sticky-note program, end this program. Tests
// install a recording layer, so no test ever starts a program.
class CProgramLauncher
{
public:
    virtual ~CProgramLauncher();

    // Starts the verified installer at an absolute path, detached, with no
    // arguments. False when it could not be started.
    virtual bool startInstaller(const QString &absolutePath) = 0;
    virtual void endStickyNoteProgram() = 0;
    virtual void quitProgram() = 0;

    // The layer in use: set by setInstance, otherwise the system layer.
    static CProgramLauncher *instance();
    static void setInstance(std::unique_ptr<CProgramLauncher> launcher);

private:
    static std::unique_ptr<CProgramLauncher> &holder();
};

// This desktop: the installer is made executable for its owner and started
// on its own; there is no sticky-note program to end here (a log line).
class CSystemProgramLauncher : public CProgramLauncher
{
public:
    bool startInstaller(const QString &absolutePath) override;
    void endStickyNoteProgram() override;
    void quitProgram() override;
};

#endif // CPROGRAMLAUNCHER_H
