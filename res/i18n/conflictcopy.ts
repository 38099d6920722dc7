<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CUiManager</name>
    <message>
        <source>conflict copy kept</source>
        <translation>这一章在别处也改过，两份都已保留：另一份是“%1”</translation>
    </message>
</context>
</TS>
