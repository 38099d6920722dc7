#ifndef CUISHELL_H
#define CUISHELL_H

class QString;

// The program around the main windows as the author's settings and title
// bars reach it: the boss key and closing the main window. A window gets
// the coordinator's from the one that makes it.
class CUiShell
{
public:
    virtual ~CUiShell() = default;

    // False when the key cannot be taken (another program holds it).
    virtual bool setBoosKey(const QString &key) = 0;
    virtual void closeMainWindow() = 0;
};

#endif // CUISHELL_H
