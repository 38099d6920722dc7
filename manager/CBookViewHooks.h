#ifndef CBOOKVIEWHOOKS_H
#define CBOOKVIEWHOOKS_H

#include <functional>

struct T_Chapter;

// The one question the book jobs ask the editor, which a notification
// cannot answer: whether it holds a chapter, its typed text stored first.
// Everything else the views learn from CBookJobManager's signals.
class CBookViewHooks
{
public:
    struct Hooks
    {
        // Editor: whether the chapter is open, saving its typed text first.
        std::function<bool(T_Chapter *chapter)> isChapterOpen;
    };

    // The hooks in use; every one is set.
    static Hooks &hooks();
    // The user interface's hooks, installed once; they stay the defaults.
    static void install(const Hooks &installed);
    // Puts every hook back to the installed one (or to "no editor").
    static void resetToDefaults();
};

#endif // CBOOKVIEWHOOKS_H
