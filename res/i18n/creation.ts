<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Creation</name>
    <message>
        <source>Inkfarn Writing</source>
        <translation>Inkfarn写作</translation>
    </message>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
</context>
<context>
    <name>Dialog_Reboot</name>
    <message>
        <source>Power</source>
        <translation>电源</translation>
    </message>
    <message>
        <source>Shut down</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>睡眠</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Widget_RecycleBin</name>
    <message>
        <source>Recycle bin</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>The recycle bin is empty</source>
        <translation>回收站是空的</translation>
    </message>
</context>
<context>
    <name>Widget_NoviceGuide</name>
    <message>
        <source>Move the mouse to the left or top edge to show the bars. Click to go on.</source>
        <translation>鼠标移到左边或上边即可呼出侧栏和顶栏，点击继续</translation>
    </message>
    <message>
        <source>Your book's volumes and chapters are on the left. Click to go on.</source>
        <translation>左侧是作品的分卷和章节，点击继续</translation>
    </message>
</context>
</TS>
