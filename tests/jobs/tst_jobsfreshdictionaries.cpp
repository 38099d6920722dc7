// A fresh program meeting a fresh local writing service: the service's
// dictionaries are newer than the ones the store ships with (both come from
// one generator), so the first start downloads them all, and the category
// tree the program then shows is the service's.
#include <QtTest>

#include "JobTestSupport.h"
#include "support/LocalServiceSession.h"

#include "common/CCommonHelper.h"
#include "manager/CJobManager.h"
#include "manager/CPublicManager.h"
#include "ui/common/CModalRunner.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

class TestJobsFreshDictionaries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartDownloadsTheServiceDictionaries();
    void cleanupTestCase();

private:
    QString serviceLog() const;

    QTemporaryDir m_root;
    LocalServiceSession m_service;
    QJsonObject m_seed;
};

void TestJobsFreshDictionaries::initTestCase()
{
    QVERIFY(m_root.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QFile seed(QStringLiteral(INKFARN_SERVICE_SEED));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    m_seed = QJsonDocument::fromJson(seed.readAll()).object();
    QVERIFY(m_service.start(3000));
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
}

void TestJobsFreshDictionaries::cleanupTestCase()
{
    m_service.stop();
}

QString TestJobsFreshDictionaries::serviceLog() const
{
    QFile log(QDir(m_service.dataDir()).filePath(QStringLiteral("logs/service.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestJobsFreshDictionaries::firstStartDownloadsTheServiceDictionaries()
{
    auto versionOf = [this](const char *name) {
        return m_seed.value(QLatin1String(name)).toObject().value(QStringLiteral("version")).toInt();
    };
    CPublicManager *model = CPublicManager::getInstance();
    QVERIFY(CJobManager::getInstance()->initData());
    // The store starts from its shipped versions, all older than the service's.
    QTRY_COMPARE_WITH_TIMEOUT(model->synData().cateVersion, versionOf("categories"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(model->synData().sensitiveVersion, versionOf("sensitiveWords"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(model->synData().peopleNameDataVersion, versionOf("nameData"), 10000);

    const QString log = serviceLog();
    for (const char *path : {"/synchronization/synData", "/books/getCate", "/sensitive/getSensitive",
                             "/sensitive/nameData"})
        QVERIFY2(log.contains(QLatin1String(path) + QStringLiteral(" 200")), path);

    // The program shows the service's tree: every top category of both channels.
    const QJsonObject tree = m_seed.value(QStringLiteral("categories")).toObject();
    const TS_Books_Cate &cate = model->cateData();
    const struct { const char *channel; QSharedPointer<TS_Books_CateList> list; } channels[] = {
        {"male", cate.male}, {"female", cate.female}};
    for (const auto &channel : channels) {
        const QJsonArray tops = tree.value(QLatin1String(channel.channel)).toArray();
        QVERIFY(channel.list);
        QCOMPARE(channel.list->count, tops.size());
        for (int i = 0; i < tops.size(); ++i) {
            const T_Books_CateItem &item = channel.list->items.data()[i];
            QCOMPARE(item.cate_id, tops.at(i).toObject().value(QStringLiteral("cate_id")).toInt());
            QCOMPARE(item.cate_name, tops.at(i).toObject().value(QStringLiteral("cate_name")).toString());
            QCOMPARE(item.childCount, tops.at(i).toObject().value(QStringLiteral("children")).toArray().size());
        }
    }
    // The lists the store does not ship arrive too (places and techniques).
    QTRY_VERIFY_WITH_TIMEOUT(model->nameData().listMap.contains(17), 10000);
}

QTEST_MAIN(TestJobsFreshDictionaries)
#include "tst_jobsfreshdictionaries.moc"
