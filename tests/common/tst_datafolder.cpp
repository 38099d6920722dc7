/*
 * Checks that the data root option is taken out of the argument list and sets the folder that
 * appDirPath returns. The root outlives a single call, so the rows depend on their order.
 */
#include <QtTest>

#include "common/CCommonHelper.h"

class TestDataFolder : public QObject
{
    Q_OBJECT
private slots:
    void optionOverridesAndIsRemoved_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("rest");
        QTest::addColumn<QString>("root");
        QTest::newRow("separate value")
            << QStringList{"prog", "--data-root", "/tmp/a", "x"}
            << QStringList{"prog", "x"} << "/tmp/a";
        // The path is also cleaned: /tmp/b/../c becomes /tmp/c.
        QTest::newRow("joined value")
            << QStringList{"prog", "--data-root=/tmp/b/../c"}
            << QStringList{"prog"} << "/tmp/c";
        // An option without a value changes nothing, so the expected root is still the one set by
        // the row before.
        QTest::newRow("option without value is kept")
            << QStringList{"prog", "--data-root"}
            << QStringList{"prog", "--data-root"} << "/tmp/c";
    }
    void optionOverridesAndIsRemoved()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, rest);
        QFETCH(QString, root);
        QCOMPARE(CCommonHelper::applyDataRootOption(arguments), rest);
        QCOMPARE(CCommonHelper::appDirPath(), root);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
