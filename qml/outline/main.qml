import QtQuick 2.12
import QtQuick.Controls 2.5
import QtGraphicalEffects 1.0
import OutlineEnums 1.1
import "../outline.js" as Outline

Rectangle {
    id: root
    objectName: "outlineRoot"
    width: 360
    height: 600
    property int theme: outlineCtr.getTheme()
    property bool checkMode: false
    property int filterType: 0
    // The display scale: the lengths below are designed at 1.
    readonly property real s: outlineCtr ? outlineCtr.scale() : 1
    property string shownBookName: outlineCtr.bookName()
    // The controller's check state; the context property is gone while the
    // scene is torn down at exit.
    property int checkState: outlineCtr ? outlineCtr.checkState : Enums.ENUM_UNCHECKED
    color: Outline.getBgColor(theme)
    radius: 6 * s
    border.color: "#26000000"

    Connections {
        target: outlineCtr
        function onSigBookName(name) { root.shownBookName = name }
        function onSigHeight(height) { root.height = height }
        function onSigTheme() { root.theme = outlineCtr.getTheme() }
    }

    Row {
        id: titleBar
        objectName: "titleBar"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 * root.s }
        height: 32 * root.s
        spacing: 4 * root.s
        OutlineButton { theme: root.theme; objectName: "btnHide"; iconName: "hide"; onClicked: outlineCtr.hide() }
        Text {
            id: labelBookName
            objectName: "labelBookName"
            textFormat: Text.PlainText
            text: root.shownBookName !== "" ? "《" + root.shownBookName + "》" : ""
            width: titleBar.width - 200 * root.s
            elide: Text.ElideRight
            color: Outline.getTextColor(root.theme)
            font.pixelSize: 14 * root.s
            height: 28 * root.s
            verticalAlignment: Text.AlignVCenter
            MouseArea { anchors.fill: parent; onClicked: booklistPop.open() }
        }
        OutlineButton { theme: root.theme; objectName: "btnCreat"; iconName: "add"; onClicked: outlineCtr.create(root.filterType > 0 ? root.filterType : 1) }
        OutlineButton { theme: root.theme; objectName: "btnFilter"; iconName: "filter"; onClicked: selectItem.open() }
        OutlineButton { theme: root.theme; objectName: "btnPutOnAll"; iconName: checked ? "collapse_all" : "expand_all"; checkable: true; onToggled: outlineCtr.expandAll(checked) }
        OutlineButton { theme: root.theme; objectName: "btnSetting"; iconName: "check_mode"; checked: root.checkMode; onClicked: root.checkMode = !root.checkMode }
        OutlineButton { theme: root.theme; objectName: "btnClose"; iconName: "close"; onClicked: outlineCtr.close() }
    }

    Popup {
        id: booklistPop
        objectName: "booklistPop"
        x: 40 * root.s; y: 40 * root.s; width: 240 * root.s; height: Math.min(300 * root.s, bookList.contentHeight + 8 * root.s)
        background: Rectangle { color: Outline.getMenuBgColor(root.theme); radius: 4; border.color: "#26000000" }
        ListView {
            id: bookList
            anchors.fill: parent
            clip: true
            model: outlineBookModel
            delegate: ItemDelegate {
                width: bookList.width
                contentItem: Text {
                    text: bookName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Outline.getMenuTextColor(root.theme)
                    font.pointSize: 12 * root.s
                }
                onClicked: { outlineCtr.toggleBook(bookLocalId); booklistPop.close() }
            }
        }
    }

    Popup {
        id: selectItem
        objectName: "selectItem"
        x: parent.width - 140 * root.s; y: 40 * root.s; width: 120 * root.s; height: 160 * root.s
        background: Rectangle { color: Outline.getMenuBgColor(root.theme); radius: 4 }
        Column {
            anchors.fill: parent
            Repeater {
                model: [{ name: "colorAll", type: 0, label: "全部" }, { name: "colorBook", type: 1, label: "本书" },
                        { name: "colorStory", type: 2, label: "情节" }, { name: "colorRole", type: 3, label: "人物" },
                        { name: "colorOther", type: 4, label: "其他" }]
                delegate: OutlineButton { theme: root.theme;
                    objectName: modelData.name
                    text: modelData.label
                    tint: modelData.type === 0 ? Outline.getMenuTextColor(root.theme) : Outline.getOutlineColor(modelData.type, root.theme)
                    width: parent.width
                    onClicked: { root.filterType = modelData.type; outlineCtr.setFilter(modelData.type); selectItem.close() }
                }
            }
        }
    }

    Row {
        id: checkBar
        objectName: "checkBar"
        visible: root.checkMode
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; margins: 8 * root.s }
        height: visible ? 32 * root.s : 0
        spacing: 6 * root.s
        OutlineButton { theme: root.theme; objectName: "btnFinish"; text: "完成"; onClicked: { outlineCtr.checkAll(false); root.checkMode = false } }
        OutlineButton { theme: root.theme; objectName: "btnExport"; text: "导出"; onClicked: outlineCtr.exportAll() }
        OutlineButton { theme: root.theme;
            objectName: "btnSelectAll"
            iconName: root.checkState === Enums.ENUM_CHECKEDALL ? "checked" : "unchecked"
            onClicked: outlineCtr.checkAll(root.checkState !== Enums.ENUM_CHECKEDALL)
        }
        OutlineButton { theme: root.theme; objectName: "btnDelete"; text: "删除"; tint: "#F05E5D"; enabled: root.checkState !== Enums.ENUM_UNCHECKED; onClicked: outlineCtr.removeAll() }
    }

    ListView {
        id: outlineList
        objectName: "outlineList"
        anchors { left: parent.left; right: parent.right; top: checkBar.bottom; bottom: parent.bottom; margins: 8 * root.s }
        clip: true
        spacing: 8 * root.s
        model: outlineModel
        move: Transition { NumberAnimation { properties: "x,y"; duration: 150 } }
        displaced: Transition { NumberAnimation { properties: "x,y"; duration: 150 } }
        delegate: outlineDelegate
    }

    Component {
        id: outlineDelegate
        Rectangle {
            id: row
            objectName: "outlineDelegate"
            property int key: localId
            property int kind: outlineType
            property bool editing: isEdit || localId <= 0
            // The list hands the focus to its current row: a new entry's
            // row passes it on to its text.
            onActiveFocusChanged: if (activeFocus && localId <= 0) textArea.forceActiveFocus()
            width: outlineList.width
            height: column.implicitHeight + 16 * root.s
            radius: 4 * root.s
            color: Outline.getMenuBgColor(root.theme)
            border.color: Outline.getOutlineLightColor(kind)
            Rectangle { visible: moveLine === 0; color: "#3470FF"; height: 2; width: parent.width; anchors.top: parent.top }
            Rectangle { visible: moveLine === 1; color: "#3470FF"; height: 2; width: parent.width; anchors.bottom: parent.bottom }
            Column {
                id: column
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 * root.s }
                spacing: 4 * root.s
                Row {
                    spacing: 4 * root.s
                    Repeater {
                        model: [{ name: "btnBook", type: 1, label: "本书" }, { name: "btnStory", type: 2, label: "情节" },
                                { name: "btnPerson", type: 3, label: "人物" }, { name: "btnOther", type: 4, label: "其他" }]
                        delegate: OutlineButton { theme: root.theme;
                            objectName: modelData.name
                            text: modelData.label
                            visible: row.editing || modelData.type === row.kind
                            tint: modelData.type === row.kind ? Outline.getOutlineColor(modelData.type, root.theme) : "#B9BFCC"
                            onClicked: row.kind = modelData.type
                        }
                    }
                    OutlineButton { theme: root.theme; objectName: "btnPutOn"; iconName: isExpand ? "collapse" : "expand"; onClicked: outlineCtr.expand(localId, !isExpand) }
                    OutlineButton { theme: root.theme;
                        objectName: "btnCheck"
                        visible: root.checkMode
                        iconName: isCheckedC ? "checked" : "unchecked"
                        onClicked: outlineCtr.check(localId, !isCheckedC)
                    }
                    OutlineButton { theme: root.theme;
                        objectName: "btnDrag"
                        iconName: "drag"
                        Keys.onUpPressed: outlineCtr.move(index, Math.max(0, index - 1), 1)
                        Keys.onDownPressed: outlineCtr.move(index, Math.min(outlineList.count - 1, index + 1), 1)
                        // Dragging the handle shows the drop line on the row
                        // under the pointer and moves the entry there on release.
                        MouseArea {
                            objectName: "dragArea"
                            anchors.fill: parent
                            cursorShape: Qt.SizeAllCursor
                            // The list would take a vertical drag for scrolling.
                            preventStealing: true
                            property int target: -1
                            onPressed: { target = -1; parent.forceActiveFocus() }
                            onPositionChanged: {
                                var p = mapToItem(outlineList.contentItem, mouse.x, mouse.y)
                                var over = outlineList.itemAt(p.x, p.y)
                                var at = outlineList.indexAt(p.x, p.y)
                                if (over === null || at < 0 || at === index) {
                                    target = -1
                                    outlineCtr.moveLine(-1, true)
                                    return
                                }
                                target = at
                                outlineCtr.moveLine(at, at > index)
                            }
                            onReleased: {
                                outlineCtr.moveLine(-1, true)
                                if (target >= 0 && target !== index)
                                    outlineCtr.move(index, target, 1)
                                target = -1
                            }
                        }
                    }
                }
                TextArea {
                    id: textArea
                    objectName: "textArea"
                    width: parent.width
                    height: row.editing || isExpand ? Math.max(80 * root.s, implicitHeight) : 48 * root.s
                    font.pointSize: 12 * root.s
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    readOnly: !row.editing
                    text: outlineContent
                    placeholderText: Outline.getPlaceholderText(row.kind)
                    color: Outline.getTextColor(root.theme)
                    selectByMouse: true
                    onTextChanged: {
                        if (length > Outline.maxLength) {
                            remove(Outline.maxLength, length)
                            outlineCtr.showTip("大纲最多可编辑2万字，你已超过限制")
                        }
                    }
                    // A new entry takes the keys as it appears.
                    Component.onCompleted: if (localId <= 0) { forceActiveFocus(); Qt.callLater(outlineList.positionViewAtBeginning) }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: contextMenu.popup()
                    }
                    TapHandler { onDoubleTapped: if (!row.editing) outlineCtr.edit(localId, true) }
                    Menu {
                        id: contextMenu
                        objectName: "contextMenu"
                        MenuItem { text: "全选"; onTriggered: textArea.selectAll() }
                        MenuItem { text: "复制"; onTriggered: textArea.copy() }
                        MenuItem { text: "粘贴"; onTriggered: textArea.paste() }
                        MenuItem { text: "剪切"; onTriggered: textArea.cut() }
                    }
                }
                Row {
                    visible: row.editing
                    spacing: 6 * root.s
                    layoutDirection: Qt.RightToLeft
                    width: parent.width
                    OutlineButton { theme: root.theme;
                        objectName: "btnSave"
                        text: "保存"
                        tint: "#21CC47"
                        onClicked: {
                            if (localId <= 0)
                                outlineCtr.create(row.kind, textArea.text, localId)
                            else
                                outlineCtr.update(localId, row.kind, textArea.text)
                            outlineCtr.statistics(textArea.length)
                        }
                    }
                    OutlineButton { theme: root.theme;
                        objectName: "btnCancel"
                        text: "取消"
                        onClicked: {
                            if (localId <= 0)
                                outlineCtr.remove(localId)
                            else {
                                textArea.text = outlineContent
                                outlineCtr.edit(localId, false)
                            }
                        }
                    }
                }
            }
        }
    }
}
