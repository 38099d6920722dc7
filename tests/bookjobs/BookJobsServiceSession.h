#ifndef BOOKJOBSSERVICESESSION_H
#define BOOKJOBSSERVICESESSION_H

#include "CLocalServiceProcess.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"

// Registers an author on the local service and signs in through the job
// manager, as the sign-in dialog does. Returns the author id, or below 1.
inline int signInOnLocalService(CLocalServiceProcess &service, const QString &phone)
{
    const QString password = CCommonHelper::passwordDigest(QStringLiteral("write every day"));
    CJobManager *jobs = CJobManager::getInstance();
    TC_Author_SendCode codeRequest;
    codeRequest.phone = phone;
    TS_Author_SendCode codeReply;
    jobs->author_sendCode(codeRequest, codeReply);
    if (codeReply.head.code != 200)
        return -1;
    TC_Author_Register registration;
    registration.phone = phone;
    registration.code = service.smsCodeFor(phone);
    registration.password = password;
    TS_Author_Register registered;
    jobs->author_register(registration, registered);
    if (registered.head.code != 200 || registered.uid <= 0)
        return -2;
    TC_Author_Login login;
    login.phone = phone;
    login.password = password;
    TS_Author_Login signedIn;
    jobs->author_login(login, signedIn, true);
    return signedIn.head.code == 200 ? signedIn.uid : -3;
}

#endif // BOOKJOBSSERVICESESSION_H
