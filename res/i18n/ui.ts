<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ZuMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>CTimerButton</name>
    <message>
        <source>Send Code</source>
        <translation>获取验证码</translation>
    </message>
    <message>
        <source>%1s after</source>
        <translation>%1s后重发</translation>
    </message>
</context>
<context>
    <name>CZuHeadButton</name>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
</context>
<context>
    <name>Dialog_Unlock</name>
    <message>
        <source>coded lock</source>
        <translation>密码锁</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>密码错误</translation>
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
</context>
<context>
    <name>Dialog_ThemeOption</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>Dialog_PromotionMedal</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CUiManager</name>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>Client opens locked</source>
        <translation>客户端开启锁定</translation>
    </message>
    <message>
        <source>Client close locked</source>
        <translation>客户端取消锁定</translation>
    </message>
    <message>
        <source>turn off the full screen by pressing esc key.</source>
        <translation>esc退出全屏</translation>
    </message>
    <message>
        <source>Please exit the dark room first</source>
        <translation>请先退出小黑屋</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>网络连接失败，暂不能进入拼字比赛</translation>
    </message>
    <message>
        <source>This book was deleted on another device</source>
        <translation>本书已在其他设备删除</translation>
    </message>
</context>
</TS>
