/*
 * Provides the program's shared helpers, most of which work from their arguments alone, around two
 * pieces of process-wide state: the data root and the server-corrected clock. The command-line
 * option or the environment variable fills the data root, appDirPath reads it and logDirPath
 * builds on appDirPath, so the option has to be applied before the first path is asked for. The
 * clock functions share one struct and hold its mutex while they use it. The text digests turn
 * their input into Latin-1 bytes and meet in hexDigest.
 */
#include "common/CCommonHelper.h"

#include "common/CDeploySettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace {
QString &dataRootSlot()
{
    static QString root;
    return root;
}

const char kDataRootOption[] = "--data-root";

// The two values of the server-corrected clock, guarded together.
struct ServerClock
{
    QMutex lock;
    // Local time minus server time: local 1000 against server 990 gives 10, and a later local 1005
    // then reads as 995.
    qint64 offset = 0;
    bool offsetKnown = false;
    qint64 lastResult = 0;
    CCommonHelper::LocalClock localClock = nullptr;
};

ServerClock &serverClock()
{
    static ServerClock clock;
    return clock;
}

// Call with the lock held. A replacement clock therefore runs under the lock and must not call
// back into the clock functions, which would deadlock on the non-recursive mutex.
qint64 localSecs(const ServerClock &clock)
{
    return clock.localClock ? clock.localClock() : QDateTime::currentSecsSinceEpoch();
}

QString hexDigest(const QByteArray &bytes, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

const QString kPreferredFontFamilies[] = {
    QStringLiteral("微软雅黑"), QStringLiteral("苹方 常规"), QStringLiteral("华文宋体"),
    QStringLiteral("华文彩云"), QStringLiteral("华文新魏"), QStringLiteral("华文琥珀"),
    QStringLiteral("宋体"), QStringLiteral("方正姚体"), QStringLiteral("隶书"),
    QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("思源黑体"),
    QStringLiteral("幼圆")};

// One character from the basic CJK block is enough. A Chinese font installed under a purely Latin
// name does not count.
bool hasChineseCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            return true;
    }
    return false;
}

// Subfolders come before a folder's own files, both by name: with b/x.txt and c.txt below a, the
// result is a/b/x.txt, a/c.txt. Paths begin with the folder as given, so a relative folder gives
// relative paths. Hidden entries are not listed.
void appendFilesBelow(const QString &folder, QStringList &files)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            appendFilesBelow(path, files);
        else
            files << path;
    }
}
} // namespace

// ---- server-corrected clock ------------------------------------------------

qint64 CCommonHelper::currentServerTime()
{
    ServerClock &clock = serverClock();
    QMutexLocker locker(&clock.lock);
    const qint64 t = localSecs(clock) - clock.offset;
    // Time may fall behind the last result, for instance when the offset becomes known after the
    // first call. With 100 returned last and t at 97 the next results are 101, 102 and so on, one
    // per call, until t catches up. Equal times repeat the same value.
    clock.lastResult = clock.lastResult > t ? clock.lastResult + 1 : t;
    return clock.lastResult;
}

void CCommonHelper::setServerTime(qint64 serverTime)
{
    if (serverTime <= 0)
        return;
    ServerClock &clock = serverClock();
    QMutexLocker locker(&clock.lock);
    // A separate flag: an offset of exactly 0 is a known offset too.
    if (clock.offsetKnown)
        return;
    clock.offset = localSecs(clock) - serverTime;
    clock.offsetKnown = true;
}

void CCommonHelper::setLocalClock(LocalClock localClock)
{
    ServerClock &clock = serverClock();
    QMutexLocker locker(&clock.lock);
    clock.localClock = localClock;
}

// A replaced local clock stays in place; only setLocalClock(nullptr) brings back the real one.
void CCommonHelper::resetServerClock()
{
    ServerClock &clock = serverClock();
    QMutexLocker locker(&clock.lock);
    clock.offset = 0;
    clock.offsetKnown = false;
    clock.lastResult = 0;
}

// ---- digests ---------------------------------------------------------------

