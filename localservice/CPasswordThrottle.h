#ifndef CPASSWORDTHROTTLE_H
#define CPASSWORDTHROTTLE_H

#include <QString>

struct TS_CallContext;

// The one place where a password given to the service is checked. Wrong
// passwords are counted per account and per client address; past a few, the
// account (or the address) pauses, each further wrong one doubling the
// pause, so that guessing gets a few tries an hour. While paused, a call is
// refused before anything is checked, with how long to wait; a quiet hour
// forgives the count, and the right password clears the account's.
class CPasswordThrottle
{
public:
    CPasswordThrottle() = delete;

    // Whether digest is the password of the account (authorId 0: the phone
    // has no account and every password is wrong). A wrong one is counted
    // and the caller must refuse the call keeping its changes; one that
    // starts a pause is refused here, with the pause.
    static bool matches(TS_CallContext &call, int authorId, const QString &phone, const QString &digest);

    static constexpr int kFreeTriesPerAccount = 5;
    static constexpr int kFreeTriesPerAddress = 20;
    static constexpr int kFirstPauseSecs = 60;
    static constexpr int kLongestPauseSecs = 3600;
    static constexpr int kForgiveAfterSecs = 3600;
};

#endif // CPASSWORDTHROTTLE_H
