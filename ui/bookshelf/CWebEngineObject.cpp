/*
 * Forwards a page's address to the program as a callback signal.
 */
#include "ui/bookshelf/CWebEngineObject.h"

CWebEngineObject::CWebEngineObject(QObject *parent)
    : QObject(parent)
{
}

void CWebEngineObject::jumpWebPage(QString url)
{
    emit callback(kOpenInBrowser, QVariant(url));
}
