#ifndef CCOMMONHELPER_H
#define CCOMMONHELPER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;
class QPixmap;
class QWidget;

// Free-standing helpers shared by every part of the program.
class CCommonHelper
{
public:
    CCommonHelper() = delete;

    // ---- server-corrected clock -------------------------------------------
    // Local Unix seconds minus the offset to the service's clock; never less
    // than its previous result. Safe to call from any thread.
    static qint64 currentServerTime();
    // Fixes the offset from the first positive server time; later calls keep it.
    static void setServerTime(qint64 serverTime);
    // Tests: replace the local clock (nullptr restores the real one) and forget
    // the offset and the last result.
    using LocalClock = qint64 (*)();
    static void setLocalClock(LocalClock clock);
    static void resetServerClock();

    // ---- digests ----------------------------------------------------------
    static QString passwordDigest(const QString &password);
    static QString makeUniqueCode(int userId, qint64 time);
    static QString stringMd5(const QString &text);
    static QString byteArrayMd5(const QByteArray &bytes);
    // "" for a missing path, a folder or a file that cannot be read.
    static QString fileMd5(const QString &filePath);
    // Whether the bytes start like a PNG, JPEG, GIF, BMP, icon or WebP picture.
    static bool isPictureData(const QByteArray &bytes);
    // The picture file's bytes as a data address (untouched on any failure).
    static void imageToDataUri(const QString &imagePath, QString &dataUri);

    // Doubles every single quote of a text placed in an SQL literal.
    static QString escapeSqlQuote(const QString &text);

    // ---- dates and times --------------------------------------------------
    static QString currentDate();
    static QString currentDateTime();
    static QString secsToDateTime(quint32 secs);
    // A duration as "hh:mm:ss" (wraps at one day), whatever the time zone.
    static QString secsToTime(int secs);
    static int currentTimeMsecs();

    // ---- paths and files --------------------------------------------------
    // The folder that holds the program's data ("/data", "/logs" ...): the
    // program folder unless overridden (tests always override it).
    static QString appDirPath();
    static QString logDirPath();
    static QString fileName(const QString &path);
    static QString fileSuffix(const QString &path);
    static bool makePath(const QString &path);
    static bool createFile(const QString &filePath, bool textMode);
    static void listFilesRecursive(const QString &folder, QStringList &files);

    // Data-root override: the INKFARN_DATA_ROOT environment variable, or the
    // "--data-root <folder>" / "--data-root=<folder>" command-line option,
    // which wins over the variable. Returns the arguments without the option.
    static QStringList applyDataRootOption(const QStringList &arguments);
    static void setDataRoot(const QString &folder);
    static QString dataRootOverride();

    // ---- images, fonts and widgets (GUI thread) ---------------------------
    // Defined in the user interface library (ui/common/CCommonHelperGui.cpp),
    // except chineseFontFamilies(installed) and topLevelParent.
    static QPixmap roundPixmap(const QPixmap &pixmap, int radius);
    static QStringList chineseFontFamilies();
    // The rule behind it, over a given list of Simplified Chinese families.
    static QStringList chineseFontFamilies(const QStringList &installed);
    // The family fontconfig chooses for Simplified Chinese text (empty when
    // none is installed).
    static QString systemChineseFontFamily();
    static void addShadow(QWidget *widget);
    static void moveToScreenCenter(QWidget *widget);
    static QObject *topLevelParent(QObject *object);

    // ---- flags ------------------------------------------------------------
    static bool isTrue(int flag);
    static void toggle(int &flag);
    static bool isNetworkAvailable();

    // ---- chapter and volume titles ----------------------------------------
    // Reads the numerals and title words from the installed catalogue; call
    // once after the translator is installed.
    static void initChineseNumbers();
    static QString nextChapterName(const QString &lastTitle);
    static QString nextVolumeName(const QString &lastTitle);
    static QString numberToChinese(qint64 number);
    static qint64 chineseToNumber(const QString &text);
    static bool isChineseNumber(const QString &text);
    static bool isArabicNumber(const QString &text);
};

#endif // CCOMMONHELPER_H