QString CCommonHelper::passwordDigest(const QString &password)
{
    // The encoding is part of the result: hashing UTF-8 instead would change the digest of any
    // text with non-ASCII characters.
    const QByteArray bytes = (password + CDeploySettings::passwordSalt()).toLatin1();
    const QString md5 = hexDigest(bytes, QCryptographicHash::Md5).toUpper();
    const QString sha = hexDigest(bytes, QCryptographicHash::Sha256).toUpper();
    // Four slices of eight upper-case hex digits, taken alternately from the two hashes, make 32
    // characters. Slice positions, order and letter case all shape the digest.
    return md5.mid(8, 8) + sha.mid(24, 8) + md5.mid(24, 8) + sha.mid(8, 8);
}

QString CCommonHelper::makeUniqueCode(int userId, qint64 time)
{
    const QString text = QString::number(userId) + QLatin1Char('+')
                         + CDeploySettings::sessionWord() + QLatin1Char('+')
                         + QString::number(time);
    return stringMd5(text);
}

QString CCommonHelper::stringMd5(const QString &text)
{
    return hexDigest(text.toLatin1(), QCryptographicHash::Md5);
}

QString CCommonHelper::byteArrayMd5(const QByteArray &bytes)
{
    return hexDigest(bytes, QCryptographicHash::Md5);
}

QString CCommonHelper::fileMd5(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        return QString();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The hash reads the open file piece by piece, so a large file need not fit in memory.
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString CCommonHelper::escapeSqlQuote(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return escaped;
}

// ---- dates and times -------------------------------------------------------

QString CCommonHelper::currentDate()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString CCommonHelper::currentDateTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString CCommonHelper::secsToDateTime(quint32 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString CCommonHelper::secsToTime(int secs)
{
    constexpr int kSecsPerDay = 86400;
    // The second modulo brings negative values into the day: -1 becomes 86399, shown as 23:59:59,
    // while 90000 becomes 3600, shown as 01:00:00.
    const int ofDay = ((secs % kSecsPerDay) + kSecsPerDay) % kSecsPerDay;
    return QTime(0, 0).addSecs(ofDay).toString(QStringLiteral("hh:mm:ss"));
}

int CCommonHelper::currentTimeMsecs()
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

// ---- paths and files -------------------------------------------------------

QString CCommonHelper::appDirPath()
{
    const QString root = dataRootOverride();
    if (!root.isEmpty())
        return root;
    return QCoreApplication::applicationDirPath();
}

// Creates the folder on each call and returns the path whether or not that worked.
QString CCommonHelper::logDirPath()
{
    const QString path = appDirPath() + QStringLiteral("/logs");
    QDir().mkpath(path);
    return path;
}

QString CCommonHelper::fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString CCommonHelper::fileSuffix(const QString &path)
{
    return QFileInfo(path).suffix();
}

// Builds the path level by level: "/a/b" gives the prefixes "/", "/a/" and "/a/b/", the empty
// first piece standing for the root. Levels made before a failure remain.
bool CCommonHelper::makePath(const QString &path)
{
    const QStringList pieces = path.split(QLatin1Char('/'));
    QString prefix;
    for (const QString &piece : pieces) {
        prefix += piece + QLatin1Char('/');
        if (QDir(prefix).exists())
            continue;
        if (!QDir().mkdir(prefix))
            return false;
    }
    return true;
}

// The last piece is the file name, so only the pieces before it become folders. An existing file
// is emptied.
bool CCommonHelper::createFile(const QString &filePath, bool textMode)
{
    const QStringList pieces = filePath.split(QLatin1Char('/'));
    QString prefix;
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        prefix += pieces.at(i) + QLatin1Char('/');
        if (!QDir(prefix).exists() && !makePath(prefix))
            return false;
    }
    QFile file(filePath);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (textMode)
        mode |= QIODevice::Text;
    const bool opened = file.open(mode);
    file.close();
    return opened;
}

void CCommonHelper::listFilesRecursive(const QString &folder, QStringList &files)
{
    // Cleared here and not in the recursive helper, where each subfolder would wipe the files
    // found before it.
    files.clear();
    appendFilesBelow(folder, files);
}

// Stored as an absolute path, so a later change of working directory does not move it. An empty
// folder removes the override, after which dataRootOverride looks at the environment variable
// again.
void CCommonHelper::setDataRoot(const QString &folder)
{
    dataRootSlot() = folder.isEmpty() ? QString()
                                      : QDir::cleanPath(QDir(folder).absolutePath());
}

QString CCommonHelper::dataRootOverride()
{
    // A root already set wins. A value from the variable is stored through setDataRoot, so later
    // calls stop here.
    if (!dataRootSlot().isEmpty())
        return dataRootSlot();
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("INKFARN_DATA_ROOT"));
    if (!fromEnv.isEmpty())
        setDataRoot(fromEnv);
    return dataRootSlot();
}

