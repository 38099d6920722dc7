.pragma library

var maxLength = 20000

function getPlaceholderText(type) {
    switch (type) {
    case 1: return "请输入本书大纲"
    case 2: return "请输入情节大纲"
    case 3: return "请输入人物大纲"
    default: return "请输入其他大纲"
    }
}

// The kind's colour as its label's text: the bright tones read on the dark
// pages only; the light pages take deeper ones.
function getOutlineColor(type, theme) {
    var dark = theme === 2 || theme === 4
    switch (type) {
    case 1: return dark ? "#5B69F7" : "#3F4FD9"
    case 2: return dark ? "#5FD44E" : "#2A7A20"
    case 3: return dark ? "#FDA74A" : "#A65A08"
    default: return dark ? "#F05E5D" : "#C23534"
    }
}

function getOutlineLightColor(type) {
    switch (type) {
    case 1: return "#B3C7F6"
    case 2: return "#ACE6A3"
    case 3: return "#FFD7AC"
    default: return "#FBADAD"
    }
}

function getMenuBgColor(theme) {
    switch (theme) {
    case 2: return "#222222"
    case 3: return "#CBF1CE"
    case 4: return "#272829"
    default: return "#FBFBFB"
    }
}

function getMenuBgHColor(theme) {
    switch (theme) {
    case 2: return "#272B2F"
    case 3: return "#AAD6AD"
    case 4: return "#244A24"
    default: return "#E1ECF9"
    }
}

function getMenuTextColor(theme) {
    return theme === 2 || theme === 4 ? "#9A9FAA" : "#525252"
}

function getBgColor(theme) {
    switch (theme) {
    case 2: return "#212121"
    case 3: return "#CBF1CE"
    case 4: return "#272829"
    default: return "#FFFFFF"
    }
}

function getTextColor(theme) {
    return theme === 2 || theme === 4 ? "#B9BFCC" : "#464646"
}

function iconSuffix(theme) {
    return theme === 2 || theme === 4 ? "_2" : "_1"
}

function iconSource(name, theme) {
    return "qrc:/image/" + name + iconSuffix(theme) + ".png"
}
