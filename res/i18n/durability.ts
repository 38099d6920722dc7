<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookJobManager</name>
    <message>
        <source>import interrupted</source>
        <translation>《%1》的导入没有完成：书中只有中断前存下的章节，请核对后补上缺少的部分。</translation>
    </message>
</context>
<context>
    <name>CBookListDelegate</name>
    <message>
        <source>Import incomplete</source>
        <translation>导入未完成</translation>
    </message>
    <message>
        <source>import incomplete tip</source>
        <translation>这本书的导入中途结束，书中只有中断前存下的章节，请核对后补上缺少的部分。</translation>
    </message>
</context>
</TS>
