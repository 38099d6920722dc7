<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_ChangeLockPwd</name>
    <message>
        <source>Creat password</source>
        <translation>开启密码锁</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>修改密码锁</translation>
    </message>
    <message>
        <source>Verify password</source>
        <translation>取消密码锁</translation>
    </message>
    <message>
        <source>Please enter new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Please enter confirm password</source>
        <translation>请输入确认密码</translation>
    </message>
    <message>
        <source>Two different passwords</source>
        <translation>两次密码不一致</translation>
    </message>
    <message>
        <source>Please enter the original password</source>
        <translation>请输入原始密码</translation>
    </message>
    <message>
        <source>The original password is incorrect</source>
        <translation>输入的原始密码错误</translation>
    </message>
    <message>
        <source>The password cannot be 0</source>
        <translation>密码不能为0</translation>
    </message>
</context>
<context>
    <name>Dialog_ChangePwd</name>
    <message>
        <source>ChangePwd</source>
        <translation>修改账号密码</translation>
    </message>
    <message>
        <source>Please enter the original password</source>
        <translation>请输入原始密码</translation>
    </message>
    <message>
        <source>Please enter a new 8-16 bit password</source>
        <translation>请输入8-16位新密码</translation>
    </message>
    <message>
        <source>Please enter a new 8-16 bit password again</source>
        <translation>请再次输入8-16位新密码</translation>
    </message>
    <message>
        <source>The two passwords do not match</source>
        <translation>两次输入密码不一致</translation>
    </message>
</context>
<context>
    <name>Dialog_BindPhone</name>
    <message>
        <source>Bind Phone</source>
        <translation>手机号绑定</translation>
    </message>
    <message>
        <source>Please enter account</source>
        <translation>请输入手机号</translation>
    </message>
    <message>
        <source>Please Enter Verify Code</source>
        <translation>请输入验证码</translation>
    </message>
    <message>
        <source>Get Code</source>
        <translation>获取验证码</translation>
    </message>
</context>
</TS>
