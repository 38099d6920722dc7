/*
 * Gathers the service's settings from built-in defaults, an ini file and the command line. parse
 * first collects the flags without applying them, because the data folder they may name decides
 * which ini file is read. It then loads that file over the defaults and applies the remaining
 * flags last, so that they win. A false return can leave the configuration partly filled, so it
 * should be used only after parse has succeeded.
 */
#include "CServiceConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

// Flags that take a value, as "--flag value" or "--flag=value".
const QStringList kValueFlags = {
    QStringLiteral("--port"), QStringLiteral("--listen"), QStringLiteral("--data-dir"),
    QStringLiteral("--password-salt"), QStringLiteral("--session-word"),
    QStringLiteral("--max-body-bytes"), QStringLiteral("--wx-qr-lifetime"),
};

// Both bounds are inclusive, and text that isn't a whole number fails as well. The output is
// untouched on failure.
bool toInt(const QString &text, qint64 minimum, qint64 maximum, qint64 *out)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        return false;
    *out = value;
    return true;
}

} // namespace

// The defaults quoted here are typed by hand; when one changes in the struct, this text has to
// change with it.
QString CServiceConfig::usage()
{
    return QStringLiteral(
        "InkfarnLocalService [options]\n"
        "  --port N             port to listen on (default 17878; 0 picks a free one)\n"
        "  --listen ADDRESS     address to bind (default 127.0.0.1)\n"
        "  --data-dir DIR       the service's own data folder (default <program folder>/localservice-data)\n"
        "  --password-salt S    salt shared with the client's password digest\n"
        "  --session-word W     word shared with the client's session code\n"
        "  --max-body-bytes N   largest accepted request body on any path (default 20 MB)\n"
        "  --wx-qr-lifetime S   seconds a WeChat QR code waits for its confirmation (default 300)\n"
        "Settings may also be given in <data folder>/service.ini: group [service] with listen,\n"
        "port, passwordSalt, sessionWord, maxBodyBytes, sessionCodeWindowSecs, requestDeadlineMs,\n"
        "maxConnectionsPerAddress, maxConnections, maxTextBodyBytes (chapter texts, outlines, the head\n"
        "picture; 8 MB), maxCallBodyBytes (other calls of a signed-in author; 1 MB), maxPublicBodyBytes\n"
        "(public calls and pages; 64 KB), hostNames (names served besides 127.0.0.1, localhost, [::1]),\n"
        "smsKeepSecs (86400), smsCodesKept (10000), smsSendsKept (50000), qrCodesKept (10000),\n"
        "pageIdsPerDay (1000); group [update]\n"
        "with status (1 offered, 2 required), name, versionCode, url, updateLog, channel, and\n"
        "file (an installer under the data folder, served at /update/<name>; the offer carries\n"
        "its SHA-256 unless sha256 is set).\n"
        "The shared dictionaries come from <data folder>/dictionaries.json when present.\n");
}

// Meaningful only once dataDir is set, which parse does before it reads the file.
QString CServiceConfig::settingsFilePath() const
{
    return dataDir + QStringLiteral("/service.ini");
}

bool CServiceConfig::parse(const QStringList &arguments, QString *error)
{
    QMap<QString, QString> flags;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        const int eq = name.indexOf(QLatin1Char('='));
        // "--port=80" splits at the first equals sign, so a value may itself contain more of them.
        // An argument that begins with "=" isn't split and ends up as an unknown option.
        if (eq > 0) {
            value = name.mid(eq + 1);
            // Only a known flag takes the next argument; a misspelt one is reported as unknown
            // instead of swallowing what follows.
            name = name.left(eq);
        } else if (kValueFlags.contains(name)) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("missing value for %1").arg(name);
                return false;
            }
            // The next argument is taken whatever it looks like, even if it starts with "--"; the
            // extra step of i keeps it from being read as a flag.
            value = arguments.at(++i);
        }
        // Checked after both forms have been split, so "--prot=80" is reported as "--prot" without
        // its value.
        if (!kValueFlags.contains(name)) {
            *error = QStringLiteral("unknown option %1").arg(name);
            return false;
        }
        // A flag given twice keeps its last value.
        flags.insert(name, value);
    }

    dataDir = flags.value(QStringLiteral("--data-dir"));
    // An empty "--data-dir=" falls back to the default folder just as an absent flag does.
    if (dataDir.isEmpty())
        dataDir = QCoreApplication::applicationDirPath() + QStringLiteral("/localservice-data");
    // A relative folder is resolved against the current directory now, so a later change of
    // directory doesn't move the data.
    dataDir = QDir(dataDir).absolutePath();
    // Has to stand between these steps: it needs dataDir, and it would overwrite any flag applied
    // before it.
    readSettingsFile();

    qint64 number = 0;
    if (flags.contains(QStringLiteral("--port"))) {
        if (!toInt(flags.value(QStringLiteral("--port")), 0, 65535, &number)) {
            *error = QStringLiteral("--port needs a number from 0 to 65535");
            return false;
        }
        port = int(number);
    }
    if (flags.contains(QStringLiteral("--max-body-bytes"))) {
        // The shift is done in 64 bits because 1 << 32 doesn't fit an int; the upper bound is
        // 4294967296 bytes.
        if (!toInt(flags.value(QStringLiteral("--max-body-bytes")), 1024, qint64(1) << 32, &number)) {
            *error = QStringLiteral("--max-body-bytes needs a number of at least 1024");
            return false;
        }
        maxBodyBytes = number;
    }
    // The lifetime has no key in the settings file, so this flag is the only way here to change
    // the default of 300.
    if (flags.contains(QStringLiteral("--wx-qr-lifetime"))) {
        if (!toInt(flags.value(QStringLiteral("--wx-qr-lifetime")), 1, 86400, &number)) {
            *error = QStringLiteral("--wx-qr-lifetime needs a number of seconds from 1 to 86400");
            return false;
        }
        wxQrLifetimeSecs = int(number);
    }
    if (flags.contains(QStringLiteral("--listen")))
        listenAddress = flags.value(QStringLiteral("--listen"));
    if (flags.contains(QStringLiteral("--password-salt")))
        passwordSalt = flags.value(QStringLiteral("--password-salt"));
    if (flags.contains(QStringLiteral("--session-word")))
        sessionWord = flags.value(QStringLiteral("--session-word"));
    // Tested after all sources are merged, so an empty value from the file is refused like one
    // from a flag. An empty password salt is accepted.
    if (listenAddress.isEmpty() || sessionWord.isEmpty()) {
        *error = QStringLiteral("the listen address and the session word must not be empty");
        return false;
    }
    return true;
}

