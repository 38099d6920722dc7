#ifndef CMESSAGINGHUB_H
#define CMESSAGINGHUB_H

#include "CCompetitionSettings.h"
#include "CLoginSignature.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QWebSocketServer>

class QWebSocket;

// The messaging hub: a WebSocket server on 127.0.0.1 that the program signs
// in to with a signature from /im/getSign. The service puts authors into one
// group per room and sends group messages to a room and one-to-one messages
// from its own account. One connection per uid: a second login kicks the first.
// Only handshakes naming the service's own host names are taken: a foreign
// Origin is refused before the upgrade (403), a foreign Host is closed at
// once (policy violation) before any frame is read, so a web page whose name
// was made to point at 127.0.0.1 cannot reach the hub.
//
// Frames are JSON text. From the program: {"op":"login","seq","uid","sig"},
// {"op":"groupQuit","seq","group"}, {"op":"logout","seq"}. To the program:
// {"op":"result","seq","code","desc"}, {"op":"messages","batch":[message array]}
// and {"op":"kicked"}. The batch is the messaging library's message array:
// objects with "conv_id", "conv_type" (1 one-to-one, 2 group),
// "message_sender", "message_server_time", "message_msg_id" and
// "message_elem_array" of text elements ({"elem_type":0,"text_elem_content"}).
class CMessagingHub : public QObject
{
    Q_OBJECT
public:
    // Result codes the program's messaging layer knows.
    enum Code {
        Ok = 0,
        InvalidArgument = -3,
        NotLoggedIn = 6014,
        SignatureRejected = 70001,
    };

    // hostNames: as CServedHosts gives them; empty: any.
    CMessagingHub(const CCompetitionSettings &settings, const CLoginSignature &signature,
                  const QList<QByteArray> &hostNames, QObject *parent = nullptr);
    ~CMessagingHub() override;

    bool start(QString *error);
    void stop();
    quint16 port() const;

    void addToGroup(const QString &groupId, const QString &uid);
    void removeFromGroup(const QString &groupId, const QString &uid);
    void dissolveGroup(const QString &groupId);
    QSet<QString> groupMembers(const QString &groupId) const { return m_groups.value(groupId); }

    // Sends text from the service account to every member of the group, or
    // to one author. Authors not connected miss the message.
    void sendToGroup(const QString &groupId, const QByteArray &text);
    void sendToUser(const QString &uid, const QByteArray &text);

private:
    void onNewConnection();
    bool namesAServedHost(const QWebSocket *socket) const;
    void onFrame(QWebSocket *socket, const QString &frame);
    void onDisconnected(QWebSocket *socket);
    void login(QWebSocket *socket, const QJsonObject &request);
    void groupQuit(QWebSocket *socket, const QJsonObject &request);
    void logout(QWebSocket *socket, const QJsonObject &request);
    void reply(QWebSocket *socket, const QJsonValue &seq, int code, const QString &desc = QString());
    void deliver(const QString &uid, const QString &convId, int convType, const QByteArray &text);

    const CCompetitionSettings &m_settings;
    const CLoginSignature &m_signature;
    const QList<QByteArray> m_hostNames;
    QWebSocketServer m_server;
    QHash<QWebSocket *, QString> m_uidOf;
    QHash<QString, QWebSocket *> m_socketOf;
    QHash<QString, QSet<QString>> m_groups;
    quint64 m_nextMessageId = 1;
};

#endif // CMESSAGINGHUB_H
