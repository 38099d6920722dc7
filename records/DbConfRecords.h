#ifndef DBCONFRECORDS_H
#define DBCONFRECORDS_H

#include <QString>

// Editor settings of one author (tb_creation_conf).
struct T_CreationConf
{
    int fontSize = 14;
    QString fontFamily = QStringLiteral("微软雅黑");
    QString fontColor;          // "#rrggbb"; empty = the theme's colour
    int isBlod = 0;
    int isItalics = 0;
    int isUnderLine = 0;
    int isFocusing = 1;
    int isFocusLine = 1;
    int isCenter = 1;
    int isAutoPunctuation = 1;
    int isIndent = 1;
    int isSpaces = 1;
};

// Program settings of one author (tb_system_conf).
struct T_SystemConf
{
    int isAutoOpen = 0;
    int isShowMsgPt = 1;
    int isRecvMsg = 1;
    int isTray = 1;
    int isSound = 0;
    QString hideKey = QStringLiteral("Ctrl+Shift+N");
    int isAutoUpdate = 1;
    int sensitiveStatus = 3;
    int isLock = 0;
    int memoCount = 0;
    int pwdLockType = 0;
    int pwdLockTime = 0;
    // The stored form of the lock password (see CLockPassword): the
    // no-password placeholder or a salted key derivation, never the text.
    QString pwdLockPwd = QStringLiteral("0");
    int isNotebook = 0;
};

// The writing lock (tb_lock).
struct T_LockConf
{
    int lockType = 0;   // 0 none, 1 word target, 2 time target
    int lockWords = 0;
    int lockTime = 0;   // minutes
    int writeWords = 0;
    int writeTime = 0;  // seconds
};

// The settings of the signed-in author.
struct T_UserConf
{
    int uid = 0;
    int curLocalBookId = 0;     // memory only
    int curLocalChapterId = 0;  // memory only
    T_CreationConf creationConf;
    T_SystemConf systemConf;
    T_LockConf lockConf;
};

// The update and first-run columns of the one system row.
struct T_SysRow
{
    bool found = false;
    QString updateType;
    QString updateChannel;
    int updateVersion = 0;
    QString updateVersionName;
    bool firstRun = false;
    int userGuide = 0;
};

#endif // DBCONFRECORDS_H
