// The random-name engine: names for characters, places and techniques drawn
// from the name tables the service publishes.
#include "manager/CSystemManager.h"

#include "db/CInkfarnDb.h"
#include "manager/CPublicManager.h"

#include <QRandomGenerator>

namespace {

// Name table types (the type column of tb_people).
enum NameTable {
    // The numbers go to getPeopleNames as they stand and also key the name cache, so renumbering
    // an entry makes it read another table.
    kChineseSurname = 1,
    kChineseCompoundSurname = 2,
    kChineseMaleShort = 3,
    kChineseFemaleShort = 4,
    kChineseMaleLong = 5,
    kChineseFemaleLong = 6,
    kJapaneseSurname = 7,
    kJapaneseMale = 8,
    kJapaneseFemale = 9,
    kWesternSurname = 10,
    kWesternMale = 11,
    kWesternFemale = 12,
    kWesternPlace = 13,
    kWesternPlaceSuffix = 14,
    kChinesePlace = 15,
    kChinesePlaceSuffix = 16,
    kFantasyPlace = 17,
    kTechniqueFirst = 18,
    kTechniqueSecond = 19,
    kTechniqueThird = 20
};

constexpr int kBit1 = 1;
constexpr int kBit2 = 2;
constexpr int kBit4 = 4;

constexpr int kJoinBefore = 0;
constexpr int kJoinWestern = 1;

const QChar kJoiner(0x00B7);

// Being a function-local static, the source exists from the first call on, whatever the start-up
// order of other globals.
CSystemManager::RandomSource &randomSource()
{
    static CSystemManager::RandomSource source;
    return source;
}

void addIf(QList<int> &types, bool selected, int type)
{
    if (selected)
        types.append(type);
}

// surnameKinds narrows the Chinese tables only: kinds 3 with surnameKinds 2 gives tables 2 and 7.
// With kinds 1 and surnameKinds 0 the list is empty, and no surname is drawn.
QList<int> surnameTables(int kinds, int surnameKinds)
{
    QList<int> types;
    if (kinds & kBit1) {
        addIf(types, surnameKinds & kBit1, kChineseSurname);
        addIf(types, surnameKinds & kBit2, kChineseCompoundSurname);
    }
    addIf(types, kinds & kBit2, kJapaneseSurname);
    addIf(types, kinds & kBit4, kWesternSurname);
    return types;
}

// lengths matters for Chinese names only, genders for every kind. With kinds 3, genders 1 and
// lengths 2 the result is tables 5 and 8.
QList<int> givenNameTables(int kinds, int genders, int lengths)
{
    const bool male = genders & kBit1;
    const bool female = genders & kBit2;
    QList<int> types;
    if (kinds & kBit1) {
        addIf(types, male && (lengths & kBit1), kChineseMaleShort);
        addIf(types, male && (lengths & kBit2), kChineseMaleLong);
        addIf(types, female && (lengths & kBit1), kChineseFemaleShort);
        addIf(types, female && (lengths & kBit2), kChineseFemaleLong);
    }
    if (kinds & kBit2) {
        addIf(types, male, kJapaneseMale);
        addIf(types, female, kJapaneseFemale);
    }
    if (kinds & kBit4) {
        addIf(types, male, kWesternMale);
        addIf(types, female, kWesternFemale);
    }
    return types;
}

QList<int> placeSuffixTables(int kinds)
{
    QList<int> types;
    addIf(types, kinds & kBit1, kChinesePlaceSuffix);
    addIf(types, kinds & kBit2, kWesternPlaceSuffix);
    return types;
}

QString joined(const QString &drawn, const QString &other, int joinMode)
{
    if (joinMode == kJoinBefore)
        return other + drawn;
    // Without a surname the middle dot is left out too, so a Western given name can stand alone.
    if (joinMode == kJoinWestern && !other.isEmpty())
        return drawn + kJoiner + other;
    return drawn + other;
}

} // namespace

void CSystemManager::setRandomSource(RandomSource source)
{
    randomSource() = std::move(source);
}

quint32 CSystemManager::randomBelow(quint32 bound)
{
    // The modulo keeps a scripted value inside the tables: 7 with bound 5 becomes 2. A bound of 0
    // would divide by zero, which is why makeRandomNames returns before drawing when its total is
    // 0.
    if (randomSource())
        return randomSource()(bound) % bound;
    return QRandomGenerator::global()->bounded(bound);
}

