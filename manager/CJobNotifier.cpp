/*
 * Records the start or end of a synchronisation in CJobState before emitting its signal, so a
 * directly connected listener already reads the new state.
 */
#include "manager/CJobNotifier.h"

#include "manager/CJobState.h"

CJobNotifier *CJobNotifier::instance()
{
    static CJobNotifier *notifier = new CJobNotifier;
    return notifier;
}

void CJobNotifier::reportSynStarted()
{
    CJobState::instance()->setSynRunning(true);
    emit sig_synStarted();
}

void CJobNotifier::reportSynEnded(bool success)
{
    CJobState::instance()->setSynRunning(false);
    emit sig_synEnded(success);
}
