#ifndef CWEBENGINEOBJECT_H
#define CWEBENGINEOBJECT_H

#include <QObject>
#include <QVariant>

// The object that an embedded page reaches as "inkfarn" on its web channel.
class CWebEngineObject : public QObject
{
    Q_OBJECT
public:
    // Request type of callback: open the address in the system browser.
    static constexpr int kOpenInBrowser = 0;

    explicit CWebEngineObject(QObject *parent = nullptr);

signals:
    void callback(int type, QVariant args);

public slots:
    void jumpWebPage(QString url);
};

#endif // CWEBENGINEOBJECT_H
