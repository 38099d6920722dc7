// Stand-in for a program that a launch helper starts. It records how it was
// started in "<its own path>.started" (JSON): its arguments, the time, the
// inherited data-root variable, and the group "system" of the settings file as
// it found it at start-up.

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

int main(int argc, char *argv[])
{
    const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
    QCoreApplication app(argc, argv);

    QJsonArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const QString dataRoot = QString::fromLocal8Bit(qgetenv("INKFARN_DATA_ROOT"));
    const QString root = dataRoot.isEmpty() ? QCoreApplication::applicationDirPath() : dataRoot;
    QSettings settings(root + QStringLiteral("/data/config/setting.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("system"));
    QJsonObject system;
    for (const QString &key : settings.childKeys())
        system.insert(key, settings.value(key).toString());

    QJsonObject record;
    record.insert(QStringLiteral("arguments"), arguments);
    record.insert(QStringLiteral("startedMs"), QString::number(startedMs));
    record.insert(QStringLiteral("dataRootVariable"), dataRoot);
    record.insert(QStringLiteral("system"), system);

    // Written whole or not at all: the test polls for the file.
    QSaveFile file(QCoreApplication::applicationFilePath() + QStringLiteral(".started"));
    if (!file.open(QIODevice::WriteOnly))
        return 3;
    file.write(QJsonDocument(record).toJson());
    return file.commit() ? 0 : 3;
}