const QStringList &CSystemManager::nameTable(int type)
{
    QMap<int, CPublicManager::NameList *> &cache = m_publicManager->nameListCache();
    // The map holds pointers, so a list returned earlier stays in place when a later type is added
    // to the map. makeRandomNames relies on this while it collects the addresses of several
    // tables.
    CPublicManager::NameList *&table = cache[type];
    if (!table)
        table = new CPublicManager::NameList(false, QStringList());
    if (!table->first) {
        QStringList names;
        m_db->getPeopleNames(type, names);
        // A stored row may be empty or hold empty items between commas;
        // those are no names.
        names.removeAll(QString());
        table->second = names;
        // The flag marks the table as read even when no names came back, so an empty table is not
        // asked for again while the flag stands.
        table->first = true;
    }
    return table->second;
}

void CSystemManager::makeRandomNames(QStringList &names, int count, const QList<int> &types,
                                     const QString &fixed, const QStringList *second, int joinMode)
{
    if (types.isEmpty() || count < 1)
        return;
    QList<const QStringList *> tables;
    quint32 total = 0;
    for (int type : types) {
        const QStringList &table = nameTable(type);
        tables.append(&table);
        total += quint32(table.size());
    }
    if (total == 0)
        return;
    for (int i = 0; i < count; ++i) {
        // One number is drawn over all tables laid end to end. With tables of 3 and 5 names, r = 4
        // passes the first table and becomes 1, the second name of the second table. Empty tables
        // are stepped over, and r < total ends the walk inside a table. Draws are independent, so
        // names can repeat.
        quint32 r = randomBelow(total);
        int t = 0;
        while (r >= quint32(tables.at(t)->size())) {
            r -= quint32(tables.at(t)->size());
            ++t;
        }
        const QString &drawn = tables.at(t)->at(int(r));
        // When second is shorter than count, the names beyond its end go out bare.
        if (second)
            names.append(i < second->size() ? joined(drawn, second->at(i), joinMode) : drawn);
        else
            names.append(joined(drawn, fixed, joinMode));
    }
}

void CSystemManager::getPersonName(int kinds, int genders, int surnameKinds, int lengths,
                                   QStringList &names, int count, const QString &surname)
{
    names.clear();
    const QList<int> given = givenNameTables(kinds, genders, lengths);
    // One join mode serves the whole call: as soon as the Western bit is set, every name is given
    // name, dot, surname, also those drawn from other kinds.
    const int joinMode = (kinds & kBit4) ? kJoinWestern : kJoinBefore;
    if (!surname.isEmpty()) {
        makeRandomNames(names, count, given, surname, nullptr, joinMode);
        return;
    }
    // Surnames are drawn first and paired by index. If no surname table is selected or all are
    // empty, the list stays empty and the given names appear alone.
    QStringList surnames;
    makeRandomNames(surnames, count, surnameTables(kinds, surnameKinds), QString());
    makeRandomNames(names, count, given, QString(), &surnames, joinMode);
}

void CSystemManager::getRandomSurname(int kinds, int surnameKinds, QStringList &names, int count)
{
    names.clear();
    makeRandomNames(names, count, surnameTables(kinds, surnameKinds), QString());
}

void CSystemManager::getToponym(int kinds, QStringList &names, int count, const QString &suffix)
{
    names.clear();
    QList<int> places;
    addIf(places, kinds & kBit1, kChinesePlace);
    addIf(places, kinds & kBit2, kWesternPlace);
    addIf(places, kinds & kBit4, kFantasyPlace);
    constexpr int kJoinAfter = 2;
    if (!suffix.isEmpty()) {
        makeRandomNames(names, count, places, suffix, nullptr, kJoinAfter);
        return;
    }
    QStringList suffixes;
    // Fantasy places have no suffix table: kinds 4 alone yields bare place names, while kinds 5
    // puts Chinese suffixes on fantasy names as well.
    makeRandomNames(suffixes, count, placeSuffixTables(kinds), QString());
    makeRandomNames(names, count, places, QString(), &suffixes, kJoinAfter);
}

void CSystemManager::getToponymSuffix(int kinds, QStringList &names, int count)
{
    names.clear();
    makeRandomNames(names, count, placeSuffixTables(kinds), QString());
}

void CSystemManager::getGongName(int kinds, QStringList &names, int count)
{
    names.clear();
    QList<int> types;
    addIf(types, kinds & kBit1, kTechniqueFirst);
    addIf(types, kinds & kBit2, kTechniqueSecond);
    addIf(types, kinds & kBit4, kTechniqueThird);
    makeRandomNames(names, count, types, QString());
}
