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
    flat: true
    // A click leaves the keys where they were: a space typed after it goes
    // into the text, not into the button again.
    focusPolicy: Qt.NoFocus
    implicitWidth: iconName !== "" ? 28 : Math.max(28, label.implicitWidth + 12)
    implicitHeight: 28
    contentItem: Item {
        Text {
            id: label
            anchors.fill: parent
            visible: button.iconName === ""
            text: button.text
            color: button.tint
            opacity: button.enabled ? 1 : 0.5
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Image {
            objectName: "icon"
            anchors.centerIn: parent
            visible: button.iconName !== ""
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            opacity: button.enabled ? 1 : 0.5
            source: button.iconName !== "" ? Outline.iconSource(button.iconName, button.theme) : ""
        }
    }
    background: Rectangle {
        radius: 4
        color: button.hovered || button.checked ? Outline.getMenuBgHColor(button.theme) : "transparent"
    }
}
