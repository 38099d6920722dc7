#ifndef CQUICKSCENEBACKEND_H
#define CQUICKSCENEBACKEND_H

// Picks how the program's Qt Quick views are drawn, once for all of them:
// without OpenGL (no driver, a remote or offscreen display) the scenes are
// drawn in software instead of failing to start.
class CQuickSceneBackend
{
public:
    static void chooseOnce();
};

#endif // CQUICKSCENEBACKEND_H
