// The IBAN country table, its resource, and the IBAN check against real
// numbers of many countries and a check computed another way.
#include "frame/Charmap.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "platform/WinResources.h"
#include "tests/support/TestSupport.h"
#include "verify/Iban.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

using namespace Iban;

namespace {
const QString SourceTable = QStringLiteral("/resources/iban/ibantable.txt");

// The codes in table order, and the IBAN length of every code.
const char* const Codes
    = "AD AE AL AT AZ BA BE BG BI BH BR BY CH CR CY CZ DE DK DJ DO EE EG ES FI FR FO GB GE GI GL GR GT HR HU IE IL "
      "IQ IS IT JO KW KZ LB LC LI LT LU LV LY MC MN MD ME MK MR MT MU NL NI NO PK PL PS PT QA RO RU RS SA SC SD SO "
      "SE SI SK SM ST SV TL TN TR UA VA VG XK DZ AO BJ BF CM CV CF TD KM CG GQ GA GW HN IR CI MG ML MA MZ NE SN TG";
const char* const LengthTable
    = "15: NO; 16: BE; 18: DK, FI, FO, GL, NL, SD; 19: MK, SI; 20: AT, BA, EE, KZ, LT, LU, MN, XK; 21: CH, HR, LI, "
      "LV; 22: BG, BH, CR, DE, GB, GE, IE, ME, RS, VA; 23: AE, GI, IL, IQ, SO, TL; 24: AD, CZ, ES, MD, PK, RO, SA, "
      "SE, SK, TN, VG; 25: LY, PT, ST, AO, CV, GW, MZ; 26: IS, TR, DZ, IR; 27: BI, DJ, FR, GR, IT, MC, MR, SM, CM, "
      "CF, TD, KM, CG, GQ, GA, MG; 28: AL, AZ, BY, CY, DO, GT, HU, LB, NI, PL, SV, BJ, BF, HN, CI, ML, MA, NE, SN, "
      "TG; 29: BR, EG, PS, QA, UA; 30: JO, KW, MU; 31: MT, SC; 32: LC; 33: RU";
const char* const SepaCodes = "AT BE BG CH CY CZ DE DK EE ES FI FR GB GI GR HR HU IE IS IT LI LT LU LV MC MT NL NO PL "
                              "PT RO SE SI SK";
const char* const NoPatternCodes = "DZ AO BJ BF CM CV CF TD KM CG GQ GA GW HN IR CI MG ML MA MZ NE SN TG";

QMap<QString, int> Lengths()
{
    QMap<QString, int> lengths;
    for (const QString& group : QString::fromLatin1(LengthTable).split(u';')) {
        const QStringList parts = group.split(u':');
        for (const QString& code : parts.at(1).split(u','))
            lengths.insert(code.trimmed(), parts.at(0).trimmed().toInt());
    }
    return lengths;
}

// The check done another way: ASCII letters and digits kept, the length
// looked up in the table above, the remainder by 97 taken one character
// at a time.
bool ReferenceValid(const QString& text, QString* cleaned = nullptr)
{
    static const QMap<QString, int> lengths = Lengths();
    QString clean;
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            clean += c;
    if (cleaned)
        *cleaned = clean;
    if (clean.size() != lengths.value(clean.left(2).toUpper(), -1))
        return false;
    int rest = 0;
    for (QChar c : QString(clean.mid(4) + clean.left(4))) {
        if (c.isDigit())
            rest = (rest * 10 + (c.unicode() - u'0')) % 97;
        else
            rest = (rest * 100 + 10 + (c.toUpper().unicode() - u'A')) % 97;
    }
    return rest == 1;
}

// The number of the country with its check digits computed for the BBAN.
QString WithCheckDigits(const QString& code, const QString& bban)
{
    int rest = 0;
    for (QChar c : QString(bban + code + QStringLiteral("00"))) {
        if (c.isDigit())
            rest = (rest * 10 + (c.unicode() - u'0')) % 97;
        else
            rest = (rest * 100 + 10 + (c.unicode() - u'A')) % 97;
    }
    return code + QStringLiteral("%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

// The number with its check digits moved on by one, which changes the
// remainder by 10^k modulo 97 and so never keeps it at 1.
QString WrongCheckDigits(const QString& iban)
{
    const int check = iban.mid(2, 2).toInt();
    return iban.left(2) + QStringLiteral("%1").arg((check + 1) % 100, 2, 10, QLatin1Char('0')) + iban.mid(4);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList Fields(const TIbanCountry* c)
{
    return {c->Code, c->PolishName, c->EnglishName, c->DutchName, QString::number(c->Length), c->Pattern,
            c->Sepa ? "1" : "0", c->NoPattern ? "1" : "0"};
}
} // namespace

class TestIban : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so")); }

    // The resource file itself: 108 lines of eight fields separated by
    // ", ", LF line ends, the last line ended too, no byte-order mark.
    void resourceFile()
    {
        const QByteArray bytes = ReadFile(TestSupport::SourceDir() + SourceTable);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(bytes.endsWith('\n'));
        const QList<QByteArray> lines = bytes.chopped(1).split('\n');
        QCOMPARE(lines.size(), 108);
        for (const QByteArray& line : lines)
            QVERIFY2(line.split(',').size() == 8 && line.count(", ") == 7, line.constData());
        QVERIFY(lines.contains("PL, Polska, Poland, Polen, 28, PLNN NNNN NNNN NNNN NNNN NNNN NNNN, 1, 0"));
        QVERIFY(lines.contains("GB, Wielka Brytania, Great Britain, Groot-Brittanni\xC3\xAB, 22, "
                               "GBNN AAAA NNNN NNNN NNNN NN, 1, 0"));
        QVERIFY(lines.contains("MR, Mauretania, Mauritania, Mauritani\xC3\xAB, 27, MR13 NNNN NNNN NNNN NNNN NNNN NNN, 0, 0"));
        QVERIFY(lines.contains("DZ, Algieria, Algeria, Algerije, 26, , 0, 1"));
        QVERIFY(lines.contains("LU, Luksemburg, Luxembourg, , 20, LUNN NNNX XXXX XXXX XXXX, 1, 0"));
    }

    // Each program carries its copy: intlverify's behind the byte-order
    // mark, acctverify's without it.
    void programCopies_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("bom");
        QTest::newRow("acctverify") << "acctverify" << false;
        QTest::newRow("intlverify") << "intlverify" << true;
    }
    void programCopies()
    {
        QFETCH(QString, program);
        QFETCH(bool, bom);
        const QByteArray table = ReadFile(TestSupport::SourceDir() + SourceTable);
        const QByteArray binary = ReadFile(TestSupport::ProgramPath(program));
        QVERIFY(!binary.isEmpty());
        const qsizetype at = binary.indexOf(table);
        QVERIFY(at >= 7);
        QCOMPARE(binary.indexOf(table, at + 1), qsizetype(-1));
        // The resource compiler writes each file's size in front of its bytes.
        const QByteArray before = binary.mid(at - 7, 7);
        const quint32 size = quint32(table.size() + (bom ? 3 : 0));
        QByteArray sizeBytes;
        for (int shift = 24; shift >= 0; shift -= 8)
            sizeBytes += char((size >> shift) & 0xFF);
        QCOMPARE(before.right(bom ? 3 : 0), QByteArray(bom ? "\xEF\xBB\xBF" : ""));
        QCOMPARE(before.mid(bom ? 0 : 3, 4), sizeBytes);
    }

    // The table from either copy of the resource.
    void loadedTable_data()
    {
        QTest::addColumn<QByteArray>("resource");
        QTest::newRow("without mark") << QByteArray("IBANTABLE");
        QTest::newRow("with mark") << QByteArray("IBANTABLE_BOM");
    }
    void loadedTable()
    {
        QFETCH(QByteArray, resource);
        QByteArray bytes;
        QVERIFY(FindRCData(QString::fromLatin1(resource), &bytes));
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), resource.endsWith("_BOM"));

