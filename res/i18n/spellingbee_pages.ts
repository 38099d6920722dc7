<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_SpellingBeeV2</name>
    <message>
        <source>Please exit the dark room first</source>
        <translation>请先退出小黑屋</translation>
    </message>
    <message>
        <source>Game Begin</source>
        <translation>比赛开始</translation>
    </message>
    <message>
        <source>Cancel Game Failed.</source>
        <translation>取消比赛失败。</translation>
    </message>
    <message>
        <source>It is already in the room.</source>
        <translation>你已经在比赛房间</translation>
    </message>
    <message>
        <source>No entry to any other room during the match.</source>
        <translation>已在比赛中，不能进入其它房间</translation>
    </message>
    <message>
        <source>Room ID cannot be empty!</source>
        <translation>比赛房间ID不能为空！</translation>
    </message>
</context>
<context>
    <name>Widget_Spellingbee_Room</name>
    <message>
        <source>Your best friend invites you to the contest.</source>
        <translation>你的好友邀请你参加，Inkfarn写作，拼字争霸赛，速来加入。
(复制链接到浏览器打开点击&quot;立即参赛&quot;按钮即可加入)
</translation>
    </message>
</context>
</TS>
