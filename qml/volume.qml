import QtQuick 2.12
import QtQuick.Controls 2.5
import "volume.js" as Volume

// The volume and chapter tree of the writing window's left bar. Everything it
// changes goes through "volumeCtr"; it shows "volumeModel" (the volumes in
// their order) and each volume's chapter proxy.
Rectangle {
    id: root
    objectName: "root"

    property int theme: volumeCtr.getTheme()
    property real s: volumeCtr.scale()
    property var palette: Volume.colours(theme)
    readonly property real volumeRowHeight: 36 * s
    readonly property real chapterRowHeight: 32 * s

    color: palette.background
    implicitWidth: 200 * s
    implicitHeight: 600 * s

    function refreshTheme() {
        theme = volumeCtr.getTheme();
        s = volumeCtr.scale();
    }

    function followSort(type) {
        btnSort.checked = type !== 0;
    }

    function showNewVolume(sort) {
        if (sort === 0)
            listViewVolume.positionViewAtEnd();
        else
            listViewVolume.positionViewAtBeginning();
    }

    // Connected here rather than through Connections, whose handler syntax
    // differs between the Qt versions the scene runs on.
    Component.onCompleted: {
        volumeCtr.sigTheme.connect(root.refreshTheme);
        volumeCtr.sigSort.connect(root.followSort);
        volumeCtr.sigVolumeAdd.connect(root.showNewVolume);
    }
    Component.onDestruction: {
        volumeCtr.sigTheme.disconnect(root.refreshTheme);
        volumeCtr.sigSort.disconnect(root.followSort);
        volumeCtr.sigVolumeAdd.disconnect(root.showNewVolume);
    }

    // ---- tool row ----------------------------------------------------------
    Row {
        id: toolRow
        objectName: "toolRow"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        height: 40 * root.s
        spacing: 6 * root.s

        IconButton1 {
            id: btnCreateVolume
            objectName: "btnCreateVolume"
            width: 40 * root.s; height: 40 * root.s; iconSize: 20 * root.s
            normalIcon: Volume.icon(root.theme, "volume_add", "")
            hoverIcon: Volume.icon(root.theme, "volume_add", "_hover")
            pressedIcon: hoverIcon; checkedIcon: hoverIcon
            tip: qsTr("New volume")
            onClicked: vTimer.restart()
            Timer { id: vTimer; interval: 50; onTriggered: volumeCtr.createNewVolume() }
        }
        IconButton1 {
            id: btnCreateChapter
            objectName: "btnCreateChapter"
            width: 40 * root.s; height: 40 * root.s; iconSize: 20 * root.s
            normalIcon: Volume.icon(root.theme, "chapter_add", "")
            hoverIcon: Volume.icon(root.theme, "chapter_add", "_hover")
            pressedIcon: hoverIcon; checkedIcon: hoverIcon
            tip: qsTr("New chapter")
            onClicked: cTimer.restart()
            Timer { id: cTimer; interval: 50; onTriggered: volumeCtr.createNewChapter() }
        }
        IconButton1 {
            id: btnRecycleBin
            objectName: "btnRecycleBin"
            width: 40 * root.s; height: 40 * root.s; iconSize: 20 * root.s
            normalIcon: Volume.icon(root.theme, "recycle", "")
            hoverIcon: Volume.icon(root.theme, "recycle", "_hover")
            pressedIcon: hoverIcon; checkedIcon: hoverIcon
            tip: qsTr("Chapter recycle bin")
            onClicked: volumeCtr.openRecycleBin()
        }
        IconButton1 {
            id: btnSort
            objectName: "btnSort"
            width: 40 * root.s; height: 40 * root.s; iconSize: 20 * root.s
            checkable: true
            checked: volumeCtr.getSort() !== 0
            readonly property string iconName: checked ? "daoxu" : "zhengxu"
            normalIcon: Volume.icon(root.theme, iconName, "")
            hoverIcon: Volume.icon(root.theme, iconName, "_hover")
            pressedIcon: hoverIcon
            checkedIcon: normalIcon
            tip: checked ? qsTr("Descending order") : qsTr("Ascending order")
            onClicked: volumeCtr.sortChapters()
        }
    }

    Rectangle {
        id: toolLine
        anchors.top: toolRow.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: root.palette.border
    }

    // The picture that follows the pointer while a row is dragged.
    Image {
        id: dragImage
        objectName: "dragImage"
        z: 10
        visible: listViewVolume.dragItemType !== 0
        width: 160 * root.s
        height: 32 * root.s
        sourceSize: Qt.size(width, height)
        opacity: 0.9
        source: listViewVolume.dragItemType === 1 ? "qrc:/img/drag_volume_1.svg"
                                                  : "qrc:/img/drag_chapter_1.svg"
    }

    // ---- the tree ----------------------------------------------------------
    ListView {
        id: listViewVolume
        objectName: "listViewVolume"
        anchors.top: toolLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: volumeModel
        boundsBehavior: Flickable.StopAtBounds
        interactive: dragItemType === 0
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Drag state: 0 nothing, 1 a volume, 2 a chapter.
        property int dragItemType: 0
        property int dragVolumeIndexFrom: -1
        property int dragVolumeIndexTo: -1
        property int dragChapterIndexFrom: -1
        property int dragChapterIndexTo: -1
        property int fromVolumeLocalId: -1
        property int toVolumeLocalId: -1
        property bool isBottom: true
        property bool isChapterMove: false

        function startDrag(type, volumeIndex, chapterIndex, volumeLocalId) {
            dragItemType = type;
            isChapterMove = type === 2;
            dragVolumeIndexFrom = volumeIndex;
            dragVolumeIndexTo = -1;
            dragChapterIndexFrom = chapterIndex;
            dragChapterIndexTo = -1;
            fromVolumeLocalId = volumeLocalId;
            toVolumeLocalId = -1;
        }

        function clearLines() {
            volumeCtr.clearVolumeLines();
            volumeCtr.clearChapterLines();
        }

        // Follows the pointer (in the coordinates of item) during a drag.
        function dragTo(item, x, y) {
            var inRoot = item.mapToItem(root, x, y);
            dragImage.x = inRoot.x + 8 * root.s;
            dragImage.y = inRoot.y + 4 * root.s;
            var p = item.mapToItem(listViewVolume, x, y);
            if (p.x < 0 || p.x > width || p.y < 0 || p.y > height) {
                clearLines();
                dragVolumeIndexTo = -1;
                dragChapterIndexTo = -1;
                return;
            }
            var cx = p.x + contentX;
            var cy = p.y + contentY;
            var row = indexAt(cx, cy);
            var below = false;
            if (row < 0) {
                if (count === 0)
                    return;
                row = count - 1;
                below = true;
            }
            var volumeItem = itemAt(cx, below ? contentHeight - 1 : cy);
            if (!volumeItem)
                return;
            var inVolume = volumeItem.mapFromItem(listViewVolume.contentItem, cx, cy);
            if (dragItemType === 1) {
                isBottom = below || inVolume.y > root.volumeRowHeight / 2;
                dragVolumeIndexTo = row;
                volumeCtr.moveVolumePos(row, isBottom);
                return;
            }
            toVolumeLocalId = volumeItem.volumeLocalId;
            var chapters = volumeItem.chapterList;
            if (below || inVolume.y < root.volumeRowHeight || chapters.count === 0 || !chapters.visible) {
                // Over a volume's own row: the chapter goes to its start or end.
                var first = inVolume.y < root.volumeRowHeight && !below;
                dragChapterIndexTo = chapters.count === 0 ? 0 : (first ? 0 : chapters.count - 1);
                isBottom = !first;
                volumeCtr.clearChapterLines();
                if (chapters.count > 0)
                    volumeCtr.moveChapterPos(dragChapterIndexTo, fromVolumeLocalId, toVolumeLocalId, isBottom);
                return;
            }
            var inChapters = volumeItem.mapToItem(chapters, inVolume.x, inVolume.y);
            var chapterRow = chapters.indexAt(inChapters.x, inChapters.y);
            if (chapterRow < 0)
                chapterRow = chapters.count - 1;
            isBottom = (inChapters.y - chapterRow * root.chapterRowHeight) > root.chapterRowHeight / 2;
            dragChapterIndexTo = chapterRow;
            volumeCtr.clearChapterLines();
            volumeCtr.moveChapterPos(chapterRow, fromVolumeLocalId, toVolumeLocalId, isBottom);
        }

        // Runs after the pointer's handler has returned: the move may
        // remove the very row that was dragged.
        function finishDrag() {
            var type = dragItemType;
            dragItemType = 0;
            if (type === 1 && dragVolumeIndexTo >= 0 && dragVolumeIndexTo !== dragVolumeIndexFrom)
                volumeCtr.moveVolume(dragVolumeIndexFrom, dragVolumeIndexTo, 1);
            else if (type === 2 && dragChapterIndexTo >= 0 && toVolumeLocalId > 0)
                volumeCtr.moveChapter(dragChapterIndexFrom, fromVolumeLocalId, dragChapterIndexTo,
                                      toVolumeLocalId, isBottom);
            clearLines();
        }

        delegate: volumeDelegate
    }

    Component {
        id: volumeDelegate

        Column {
            id: volumeColumn
            width: listViewVolume.width
            property int volumeIndex: index
            property int volumeLocalId: model.localId
            property bool expanded: model.isExpand
            property alias chapterList: listViewChapter

            Rectangle {
                id: volumeRow
                objectName: "volumeRow"
                width: parent.width
                height: root.volumeRowHeight
                color: model.volumeSelected ? root.palette.selected
                     : volumeMouse.containsMouse ? root.palette.hover : "transparent"

                Image {
                    id: volumeArrow
                    anchors.left: parent.left
                    anchors.leftMargin: 10 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12 * root.s
                    height: 12 * root.s
                    sourceSize: Qt.size(24, 24)
                    source: Volume.iconBase(root.theme)
                            + (model.isExpand ? "arrow_down" : "arrow_right")
                            + (model.volumeSelected ? "_checked" : "") + ".png"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6 * root.s
                        onClicked: volumeCtr.expand(model.localId, !model.isExpand)
                    }
                }
                Text {
                    id: volumeName
                    objectName: "volumeName"
                    anchors.left: volumeArrow.right
                    anchors.leftMargin: 8 * root.s
                    anchors.right: parent.right
                    anchors.rightMargin: 10 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !model.volumeEditing
                    text: model.volumeName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14 * root.s
                    font.bold: true
                    color: model.volumeSelected ? root.palette.accent : root.palette.text
                }
                MouseArea {
                    id: volumeMouse
                    anchors.fill: parent
                    anchors.leftMargin: volumeArrow.x + volumeArrow.width + 4 * root.s
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    property point pressedAt
                    onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
                    onClicked: {
                        volumeCtr.selectedVolume(volumeColumn.volumeIndex);
                        if (mouse.button === Qt.RightButton) {
                            var global = mapToGlobal(mouse.x, mouse.y);
                            volumeCtr.showMenu(0, Qt.point(global.x, global.y), model.localId, -1,
                                               volumeColumn.volumeIndex, -1);
                        }
                    }
                    onDoubleClicked: {
                        if (mouse.button === Qt.LeftButton)
                            volumeCtr.editVolume(volumeColumn.volumeIndex, true);
                    }
                    onPositionChanged: {
                        if (!(mouse.buttons & Qt.LeftButton))
                            return;
                        if (listViewVolume.dragItemType === 0
                                && Math.abs(mouse.y - pressedAt.y) + Math.abs(mouse.x - pressedAt.x) > 8)
                            listViewVolume.startDrag(1, volumeColumn.volumeIndex, -1, model.localId);
                        if (listViewVolume.dragItemType === 1)
                            listViewVolume.dragTo(volumeMouse, mouse.x, mouse.y);
                    }
                    onReleased: {
                        if (listViewVolume.dragItemType !== 0)
                            Qt.callLater(listViewVolume.finishDrag);
                    }
                }
                TextField {
                    id: volumeEdit
                    objectName: "volumeEdit"
                    anchors.left: volumeArrow.right
                    anchors.leftMargin: 4 * root.s
                    anchors.right: parent.right
                    anchors.rightMargin: 6 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    height: 28 * root.s
                    visible: model.volumeEditing
                    font.pixelSize: 14 * root.s
                    color: root.palette.text
                    selectByMouse: true
                    maximumLength: 50
                    background: Rectangle {
                        color: root.palette.editBackground
                        border.color: root.palette.accent
                        radius: 2
                    }
                    property bool done: false
                    onVisibleChanged: {
                        if (visible) {
                            done = false;
                            text = model.volumeName;
                            forceActiveFocus();
                            selectAll();
                        }
                    }
                    function finish() {
                        if (done)
                            return;
                        done = true;
                        var name = text.trim();
                        if (name.length > 0 && name !== model.volumeName)
                            volumeCtr.changeVolumeName(volumeColumn.volumeIndex, name);
                        volumeCtr.editVolume(volumeColumn.volumeIndex, false);
                        volumeCtr.clearFocus();
                    }
                    onAccepted: finish()
                    onActiveFocusChanged: if (!activeFocus && visible) finish()
                    Keys.onEscapePressed: {
                        done = true;
                        volumeCtr.editVolume(volumeColumn.volumeIndex, false);
                    }
                }
                // Drop line above (0) or below (1) the volume.
                Rectangle {
                    visible: model.volumeMoveLine !== -1 && listViewVolume.dragItemType === 1
                    width: parent.width
                    height: 2 * root.s
                    y: model.volumeMoveLine === 1 ? volumeColumn.height - height : 0
                    color: root.palette.accent
                }
            }

            ListView {
                id: listViewChapter
                objectName: "listViewChapter"
                width: parent.width
                height: visible ? count * root.chapterRowHeight : 0
                visible: volumeColumn.expanded
                interactive: false
                model: volumeCtr.getChapterSortModel(volumeColumn.volumeIndex)
                delegate: chapterDelegate
            }

            Component {
                id: chapterDelegate

                Rectangle {
                    id: chapterRow
                    objectName: "chapterRow"
                    width: listViewChapter.width
                    height: root.chapterRowHeight
                    property int chapterIndex: index
                    color: model.chapterSelected ? root.palette.selected
                         : chapterMouse.containsMouse ? root.palette.hover : "transparent"

                    Rectangle {
                        visible: model.chapterSelected
                        width: 2 * root.s
                        height: parent.height
                        color: root.palette.accent
                    }
                    Image {
                        id: chapterIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 28 * root.s
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12 * root.s
                        height: 12 * root.s
                        sourceSize: Qt.size(24, 24)
                        source: Volume.iconBase(root.theme) + "chapter"
                                + (model.chapterSelected ? "_checked" : "") + ".png"
                    }
                    Text {
                        objectName: "chapterName"
                        anchors.left: chapterIcon.right
                        anchors.leftMargin: 8 * root.s
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * root.s
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !model.chapterEditing
                        text: model.chapterName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13 * root.s
                        color: model.chapterSelected ? root.palette.accent : root.palette.text
                    }
                    MouseArea {
                        id: chapterMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        property point pressedAt
                        onPressed: pressedAt = Qt.point(mouse.x, mouse.y)
                        onClicked: {
                            volumeCtr.selectedChapter(volumeColumn.volumeLocalId, chapterRow.chapterIndex,
                                                      model.localId);
                            if (mouse.button === Qt.RightButton) {
                                var global = mapToGlobal(mouse.x, mouse.y);
                                volumeCtr.showMenu(1, Qt.point(global.x, global.y),
                                                   volumeColumn.volumeLocalId, model.localId,
                                                   volumeColumn.volumeIndex, chapterRow.chapterIndex);
                            }
                        }
                        onDoubleClicked: {
                            if (mouse.button === Qt.LeftButton)
                                volumeCtr.editChapter(volumeColumn.volumeLocalId, chapterRow.chapterIndex, true);
                        }
                        onPositionChanged: {
                            if (!(mouse.buttons & Qt.LeftButton))
                                return;
                            if (listViewVolume.dragItemType === 0
                                    && Math.abs(mouse.y - pressedAt.y) + Math.abs(mouse.x - pressedAt.x) > 8)
                                listViewVolume.startDrag(2, volumeColumn.volumeIndex, chapterRow.chapterIndex,
                                                         volumeColumn.volumeLocalId);
                            if (listViewVolume.dragItemType === 2)
                                listViewVolume.dragTo(chapterMouse, mouse.x, mouse.y);
                        }
                        onReleased: {
                            if (listViewVolume.dragItemType !== 0)
                                Qt.callLater(listViewVolume.finishDrag);
                        }
                    }
                    TextField {
                        id: chapterEdit
                        objectName: "chapterEdit"
                        anchors.left: chapterIcon.right
                        anchors.leftMargin: 4 * root.s
                        anchors.right: parent.right
                        anchors.rightMargin: 6 * root.s
                        anchors.verticalCenter: parent.verticalCenter
                        height: 26 * root.s
                        visible: model.chapterEditing
                        font.pixelSize: 13 * root.s
                        color: root.palette.text
                        selectByMouse: true
                        maximumLength: 50
                        background: Rectangle {
                            color: root.palette.editBackground
                            border.color: root.palette.accent
                            radius: 2
                        }
                        property bool done: false
                        onVisibleChanged: {
                            if (visible) {
                                done = false;
                                text = model.chapterName;
                                forceActiveFocus();
                                selectAll();
                            }
                        }
                        function finish() {
                            if (done)
                                return;
                            done = true;
                            var name = text.trim();
                            if (name.length > 0 && name !== model.chapterName)
                                volumeCtr.changeChapterName(volumeColumn.volumeLocalId, model.localId,
                                                            chapterRow.chapterIndex, name);
                            volumeCtr.editChapter(volumeColumn.volumeLocalId, chapterRow.chapterIndex, false);
                            volumeCtr.clearFocus();
                        }
                        onAccepted: finish()
                        onActiveFocusChanged: if (!activeFocus && visible) finish()
                        Keys.onEscapePressed: {
                            done = true;
                            volumeCtr.editChapter(volumeColumn.volumeLocalId, chapterRow.chapterIndex, false);
                        }
                    }
                    Rectangle {
                        visible: model.moveLine !== -1 && listViewVolume.dragItemType === 2
                        width: parent.width
                        height: 2 * root.s
                        y: model.moveLine === 1 ? parent.height - height : 0
                        color: root.palette.accent
                    }
                }
            }
        }
    }
}
