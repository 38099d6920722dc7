<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CUserJobManager</name>
    <message>
        <source>Sign in successfully</source>
        <translation>签到成功</translation>
    </message>
    <message>
        <source>I checked in today</source>
        <translation>今天已经签到过了</translation>
    </message>
    <message>
        <source>Sign in failed</source>
        <translation>签到失败</translation>
    </message>
</context>
<context>
    <name>CSystemManager</name>
    <message>
        <source>network error</source>
        <translation>网络连接失败，请检查网络</translation>
    </message>
    <message>
        <source>network success</source>
        <translation>网络已恢复</translation>
    </message>
</context>
</TS>
