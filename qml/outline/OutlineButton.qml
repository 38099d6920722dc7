import QtQuick 2.12
import QtQuick.Controls 2.5
import "../outline.js" as Outline

Button {
    id: button
    property int theme: 1
    property color tint: Outline.getTextColor(theme)
    flat: true
    implicitWidth: Math.max(28, label.implicitWidth + 12)
    implicitHeight: 28
    contentItem: Text {
        id: label
        text: button.text
        color: button.tint
        opacity: button.enabled ? 1 : 0.5
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 4
        color: button.hovered || button.checked ? Outline.getMenuBgHColor(button.theme) : "transparent"
    }
}
