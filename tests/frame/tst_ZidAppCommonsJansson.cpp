// Reading values from parsed JSON; strings are decoded through charmap.
#include "frame/Charmap.h"
#include "frame/ZidAppCommonsJansson.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace {
struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

Json Parse(const char* text)
{
    json_error_t error;
    return Json(json_loads(text, 0, &error));
}

const char* const Sample = R"({
    "nazwa": "Bank Spółdzielczy w Łodzi",
    "": "empty key",
    "prawda": true, "falsz": false, "nic": null, "tekst": "true",
    "calkowita": 1000, "rzeczywista": 1000.0, "wykladnik": 2.5e3, "ujemna": -0.125,
    "lista": ["źdźbło", 7, null, "ąę"],
    "obiekt": {"a": 1}
})";
} // namespace

class TestJansson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so")); }

    void strings()
    {
        const Json root = Parse(Sample);
        QVERIFY(root);
        QCOMPARE(JsonGetString(root.get(), "nazwa"), QStringLiteral("Bank Spółdzielczy w Łodzi"));
        QCOMPARE(JsonGetString(root.get(), ""), QStringLiteral("empty key"));
        for (const char* key : {"brak", "prawda", "nic", "calkowita", "lista", "obiekt"})
            QVERIFY2(JsonGetString(root.get(), key).isEmpty(), key);
        QVERIFY(JsonGetString(nullptr, "nazwa").isEmpty());
        // Not an object: an array.
        QVERIFY(JsonGetString(json_object_get(root.get(), "lista"), "nazwa").isEmpty());
    }

    void bools()
    {
        const Json root = Parse(Sample);
        QVERIFY(JsonGetBool(root.get(), "prawda"));
        for (const char* key : {"falsz", "nic", "tekst", "calkowita", "brak", "obiekt"})
            QVERIFY2(!JsonGetBool(root.get(), key), key);
        QVERIFY(!JsonGetBool(nullptr, "prawda"));
    }

    void numbers()
    {
        const Json root = Parse(Sample);
        QCOMPARE(JsonGetNumber(root.get(), "rzeczywista"), 1000.0);
        QCOMPARE(JsonGetNumber(root.get(), "wykladnik"), 2500.0);
        QCOMPARE(JsonGetNumber(root.get(), "ujemna"), -0.125);
        // A JSON integer, like every other type, reads as 0.
        for (const char* key : {"calkowita", "nazwa", "prawda", "nic", "brak", "lista"})
            QVERIFY2(JsonGetNumber(root.get(), key) == 0.0, key);
        QCOMPARE(JsonGetNumber(nullptr, "rzeczywista"), 0.0);
    }

    void arrayItems()
    {
        const Json root = Parse(Sample);
        json_t* list = json_object_get(root.get(), "lista");
        QCOMPARE(JsonGetArrayString(list, 0), QStringLiteral("źdźbło"));
        QCOMPARE(JsonGetArrayString(list, 3), QStringLiteral("ąę"));
        for (int index : {1, 2, 4, -1, -2147483647 - 1, 2147483647})
            QVERIFY2(JsonGetArrayString(list, index).isEmpty(), qPrintable(QString::number(index)));
        QVERIFY(JsonGetArrayString(root.get(), 0).isEmpty()); // an object is no array
        QVERIFY(JsonGetArrayString(nullptr, 0).isEmpty());
    }

    void malformedJson()
    {
        // json_loads gives null for malformed text; every reader takes that as absent.
        for (const char* text : {"", "{", "{\"a\": }", "[1,", "nul", "{\"nazwa\": \"\\ud800\"}",
                                 "{\"nazwa\": \"a\\u0000b\"}"}) {
            const Json root = Parse(text);
            QVERIFY2(!root, text);
            QVERIFY(JsonGetString(root.get(), "nazwa").isEmpty());
            QVERIFY(!JsonGetBool(root.get(), "nazwa"));
            QCOMPARE(JsonGetNumber(root.get(), "nazwa"), 0.0);
            QVERIFY(JsonGetArrayString(root.get(), 0).isEmpty());
        }
        // A string holding a NUL (parsed with the flag that allows it) is read up to it.
        json_error_t error;
        const Json root(json_loads(R"({"s": "ab\u0000cd"})", JSON_ALLOW_NUL, &error));
        QVERIFY(root);
        QCOMPARE(JsonGetString(root.get(), "s"), QStringLiteral("ab"));
    }
};

PZ_TEST_MAIN(TestJansson)
#include "tst_ZidAppCommonsJansson.moc"
