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
</context>
</TS>
