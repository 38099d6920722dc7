// Chapter and volume title numbering of CCommonHelper: "第" + number + unit,
// the number in Arabic digits or Chinese numerals. The numerals and title
// words come from the translation catalogue (context QObject).

#include "common/CCommonHelper.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QVector>

#include <climits>

namespace {
struct UnitValue
{
    QString text;
    qint64 value;
    // True for units that multiply the whole group read so far; the others multiply just the digit
    // before them.
    bool closesGroup;
};

struct NumeralTables
{
    bool ready = false;
    QVector<QString> digits;      // 0 ... 9
    QVector<QString> units;       // ones, tens, hundreds, thousands
    QVector<QString> groupUnits;  // groups of four digits
    QString numeralCharacters;
    QVector<UnitValue> unitValues;
    QString chapterCharacters;    // opening character, then the closing ones
    QString unnamedChapter;
};

NumeralTables &tables()
{
    static NumeralTables t;
    return t;
}

// Without a matching translation Qt returns the key itself, so a text such as "chn_10" can end up
// in the tables.
QString catalogue(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

// Fills the tables on first use. If that happens before the translator is installed, they hold
// bare keys until initChineseNumbers is called again.
const NumeralTables &readyTables()
{
    if (!tables().ready)
        CCommonHelper::initChineseNumbers();
    return tables();
}

// Readings beyond this are of no use to a title and would only risk overflow.
constexpr qint64 kReadingCap = Q_INT64_C(10000000000);

qint64 capped(qint64 value)
{
    return value > kReadingCap ? kReadingCap : value;
}

const UnitValue *findUnit(const NumeralTables &t, QChar c)
{
    // Reading goes character by character, so a longer text, such as an untranslated key, can
    // never match.
    for (const UnitValue &unit : t.unitValues) {
        if (unit.text.size() == 1 && unit.text.at(0) == c)
            return &unit;
    }
    return nullptr;
}

int digitValue(const NumeralTables &t, QChar c)
{
    for (int i = 0; i < t.digits.size(); ++i) {
        if (t.digits.at(i).size() == 1 && t.digits.at(i).at(0) == c)
            return i;
    }
    return -1;
}

// The number of a title in Arabic digits or Chinese numerals; -1 when it is
// neither or does not fit an int.
qint64 readTitleNumber(QString number)
{
    const NumeralTables &t = readyTables();
    qint64 value = -1;
    if (CCommonHelper::isArabicNumber(number)) {
        bool ok = false;
        value = number.toLongLong(&ok);
        if (!ok)
            return -1;
    } else if (CCommonHelper::isChineseNumber(number)) {
        // Ten to nineteen may be written without the leading one. With the usual numerals 十二
        // becomes 一十二 and reads as 12; without the added digit the ten would be multiplied by 0
        // and give 2.
        if (number.startsWith(t.units.value(1)))
            number.prepend(t.digits.value(1));
        value = CCommonHelper::chineseToNumber(number);
    }
    // 2147483647 is still accepted, and the callers add 1 in 64 bits, so the next number does not
    // overflow.
    return value > INT_MAX ? -1 : value;
}
} // namespace

// May run again, for example after a change of translator: the digits are cleared first because
// they are appended, and the other tables are replaced.
void CCommonHelper::initChineseNumbers()
{
    NumeralTables &t = tables();
    t.digits.clear();
    for (int i = 0; i < 10; ++i)
        t.digits << catalogue(QStringLiteral("chn_%1").arg(i).toLatin1().constData());
    t.units = {QString(), catalogue("chn_10"), catalogue("chn_100"), catalogue("chn_1000")};
    t.groupUnits = {QString(), catalogue("chn_wan"), catalogue("chn_yi"), catalogue("chn_wanyi")};
    t.numeralCharacters = catalogue("chn_all_numbers");
    t.unitValues = {{catalogue("chn_10"), 10, false},
                    {catalogue("chn_100"), 100, false},
                    {catalogue("chn_1000"), 1000, false},
                    {catalogue("chn_wan"), 10000, true},
                    {catalogue("chn_yi"), 100000000, true}};
    t.chapterCharacters = catalogue("chapter_name_list");
    t.unnamedChapter = catalogue("not_chapter_name");
    t.ready = true;
}

// Works from the lowest group of four digits upwards, putting each piece in front. For 10203 the
// group 203 gives two-hundred-zero-three; the group 1 follows, so a zero goes in front, then
// one-wan. Negative numbers and those with more than 16 digits give an empty string.
QString CCommonHelper::numberToChinese(qint64 number)
{
    const NumeralTables &t = readyTables();
    if (number == 0)
        return t.digits.value(0);
    // Four groups of four digits are all the group units there are.
    if (number < 0 || number >= Q_INT64_C(10000000000000000))
        return QString();
    QString result;
    bool needsZero = false;
    for (int position = 0; number > 0; ++position, number /= 10000) {
        const int group = int(number % 10000);
        if (needsZero)
            result.prepend(t.digits.value(0));
        QString groupText;
        // Starts as true so that zeros at the low end of a group are left out; later it keeps a
        // run of zeros down to one, so 1001 has a single zero.
        bool zeroWritten = true;
        int place = 0;
        for (int rest = group; rest > 0; rest /= 10, ++place) {
            const int digit = rest % 10;
            if (digit != 0) {
                groupText.prepend(t.digits.value(digit) + t.units.value(place));
                zeroWritten = false;
            } else if (!zeroWritten) {
                groupText.prepend(t.digits.value(0));
                zeroWritten = true;
            }
        }
        if (group != 0)
            groupText += t.groupUnits.value(position);
        result.prepend(groupText);
        // A group below 1000 lacks its thousands digit, which is read as a zero if a higher group
        // follows. The next pass writes it, so the highest group never gets one.
        needsZero = group >= 1 && group <= 999;
    }
    return result;
}

// Keeps closed groups, the open group and the last digit apart. For the numerals of 10203, one and
// wan close 10000, two and hundred make the open group 200, and the final three gives 10000 + 200
// + 3. An unrecognised character ends the reading with the closed groups alone.
qint64 CCommonHelper::chineseToNumber(const QString &text)
{
    const NumeralTables &t = readyTables();
    qint64 result = 0;
    qint64 group = 0;
    qint64 digit = 0;
    for (int i = 0; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        const int value = digitValue(t, text.at(i));
        if (value >= 0) {
            digit = value;
            if (last)
                return capped(result + group + digit);
            continue;
        }
        const UnitValue *unit = findUnit(t, text.at(i));
        if (!unit)
            return result;
        if (unit->closesGroup) {
            // The inner cap keeps the product within 64 bits: at most 10^10 times 10^8, which is
            // 10^18.
            result = capped(result + capped(group + digit) * unit->value);
            group = 0;
        } else {
            group = capped(group + unit->value * digit);
        }
        digit = 0;
        if (last)
            return capped(result + group);
    }
    // Reached only for empty text, since the last character returns from within the loop.
    return 0;
}

// Empty text passes, so a title with nothing between its marks reads as 0 and is followed by
// number one.
bool CCommonHelper::isChineseNumber(const QString &text)
{
    const QString &numerals = readyTables().numeralCharacters;
    for (const QChar c : text) {
        if (!numerals.contains(c))
            return false;
    }
    return true;
}

bool CCommonHelper::isArabicNumber(const QString &text)
{
    // \z is strict about the end, where $ would also accept a final line break.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

QString CCommonHelper::nextChapterName(const QString &lastTitle)
{
    const NumeralTables &t = readyTables();
    if (lastTitle.isEmpty())
        return catalogue("First Chapter");
    const QString &marks = t.chapterCharacters;
    if (marks.size() < 2 || lastTitle.size() <= 2 || lastTitle.at(0) != marks.at(0))
        return t.unnamedChapter;
    int close = -1;
    for (int i = 1; i < lastTitle.size() && close < 0; ++i) {
        // The search starts at index 1 to pass over the opening character. The first closing mark
        // found ends the number, so marks later in the title text do no harm.
        if (marks.indexOf(lastTitle.at(i), 1) >= 1)
            close = i;
    }
    if (close < 0)
        return t.unnamedChapter;
    const QString number = lastTitle.mid(1, close - 1);
    const qint64 value = readTitleNumber(number);
    if (value < 0)
        return t.unnamedChapter;
    QString next;
    if (isArabicNumber(number)) {
        next = QString::number(value + 1);
    } else {
        next = numberToChinese(value + 1);
        // Drops the one that numberToChinese writes before a leading ten; readTitleNumber puts it
        // back when this title is read in turn.
        const QString leadingTen = t.digits.value(1) + t.units.value(1);
        if (next.startsWith(leadingTen))
            next.replace(0, leadingTen.size(), t.units.value(1));
    }
    // The first closing mark is used whichever one ended the last title. Thus 9 between the marks
    // becomes 10, and the old title text is not carried over.
    return QString(marks.at(0)) + next + marks.at(1) + QLatin1Char(' ');
}

QString CCommonHelper::nextVolumeName(const QString &lastTitle)
{
    if (lastTitle.isEmpty())
        return catalogue("first volume");
    const QString unnamed = catalogue("unnamed volume");
    const QString begin = catalogue("volumeBegin");
    const QString end = catalogue("volumeEnd");
    if (lastTitle.size() <= 2 || begin.isEmpty() || lastTitle.at(0) != begin.at(0))
        return unnamed;
    // Unlike the chapter marks, the end is searched as one whole text, not as a set of alternative
    // characters.
    const int close = lastTitle.indexOf(end, 1);
    if (close < 0)
        return unnamed;
    const QString number = lastTitle.mid(1, close - 1);
    const qint64 value = readTitleNumber(number);
    if (value < 0)
        return unnamed;
    const QString next = isArabicNumber(number) ? QString::number(value + 1)
                                                : numberToChinese(value + 1);
    return begin + next + end + QLatin1Char(' ');
}