        TIbanTable table;
        table.LoadFromResource(resource);
        QCOMPARE(table.Count(), 108);
        const QStringList codes = QString::fromLatin1(Codes).split(u' ');
        const QMap<QString, int> lengths = Lengths();
        const QStringList sepa = QString::fromLatin1(SepaCodes).split(u' ');
        const QStringList noPattern = QString::fromLatin1(NoPatternCodes).split(u' ');
        for (int i = 0; i < table.Count(); ++i) {
            const TIbanCountry* c = table.Get(i);
            QVERIFY(c);
            QCOMPARE(c->Id, i + 1);
            QCOMPARE(c->Code, codes.at(i));
            QCOMPARE(c->Length, lengths.value(c->Code));
            QCOMPARE(c->Sepa, sepa.contains(c->Code));
            QCOMPARE(c->NoPattern, noPattern.contains(c->Code));
            QVERIFY(!c->PolishName.isEmpty() && !c->EnglishName.isEmpty());
            QCOMPARE(c->DutchName.isEmpty(), c->Code == u"LU");
            // The pattern: groups of four, the code, two check digits (or the
            // fixed ones), then N, A or X for each position.
            QCOMPARE(c->Pattern.isEmpty(), c->NoPattern);
            if (!c->NoPattern) {
                const QString plain = QString(c->Pattern).remove(u' ');
                QCOMPARE(plain.size(), c->Length);
                QVERIFY(plain.startsWith(c->Code));
                const QString check = plain.mid(2, 2);
                QVERIFY2(check == u"NN" || (c->Code + check) == u"MR13" || (c->Code + check) == u"PT50"
                             || (c->Code + check) == u"TN59",
                         qPrintable(c->Code));
                for (QChar p : plain.mid(4))
                    QVERIFY2(p == u'N' || p == u'A' || p == u'X', qPrintable(c->Code));
                const QStringList groups = c->Pattern.split(u' ');
                for (int g = 0; g < groups.size(); ++g)
                    QVERIFY(g == groups.size() - 1 ? groups.at(g).size() <= 4 : groups.at(g).size() == 4);
            }
        }
        QCOMPARE(table.FindById(62)->Code, QStringLiteral("PL"));
        QCOMPARE(table.FindById(62)->Length, 28);
        QCOMPARE(table.FindByCode("BA")->PolishName, QStringLiteral("Bośnia i Hercegowina"));
        QCOMPARE(table.FindByCode("ST")->PolishName, QStringLiteral("Wyspy Świętego Tomasza i Książęca"));
        QCOMPARE(table.FindByCode("CF")->PolishName, QStringLiteral("Republika Środkowoafrykańska"));
        QCOMPARE(Fields(table.FindByCode("GB")),
                 QStringList({"GB", "Wielka Brytania", "Great Britain", QStringLiteral("Groot-Brittannië"), "22",
                              "GBNN AAAA NNNN NNNN NNNN NN", "1", "0"}));
        QCOMPARE(Fields(table.FindByCode("DZ")),
                 QStringList({"DZ", "Algieria", "Algeria", "Algerije", "26", "", "0", "1"}));
        QCOMPARE(Fields(table.FindByCode("MR")).at(5), QStringLiteral("MR13 NNNN NNNN NNNN NNNN NNNN NNN"));
        for (const char* code : {"AD", "SM", "VA"})
            QVERIFY(!table.FindByCode(code)->Sepa);

