<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MemoItemWidget</name>
    <message>
        <source>The note could not be stored; it is kept and will be stored again</source>
        <translation>便签内容暂未存入本机，已保留在便签中，稍后自动再存</translation>
    </message>
    <message>
        <source>The note could not be stored; it stays open until it is</source>
        <translation>便签内容暂未存入本机，存好之前便签不会关闭</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>《</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>》</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>MemoListWidget</name>
    <message>
        <source>No notes yet. Click + at the top left to write one.</source>
        <translation>还没有便签，点左上角的 + 写一张</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>MemoColorPallet</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CMemoListDelegate</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Do you want to delete the current note?</source>
        <translation>确定要删除当前便签吗？</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
