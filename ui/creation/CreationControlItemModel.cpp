/*
 * Builds and owns the items behind one tool list, with names, shortcuts, pictures and initial
 * marks taken from fixed tables and the current writing configuration. The constructor's type
 * selects one init method; these pass every item through add, and one empty string per item then
 * gives the view its rows. Later calls change marks, names and enabled states in place. They write
 * to the items alone and emit no model signal, so a change becomes visible when the view next
 * repaints.
 */
#include "ui/creation/CreationControlItemModel.h"

#include "common/CCommonHelper.h"
#include "manager/CPublicManager.h"
#include "ui/creation/T_ItemData.h"

namespace {
// Each item holds one light and one dark picture, so just these two themes have path prefixes
// here.
const QString kPlane1Light = QStringLiteral(":/res/skin/light/creation/plane1/");
const QString kPlane1Dark = QStringLiteral(":/res/skin/dark/creation/plane1/");
const QString kPlane2Light = QStringLiteral(":/res/skin/light/creation/plane2/");
const QString kPlane2Dark = QStringLiteral(":/res/skin/dark/creation/plane2/");
const QString kSelectLight = QStringLiteral(":/res/skin/light/creation/plane2/select.png");
const QString kSelectDark = QStringLiteral(":/res/skin/dark/creation/plane2/select.png");
}

CreationControlItemModel::CreationControlItemModel(int type, QObject *parent)
    : QStringListModel(parent)
    , m_type(type)
{
    const T_CreationConf &conf = CPublicManager::getInstance()->creationConf();
    // An unknown type matches no case and leaves a model without rows.
    switch (type) {
    case ToolPanel: initPlane1Items(conf); break;
    case EditPanel: initPlane2Items(conf); break;
    case FocusModes: initFocusItems(conf); break;
    case FontSizes: initFontSizeItems(conf); break;
    case FontFamilies: initFontFamilyItems(conf); break;
    default: break;
    }
    QStringList rows;
    // The row count has to equal the item count, because the delegate uses the row number as index
    // into this list: the tool panel's 11 items give 11 rows. The strings stay empty so that the
    // base painting adds no text.
    for (int i = 0; i < m_items.size(); ++i)
        rows << QString();
    setStringList(rows);
}

// The model owns its items, so pointers obtained through getItems or findItem end with it.
CreationControlItemModel::~CreationControlItemModel()
{
    qDeleteAll(m_items);
}

// Takes ownership and hands the same pointer back, so a caller can set marks on the new item in
// one expression.
T_ItemData *CreationControlItemModel::add(T_ItemData *item)
{
    m_items.append(item);
    return item;
}

void CreationControlItemModel::initPlane1Items(const T_CreationConf &)
{
    // The table holds untranslated keys. QT_TR_NOOP only marks them for the translation tools; tr
    // looks them up in the loop below, so the names keep the language active at construction.
    struct Row
    {
        int id;
        const char *key;
        const char *shortcut;
        const char *file;
    };
    // The order here is the row order. The ids are handles, not row numbers: 11 is skipped, so F10
    // belongs to id 12.
    static const Row rows[] = {
        {2, QT_TR_NOOP("export"), "F1", "export.png"},
        {3, QT_TR_NOOP("import"), "F2", "import.png"},
        {4, QT_TR_NOOP("gist"), "F3", "gist.png"},
        {5, QT_TR_NOOP("name"), "F4", "name.png"},
        {6, QT_TR_NOOP("onkey"), "F5", "order.png"},
        {7, QT_TR_NOOP("search"), "F6", "search.png"},
        {8, QT_TR_NOOP("sensitive"), "F7", "sensitive.png"},
        {9, QT_TR_NOOP("dark"), "F8", nullptr},
        {10, QT_TR_NOOP("lock house"), "F9", "lock.png"},
        {12, QT_TR_NOOP("memo"), "F10", "memo.png"},
        {13, QT_TR_NOOP("setting"), "F11", "setting.png"},
    };
    for (const Row &row : rows) {
        const QString name = tr(row.key);
        const QString shortcut = QString::fromLatin1(row.shortcut);
        // The theme entry has no file in the table because its two slots differ in picture and in
        // name. The other rows use one name twice and the same file name from both folders.
        if (row.id == 9) {
            add(new T_ItemData(9, 1, ToolPanel, kPlane1Light + QStringLiteral("dark.png"), name, shortcut,
                               kPlane1Light + QStringLiteral("light.png"), tr("light")));
            continue;
        }
        const QString file = QString::fromLatin1(row.file);
        add(new T_ItemData(row.id, 1, ToolPanel, kPlane1Light + file, name, shortcut, kPlane1Dark + file, name));
    }
}

