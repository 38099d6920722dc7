#ifndef CUIKINDS_H
#define CUIKINDS_H

// The kinds and constants the windows and the coordinator share: window
// modes, bookshelf pages, toast kinds and the password-lock triggers.
struct CUiKinds
{
    enum WindowMode { BookshelfMode = 0, CreationMode = 1 };
    enum Page { BookListPage = 1, SpellingBeePage = 6, CreationPage = 7 };
    enum TipKind { TipError = 0, TipSuccess = 1, TipStateOn = 2, TipStateOff = 3 };
    // The password-lock triggers of T_SystemConf::pwdLockType.
    enum PwdLockType { PwdLockEnabled = 1, PwdLockOnRestore = 2, PwdLockOnIdle = 4 };

    // Launch parameters accepted as a room id: letters, digits, "_" and "-".
    static constexpr int kMaxRoomIdLength = 64;
    // Delay before a hidden sign-in dialog is deleted, and before quitting
    // after the start lock was closed.
    static constexpr int kDeferMs = 500;
    static constexpr int kIdleTickMs = 1000;
};

#endif // CUIKINDS_H
