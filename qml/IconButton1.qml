import QtQuick 2.12
import QtQuick.Controls 2.5

// A flat icon button with its own icon for the normal, hover, pressed and
// checked states and a tool tip.
AbstractButton {
    id: button
    property url normalIcon
    property url hoverIcon
    property url pressedIcon
    property url checkedIcon
    property string tip
    property real iconSize: 20

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: 40
    implicitHeight: 40

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: button.iconSize
            height: button.iconSize
            sourceSize: Qt.size(button.iconSize * 2, button.iconSize * 2)
            smooth: true
            mipmap: true
            source: button.pressed ? button.pressedIcon
                  : button.checked ? button.checkedIcon
                  : button.hovered ? button.hoverIcon
                  : button.normalIcon
        }
    }
    background: Item {}

    ToolTip.visible: hovered && tip.length > 0
    ToolTip.delay: 500
    ToolTip.text: tip
}
