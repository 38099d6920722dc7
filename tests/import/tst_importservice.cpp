// A book imported from a text file end to end against the local service run
// as a real process on 127.0.0.1: chapters whose texts together are far over
// the body the service takes in one request still all reach it.
#include <QtTest>

#include "../bookjobs/BookJobsServiceSession.h"
#include "ImportTestSupport.h"
#include "support/LocalServiceSession.h"

#include "common/CCommonHelper.h"
#include "db/CInkfarnDb.h"
#include "manager/CBookJobManager.h"
#include "manager/CJobManager.h"
#include "manager/CJobState.h"
#include "manager/CPublicManager.h"
#include "ui/common/CModalRunner.h"

#include <QDialog>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>

using namespace ImportTest;

namespace {

// The service's limit for a chapter text or a batch (its default).
constexpr int kServiceTextBodyBytes = 8 * 1024 * 1024;

struct TServiceChapter
{
    QString name;
    QString content;
};

} // namespace

class TestImportService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chaptersOverOneRequestsLimitAllReachTheService();
    void cleanupTestCase();

private:
    QList<TServiceChapter> serviceChaptersOf(const QString &bookName) const;

    QTemporaryDir m_root;
    QTemporaryDir m_files;
    LocalServiceSession m_service;
    QTranslator m_catalogue;
};

void TestImportService::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(m_files.isValid());
    CCommonHelper::setDataRoot(m_root.path());
    QVERIFY(m_service.start(3000));
    // The chapter and volume headings the import looks for.
    QVERIFY(m_catalogue.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_catalogue);
    CModalRunner::setHandler([](QDialog *) { return int(QDialog::Accepted); });
    CJobManager::getInstance();
    QVERIFY(CInkfarnDb::getInstance()->init());
    CBookJobManager::getInstance();
    const int uid = signInOnLocalService(m_service.process(), QStringLiteral("13900000054"));
    QVERIFY2(uid > 0, qPrintable(QString::number(uid)));
    CJobState::instance()->setSynRunning(false);
}

void TestImportService::cleanupTestCase()
{
    m_service.stop();
}

// The service's own rows, read from its store as it stands.
QList<TServiceChapter> TestImportService::serviceChaptersOf(const QString &bookName) const
{
    const QString connection = QStringLiteral("service-readonly");
    QList<TServiceChapter> chapters;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(m_service.dataDir()).filePath(QStringLiteral("service.db")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("select c.chapter_name, c.content from chapters c join books b"
                                         " on b.id = c.book_id where b.book_name = ? and c.status = 1"
                                         " order by c.order_num"));
            query.addBindValue(bookName);
            if (query.exec())
                while (query.next())
                    chapters.append({query.value(0).toString(), query.value(1).toString()});
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return chapters;
}

void TestImportService::chaptersOverOneRequestsLimitAllReachTheService()
{
    // Twenty chapters, as many as one request used to carry, of 50,000
    // characters each: sent percent-encoded (9 bytes a character) they make
    // a batch of 9 MB.
    const QString line = QStringLiteral("天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。寒来暑往，秋收冬藏。\n");
    const int chapterCount = 20;
    QStringList names;
    QStringList bodies;
    QString text;
    for (int i = 1; i <= chapterCount; ++i) {
        names << QStringLiteral("第%1章 长").arg(i);
        bodies << line.repeated(50000 / line.size() + 1).left(49999) + QLatin1Char('\n');
        text += names.last() + QLatin1Char('\n') + bodies.last();
    }
    QVERIFY(qint64(text.size()) * 9 > kServiceTextBodyBytes);
    const QString path = m_files.filePath(QStringLiteral("长章.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(encode("UTF-8", text)) > 0);
    file.close();

    QAtomicInt completed = 0;
    const QMetaObject::Connection completion = connect(
        CBookJobManager::getInstance(), &CBookJobManager::sig_ImportBookThreadComplete, this,
        [&](TC_Books_AddBook *) { completed.storeRelease(1); }, Qt::DirectConnection);
    QSignalSpy refused(CJobManager::getInstance(), &CJobManager::sig_JobRefused);
    TC_Books_AddBook request;
    request.book_name = path;
    QVERIFY(CJobManager::getInstance()->books_import(request));
    QTRY_VERIFY_WITH_TIMEOUT(completed.loadAcquire() == 1, 60000);
    disconnect(completion);

    QList<TServiceChapter> stored;
    // A batch the service refuses ends the wait at once.
    QTRY_VERIFY_WITH_TIMEOUT(
        (stored = serviceChaptersOf(QStringLiteral("长章"))).size() >= chapterCount || refused.count() > 0, 90000);
    QCOMPARE(refused.count(), 0);
    QCOMPARE(stored.size(), chapterCount);
    for (int i = 0; i < chapterCount; ++i) {
        QCOMPARE(stored.at(i).name, names.at(i));
        QVERIFY2(stored.at(i).content == bodies.at(i), qPrintable(QString::number(i)));
    }
    // The book is complete on this computer once every batch is answered.
    const T_Book *book = CPublicManager::getInstance()->bookList().isEmpty()
                             ? nullptr
                             : CPublicManager::getInstance()->bookList().first();
    QVERIFY(book);
    QTRY_VERIFY_WITH_TIMEOUT(!book->isSyncing, 30000);
}

QTEST_MAIN(TestImportService)
#include "tst_importservice.moc"
