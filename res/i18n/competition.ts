<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CIMSdkManager</name>
    <message>
        <source>IM kick</source>
        <translation>下线通知</translation>
    </message>
    <message>
        <source>same account login</source>
        <translation>你的账号在另一台电脑登录。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CSpellingBeeManager</name>
    <message>
        <source>The game ended without a result.</source>
        <translation>比赛已结束，本场没有成绩。</translation>
    </message>
    <message>
        <source>The room no longer exists.</source>
        <translation>房间已不存在。</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
</context>
</TS>
