<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookListDelegate</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>BookInfo</source>
        <translation>书籍信息</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>大纲</translation>
    </message>
    <message>
        <source>BookExport</source>
        <translation>全本导出</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>新建书籍</translation>
    </message>
    <message>
        <source>Create Outline</source>
        <translation>创建大纲</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Synchronous</source>
        <translation>同步中...</translation>
    </message>
    <message>
        <source>Importing</source>
        <translation>导入中...</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>字</translation>
    </message>
</context>
<context>
    <name>Widget_BookShelfList</name>
    <message>
        <source>Book Recycle</source>
        <translation>书籍回收站</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure to delete Inkfarn NoteBook?</source>
        <translation>确认要删除Inkfarn使用手册吗？删除后无法恢复。</translation>
    </message>
    <message>
        <source>Are you sure to delete %1?</source>
        <translation>确认要删除《%1》吗？删除后可在书籍回收站内查看。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Failed to delete book</source>
        <translation>删除书籍失败</translation>
    </message>
    <message>
        <source>importing book</source>
        <translation>书籍导入中，请稍候...</translation>
    </message>
    <message>
        <source>Failed to add book</source>
        <translation>添加书籍失败</translation>
    </message>
    <message>
        <source>This book was deleted on another device</source>
        <translation>本书已在其他设备删除</translation>
    </message>
</context>
<context>
    <name>Dialog_BookImportRule</name>
    <message>
        <source>Book Import Rule</source>
        <translation>导入注意事项</translation>
    </message>
</context>
<context>
    <name>Dialog_CreateBook</name>
    <message>
        <source>Create Book</source>
        <translation>创建书籍</translation>
    </message>
    <message>
        <source>Book Name</source>
        <translation>书籍名称</translation>
    </message>
    <message>
        <source>Please enter book name</source>
        <translation>请输入书籍名称</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Dialog_BookInfo</name>
    <message>
        <source>BookInfo</source>
        <translation>书籍信息</translation>
    </message>
    <message>
        <source>BookCover</source>
        <translation>选择封面</translation>
    </message>
    <message>
        <source>Please enter book name</source>
        <translation>请输入书籍名称</translation>
    </message>
    <message>
        <source>Please enter the introduction, 20-500 words</source>
        <translation>请输入作品简介，20-500字</translation>
    </message>
    <message>
        <source>Failed to save book information</source>
        <translation>书籍信息保存失败</translation>
    </message>
    <message>
        <source>This book was deleted on another device</source>
        <translation>本书已在其他设备删除</translation>
    </message>
</context>
<context>
    <name>CoverChoice</name>
    <message>
        <source>Please select the cover image</source>
        <translation>请选择封面图片</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The chosen file is not a picture</source>
        <translation>所选文件不是图片，请重新选择</translation>
    </message>
</context>
<context>
    <name>Dialog_BookRecycle</name>
    <message>
        <source>Book Recycle</source>
        <translation>书籍回收站</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure to restore %1?</source>
        <translation>确认要还原《%1》吗？</translation>
    </message>
    <message>
        <source>Are you sure to delete %1?</source>
        <translation>确认要删除《%1》吗？删除后将无法找回！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Failed to restore book</source>
        <translation>还原书籍失败</translation>
    </message>
    <message>
        <source>Failed to delete book</source>
        <translation>删除书籍失败</translation>
    </message>
    <message>
        <source>This book was deleted on another device</source>
        <translation>本书已在其他设备删除</translation>
    </message>
</context>
<context>
    <name>CBookRecycleDelegate</name>
    <message>
        <source>Restore</source>
        <translation>恢复书籍</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>彻底删除</translation>
    </message>
    <message>
        <source>forever</source>
        <translation>永久</translation>
    </message>
</context>
</TS>
