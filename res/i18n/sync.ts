<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CNoteBookManager</name>
    <message>
        <source>Inkfarn NoteBook</source>
        <translation>墨坊笔记本</translation>
    </message>
</context>
</TS>
