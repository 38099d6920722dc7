// The local service's check of request JSON for objects that name a key
// twice (Qt's parser would keep the replaced value's memory for good).
#include <QtTest>

#include "CJsonGuard.h"

// Each data row gives a JSON text and the offset that CJsonGuard::repeatedKeyAt() must report for
// it; refusedTextParsesToNothing() then checks that CJsonGuard::parse() turns such a repeat into a
// parse error and a null document.
class TestJsonGuard : public QObject
{
    Q_OBJECT

private slots:
    void repeatedKeys_data();
    void repeatedKeys();
    void refusedTextParsesToNothing();
};

void TestJsonGuard::repeatedKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    // Byte offset of the opening quote of the second key, or -1 when no repeat is reported. In
    // {"a":1,"a":2} the brace is byte 0, the first key starts at 1 and the repeat at 7.
    QTest::addColumn<int>("offset");
    QTest::newRow("distinct keys") << QByteArray(R"({"a":1,"b":{"a":2},"c":[{"a":3},{"a":4}]})") << -1;
    QTest::newRow("repeat of an object") << QByteArray(R"({"a":{"x":1},"a":{"x":2}})") << 13;
    QTest::newRow("repeat of a number") << QByteArray(R"({"a":1,"a":2})") << 7;
    QTest::newRow("repeat in an array's object") << QByteArray(R"([1,{"k":[],"k":[]}])") << 11;
    QTest::newRow("repeat after a nested object closes") << QByteArray(R"({"a":{"b":1,"c":2},"a":0})") << 19;
    QTest::newRow("escaped spelling of the same key") << QByteArray(R"({"ab":{},"\u0061b":{}})") << 9;
    // The escaped key takes 14 bytes with its quotes, so the second key starts at 19. Keys have to
    // be compared decoded, not byte by byte.
    QTest::newRow("escaped surrogate pair and its character")
        << QByteArray("{\"\\ud83d\\ude00\":[],\"\xf0\x9f\x98\x80\":[]}") << 19;
    QTest::newRow("escaped quote inside a key") << QByteArray(R"({"a\"":1,"a\u0022":2})") << 9;
    QTest::newRow("values that look like keys") << QByteArray(R"({"a":"a","b":"a,\"a\":"})") << -1;
    QTest::newRow("braces inside strings") << QByteArray(R"({"a":"{","b":"}","c":"["})") << -1;
    QTest::newRow("unterminated text") << QByteArray(R"({"a":{"b":"x)") << -1;
    QTest::newRow("stray closers") << QByteArray("]}}\"a\"") << -1;
    QTest::newRow("deeper than the parser reads") << QByteArray(2000, '[') + R"({"a":1,"a":2})" << -1;
}

void TestJsonGuard::repeatedKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(int, offset);
    QCOMPARE(CJsonGuard::repeatedKeyAt(json), offset);
}

void TestJsonGuard::refusedTextParsesToNothing()
{
    QJsonParseError error;
    QVERIFY(CJsonGuard::parse(R"([{"a":[],"a":[]}])", &error).isNull());
    // A repeat is reported through Qt's own error type, with the offset of the second key.
    QCOMPARE(error.error, QJsonParseError::IllegalValue);
    QCOMPARE(error.offset, 9);

    const QJsonDocument accepted = CJsonGuard::parse(R"([{"a":[],"b":[]}])", &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(accepted.array().first().toObject().keys(), (QStringList{"a", "b"}));
}

QTEST_APPLESS_MAIN(TestJsonGuard)
#include "tst_jsonguard.moc"
