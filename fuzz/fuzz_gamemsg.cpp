// Competition messages as the messaging library hands them over: the message
// array with its text elements, and one element's body given straight to the
// competition manager's dispatcher (whatever room it names).
#include "manager/CIMSdkManager.h"
#include "manager/CSpellingBeeManager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

// libFuzzer's own main makes no application; the corpus replay does.
void application()
{
    static int argc = 1;
    static char name[] = "fuzz_gamemsg";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    CIMSdkManager::getInstance()->recvNewMsgCallback(bytes);
    const QJsonObject body = QJsonDocument::fromJson(bytes).object();
    CSpellingBeeManager::getInstance()->dispatchImMsg(body.value(QStringLiteral("funcType")).toString(),
                                                      body.value(QStringLiteral("content")).toObject());
    // The messages' slots run queued, as on the GUI thread.
    QCoreApplication::sendPostedEvents();
    return 0;
}
