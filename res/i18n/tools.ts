<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_TimeMachine</name>
    <message>
        <source>Time Machine</source>
        <translation>时光机</translation>
    </message>
    <message>
        <source>Version List(%1/%2)</source>
        <translation>版本列表（%1/%2）</translation>
    </message>
    <message>
        <source>Restore Version</source>
        <translation>恢复版本</translation>
    </message>
    <message>
        <source>Replace the chapter's text with this version?</source>
        <translation>确定用此版本替换章节的当前内容吗？当前内容会另存为一个版本。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The version could not be restored</source>
        <translation>版本恢复失败，章节内容未改变</translation>
    </message>
    <message>
        <source>This chapter was deleted on another device</source>
        <translation>本章已在其他设备删除</translation>
    </message>
</context>
<context>
    <name>Widget_CompareHint</name>
    <message>
        <source>Red is the deleted section</source>
        <translation>红色为历史版本相比删除部分</translation>
    </message>
    <message>
        <source>Blue is a new section</source>
        <translation>蓝色为历史版本相比增加部分</translation>
    </message>
</context>
<context>
    <name>Widget_RecycleBin</name>
    <message>
        <source>Chapter Recyclebin</source>
        <translation>章节回收站</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Recover All</source>
        <translation>全部恢复</translation>
    </message>
    <message>
        <source>creatTime:%1</source>
        <translation>创建时间 : %1</translation>
    </message>
    <message>
        <source>%1wordCount</source>
        <translation>%1 字</translation>
    </message>
    <message>
        <source>forever</source>
        <translation>永久</translation>
    </message>
    <message>
        <source>%1days</source>
        <translation>剩余%1天</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Delete "%1" for good?</source>
        <translation>确定彻底删除“%1”吗？删除后无法恢复。</translation>
    </message>
    <message>
        <source>Delete every chapter of the recycle bin for good?</source>
        <translation>确定彻底删除回收站中的全部章节吗？删除后无法恢复。</translation>
    </message>
    <message>
        <source>The chapter could not be deleted</source>
        <translation>章节删除失败</translation>
    </message>
    <message>
        <source>The chapter could not be recovered</source>
        <translation>章节恢复失败</translation>
    </message>
    <message>
        <source>This chapter was deleted on another device</source>
        <translation>本章已在其他设备删除</translation>
    </message>
</context>
<context>
    <name>Dialog_WritingLock</name>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Lock time: minimum 10 minutes, maximum 24 hours</source>
        <translation>锁定时间最小10分钟，最大24小时</translation>
    </message>
    <message>
        <source>Lock words minimum 1000, maximum 200,000</source>
        <translation>锁定字数最少1000字，最多20万字</translation>
    </message>
    <message>
        <source>The lock could not be saved</source>
        <translation>锁定设置保存失败</translation>
    </message>
</context>
<context>
    <name>Dialog_Reboot</name>
    <message>
        <source>Reboot</source>
        <translation>关机选项</translation>
    </message>
    <message>
        <source>This computer does not let the program shut down, restart or sleep</source>
        <translation>系统不允许本程序关机、重启或睡眠</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Top</name>
    <message>
        <source>The settings could not be stored; the computer stays on</source>
        <translation>设置保存失败，电脑不会关闭</translation>
    </message>
</context>
<context>
    <name>CWindowTitles</name>
    <message>
        <source>Inkfarn Writing</source>
        <translation>Inkfarn写作</translation>
    </message>
</context>
<context>
    <name>CLoginManagerPowerActions</name>
    <message>
        <source>This power choice does not exist.</source>
        <translation>没有这个电源选项</translation>
    </message>
    <message>
        <source>The system does not allow this program to do that.</source>
        <translation>系统不允许本程序执行该操作</translation>
    </message>
    <message>
        <source>The system refused: %1</source>
        <translation>系统拒绝了该操作：%1</translation>
    </message>
</context>
<context>
    <name>Dialog_Remuneration</name>
    <message>
        <source>Remuneration</source>
        <translation>稿费设置</translation>
    </message>
    <message>
        <source>Remuneration range: 0.01 - 10000 yuan</source>
        <translation>稿费设置范围:0.01元 - 10000元</translation>
    </message>
</context>
<context>
    <name>Widget_RandomName</name>
    <message>
        <source>RandomName</source>
        <translation>随机取名</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>姓氏</translation>
    </message>
    <message>
        <source>RandomSurname</source>
        <translation>随机姓氏</translation>
    </message>
    <message>
        <source>Toponym Suffix</source>
        <translation>地名后缀</translation>
    </message>
    <message>
        <source>RandomSuffix</source>
        <translation>随机后缀</translation>
    </message>
    <message>
        <source>Toponym Bizarre</source>
        <translation>奇幻地名</translation>
    </message>
    <message>
        <source>Gong Bizarre</source>
        <translation>奇幻功法</translation>
    </message>
    <message>
        <source>Gong Dragon</source>
        <translation>武侠功法</translation>
    </message>
    <message>
        <source>Gong Fantasy</source>
        <translation>玄幻功法</translation>
    </message>
</context>
<context>
    <name>CRandomNameDelegate</name>
    <message>
        <source>Copyed</source>
        <translation>已复制</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>You can't go into the dark room during the game</source>
        <translation>比赛中无法进入小黑屋</translation>
    </message>
</context>
</TS>
