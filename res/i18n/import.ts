<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookJobManager</name>
    <message>
        <source>A chapter could not be read; the book was not exported</source>
        <translation>有章节内容读取失败，书籍未导出</translation>
    </message>
    <message>
        <source>volume regexp</source>
        <translation>(第)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+(卷)[^\n]{0,16}(\s)(?=\s*第)</translation>
    </message>
    <message>
        <source>chapter regexp</source>
        <translation>(第|蒂)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+(章|节|回)[^\n]{0,20}\n</translation>
    </message>
    <message>
        <source>First Volume</source>
        <translation>第一卷</translation>
    </message>
    <message>
        <source>preface</source>
        <translation>序章</translation>
    </message>
    <message>
        <source>save local</source>
        <translation>请选择保存的位置</translation>
    </message>
    <message>
        <source>create failed,not write power</source>
        <translation>书籍导出失败，没有写入权限</translation>
    </message>
    <message>
        <source>create failed,disk full</source>
        <translation>书籍导出失败，磁盘空间不足</translation>
    </message>
    <message>
        <source>book export success</source>
        <translation>书籍导出成功</translation>
    </message>
</context>
<context>
    <name>CExportFailure</name>
    <message>
        <source>disk full</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>create power</source>
        <translation>没有写入权限</translation>
    </message>
</context>
</TS>
