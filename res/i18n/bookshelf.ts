<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Bookshelf</name>
    <message>
        <source>Inkfarn Writing</source>
        <translation>Inkfarn写作</translation>
    </message>
    <message>
        <source>Currently locked</source>
        <translation>客户端已锁定</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>网络连接失败</translation>
    </message>
</context>
<context>
    <name>Widget_Bookshelf_Top</name>
    <message>
        <source>sync.</source>
        <translation>同步中.</translation>
    </message>
    <message>
        <source>sync..</source>
        <translation>同步中..</translation>
    </message>
    <message>
        <source>sync...</source>
        <translation>同步中...</translation>
    </message>
    <message>
        <source>Synchronous success</source>
        <translation>同步成功</translation>
    </message>
    <message>
        <source>Synchronization failure</source>
        <translation>同步失败，请检查网络是否正常。</translation>
    </message>
</context>
<context>
    <name>Widget_NoviceGuide</name>
    <message>
        <source>edit user info</source>
        <translation>个人信息编辑</translation>
    </message>
    <message>
        <source>next(1/4)</source>
        <translation>下一个(1/4)</translation>
    </message>
    <message>
        <source>synchronous storage</source>
        <translation>多端同步储存</translation>
    </message>
    <message>
        <source>next(2/4)</source>
        <translation>下一个(2/4)</translation>
    </message>
    <message>
        <source>Theme Settings</source>
        <translation>主题设置</translation>
    </message>
    <message>
        <source>next(3/4)</source>
        <translation>下一个(3/4)</translation>
    </message>
    <message>
        <source>Books on the right</source>
        <translation>书籍上右键显示更多功能</translation>
    </message>
    <message>
        <source>Chapter recycle bin</source>
        <translation>章节回收站</translation>
    </message>
    <message>
        <source>next(1/7)</source>
        <translation>下一个(1/7)</translation>
    </message>
    <message>
        <source>Right-click on the call out menu list,Double-click to modify the name</source>
        <translation>右键点击呼出菜单列表双击修改名字</translation>
    </message>
    <message>
        <source>next(2/7)</source>
        <translation>下一个(2/7)</translation>
    </message>
    <message>
        <source>View more features</source>
        <translation>查看更多功能</translation>
    </message>
    <message>
        <source>next(3/7)</source>
        <translation>下一个(3/7)</translation>
    </message>
    <message>
        <source>Select focus mode</source>
        <translation>选择聚焦模式</translation>
    </message>
    <message>
        <source>next(4/7)</source>
        <translation>下一个(4/7)</translation>
    </message>
    <message>
        <source>Text editing style</source>
        <translation>文字编辑样式</translation>
    </message>
    <message>
        <source>next(5/7)</source>
        <translation>下一个(5/7)</translation>
    </message>
    <message>
        <source>Payment reference Settings</source>
        <translation>稿费参考设置</translation>
    </message>
    <message>
        <source>next(6/7)</source>
        <translation>下一个(6/7)</translation>
    </message>
    <message>
        <source>Shortcut Ctrl + Z</source>
        <translation>快捷键 
Ctrl+Z撤销
Ctrl+Shift+Z重做
Ctrl+A全选
使用快捷键更专注的写作</translation>
    </message>
    <message>
        <source>Finish guide</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Mouse over the area of the exhale directory</source>
        <translation>鼠标滑到此区域呼出目录</translation>
    </message>
    <message>
        <source>Click the button to lock the directory</source>
        <translation>鼠标点击按钮锁定目录</translation>
    </message>
    <message>
        <source>The mouse slides over the navigation bar</source>
        <translation>鼠标上滑显示导航栏</translation>
    </message>
    <message>
        <source>Esc exit full screen</source>
        <translation>Esc键退出全屏</translation>
    </message>
</context>
</TS>