// Each read passes the member's present value as the default, so an absent key, or an absent file,
// leaves the built-in setting in place.
void CServiceConfig::readSettingsFile()
{
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("service"));
    listenAddress = settings.value(QStringLiteral("listen"), listenAddress).toString();
    port = settings.value(QStringLiteral("port"), port).toInt();
    passwordSalt = settings.value(QStringLiteral("passwordSalt"), passwordSalt).toString();
    sessionWord = settings.value(QStringLiteral("sessionWord"), sessionWord).toString();
    maxBodyBytes = settings.value(QStringLiteral("maxBodyBytes"), maxBodyBytes).toLongLong();
    sessionCodeWindowSecs = settings.value(QStringLiteral("sessionCodeWindowSecs"),
                                           sessionCodeWindowSecs).toInt();
    // The floors also catch text that isn't a number: "abc" converts to 0, so the deadline becomes
    // 100 ms, not the default 5000. The limits below behave the same way.
    requestDeadlineMs = qMax(100, settings.value(QStringLiteral("requestDeadlineMs"), requestDeadlineMs).toInt());
    maxConnectionsPerAddress = qMax(1, settings.value(QStringLiteral("maxConnectionsPerAddress"),
                                                      maxConnectionsPerAddress).toInt());
    maxConnections = qMax(1, settings.value(QStringLiteral("maxConnections"), maxConnections).toInt());
    // The type is spelled out because qMax needs both arguments alike, and 1024 alone would be an
    // int.
    maxTextBodyBytes = qMax<qint64>(1024, settings.value(QStringLiteral("maxTextBodyBytes"), maxTextBodyBytes).toLongLong());
    maxCallBodyBytes = qMax<qint64>(1024, settings.value(QStringLiteral("maxCallBodyBytes"), maxCallBodyBytes).toLongLong());
    maxPublicBodyBytes = qMax<qint64>(1024, settings.value(QStringLiteral("maxPublicBodyBytes"),
                                                           maxPublicBodyBytes).toLongLong());
    // In an ini file a list is written with commas between its entries; a single name also
    // converts to a list of one.
    hostNames = settings.value(QStringLiteral("hostNames"), hostNames).toStringList();
    // CPublicRowExpiry subtracts this from the current time to find the rows to drop, so the floor
    // keeps SMS rows for at least a minute past the time they are judged by.
    smsKeepSecs = qMax(60, settings.value(QStringLiteral("smsKeepSecs"), smsKeepSecs).toInt());
    // The row caps are at least 1, so a zero or negative setting can't have the expiry pass empty
    // a whole table.
    smsCodesKept = qMax(1, settings.value(QStringLiteral("smsCodesKept"), smsCodesKept).toInt());
    smsSendsKept = qMax(1, settings.value(QStringLiteral("smsSendsKept"), smsSendsKept).toInt());
    qrCodesKept = qMax(1, settings.value(QStringLiteral("qrCodesKept"), qrCodesKept).toInt());
    pageIdsPerDay = qMax(1, settings.value(QStringLiteral("pageIdsPerDay"), pageIdsPerDay).toInt());
    settings.endGroup();

    // These keys only describe the update offer; with no status key the status stays 0, which
    // means no update is offered.
    settings.beginGroup(QStringLiteral("update"));
    updateStatus = settings.value(QStringLiteral("status"), updateStatus).toInt();
    updateName = settings.value(QStringLiteral("name"), updateName).toString();
    updateVersionCode = settings.value(QStringLiteral("versionCode"), updateVersionCode).toInt();
    updateUrl = settings.value(QStringLiteral("url"), updateUrl).toString();
    updateLog = settings.value(QStringLiteral("updateLog"), updateLog).toString();
    updateChannel = settings.value(QStringLiteral("channel"), updateChannel).toString();
    settings.endGroup();
}
