<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Setting</name>
    <message>
        <source>The settings could not be stored</source>
        <translation>设置未能存入本机，重启后会恢复原样</translation>
    </message>
    <message>
        <source>Binded</source>
        <translation>已绑定</translation>
    </message>
    <message>
        <source>Bind</source>
        <translation>绑定</translation>
    </message>
    <message>
        <source>Current Version%1</source>
        <translation>当前版本%1</translation>
    </message>
    <message>
        <source>30s</source>
        <translation>30秒</translation>
    </message>
    <message>
        <source>1min</source>
        <translation>1分钟</translation>
    </message>
    <message>
        <source>5min</source>
        <translation>5分钟</translation>
    </message>
    <message>
        <source>15min</source>
        <translation>15分钟</translation>
    </message>
    <message>
        <source>30min</source>
        <translation>30分钟</translation>
    </message>
    <message>
        <source>1h</source>
        <translation>1小时</translation>
    </message>
    <message>
        <source>Changed password lock password successfully</source>
        <translation>修改密码锁密码成功</translation>
    </message>
    <message>
        <source>Forget Password</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>log out of your account, reset the password.</source>
        <translation>退出Inkfarn写作账号，下次登陆后可重新设置密码锁。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>密码修改成功</translation>
    </message>
    <message>
        <source>Network error, please try again later</source>
        <translation>网络异常，请稍后重试</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure to log out or log in with another account?</source>
        <translation>确定退出或更换其他账号登录吗？</translation>
    </message>
    <message>
        <source>You cant change your account under the black room</source>
        <translation>小黑屋下不能切换账号。</translation>
    </message>
    <message>
        <source>please quit the game room first!</source>
        <translation>请先退出拼字房间再切换用户</translation>
    </message>
    <message>
        <source>Shortcut key conflict</source>
        <translation>快捷键冲突</translation>
    </message>
    <message>
        <source>© Inkfarn Writing. All rights reserved. The program, its texts, pictures and design are protected by copyright; copying, changing or passing them on needs our consent. What authors write with it stays their own.</source>
        <translation>© Inkfarn写作 版权所有。本软件及其文字、图片与界面设计受著作权保护，未经我们同意不得复制、修改或传播。作者用本软件创作的作品，著作权归作者本人所有。</translation>
    </message>
</context>
<context>
    <name>Widget_ThemeSettings</name>
    <message>
        <source>Theme picture could not be saved</source>
        <translation>主题图片保存失败</translation>
    </message>
</context>
<context>
    <name>Dialog_ThemeOption</name>
    <message>
        <source>Select Theme</source>
        <translation>选择主题</translation>
    </message>
    <message>
        <source>Theme Option</source>
        <translation>请选择喜欢的主题</translation>
    </message>
</context>
<context>
    <name>Widget_WeChatLogin</name>
    <message>
        <source>QR code expired, click to refresh</source>
        <translation>二维码已过期，点击刷新</translation>
    </message>
</context>
<context>
    <name>Widget_BindWechat</name>
    <message>
        <source>Bind PhoneNumber</source>
        <translation>绑定手机号</translation>
    </message>
    <message>
        <source>Get Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>Bind</source>
        <translation>绑定</translation>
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
        <source>Network error, please try again later</source>
        <translation>网络异常，请稍后重试</translation>
    </message>
</context>
</TS>
