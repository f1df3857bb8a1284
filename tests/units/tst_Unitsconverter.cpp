// The unit tables and the conversion engine: the four built-in tables, the
// reading rules of the table format and every error a table can raise.
#include "frame/Charmap.h"
#include "frame/Languages.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/WinResources.h"
#include "tests/support/TestSupport.h"
#include "units/Unitsconverter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

using namespace Unitsconverter;

namespace {

std::unique_ptr<TUnitsConverter> MakeConverter(const QString& table)
{
    if (table == u"mass")
        return std::make_unique<TMassUnitsConverter>();
    if (table == u"distance")
        return std::make_unique<TDistanceUnitsConverter>();
    if (table == u"area")
        return std::make_unique<TAreaUnitsConverter>();
    return std::make_unique<TVolumeUnitsConverter>();
}

// One unit object with the given members, as a table text.
QByteArray Table(const QByteArrayList& units) { return "{\"units\": [" + units.join(",") + "]}"; }

QByteArray Unit(const QByteArray& sysId, const QByteArray& extra = QByteArray())
{
    return "{\"sysId\": \"" + sysId + "\", \"names\": [{\"lang\": \"pl\", \"value\": \"jednostka " + sysId +
           "\"}], \"symbols\": [\"" + sysId + "\"], \"baseUnits\": 1.0" + extra + "}";
}

// The message of the EUnitsConverterRes that the load raises; "" when it loads.
QString LoadError(TUnitsConverter& converter, const QByteArray& text)
{
    try {
        converter.LoadFromText(text);
    } catch (const EUnitsConverterRes& e) {
        return e.Message();
    }
    return QString();
}

double Relative(long double a, long double b) { return double(std::fabs(a - b) / std::fabs(b)); }

} // namespace