// Lists the editing panel from top to bottom. The configuration is read once here; later changes
// have to arrive through the toggle, select and set methods.
void CreationControlItemModel::initPlane2Items(const T_CreationConf &conf)
{
    const QString none;
    auto icon = [](const QString &file) { return kPlane2Light + file; };
    auto altIcon = [](const QString &file) { return kPlane2Dark + file; };
    // Adds an entry of kind 3 with the same name in both slots. An empty file leaves both picture
    // paths empty, yet the row can still show a picture, because the delegate finds one by id;
    // undo, redo and select all rely on that.
    auto edit = [&](int id, const QString &name, const char *shortcut, const QString &file) {
        const QString path = file.isEmpty() ? none : icon(file);
        const QString alt = file.isEmpty() ? none : altIcon(file);
        return add(new T_ItemData(id, 3, EditPanel, path, name, QString::fromLatin1(shortcut), alt, name));
    };
    // Separators share id 0, so they cannot be told apart by id.
    auto separator = [&]() { add(new T_ItemData(0, 101, EditPanel, none, none, none, none, none)); };

    T_ItemData *size = add(new T_ItemData(27, 2, EditPanel, icon(QStringLiteral("size.png")),
                                          tr("%1size").arg(conf.fontSize), none,
                                          altIcon(QStringLiteral("size.png")), none));
    // A press on this entry, or on the family entry below, leaves the panel open.
    size->closeOnClick = false;
    T_ItemData *family = add(new T_ItemData(28, 2, EditPanel, icon(QStringLiteral("size.png")), conf.fontFamily,
                                            none, altIcon(QStringLiteral("size.png")), none));
    family->closeOnClick = false;
    add(new T_ItemData(25, 2, EditPanel, none, tr("Font Color"), none, none, none));
    separator();
    edit(29, QStringLiteral("粗体"), "Ctrl+F1", QStringLiteral("blod.png"))->selected = conf.isBlod != 0;
    edit(30, QStringLiteral("斜体"), "Ctrl+F2", QStringLiteral("Italics.png"))->selected = conf.isItalics != 0;
    edit(31, tr("underline"), "Ctrl+F3", QStringLiteral("underline.png"))->selected = conf.isUnderLine != 0;
    separator();
    edit(16, tr("line"), "Ctrl+F4", QStringLiteral("line.png"));
    edit(17, tr("cut"), "Ctrl+X", QStringLiteral("cut.png"));
    edit(18, tr("copy"), "Ctrl+C", QStringLiteral("copy.png"));
    edit(19, tr("paste"), "Ctrl+V", QStringLiteral("paste.png"));
    edit(24, tr("selectAll"), "Ctrl+A", none);
    edit(22, tr("undo"), "Ctrl+Z", none);
    edit(23, tr("redo"), "Ctrl+Shift+Z", none);
    T_ItemData *centre = add(new T_ItemData(21, 3, EditPanel, icon(QStringLiteral("word1.png")), tr("word1"),
                                            QStringLiteral("Ctrl+F6"), altIcon(QStringLiteral("word2.png")),
                                            tr("word2")));
    // State 1 makes the delegate show word1 and state 2 word2, so this entry changes text and
    // picture without being replaced.
    centre->state = conf.isCenter != 0 ? 1 : 2;
    centre->enabled = conf.isFocusing == 0;
}

