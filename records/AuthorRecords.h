#ifndef AUTHORRECORDS_H
#define AUTHORRECORDS_H

#include "records/HttpRecords.h"

// The signed-in author's profile and session, and the account requests.
// Every password field holds the digest of CCommonHelper::passwordDigest,
// never the typed text.

struct TS_Author_Info
{
    T_Http_S head;
    QString authorName;      // "author_name"
    QString sex = QStringLiteral("0");
    QString sign;
    QString birthday;
    bool isBindWx = false;
    bool isBindPhone = true;
    int uid = 0;             // 0: nobody is signed in
    QString headImgUrl;      // "headimg"
    QString localHeadImg;    // the downloaded copy of the head image
    int lastLoginTime = 0;
    QString token;           // request header "token"
    QString uniqueCode;      // parameter "unique_code", header "uniquecode"
    int style = 1;           // StyleType
    int windowSize = 0;
    bool autoLogin = true;
    int userLevel = 1;       // "level_id"
    int userScore = 0;       // "score"
    int isFollow = 0;
};

// ---- requests -------------------------------------------------------------

struct TC_Author_Register
{
    T_Http_Custom custom;
    QString phone;
    QString code;
    QString password;
};

struct TC_Author_SendCode
{
    T_Http_Custom custom;
    QString phone;
};

struct TC_Author_Login
{
    T_Http_Custom custom;
    QString phone;
    QString password;
};

struct TC_Author_Info
{
    T_Http_Custom custom;
};

struct TC_Author_Update
{
    T_Http_Custom custom;
    QString author_name;
    QString sex;
    QString sign;
    QString birthday;
    QString phone;
    QString code;
    int update_time = 0;
};

struct TC_Author_UploadImg
{
    T_Http_Custom custom;
    QString img;      // "data:image/<suffix>;base64,..."
    QString imgPath;  // the chosen picture file; never sent
    int update_time = 0;
};

struct TC_Author_EditPwd
{
    T_Http_Custom custom;
    QString phone;
    QString code;
    QString password;
};

struct TC_Author_SetNewPwd
{
    T_Http_Custom custom;
    QString old_pwd;
    QString new_pwd;
};

struct TC_Author_WxCodeLogin
{
    T_Http_Custom custom;
    QString nonce_str;
    bool bind = false;  // a binding of the signed-in account: sent as "bind"
};

struct TC_Author_PollingWx
{
    T_Http_Custom custom;
    QString nonce_str;
};

struct TC_Author_WxBindPhone
{
    T_Http_Custom custom;
    QString phone;
    QString code;
};

// ---- replies --------------------------------------------------------------

struct TS_Author_Register
{
    T_Http_S head;
    int uid = 0;
};

struct TS_Author_SendCode
{
    T_Http_S head;
};

struct TS_Author_Login
{
    T_Http_S head;
    int uid = 0;
    QString token;
};

struct TS_Author_Update
{
    T_Http_S head;
    QString author_name;
    QString sex;
    QString sign;
    QString birthday;
    QString phone;
};

struct T_Author_uoloadImg
{
    T_Http_S head;
    QString headimg;  // the new head image's address
};

struct TS_Author_EditPwd
{
    T_Http_S head;
};

struct TS_Author_WxCodeLogin
{
    T_Http_S head;
    QString url;  // the service's QR page
};

// status 0 still waiting, 1 confirmed; isBindPhone 1 bound, 2 no phone,
// 4 the phone binding of the bind poll succeeded.
struct TS_Author_PollingWx
{
    T_Http_S head;
    int isBindPhone = 0;
    int status = 0;
    QString token;
    int uid = 0;
};

// The bind poll's reply: the same fields, filled by the same parser.
struct TS_Author_PollingBindWx : TS_Author_PollingWx
{
};

struct TS_Author_Sign
{
    T_Http_S head;
    int is_checkin_today = 0;  // 0 already checked in today, 1 this one counted
};

#endif // AUTHORRECORDS_H
