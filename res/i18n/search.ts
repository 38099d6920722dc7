<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_Search</name>
    <message>
        <source>Search/Replace</source>
        <translation>查找替换</translation>
    </message>
    <message>
        <source>Please enter your search</source>
        <translation>请输入查找内容</translation>
    </message>
    <message>
        <source>Please enter a replacement</source>
        <translation>请输入替换内容</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>null</source>
        <translation>空</translation>
    </message>
    <message>
        <source>replace all</source>
        <translation>替换全部</translation>
    </message>
    <message>
        <source>repalce all are sure</source>
        <translation>你确定将所有 %1 替换为 %2 吗？</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>no</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Widget_SensitiveWords</name>
    <message>
        <source>SensitiveWords</source>
        <translation>敏感词检测</translation>
    </message>
    <message>
        <source>In this test, a total of %1 sensitive word was found!</source>
        <translation>本次检测，共发现%1处敏感词！</translation>
    </message>
    <message>
        <source>No sensitive words were found in this test!</source>
        <translation>本次检测，未发现敏感词！</translation>
    </message>
    <message>
        <source>Please sign in before saving your own words.</source>
        <translation>请先登录，再保存自定义词库。</translation>
    </message>
    <message>
        <source>Your own words could not be saved. Please try again.</source>
        <translation>自定义词库未能保存，请重试。</translation>
    </message>
</context>
</TS>
