#ifndef CUIBRIDGE_H
#define CUIBRIDGE_H

#include <QString>

// What the jobs still ask of the user interface directly: "store the
// editor's typing" before a synchronisation or a sign-out reads the store.
// Everything else the jobs tell through CJobNotifier and CBookJobManager's
// signals and keep in CJobState. The user interface installs the one it
// offers (the coordinator's editor) and until then every call does nothing.
class CUiBridge
{
public:
    // The installed bridge, or a silent one when the user interface is absent.
    static CUiBridge *instance();
    // Called once by the user interface library: how to reach its bridge.
    // The provider is asked lazily, at the first call of instance().
    using Provider = CUiBridge *(*)();
    static void setProvider(Provider provider);

    virtual ~CUiBridge();

    // Stores the open chapter's text; false: the store refused it and the
    // text stays in the editor, unsaved.
    virtual bool saveChapter() { return true; }
};

#endif // CUIBRIDGE_H
