#ifndef TIMCLOUD_H
#define TIMCLOUD_H

// Our own layer for the instant-messaging library's C interface: the calls
// the program makes, with the library's calling convention (a callback with
// the result code, a description, a JSON text and the caller's pointer).
// The messaging service is not reachable here, so the calls report success
// at once.

typedef void (*TIMCommCallback)(int code, const char *desc, const char *json_params, const void *user_data);

enum TIMResult {
    TIM_SUCC = 0,
    TIM_ERR_SDKUNINIT = -1
};

inline int &timLoginState()
{
    static int loggedIn = 0;
    return loggedIn;
}

inline int TIMLogout(TIMCommCallback cb, const void *user_data)
{
    timLoginState() = 0;
    if (cb)
        cb(TIM_SUCC, "", "", user_data);
    return TIM_SUCC;
}

#endif // TIMCLOUD_H
