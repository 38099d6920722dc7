#ifndef CIMBACKEND_H
#define CIMBACKEND_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// The messaging library as the program uses it: one call per library call,
// with the library's result codes and threading. Every callback may run on a
// thread of the backend, never assume the GUI thread. Message batches arrive
// as the UTF-8 JSON text of a message array: objects with
// "conv_id", "conv_type" (2 for a group), "message_sender" and
// "message_elem_array" (elements with "elem_type", 0 for text, and
// "text_elem_content").
class CImBackend
{
public:
    // Result codes of the library.
    enum Result {
        Success = 0,
        ErrorNotInitialised = -1,
        ErrorInvalidArgument = -3,
        ErrorNotLoggedIn = 6014,
        ErrorNetwork = 6010,
        ErrorSignatureRejected = 70001,
    };

    // code, description, JSON text of the call's details.
    using ResultCallback = std::function<void(int code, const QString &desc, const QByteArray &json)>;
    using MessageCallback = std::function<void(const QByteArray &messageArrayJson)>;
    using KickedCallback = std::function<void()>;

    virtual ~CImBackend();

    virtual int init(quint64 appId, const QByteArray &configJson) = 0;
    virtual int setConfig(const QByteArray &configJson, ResultCallback done) = 0;
    virtual int addRecvNewMsgCallback(MessageCallback onBatch) = 0;
    virtual int setKickedOfflineCallback(KickedCallback onKicked) = 0;
    // The signed-in connection to the messaging service was lost (the
    // service went away); the program signs in again. Backends that keep
    // their connection themselves never call it.
    virtual int setConnectionLostCallback(KickedCallback onLost);
    virtual int login(const QString &userId, const QString &userSig, ResultCallback done) = 0;
    virtual int groupQuit(const QString &groupId, ResultCallback done) = 0;
    virtual int logout(ResultCallback done) = 0;

    // The backend in use: set by setInstance (start-up picks it from the
    // settings, tests install a fake); a null backend until then.
    static CImBackend *instance();
    static void setInstance(std::unique_ptr<CImBackend> backend);

private:
    static std::unique_ptr<CImBackend> &holder();
};

#endif // CIMBACKEND_H