// The three conditions exclude each other and cover every case, so exactly one entry is marked.
// With isFocusing 1 and isFocusLine 0 that is id 35; with isFocusing 0 it is id 33 whatever
// isFocusLine holds.
void CreationControlItemModel::initFocusItems(const T_CreationConf &conf)
{
    const QString none;
    add(new T_ItemData(33, 6, FocusModes, kSelectLight, tr("not focus"), none, kSelectDark, none))->selected =
        conf.isFocusing == 0;
    add(new T_ItemData(34, 6, FocusModes, kSelectLight, tr("focus2"), none, kSelectDark, none))->selected =
        conf.isFocusing != 0 && conf.isFocusLine != 0;
    add(new T_ItemData(35, 6, FocusModes, kSelectLight, tr("focus1"), none, kSelectDark, none))->selected =
        conf.isFocusing != 0 && conf.isFocusLine == 0;
}

// Makes nine entries, 10 to 26 in steps of 2, which all carry id 36. The plain number goes into
// shortcut, where the delegate reads it back with toInt. A configured size between the steps, such
// as 15, marks none.
void CreationControlItemModel::initFontSizeItems(const T_CreationConf &conf)
{
    for (int size = 10; size <= 26; size += 2) {
        const QString name = tr("%1size").arg(size);
        add(new T_ItemData(36, 4, FontSizes, kSelectLight, name, QString::number(size), kSelectDark, name))
            ->selected = size == conf.fontSize;
    }
}

// All families carry id 37, so an entry is told from its neighbours by its name or its pointer.
void CreationControlItemModel::initFontFamilyItems(const T_CreationConf &conf)
{
    for (const QString &family : CCommonHelper::chineseFontFamilies()) {
        add(new T_ItemData(37, 5, FontFamilies, kSelectLight, family, family, kSelectDark, family))->selected =
            family == conf.fontFamily;
    }
}

// Returns the first match or nullptr. In the size and family lists, where the entries share an id,
// that is the first row.
T_ItemData *CreationControlItemModel::findItem(int id) const
{
    for (T_ItemData *item : m_items) {
        if (item->id == id)
            return item;
    }
    return nullptr;
}

void CreationControlItemModel::toggleItemById(int id)
{
    if (T_ItemData *item = findItem(id))
        item->selected = !item->selected;
}

// Marks every item with this id and clears the others; an id that is not in the list clears all
// marks. Where entries share an id, selectItem is the one that can mark a single row.
void CreationControlItemModel::selectItemById(int id)
{
    for (T_ItemData *item : m_items)
        item->selected = item->id == id;
}

// Compares pointers, so exactly one entry stays marked even among equal ids. A nullptr clears all
// marks.
void CreationControlItemModel::selectItem(T_ItemData *picked)
{
    for (T_ItemData *item : m_items)
        item->selected = item == picked;
}

// Changes name and leaves altName alone. That is enough for the size and family entries, since the
// delegate draws name for their kind in every theme.
void CreationControlItemModel::setItemName(int id, const QString &name)
{
    if (T_ItemData *item = findItem(id))
        item->name = name;
}

void CreationControlItemModel::setItemEnabled(int id, bool enabled)
{
    if (T_ItemData *item = findItem(id))
        item->enabled = enabled;
}

void CreationControlItemModel::on_Creation_Btn_Press(T_ItemData *pItem)
{
    // A separator or a disabled entry changes no mark.
    if (!pItem || pItem->kind == 101 || !pItem->enabled)
        return;
    // The group check ignores items that belong to another list. Only the two font lists move
    // their mark on a press; the other types leave it to the callers of the methods above.
    if (pItem->group == m_type && (m_type == FontSizes || m_type == FontFamilies))
        selectItem(pItem);
}