// From "app", "--data-root", "/d", "x" it sets /d and returns "app", "x". If the option is
// repeated, the last one counts. A final "--data-root" with no value after it is passed on as an
// ordinary argument.
QStringList CCommonHelper::applyDataRootOption(const QStringList &arguments)
{
    QStringList rest;
    const QString option = QString::fromLatin1(kDataRootOption);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == option && i + 1 < arguments.size()) {
            setDataRoot(arguments.at(++i));
        } else if (arg.startsWith(option + QLatin1Char('='))) {
            setDataRoot(arg.mid(option.size() + 1));
        } else {
            rest << arg;
        }
    }
    return rest;
}

// ---- images, fonts and widgets ---------------------------------------------

void CCommonHelper::imageToDataUri(const QString &imagePath, QString &dataUri)
{
    if (imagePath.isEmpty())
        return;
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!isPictureData(bytes))
        return;
    const QString suffix = QFileInfo(imagePath).suffix().toLower();
    // Base64 may contain +, / and =, which are percent-encoded here. The picture type comes from
    // the file name's suffix, not from the bytes.
    dataUri = QStringLiteral("data:image/") + suffix + QStringLiteral(";base64,")
              + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(bytes.toBase64())));
}

bool CCommonHelper::isPictureData(const QByteArray &bytes)
{
    // The icon signature begins with a zero byte and needs its explicit length: read as a C string
    // it would be empty, and every input starts with an empty array.
    static const QByteArray kSignatures[] = {
        QByteArray("\x89PNG\r\n\x1a\n", 8), QByteArray("\xff\xd8\xff", 3), QByteArray("GIF87a"),
        QByteArray("GIF89a"), QByteArray("BM"), QByteArray("\x00\x00\x01\x00", 4)};
    for (const QByteArray &signature : kSignatures) {
        // A signature with nothing after it is not a picture.
        if (bytes.startsWith(signature))
            return bytes.size() > signature.size();
    }
    return bytes.size() > 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
}

// Up to 13 Chinese-named families are returned as they are, in the given order. From 14 on, only
// those in the preferred table remain, in the table's order, so 20 families with two preferred
// ones give two.
QStringList CCommonHelper::chineseFontFamilies(const QStringList &installed)
{
    QStringList chineseNamed;
    for (const QString &family : installed) {
        if (hasChineseCharacter(family))
            chineseNamed << family;
    }
    constexpr int kPreferredCount = int(sizeof(kPreferredFontFamilies) / sizeof(kPreferredFontFamilies[0]));
    if (chineseNamed.size() <= kPreferredCount)
        return chineseNamed;
    QStringList preferred;
    for (const QString &family : kPreferredFontFamilies) {
        if (chineseNamed.contains(family))
            preferred << family;
    }
    return preferred;
}

// An object without a parent gives nullptr, not itself.
QObject *CCommonHelper::topLevelParent(QObject *object)
{
    if (!object)
        return nullptr;
    QObject *top = object->parent();
    while (top && top->parent())
        top = top->parent();
    return top;
}

// ---- flags -----------------------------------------------------------------

bool CCommonHelper::isTrue(int flag)
{
    return flag != 0;
}

// Any non-zero value counts as set, so 5 becomes 0 and then 1.
void CCommonHelper::toggle(int &flag)
{
    flag = flag == 0 ? 1 : 0;
}

bool CCommonHelper::isNetworkAvailable()
{
    // Requests are always sent; an unreachable service shows up as the
    // reply's own network error.
    return true;
}
