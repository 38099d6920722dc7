#ifndef CNULLIMBACKEND_H
#define CNULLIMBACKEND_H

#include "platform/im/CImBackend.h"

// No messaging hub configured: initialising works, signing in never does,
// so the competition gives up the way it does when the hub is unreachable.
class CNullImBackend : public CImBackend
{
public:
    int init(quint64 appId, const QByteArray &configJson) override;
    int setConfig(const QByteArray &configJson, ResultCallback done) override;
    int addRecvNewMsgCallback(MessageCallback onBatch) override;
    int setKickedOfflineCallback(KickedCallback onKicked) override;
    int login(const QString &userId, const QString &userSig, ResultCallback done) override;
    int groupQuit(const QString &groupId, ResultCallback done) override;
    int logout(ResultCallback done) override;
};

#endif // CNULLIMBACKEND_H