        // Loading again replaces the rows; a missing resource leaves none.
        table.LoadFromResource(resource);
        QCOMPARE(table.Count(), 108);
        table.LoadFromResource("NO_SUCH_TABLE");
        QCOMPARE(table.Count(), 0);
        QVERIFY(!table.FindById(1));
    }

    void processTable()
    {
        TIbanTable* table = GetIbanTable();
        QVERIFY(table);
        QCOMPARE(GetIbanTable(), table);
        QCOMPARE(table->Count(), 108);
        QCOMPARE(table->Get(61)->Code, QStringLiteral("PL"));
    }

    // Short lines are skipped and keep their numbers; fields are trimmed;
    // the flags are exactly "1"; a length without a number is 0.
    void malformedRows()
    {
        TIbanTable table;
        table.LoadFromResource("IBAN_MALFORMED");
        QList<int> ids;
        for (int i = 0; i < table.Count(); ++i)
            ids << table.Get(i)->Id;
        QCOMPARE(ids, QList<int>({1, 4, 5, 6, 7, 8, 9, 11}));
        QVERIFY(!table.FindById(2) && !table.FindById(3) && !table.FindById(10));

        QCOMPARE(Fields(table.FindById(4)),
                 QStringList({"DE", "Niemcy", "Germany", "Duitsland", "22", "DENN NNNN NNNN NNNN NNNN NN", "0", "0"}));
        QCOMPARE(Fields(table.FindById(5)),
                 QStringList({"gb", "Wielka Brytania", "Great Britain", QStringLiteral("Groot-Brittannië"), "22",
                              "GBNN AAAA NNNN NNNN NNNN NN", "1", "1"}));
        QCOMPARE(table.FindById(6)->Length, 0);
        QCOMPARE(table.FindById(7)->Length, 0);
        QCOMPARE(Fields(table.FindById(8)).mid(4),
                 QStringList({"0", "", "1", "1"}));
        QCOMPARE(Fields(table.FindById(9)), QStringList({"", "", "", "", "0", "", "0", "0"}));
        QCOMPARE(Fields(table.FindById(11)).mid(0, 5),
                 QStringList({QStringLiteral("ŻŹ"), QStringLiteral("Źdźbło"), "Blade", "Grasspriet", "22"}));

        // The row's code is matched whatever its case.
        QCOMPARE(table.FindByCode("GB"), table.FindById(5));
        QVERIFY(table.IsValid("GB29NWBK60161331926819"));
        // A row with an empty code and length 0 never passes an empty text.
        TIbanInfo info;
        table.Validate(info);
        QCOMPARE(info.Country, table.FindById(9));
        QVERIFY(!info.Valid);
    }

    void parseRow()
    {
        TIbanCountry country(7);
        QCOMPARE(country.Id, 7);
        QCOMPARE(Fields(&country), QStringList({"", "", "", "", "0", "", "0", "0"}));
        country.ParseRow({"PL", " Polska", "Poland", "Polen", "28", "", "1"});
        QCOMPARE(country.Code, QString()); // seven fields change nothing
        country.ParseRow({"PL", " Polska ", "Poland", "Polen", " 28 ", "", " 1", "\t1\n", "more"});
        QCOMPARE(Fields(&country), QStringList({"PL", "Polska", "Poland", "Polen", "28", "", "1", "1"}));
        country.ParseRow({"PL", "Polska", "Poland", "Polen", "28", "", "true", "01"});
        QVERIFY(!country.Sepa && !country.NoPattern);
    }

    void getByIndex()
    {
        TIbanTable* table = GetIbanTable();
        QCOMPARE(table->Get(0)->Code, QStringLiteral("AD"));
        QCOMPARE(table->Get(107)->Code, QStringLiteral("TG"));
        for (int index : {-1, 108, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
            QVERIFY(!table->Get(index));
    }

    void findById_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("62") << 62 << "PL";
        QTest::newRow("1") << 1 << "AD";
        QTest::newRow("108") << 108 << "TG";
        QTest::newRow("109") << 109 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void findById()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        const TIbanCountry* c = GetIbanTable()->FindById(id);
        QCOMPARE(c ? c->Code : QString(), code);
    }

    void findByCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("PL") << "PL" << "PL";
        QTest::newRow("pl") << "pl" << "PL";
        QTest::newRow("gB") << "gB" << "GB";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("P") << "P" << "";
        QTest::newRow("PLX") << "PLX" << "";
        QTest::newRow("XX") << "XX" << "";
        QTest::newRow("Polish letters") << QStringLiteral("ąę") << "";
        QTest::newRow("blank") << " PL" << "";
    }
    void findByCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        const TIbanCountry* c = GetIbanTable()->FindByCode(text);
        QCOMPARE(c ? c->Code : QString(), code);
    }

    void charToNumber()
    {
        TIbanTable* table = GetIbanTable();
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            QCOMPARE(table->CharToNumber(c), QString::number(10 + (c - u'A')));
            QCOMPARE(table->CharToNumber(char16_t(c + 32)), QString::number(10 + (c - u'A')));
        }
        for (char16_t c : {u'@', u'[', u'`', u'{', u'0', u'9', u' ', u'\0', u'\u0104', u'\u0105', u'\u212A', u'\uFF21'})
            QCOMPARE(table->CharToNumber(c), QStringLiteral("0"));
    }

    void cleanAndFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("lower case with blanks") << "pl75 1234 5676 0000 1234 5678 9012"
                                                << "pl75123456760000123456789012"
                                                << "pl75 1234 5676 0000 1234 5678 9012";
        QTest::newRow("hyphens") << "PL75-1234-5676-0000-1234-5678-9012" << "PL75123456760000123456789012"
                                 << "PL75 1234 5676 0000 1234 5678 9012";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("punctuation only") << " -./,;\t\n" << "" << "";
        QTest::newRow("one character") << "x" << "x" << "x";
        QTest::newRow("exact groups") << "ABCD1234" << "ABCD1234" << "ABCD 1234";
        QTest::newRow("diacritics") << QStringLiteral("PL7Ą5ł Ż") << "PL75" << "PL75";
        // Letters that only Unicode case folding relates to ASCII ones, other
        // scripts' digits and letters, full-width forms, a lone surrogate.
        QTest::newRow("look-alikes") << QStringLiteral("\u212AA\u017Fs\u0661\uFF11\uFF21\u0391")
                                     << "As" << "As";
        QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) + "AB" + QString(QChar(0xDE00)) << "AB" << "AB";
        QTest::newRow("emoji") << QStringLiteral("GB😀29") << "GB29" << "GB29";
    }
    void cleanAndFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        QFETCH(QString, formatted);
        TIbanTable* table = GetIbanTable();
        QCOMPARE(table->Clean(text), cleaned);
        QCOMPARE(table->Format(text), formatted);
    }

    void validate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QString>("country");
        const QString pl = QStringLiteral("PL75123456760000123456789012");
        QTest::newRow("PL plain") << pl << true << pl << "PL";
        QTest::newRow("PL lower case, blanks") << "pl75 1234 5676 0000 1234 5678 9012" << true
                                               << "pl75123456760000123456789012" << "PL";
        QTest::newRow("PL hyphens") << "PL75-1234-5676-0000-1234-5678-9012" << true << pl << "PL";
        QTest::newRow("GB letters") << "GB65WXYZ01020312345678" << true << "GB65WXYZ01020312345678" << "GB";
        QTest::newRow("GB lower case") << "gb65wxyz01020312345678" << true << "gb65wxyz01020312345678" << "GB";
        QTest::newRow("digit changed") << "PL75123456760000123456789013" << false << "PL75123456760000123456789013"
                                       << "PL";
        QTest::newRow("one short") << "PL7512345676000012345678901" << false << "PL7512345676000012345678901" << "PL";
        QTest::newRow("one long") << "PL751234567600001234567890120" << false << "PL751234567600001234567890120"
                                  << "PL";
        QTest::newRow("unknown code") << "XX12 3456" << false << "XX123456" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("one character") << "P" << false << "P" << "";
        QTest::newRow("code only") << "PL" << false << "PL" << "PL";
        QTest::newRow("Polish letter inside") << QStringLiteral("PL7512345676Ą0000123456789012") << true << pl << "PL";
        QTest::newRow("Polish letters only") << QStringLiteral("ąęśćżźłó") << false << "" << "";
        QTest::newRow("DZ, no pattern") << WithCheckDigits("DZ", "0123456789012345678901") << true
                                        << WithCheckDigits("DZ", "0123456789012345678901") << "DZ";
        // The pattern is not compared: a letter where the pattern has a digit passes.
        QTest::newRow("PL with letters") << WithCheckDigits("PL", "ABCDEFGHIJKLMNOPQRSTUVWX") << true
                                         << WithCheckDigits("PL", "ABCDEFGHIJKLMNOPQRSTUVWX") << "PL";
        // All zeros after rearranging: the remainder has no digits, not [1].
        QTest::newRow("zeros") << "PL00000000000000000000000000" << false << "PL00000000000000000000000000" << "PL";
        const QString longText = "PL" + QString(10000, u'7');
        QTest::newRow("ten thousand characters") << longText << false << longText << "PL";
    }
    void validate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, cleaned);
        QFETCH(QString, country);
        TIbanTable* table = GetIbanTable();
        TIbanInfo info;
        info.Iban = text;
        info.Valid = !valid;
        table->Validate(info);
        QCOMPARE(info.Valid, valid);
        QCOMPARE(info.Iban, cleaned);
        QCOMPARE(info.Country ? info.Country->Code : QString(), country);
        if (info.Country)
            QCOMPARE(info.Country, table->FindByCode(country));
        QCOMPARE(table->IsValid(text), valid);
        QCOMPARE(ReferenceValid(text), valid);
    }

    // Published example numbers of many countries, and each with its check
    // digits moved on by one.
    void realNumbers_data()
    {
        QTest::addColumn<QString>("iban");
        const char* const examples[] = {
            "AD1200012030200359100100",         "AE070331234567890123456",
            "AL47212110090000000235698741",     "AT611904300234573201",
            "AZ21NABZ00000000137010001944",     "BA391290079401028494",
            "BE68539007547034",                 "BG80BNBG96611020345678",
            "BH67BMAG00001299123456",           "BI4210000100010000332045181",
            "BR1800360305000010009795493C1",    "BY13NBRB3600900000002Z00AB00",
            "CH9300762011623852957",            "CR05015202001026284066",
            "CY17002001280000001200527600",     "CZ6508000000192000145399",
            "DE89370400440532013000",           "DJ2100010000000154000100186",
            "DK5000400440116243",               "DO28BAGR00000001212453611324",
            "EE382200221020145685",             "EG380019000500000000263180002",
            "ES9121000418450200051332",         "FI2112345600000785",
            "FO6264600001631634",               "FR1420041010050500013M02606",
            "GB29NWBK60161331926819",           "GE29NB0000000101904917",
            "GI75NWBK000000007099453",          "GL8964710001000206",
            "GR1601101250000000012300695",      "GT82TRAJ01020000001210029690",
            "HR1210010051863000160",            "HU42117730161111101800000000",
            "IE29AIBK93115212345678",           "IL620108000000099999999",
            "IQ98NBIQ850123456789012",          "IR062960000000100324200001",
            "IS140159260076545510730339",       "IT60X0542811101000000123456",
            "JO94CBJO0010000000000131000302",   "KW81CBKU0000000000001234560101",
            "KZ86125KZT5004100100",             "LB62099900000001001901229114",
            "LC55HEMM000100010012001200023015", "LI21088100002324013AA",
            "LT121000011101001000",             "LU280019400644750000",
            "LV80BANK0000435195001",            "LY83002048000020100120361",
            "MC5811222000010123456789030",      "MD24AG000225100013104168",
            "ME25505000012345678951",           "MK07250120000058984",
            "MN121234123456789123",             "MR1300020001010000123456753",
            "MT84MALT011000012345MTLCAST001S",  "MU17BOMM0101101030300200000MUR",
            "NI45BAPR00000013000003558124",     "NL91ABNA0417164300",
            "NO9386011117947",                  "PK36SCBL0000001123456702",
            "PL61109010140000071219812874",     "PS92PALS000000000400123456702",
            "PT50000201231234567890154",        "QA58DOHB00001234567890ABCDEFG",
            "RO49AAAA1B31007593840000",         "RS35260005601001611379",
            "RU0304452522540817810538091310419", "SA0380000000608010167519",
            "SC18SSCB11010000000000001497USD",  "SD2129010501234001",
            "SE4550000000058398257466",         "SI56263300012039086",
            "SK3112000000198742637541",         "SM86U0322509800000000270100",
            "SO211000001001000100141",          "ST68000100010051845310112",
            "SV62CENR00000000000000700025",     "TL380080012345678910157",
            "TN5910006035183598478831",         "TR330006100519786457841326",
            "UA213223130000026007233566001",    "VA59001123000012345678",
            "VG96VPVG0000012345678901",         "XK051212012345678906",
        };
        for (const char* iban : examples)
            QTest::newRow(iban) << QString::fromLatin1(iban);
    }
    void realNumbers()
    {
        QFETCH(QString, iban);
        TIbanTable* table = GetIbanTable();
        QVERIFY(table->IsValid(iban));
        QVERIFY(table->IsValid(table->Format(iban).toLower()));
        QVERIFY(!table->IsValid(WrongCheckDigits(iban)));
        TIbanInfo info;
        info.Iban = WrongCheckDigits(iban);
        table->Validate(info);
        QCOMPARE(info.Country, table->FindByCode(iban.left(2)));
        QVERIFY(info.Country);
    }

    // Random texts, many of them valid numbers of random countries, give
    // the same answer as the check done another way; nothing raises.
    void randomTexts()
    {
        TIbanTable* table = GetIbanTable();
        QRandomGenerator random(2024);
        const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz -ĄąŁżß\u212A");
        int valid = 0;
        for (int round = 0; round < 4000; ++round) {
            const TIbanCountry* country = table->Get(random.bounded(table->Count()));
            QString text;
            if (round % 2 == 0) {
                QString bban;
                for (int i = 0; i < country->Length - 4; ++i)
                    bban += alphabet.at(random.bounded(36));
                text = WithCheckDigits(country->Code, bban);
                if (round % 4 == 0)
                    text.insert(random.bounded(text.size()), alphabet.at(random.bounded(alphabet.size())));
            } else {
                text = country->Code;
                const int length = random.bounded(country->Length + 3);
                for (int i = 0; i < length; ++i)
                    text += alphabet.at(random.bounded(alphabet.size()));
            }
            QString cleaned;
            const bool expected = ReferenceValid(text, &cleaned);
            TIbanInfo info;
            info.Iban = text;
            table->Validate(info);
            QCOMPARE(info.Valid, expected);
            QCOMPARE(info.Iban, cleaned);
            valid += expected;
        }
        QVERIFY(valid > 1000);
    }
};

PZ_TEST_MAIN(TestIban)
#include "tst_Iban.moc"