class TestUnitsconverter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so")); }

    void builtInTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("base");
        QTest::newRow("mass") << "mass" << "IDR_MASS_UNITS" << 14 << "g";
        QTest::newRow("distance") << "distance" << "IDR_DISTANCE_UNITS" << 20 << "m";
        QTest::newRow("area") << "area" << "IDR_AREA_UNITS" << 13 << "m2";
        QTest::newRow("volume") << "volume" << "IDR_VOLUME_UNITS" << 20 << "l";
    }
    // Each table loads whole, its only base unit has size 1, every unit has
    // an English and a Polish name, and every unit converts to every other
    // one and back.
    void builtInTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, resource);
        QFETCH(int, count);
        QFETCH(QString, base);
        const auto converter = MakeConverter(table);
        TUnitsList& units = *converter->FUnits;
        QCOMPARE(units.GetCount(), count);
        for (int i = 0; i < count; ++i) {
            const TUnit* unit = units.GetItem(i);
            QCOMPARE(unit->FIsBase, unit->FSysId == base);
            QCOMPARE(unit->FBaseUnits == 1, unit->FSysId == base);
            QVERIFY(unit->FBaseUnits > 0);
            QCOMPARE(unit->FNames->GetCount(), 2);
            QCOMPARE(unit->FNames->GetItem(0)->FLang, int(LANG_EN));
            QCOMPARE(unit->FNames->GetItem(1)->FLang, int(LANG_PL));
            QVERIFY(unit->FSymbols->GetCount() >= 1);
        }
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                TUnitsConversionData there{units.GetItem(i), units.GetItem(j), 1.0L, 0};
                QVERIFY(converter->Convert(there));
                TUnitsConversionData back{units.GetItem(j), units.GetItem(i), there.DstValue, 0};
                converter->Convert(back);
                QVERIFY2(Relative(back.DstValue, 1.0L) <= 1e-15,
                         qPrintable(units.GetItem(i)->FSysId + u' ' + units.GetItem(j)->FSysId));
                QVERIFY(Relative(there.DstValue, units.GetItem(i)->FBaseUnits / units.GetItem(j)->FBaseUnits) <= 1e-15);
            }
        }

        // Stored as UTF-8 without a byte-order mark, every size a JSON real.
        QByteArray bytes;
        QVERIFY(FindRCData(resource, &bytes));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
        static const QRegularExpression size(QStringLiteral("\"baseUnits\":\\s*([^,}\\s]+)"));
        int sizes = 0;
        for (auto it = size.globalMatch(QString::fromUtf8(bytes)); it.hasNext(); ++sizes)
            QVERIFY2(it.next().captured(1).contains(u'.'), "a size without a decimal point");
        QCOMPARE(sizes, count);
    }

    // The names and symbols as the tables store them.
    void storedTexts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sysId");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QString>("english");
        QTest::newRow("kg") << "mass" << "kg" << "kilogram (kg)" << QStringList{"kg"} << "kilogram";
        QTest::newRow("LT") << "mass" << "LT" << "tona angielska długa (LT)" << QStringList{"LT"} << "long ton";
        QTest::newRow("kt") << "mass" << "kt" << "karat (kt)" << QStringList{"kt", "ct"} << "carat";
        QTest::newRow("um") << "distance" << "um" << "mikrometr (\u03bcm)" << QStringList{"\u03bcm"} << "micrometer";
        QTest::newRow("in") << "distance" << "in" << "cal (in)" << QStringList{"in", "\u2033"} << "inch";
        QTest::newRow("ft") << "distance" << "ft" << "stopa (ft)" << QStringList{"ft", "\u2032"} << "foot";
        QTest::newRow("n_m") << "distance" << "n_m" << "mila morska (NM)" << QStringList{"NM", "M"} << "nautical mile";
        QTest::newRow("link") << "distance" << "link" << "ogniwo (lnk.)" << QStringList{"lnk."} << "link";
        QTest::newRow("mi2") << "area" << "mi2" << "mila kwadratowa lądowa (mi\u00b2)" << QStringList{"mi\u00b2"}
                             << "square statute mile";
        QTest::newRow("m3") << "volume" << "m3" << "metr sześcienny (m\u00b3)" << QStringList{"m\u00b3"}
                            << "cubic meter";
        QTest::newRow("ul") << "volume" << "ul" << "mikrolitr (\u03bcl)" << QStringList{"\u03bcl"} << "microliter";
        QTest::newRow("us_fl_oz_labels")
            << "volume" << "us_fl_oz_labels" << "uncja objętości amerykańska etykiety (US fl oz labels)"
            << QStringList{"US fl oz labels"} << "US fluid ounce labels";
    }
    void storedTexts()
    {
        QFETCH(QString, table);
        QFETCH(QString, sysId);
        QFETCH(QString, display);
        QFETCH(QStringList, symbols);
        QFETCH(QString, english);
        const auto converter = MakeConverter(table);
        const TUnit* unit = converter->FUnits->FindBySysId(sysId);
        QVERIFY(unit);
        QCOMPARE(unit->FSysId, sysId);
        QCOMPARE(unit->GetDisplayName(), display);
        QStringList stored;
        for (int i = 0; i < unit->FSymbols->GetCount(); ++i)
            stored << unit->FSymbols->GetItem(i)->FSymbol;
        QCOMPARE(stored, symbols);
        QCOMPARE(unit->FNames->NameForLanguage(LANG_EN), english);
    }

    // The results as the windows show them, with 15 significant digits.
    void conversions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lb to kg") << "mass" << "lb" << "kg" << 1.0 << "0,45359237";
        QTest::newRow("10 lb to kg") << "mass" << "lb" << "kg" << 10.0 << "4,5359237";
        QTest::newRow("mi to km") << "distance" << "mi" << "km" << 1.0 << "1,609344";
        QTest::newRow("NM to km") << "distance" << "n_m" << "km" << 1.0 << "1,852";
        QTest::newRow("imp_gal to l") << "volume" << "imp_gal" << "l" << 1.0 << "4,54609";
        QTest::newRow("l to ml") << "volume" << "l" << "ml" << 1.0 << "1000";
        QTest::newRow("same unit") << "area" << "ac" << "ac" << 0.123456789012345 << "0,123456789012345";
        QTest::newRow("pm to km") << "distance" << "pm" << "km" << 7.0 << "7E-15";
    }
    void conversions()
    {
        QFETCH(QString, table);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, value);
        QFETCH(QString, shown);
        const auto converter = MakeConverter(table);
        TUnitsConversionData data{converter->FUnits->FindBySysId(from), converter->FUnits->FindBySysId(to), value, -1};
        QVERIFY(data.SrcUnit && data.DstUnit);
        QVERIFY(converter->Convert(data));
        QCOMPARE(QString::fromUtf8(FormatDecimal(double(data.DstValue), -1)), shown);
    }

    void findBySysId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // "" for none
        QTest::newRow("as stored") << "kg" << "kg";
        QTest::newRow("upper case") << "KG" << "kg";
        QTest::newRow("mixed case") << "lT" << "LT";
        QTest::newRow("leading blank") << " kg" << "";
        QTest::newRow("trailing blank") << "kg " << "";
        QTest::newRow("unknown") << "kgf" << "";
        QTest::newRow("empty") << "" << "";
    }
    void findBySysId()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        TMassUnitsConverter converter;
        const TUnit* unit = converter.FUnits->FindBySysId(text);
        QCOMPARE(unit ? unit->FSysId : QString(), found);
    }

    // Each check of a unit, with its message; the units before the faulty
    // one stay in the list.
    void tableErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kept");
        const QString item = QStringLiteral("Units conversion table item no ");
        QTest::newRow("second lacks sysId")
            << Table({Unit("a"), R"({"names": [{"lang": "pl", "value": "b"}]})", Unit("c")})
            << item + "1 lacks sysId." << 1;
        QTest::newRow("sysId empty") << Table({R"({"sysId": "", "names": [{"value": "x"}]})"})
                                     << item + "0 lacks sysId." << 0;
        QTest::newRow("sysId not a string") << Table({Unit("a"), Unit("b"), R"({"sysId": 7, "names": [{}]})"})
                                            << item + "2 lacks sysId." << 2;
        QTest::newRow("unit not an object") << Table({Unit("a"), "\"b\""}) << item + "1 lacks sysId." << 1;
        QTest::newRow("names empty") << Table({R"({"sysId": "x", "names": []})"}) << item + "0 lacks name." << 0;
        QTest::newRow("names absent") << Table({Unit("a"), R"({"sysId": "x"})"}) << item + "1 lacks name." << 1;
        QTest::newRow("names not an array") << Table({R"({"sysId": "x", "names": {"lang": "pl"}})"})
                                            << item + "0 lacks name." << 0;
        QTest::newRow("lt and LT") << Table({Unit("lt"), Unit("kg"), Unit("LT"), Unit("t")})
                                   << item + "2 sysId not unique." << 2;
        QTest::newRow("Polish letters in other cases") << Table({Unit("\xC5\x82t"), Unit("\xC5\x81T")})
                                                       << item + "1 sysId not unique." << 1;
        QTest::newRow("no units") << QByteArray(R"({"unit": []})")
                                  << "Units converter JSON resource does not contain expected data." << 0;
        QTest::newRow("array root") << QByteArray("[{\"units\": []}]")
                                    << "Units converter JSON resource does not contain expected data." << 0;
        QTest::newRow("opening brace") << QByteArray("{") << "Units converter table is not a valid JSON resource."
                                       << 0;
        QTest::newRow("empty") << QByteArray() << "Units converter table is not a valid JSON resource." << 0;
        QTest::newRow("not JSON") << QByteArray("units: kg") << "Units converter table is not a valid JSON resource."
                                  << 0;
    }
    void tableErrors()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QFETCH(int, kept);
        TUnitsConverter converter;
        QCOMPARE(LoadError(converter, text), message);
        QCOMPARE(converter.FUnits->GetCount(), kept);
        for (int i = 0; i < kept; ++i)
            QVERIFY(!converter.FUnits->GetItem(i)->FSysId.isEmpty());
    }

    // What the optional members read as, whatever their JSON type.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("isBase");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("firstLang");
        const QByteArray names = R"("names": [{"lang": "pl", "value": "metr"}])";
        QTest::newRow("real size, base") << R"({"sysId": "m", "symbols": ["m"], "baseUnits": 1000.0, "isBase": true, )" + names + "}"
                                         << 1000.0 << true << "metr (m)" << 0;
        QTest::newRow("exponent size") << R"({"sysId": "m", "baseUnits": 1e3, )" + names + "}" << 1000.0 << false
                                       << "metr" << 0;
        QTest::newRow("integer size reads 0") << R"({"sysId": "m", "baseUnits": 1000, )" + names + "}" << 0.0 << false
                                              << "metr" << 0;
        QTest::newRow("text size, text flag") << R"({"sysId": "m", "baseUnits": "1.5", "isBase": "true", )" + names + "}"
                                              << 0.0 << false << "metr" << 0;
        QTest::newRow("flag 1 is not true") << R"({"sysId": "m", "baseUnits": 2.5, "isBase": 1, )" + names + "}"
                                            << 2.5 << false << "metr" << 0;
        QTest::newRow("extra members") << R"({"sysId": "m", "note": [1, {"a": null}], "baseUnits": 0.5, )" + names + "}"
                                       << 0.5 << false << "metr" << 0;
        QTest::newRow("German only") << QByteArray(R"({"sysId": "kg", "symbols": ["kg"], "names": [)"
                                                   R"({"lang": "DE", "value": "Kilogramm"}, {"value": "kilo"}]})")
                                     << 0.0 << false << "Kilogramm (kg)" << int(LANG_DE);
        QTest::newRow("EN upper case") << QByteArray(R"({"sysId": "x", "names": [{"lang": "EN", "value": "mile"}, )"
                                                     R"({"lang": "de", "value": "Meile"}]})")
                                       << 0.0 << false << "mile" << int(LANG_EN);
        QTest::newRow("en with a blank") << QByteArray(R"({"sysId": "x", "names": [{"lang": "de", "value": "Meile"}, )"
                                                       R"({"lang": "en ", "value": "mile"}]})")
                                         << 0.0 << false << "mile" << int(LANG_DE);
        QTest::newRow("Polish before English") << QByteArray(R"({"sysId": "x", "names": [{"lang": "en", "value": "mile"}, )"
                                                             R"({"lang": " pl", "value": "mila"}]})")
                                               << 0.0 << false << "mila" << int(LANG_EN);
        QTest::newRow("lang absent or no string") << QByteArray(R"({"sysId": "x", "names": [{"value": "a"}, )"
                                                                R"({"lang": 1, "value": "b"}]})")
                                                  << 0.0 << false << "a" << int(LANG_NONE);
        QTest::newRow("empty name with symbol") << QByteArray(R"({"sysId": "x", "symbols": ["kg"], "names": [{"lang": "pl", "value": ""}]})")
                                                << 0.0 << false << " (kg)" << 0;
        QTest::newRow("empty name, no symbol") << QByteArray(R"({"sysId": "x", "names": [{"lang": "pl"}]})") << 0.0
                                               << false << "" << 0;
        QTest::newRow("value not a string") << QByteArray(R"({"sysId": "x", "symbols": ["s"], "names": [{"lang": "pl", "value": 5}]})")
                                            << 0.0 << false << " (s)" << 0;
        QTest::newRow("name not an object") << QByteArray(R"({"sysId": "x", "symbols": ["s"], "names": ["metr"]})")
                                            << 0.0 << false << " (s)" << int(LANG_NONE);
        QTest::newRow("first symbol not a string") << R"({"sysId": "x", "symbols": [5, "m"], )" + names + "}" << 0.0
                                                   << false << "metr" << 0;
        QTest::newRow("symbols not an array") << R"({"sysId": "x", "symbols": "m", )" + names + "}" << 0.0 << false
                                              << "metr" << 0;
    }
    void readingRules()
    {
        QFETCH(QByteArray, unit);
        QFETCH(double, size);
        QFETCH(bool, isBase);
        QFETCH(QString, display);
        QFETCH(int, firstLang);
        TUnitsConverter converter;
        QCOMPARE(LoadError(converter, Table({unit})), QString());
        QCOMPARE(converter.FUnits->GetCount(), 1);
        const TUnit* loaded = converter.FUnits->GetItem(0);
        QCOMPARE(double(loaded->FBaseUnits), size);
        QCOMPARE(loaded->FIsBase, isBase);
        QCOMPARE(loaded->GetDisplayName(), display);
        QCOMPARE(loaded->FNames->GetItem(0)->FLang, firstLang);
    }

    void nameForLanguage()
    {
        TUnitsConverter converter;
        converter.LoadFromText(Table({R"({"sysId": "x", "names": [{"lang": "de", "value": "Fuß"},)"
                                      R"({"lang": "pl", "value": "stopa"}, {"lang": "de", "value": "Schuh"}]})"}));
        const TUnitNamesList& names = *converter.FUnits->GetItem(0)->FNames;
        QCOMPARE(names.NameForLanguage(LANG_DE), QStringLiteral("Fuß"));
        QCOMPARE(names.NameForLanguage(LANG_PL), QStringLiteral("stopa"));
        QCOMPARE(names.NameForLanguage(LANG_EN), QString());
        QCOMPARE(names.NameForLanguage(LANG_NONE), QString());
    }

    // "units" of another type is an empty table; a load replaces the units.
    void loadsReplaceTheUnits()
    {
        TMassUnitsConverter converter;
        QCOMPARE(LoadError(converter, Table({Unit("a"), Unit("b")})), QString());
        QCOMPARE(converter.FUnits->GetCount(), 2);
        QCOMPARE(LoadError(converter, R"({"units": {"sysId": "a"}})"), QString());
        QCOMPARE(converter.FUnits->GetCount(), 0);
        converter.LoadFromResource("IDR_AREA_UNITS");
        QCOMPARE(converter.FUnits->GetCount(), 13);
        try {
            converter.LoadFromResource("IDR_NO_SUCH_UNITS");
            QFAIL("a missing resource loaded");
        } catch (const EUnitsConverterRes& e) {
            QCOMPARE(e.Message(), QStringLiteral("Units converter table is not a valid JSON resource."));
        }
    }

    // A file is read as UTF-8, with or without a byte-order mark.
    void loadFromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("jednostki.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF{\"units\": [\r\n" + Unit("\xC5\x82") + ",\r\n" + Unit("g") + "]}\r\n");
        file.close();
        TUnitsConverter converter;
        converter.LoadFromFile(path);
        QCOMPARE(converter.FUnits->GetCount(), 2);
        QCOMPARE(converter.FUnits->GetItem(0)->GetDisplayName(), QStringLiteral("jednostka ł (ł)"));
        QVERIFY(converter.FUnits->FindBySysId(QStringLiteral("Ł")));
        QVERIFY_THROWS_EXCEPTION(EUnitsConverterRes, converter.LoadFromFile(dir.filePath(QStringLiteral("brak.json"))));
    }

    // A copied list holds its own copies of the units, names and symbols.
    void copiedListOwnsCopies()
    {
        TUnitsList copy;
        {
            TDistanceUnitsConverter converter;
            copy = *converter.FUnits;
            copy.AppendCopies(*converter.FUnits);
        }
        QCOMPARE(copy.GetCount(), 40);
        QCOMPARE(copy.GetItem(34)->GetDisplayName(), QStringLiteral("mila morska (NM)"));
        QCOMPARE(double(copy.GetItem(14)->FBaseUnits), 1852.0);
        QVERIFY(copy.GetItem(6)->FIsBase);
        QVERIFY(copy.GetItem(0)->FNames != copy.GetItem(20)->FNames);
    }

    // Texts no table should be: each loads or raises EUnitsConverterRes.
    void hostileTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("loads");
        QTest::newRow("deeply nested") << QByteArray(100000, '[') + QByteArray(100000, ']') << false;
        QTest::newRow("deeply nested units")
            << "{\"units\": [{\"sysId\": \"a\", \"names\": " + QByteArray(50000, '[') + QByteArray(50000, ']') + "}]}"
            << false;
        QByteArrayList many;
        for (int i = 0; i < 200000; ++i)
            many << "{\"sysId\":\"u" + QByteArray::number(i) + "\",\"names\":[{}]}";
        QTest::newRow("200000 units") << Table(many) << true;
        many.append("{\"sysId\":\"U5\",\"names\":[{}]}");
        QTest::newRow("200000 units and a duplicate") << Table(many) << false;
        QTest::newRow("wrong types everywhere")
            << QByteArray(R"({"units": [null, true, 1, 1.5, "x", [], {"sysId": [], "names": 3, "symbols": {}}]})") << false;
        QTest::newRow("zero byte inside") << QByteArray("{\"units\": []}\0garbage", 21) << true;
        QTest::newRow("invalid UTF-8") << Table({Unit("\xFF\xFE")}) << false;
    }
    void hostileTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        TUnitsConverter converter;
        QCOMPARE(LoadError(converter, text).isEmpty(), loads);
    }
};

PZ_TEST_MAIN(TestUnitsconverter)
#include "tst_Unitsconverter.moc"
