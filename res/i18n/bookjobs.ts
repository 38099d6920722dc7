<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookJobManager</name>
    <message>
        <source>first chapter</source>
        <translation>第1章 </translation>
    </message>
</context>
</TS>
