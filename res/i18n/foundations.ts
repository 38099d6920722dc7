<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CJobManager</name>
    <message>
        <source>The service refused a change of yours; it is kept on this computer</source>
        <translation>服务器拒绝了您的一处修改，修改已保存在本机</translation>
    </message>
    <message>
        <source>Your sign-in has ended, please sign in again</source>
        <translation>登录已失效，请重新登录</translation>
    </message>
</context>
<context>
    <name>CBookJobManager</name>
    <message>
        <source>The book could not be imported</source>
        <translation>导入书籍失败</translation>
    </message>
</context>
</TS>
