#ifndef CJOBSTATE_H
#define CJOBSTATE_H

// The jobs' own running state: whether an author is signed in, whether a
// download synchronisation or a book import runs, and whether the running
// synchronisation shows its progress. The jobs set it; the windows read it.
class CJobState
{
public:
    enum SignInState { NotSignedIn = 0, SignedIn = 1, SignedOut = 2 };

    static CJobState *instance();

    int signInState() const { return m_signInState; }
    void setSignInState(int state) { m_signInState = state; }
    bool isSynRunning() const { return m_synRunning; }
    void setSynRunning(bool running) { m_synRunning = running; }
    bool isImportRunning() const { return m_importRunning; }
    void setImportRunning(bool running) { m_importRunning = running; }
    bool isShowSyncProgress() const { return m_showSyncProgress; }
    void setShowSyncProgress(bool show) { m_showSyncProgress = show; }

private:
    CJobState() = default;

    int m_signInState = NotSignedIn;
    bool m_synRunning = false;
    bool m_importRunning = false;
    bool m_showSyncProgress = true;
};

#endif // CJOBSTATE_H
