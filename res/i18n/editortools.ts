<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CreationControlItemModel</name>
    <message>
        <source>export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>gist</source>
        <translation>大纲</translation>
    </message>
    <message>
        <source>name</source>
        <translation>随机取名</translation>
    </message>
    <message>
        <source>onkey</source>
        <translation>一键排版</translation>
    </message>
    <message>
        <source>search</source>
        <translation>查找替换</translation>
    </message>
    <message>
        <source>sensitive</source>
        <translation>敏感词</translation>
    </message>
    <message>
        <source>dark</source>
        <translation>夜间模式</translation>
    </message>
    <message>
        <source>light</source>
        <translation>日间模式</translation>
    </message>
    <message>
        <source>lock house</source>
        <translation>小黑屋</translation>
    </message>
    <message>
        <source>memo</source>
        <translation>便签</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>写作设置</translation>
    </message>
    <message>
        <source>%1size</source>
        <translation>%1号</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
    <message>
        <source>underline</source>
        <translation>下划线</translation>
    </message>
    <message>
        <source>line</source>
        <translation>分割线</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>selectAll</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>word1</source>
        <translation>文字铺满</translation>
    </message>
    <message>
        <source>word2</source>
        <translation>文字居中</translation>
    </message>
    <message>
        <source>not focus</source>
        <translation>无</translation>
    </message>
    <message>
        <source>focus2</source>
        <translation>行聚焦</translation>
    </message>
    <message>
        <source>focus1</source>
        <translation>段聚焦</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>The settings could not be stored</source>
        <translation>设置未能存入本机，重启后会恢复原样</translation>
    </message>
    <message>
        <source>sound open</source>
        <translation>打字音效已开启</translation>
    </message>
    <message>
        <source>sound close</source>
        <translation>打字音效已关闭</translation>
    </message>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>You can't go into the dark room during the game</source>
        <translation>比赛中无法进入小黑屋</translation>
    </message>
    <message>
        <source>The writing lock works only in your own books</source>
        <translation>教程笔记本不能开启写作锁，请在自己的书里开启</translation>
    </message>
</context>
<context>
    <name>CColorDialog</name>
    <message>
        <source>The settings could not be stored</source>
        <translation>设置未能存入本机，重启后会恢复原样</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>字体颜色</translation>
    </message>
</context>
<context>
    <name>Dialog_WritingSettings</name>
    <message>
        <source>The settings could not be stored</source>
        <translation>设置未能存入本机，重启后会恢复原样</translation>
    </message>
    <message>
        <source>Writing Settings</source>
        <translation>写作设置</translation>
    </message>
</context>
</TS>
