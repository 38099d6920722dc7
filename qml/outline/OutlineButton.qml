import QtQuick 2.12
import QtQuick.Controls 2.5
import "../outline.js" as Outline

// A flat button of the outline view: an icon of the theme's variant when
// iconName is set, else its text.
Button {
    id: button
    property int theme: 1
    property color tint: Outline.getTextColor(theme)
    property string iconName: ""
    // The display scale: the outline's lengths are designed at 1.
    property real s: typeof outlineCtr !== "undefined" && outlineCtr ? outlineCtr.scale() : 1
    flat: true
    // A click leaves the keys where they were: a space typed after it goes
    // into the text, not into the button again.
    focusPolicy: Qt.NoFocus
    implicitWidth: iconName !== "" ? 28 * s : Math.max(28 * s, label.implicitWidth + 12 * s)
    implicitHeight: 28 * s
    contentItem: Item {
        Text {
            id: label
            anchors.fill: parent
            visible: button.iconName === ""
            text: button.text
            color: button.tint
            opacity: button.enabled ? 1 : 0.5
            font.pixelSize: 13 * s
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            objectName: "icon"
            anchors.centerIn: parent
            visible: button.iconName !== ""
            width: 20 * button.s
            height: 20 * button.s
            sourceSize: Qt.size(40, 40)
            opacity: button.enabled ? 1 : 0.5
            source: button.iconName !== "" ? Outline.iconSource(button.iconName, button.theme) : ""
        }
    }
    background: Rectangle {
        radius: 4 * s
        color: button.hovered || button.checked ? Outline.getMenuBgHColor(button.theme) : "transparent"
    }
}
