// Colours and icon sets of the volume tree per theme code of
// volumeCtr.getTheme(): 1 light (and custom), 2 dark, 3 green, 4 geek.
.pragma library

var palettes = {
    1: { background: "#F5F6F7", text: "#525252", muted: "#999999", accent: "#3470FF",
         selected: "#E6EDFF", hover: "#ECEEF1", editBackground: "#FFFFFF", border: "#D9DCE1" },
    2: { background: "#2B2D31", text: "#9A9FAA", muted: "#6A6E77", accent: "#5B8CFF",
         selected: "#333A4A", hover: "#33363B", editBackground: "#3A3C40", border: "#4A4D52" },
    3: { background: "#E6F1E4", text: "#3E5A40", muted: "#8CA88E", accent: "#2E8B4E",
         selected: "#D2E8D0", hover: "#DCECDA", editBackground: "#F2F8F0", border: "#BEE5C2" },
    4: { background: "#0E1410", text: "#7CD992", muted: "#4E7A59", accent: "#33CC66",
         selected: "#18301F", hover: "#141E17", editBackground: "#18221B", border: "#2A3A2E" }
};

function colours(theme) {
    return palettes[theme] !== undefined ? palettes[theme] : palettes[1];
}

function iconBase(theme) {
    switch (theme) {
    case 2: return "qrc:/img/dark/";
    case 3: return "qrc:/img/green/";
    case 4: return "qrc:/img/geek/";
    default: return "qrc:/img/";
    }
}

// The icon of a tool button in a state: "" normal, "_hover" for hover,
// pressed and checked.
function icon(theme, name, state) {
    return iconBase(theme) + name + state + ".png";
}
