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
<context>
    <name>Dialog_UserInfo</name>
    <message>
        <source>UserInfo</source>
        <translation>个人信息</translation>
    </message>
    <message>
        <source>User modified successfully</source>
        <translation>修改用户信息成功</translation>
    </message>
    <message>
        <source>Saved, it syncs once online</source>
        <translation>已保存，联网后自动同步</translation>
    </message>
    <message>
        <source>Cannot read this picture</source>
        <translation>无法读取该图片</translation>
    </message>
</context>
<context>
    <name>Dialog_UpdateOnline</name>
    <message>
        <source>write not permission</source>
        <translation>下载失败，没有写入文件权限</translation>
    </message>
    <message>
        <source>The update address names no installer file</source>
        <translation>更新地址中没有安装文件名</translation>
    </message>
    <message>
        <source>The update address is not a trusted address</source>
        <translation>更新地址不可信，已停止下载</translation>
    </message>
    <message>
        <source>The update carries no checksum and cannot be installed</source>
        <translation>更新包缺少校验值，无法安装</translation>
    </message>
    <message>
        <source>The download failed, please try again later</source>
        <translation>下载失败，请稍后重试</translation>
    </message>
    <message>
        <source>The downloaded installer failed its check</source>
        <translation>更新包校验失败，未安装</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>无法启动安装程序</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
</context>
</TS>
