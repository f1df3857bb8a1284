// The PDF output and signing of the print pipeline through the real
// renderer and PDF library: the files are read back with poppler's tools,
// and the user's temporary folder, a private one here, must be empty after
// every run.
#include "platform/Application.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "print/QuickPDF.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#include <unistd.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

namespace {

// A document of `pages` pages (100 x 70 mm, six paragraphs each), when it
// is laid out on pages of that size (SmallPages).
QByteArrayList Script(int pages, const QByteArray& title)
{
    QByteArrayList lines{"<document><head><title>" + title + "</title></head>",
                         "<page width=\"100mm\" height=\"70mm\" padding-left=\"10mm\" padding-right=\"10mm\" "
                         "padding-top=\"20mm\" padding-bottom=\"20mm\" fontface=\"Arial\" fontsize=\"12\"/><body>"};
    for (int line = 1; line <= pages * 6; ++line)
        lines << "<p>Wiersz " + QByteArray::number(line) + " zażółć gęślą jaźń</p>";
    lines << "</body></document>";
    return lines;
}

// The parameters of pages of 100 x 70 mm, upright.
void SmallPages(TPDFParams& params)
{
    InitPDFParams(params);
    params.PageWidth = 100;
    params.PageHeight = 70;
}

QString Run(const QString& tool, const QStringList& args, int* exitCode = nullptr)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(tool, args);
    if (exitCode)
        *exitCode = r.finished ? r.exitCode : -1;
    return QString::fromUtf8(r.out + r.err);
}

QString PdfInfo(const QString& file, const QString& key)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:[ \\t]*(.*)$").arg(key), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("<no %1>").arg(key);
}

// The page size of the first page in millimetres, rounded to tenths.
QString PageSizeMm(const QString& file)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(PdfInfo(file, QStringLiteral("Page size")));
    if (!m.hasMatch())
        return QStringLiteral("<no size>");
    const auto mm = [](const QString& pt) { return QString::number(std::round(pt.toDouble() / 72 * 254) / 10); };
    return mm(m.captured(1)) + QStringLiteral(" x ") + mm(m.captured(2));
}

// The "Wiersz" lines of each page.
QList<QStringList> PdfPages(const QString& file)
{
    QList<QStringList> pages;
    QStringList texts = Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(u'\f');
    if (!texts.isEmpty() && texts.constLast().trimmed().isEmpty())
        texts.removeLast();
    for (const QString& text : texts) {
        QStringList lines;
        for (const QString& line : text.split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("Wiersz")))
                lines << line.trimmed();
        pages << lines;
    }
    return pages;
}

// The texts of the first signature of a PDF file ("/Reason", "/Location").
QString SignatureText(const QString& file, const char* key)
{
    try {
        const QByteArray name = QFile::encodeName(file);
        QPDF pdf;
        pdf.processFile(name.constData());
        for (QPDFFormFieldObjectHelper field : QPDFAcroFormDocumentHelper(pdf).getFormFields())
            if (field.getFieldType() == "/Sig")
                return QString::fromStdString(field.getValue().getKey(key).getUTF8Value());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no signature>");
}

QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool Write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Everything in a folder, hidden files included.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

// What `openssl cms -verify` says of the file's signature over the bytes its
// byte range names (the signer's certificate is not checked against a
// trusted one: it signed itself); the signature and the signed bytes are
// written into `folder`.
QString CmsVerify(const QString& file, const QString& folder, int* exitCode)
{
    const QByteArray pdf = Contents(file);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/ByteRange *\\[ *(\\d+) +(\\d+) +(\\d+) +(\\d+) *\\]"))
            .match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return QStringLiteral("<no byte range>");
    const qsizetype a = m.captured(1).toLongLong(), b = m.captured(2).toLongLong();
    const qsizetype c = m.captured(3).toLongLong(), d = m.captured(4).toLongLong();
    // The gap holds the signature in hexadecimal between "<" and ">".
    const QByteArray der = QByteArray::fromHex(pdf.mid(a + b + 1, c - (a + b) - 2));
    const QString signature = folder + QStringLiteral("/signature.der"), content = folder + QStringLiteral("/signed.bin");
    if (!Write(signature, der) || !Write(content, pdf.mid(a, b) + pdf.mid(c, d)))
        return QStringLiteral("<not written>");
    return Run(QStringLiteral("openssl"),
               {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-inform"),
                QStringLiteral("DER"), QStringLiteral("-in"), signature, QStringLiteral("-content"), content,
                QStringLiteral("-noverify"), QStringLiteral("-out"), QStringLiteral("/dev/null")},
               exitCode);
}

} // namespace

class TestPrintingPdf : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QTemporaryDir FTemp; // the user's temporary folder of the runs
    QString FPfx;
    QString FLegacyPfx; // the same in the RC2-40 encryption of OpenSSL 1.x

    // A self-signed certificate meant for signatures, and its key, in a
    // PKCS#12 file with the password "tajne hasło"; `legacy`: encrypted with
    // RC2-40 as OpenSSL 1.x did by default.
    QString MakePfx(bool legacy)
    {
        const QString key = FDir.filePath(QStringLiteral("key.pem")), cert = FDir.filePath(QStringLiteral("cert.pem"));
        const QString pfx = FDir.filePath(legacy ? QStringLiteral("podpis-rc2.p12") : QStringLiteral("podpis.p12"));
        int code = -1;
        Run(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
             QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
             QStringLiteral("/CN=Jan Kowalski/O=Biuro Rachunkowe"), QStringLiteral("-addext"),
             QStringLiteral("keyUsage=digitalSignature,nonRepudiation")},
            &code);
        if (code != 0)
            return {};
        QStringList args{QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                         QStringLiteral("-in"), cert, QStringLiteral("-out"), pfx, QStringLiteral("-passout"),
                         QStringLiteral("pass:tajne hasło")};
        if (legacy)
            args << QStringLiteral("-legacy");
        Run(QStringLiteral("openssl"), args, &code);
        if (code != 0)
            return {};
        // The key really is in RC2-40.
        if (legacy
            && !Run(QStringLiteral("openssl"), {QStringLiteral("pkcs12"), QStringLiteral("-info"), QStringLiteral("-noout"),
                                                QStringLiteral("-legacy"), QStringLiteral("-in"), pfx,
                                                QStringLiteral("-passin"), QStringLiteral("pass:tajne hasło")})
                    .contains(QStringLiteral("pbeWithSHA1And40BitRC2-CBC")))
            return {};
        return pfx;
    }

    // A one-page PDF made by the output, to be signed.
    QString MakePdf(const QString& name)
    {
        const QString file = FDir.filePath(name);
        TPDFParams params;
        InitPDFParams(params);
        return SaveDocumentToPDF(Script(1, "Faktura"), file.toUtf8(), params, false) ? file : QString();
    }

    TPDFSignatureParams Signature(const QString& in, const QString& out, const AnsiString& password = "tajne hasło",
                                  const QString& pfx = QString())
    {
        TPDFSignatureParams s;
        s.InputFileName = in.toUtf8();
        s.OutputFileName = out.toUtf8();
        s.PFXFileName = (pfx.isEmpty() ? FPfx : pfx).toUtf8();
        s.PFXPassword = password;
        s.Reason = "Zatwierdzenie rachunku";
        s.Location = "Łódź";
        s.ContactInfo = "biuro@example.pl";
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FDir.isValid() && FTemp.isValid());
        qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        QuickPDFLibrary = new TQuickPDF(TestSupport::SharedLibraryPath("libquickpdf.so"));
        QVERIFY(QuickPDFLibrary->LibraryLoaded());
        QCOMPARE(QuickPDFLibrary->GetTempPath(), QFile::encodeName(FTemp.path()) + '/');
        Application->CreateForm(PreviewProgressWnd);
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        FPfx = MakePfx(false);
        QVERIFY(!FPfx.isEmpty());
        FLegacyPfx = MakePfx(true);
        QVERIFY(!FLegacyPfx.isEmpty());
    }
    void cleanupTestCase()
    {
        delete QuickPDFLibrary;
        QuickPDFLibrary = nullptr;
    }
    void init()
    {
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        QVERIFY(Printer()->setPageOrientation(QPageLayout::Portrait));
    }
    void cleanup() { QCOMPARE(Entries(FTemp.path()), QStringList()); }

    void initParams()
    {
        TPDFParams params;
        params.Orientation = poLandscape;
        params.AsGraphics = params.AskForPath = true;
        params.UsersPath = "/zostaje.pdf";
        InitPDFParams(params);
        QCOMPARE(params.Orientation, poPortrait);
        QCOMPARE((QList<DWORD>{params.PageWidth, params.PageHeight, params.Resolution}), (QList<DWORD>{210, 297, 300}));
        QVERIFY(!params.AsGraphics && !params.AskForPath);
        QCOMPARE(params.UsersPath, AnsiString("/zostaje.pdf"));

        // A landscape printer: the record holds the upright page.
        QVERIFY(Printer()->setPageOrientation(QPageLayout::Landscape));
        params.AsGraphics = true;
        InitPDFParamsFromPrinter(params);
        QCOMPARE(params.Orientation, poLandscape);
        QCOMPARE((QList<DWORD>{params.PageWidth, params.PageHeight, params.Resolution}), (QList<DWORD>{210, 297, 300}));
        QVERIFY(!params.AsGraphics && !params.AskForPath);
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A5)));
        QVERIFY(Printer()->setPageOrientation(QPageLayout::Portrait));
        InitPDFParamsFromPrinter(params);
        QCOMPARE(params.Orientation, poPortrait);
        QCOMPARE((QList<DWORD>{params.PageWidth, params.PageHeight}), (QList<DWORD>{148, 210}));
    }

    // Drawings: the pages of the document with their text, the title as the
    // document's title; every form of the script.
    void drawings_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("pages");
        for (const char* form : {"list", "stream", "string"})
            QTest::addRow("%s, 3 pages", form) << QString::fromLatin1(form) << 3;
        QTest::newRow("list, 1 page") << QStringLiteral("list") << 1;
    }
    void drawings()
    {
        QFETCH(QString, form);
        QFETCH(int, pages);
        const QByteArrayList script = Script(pages, "Raport &lt;łódzki&gt; &amp; &quot;wynik&quot;");
        const QString file = FDir.filePath(QStringLiteral("rysunki-%1-%2.pdf").arg(form).arg(pages));
        TPDFParams params;
        SmallPages(params);
        bool saved = false;
        if (form == u"list") {
            saved = SaveDocumentToPDF(script, file.toUtf8(), params, false);
        } else if (form == u"stream") {
            QByteArray text = script.join("\r\n");
            QBuffer buffer(&text);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            buffer.seek(text.size());
            saved = SaveDocumentToPDF(buffer, file.toUtf8(), params, false);
        } else {
            saved = SaveDocumentToPDF(script.join("\r\n"), file.toUtf8(), params, false);
        }
        QVERIFY(saved);
        QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QString::number(pages));
        QCOMPARE(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Raport <łódzki> & \"wynik\""));
        // 100 x 70 mm at 300 pixels per inch is drawn on 1181 x 826 pixels.
        QCOMPARE(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("283.44 x 198.24 pts"));
        const QList<QStringList> texts = PdfPages(file);
        QCOMPARE(texts.size(), pages);
        for (int page = 0; page < pages; ++page) {
            QCOMPARE(texts[page].size(), 6);
            QCOMPARE(texts[page].constFirst(), QStringLiteral("Wiersz %1 zażółć gęślą jaźń").arg(page * 6 + 1));
        }
        QCOMPARE(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).count(u'\n'), 2);
    }

    // Pictures: one image of the page's pixel size on each page.
    void pictures()
    {
        const QString file = FDir.filePath(QStringLiteral("obrazy.pdf"));
        TPDFParams params;
        SmallPages(params);
        params.AsGraphics = true;
        params.Resolution = 100;
        // The upright page's sides are exchanged.
        params.Orientation = poLandscape;
        params.PageWidth = 70;
        params.PageHeight = 100;
        QVERIFY(SaveDocumentToPDF(Script(2, "Obrazy stron"), file.toUtf8(), params, false));
        QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Obrazy stron"));
        QCOMPARE(PageSizeMm(file), QStringLiteral("100 x 70"));
        // page, number, type, width, height: 100 x 70 mm at 100 pixels per inch.
        QStringList images;
        for (const QString& line : Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).split(u'\n').mid(2))
            if (!line.trimmed().isEmpty())
                images << line.simplified().section(u' ', 0, 4);
        QCOMPARE(images, (QStringList{QStringLiteral("1 0 image 393 275"), QStringLiteral("2 1 image 393 275")}));
        // The pages are pictures, with no text to read; each shows its own page.
        QVERIFY(Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).trimmed().isEmpty());
        const QString prefix = FDir.filePath(QStringLiteral("obraz"));
        Run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), file, prefix});
        const QImage first(prefix + QStringLiteral("-000.png")), second(prefix + QStringLiteral("-001.png"));
        const auto dark = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += qGray(image.pixel(x, y)) < 128;
            return count;
        };
        QVERIFY(dark(first) > 500 && dark(second) > 500);
        QVERIFY(first.convertToFormat(QImage::Format_RGB32) != second.convertToFormat(QImage::Format_RGB32));
    }

    // A4 at 300 pixels per inch is drawn on 2480 x 3507 pixels; a landscape
    // printer's parameters give landscape A4 pages.
    void a4Pages()
    {
        TPDFParams params;
        InitPDFParams(params);
        const QString upright = FDir.filePath(QStringLiteral("pionowo.pdf"));
        QVERIFY(SaveDocumentToPDF(Script(2, "Pionowo"), upright.toUtf8(), params, false));
        QCOMPARE(PdfInfo(upright, QStringLiteral("Page size")), QStringLiteral("595.2 x 841.68 pts (A4)"));

        QVERIFY(Printer()->setPageOrientation(QPageLayout::Landscape));
        InitPDFParamsFromPrinter(params);
        const QString file = FDir.filePath(QStringLiteral("poziomo.pdf"));
        QVERIFY(SaveDocumentToPDF(Script(2, "Poziomo"), file.toUtf8(), params, false));
        QCOMPARE(PageSizeMm(file), QStringLiteral("296.9 x 210"));
        QCOMPARE(PdfInfo(file, QStringLiteral("Page size")), QStringLiteral("841.68 x 595.2 pts (A4)"));
        QStringList lines;
        for (const QStringList& page : PdfPages(file))
            lines += page;
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.constLast(), QStringLiteral("Wiersz 12 zażółć gęślą jaźń"));
    }

    // Runs that write nothing give false and leave no file of that name.
    void failures_data()
    {
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("folder missing") << Script(3, "Brak") << QStringLiteral("brak/raport.pdf") << false;
        QTest::newRow("folder missing, one page") << Script(1, "Brak") << QStringLiteral("brak/raport.pdf") << false;
        QTest::newRow("folder missing, pictures") << Script(2, "Brak") << QStringLiteral("brak/raport.pdf") << true;
        QTest::newRow("name is a folder") << Script(2, "Folder") << QStringLiteral("folder") << false;
        QTest::newRow("no name") << Script(2, "Bez nazwy") << QString() << false;
        QTest::newRow("not a script") << QByteArrayList{"<document><p>"} << QStringLiteral("zly.pdf") << false;
        QTest::newRow("not a document") << QByteArrayList{"<html/>"} << QStringLiteral("zly.pdf") << true;
    }
    void failures()
    {
        QFETCH(QByteArrayList, script);
        QFETCH(QString, name);
        QFETCH(bool, pictures);
        QDir(FDir.path()).mkpath(QStringLiteral("folder"));
        const QString file = name.isEmpty() ? QString() : FDir.filePath(name);
        TPDFParams params;
        SmallPages(params);
        params.AsGraphics = pictures;
        params.Resolution = 72;
        QVERIFY(!SaveDocumentToPDF(script, file.toUtf8(), params, false));
        if (!file.isEmpty() && name != u"folder")
            QVERIFY(!QFile::exists(file));
        QCOMPARE(QDir(FDir.filePath(QStringLiteral("folder"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // A file of that name stays as it was when the new one cannot be written.
    void failedRunKeepsExistingFile()
    {
        const QString file = FDir.filePath(QStringLiteral("istniejacy.pdf"));
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("poprzednia zawartość");
        existing.close();
        TPDFParams params;
        InitPDFParams(params);
        QVERIFY(!SaveDocumentToPDF(QByteArrayList{"<document>"}, file.toUtf8(), params, false));
        QCOMPARE(Contents(file), QByteArray("poprzednia zawartość"));
    }

    // A disk that fills while the file is written: false, the file that was
    // there byte for byte as before, nothing left beside it. The run's file
    // on a free disk is the one that was there; the disk then holds half of
    // it, or for the merged file room for each one-page file but not for
    // the whole.
    void fullDisk_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("one page") << 1 << false;
        QTest::newRow("merged") << 3 << false;
        QTest::newRow("pictures") << 2 << true;
    }
    void fullDisk()
    {
        QFETCH(int, pages);
        QFETCH(bool, pictures);
        const QString folder = FDir.filePath(QStringLiteral("pelny-%1").arg(pages));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/raport.pdf");
        TPDFParams params;
        SmallPages(params);
        params.AsGraphics = pictures;
        params.Resolution = pictures ? 100 : 300;
        QVERIFY(SaveDocumentToPDF(Script(pages, "Pełny dysk"), file.toUtf8(), params, false));
        const QByteArray before = Contents(file);
        qint64 room = before.size() / 2;
        if (pages > 1 && !pictures) {
            const QString page = folder + QStringLiteral("/strona.pdf");
            QVERIFY(SaveDocumentToPDF(Script(1, "Pełny dysk"), page.toUtf8(), params, false));
            room = QFileInfo(page).size() * 3 / 2;
            QVERIFY(QFile::remove(page));
            QVERIFY(room < before.size());
        }
        bool saved = true;
        {
            const TestSupport::TFileSizeLimit full(room);
            saved = SaveDocumentToPDF(Script(pages, "Pełny dysk"), file.toUtf8(), params, false);
        }
        QVERIFY(!saved);
        QCOMPARE(Contents(file), before);
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("raport.pdf")});
    }

    // A temporary folder that is missing or a file (which no permission
    // lets anyone write into): the library names it as it was asked for,
    // the run writes nothing, there or anywhere else, and says why, naming
    // the folder; signing in place fails with that message too.
    void tempFolderUnusable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing, pictures") << QStringLiteral("brak-folderu") << true
                                           << QStringLiteral("folder nie istnieje");
        QTest::newRow("missing, drawings") << QStringLiteral("brak-folderu") << false
                                           << QStringLiteral("folder nie istnieje");
        QTest::newRow("a file, pictures") << QStringLiteral("plik-zamiast-folderu") << true
                                          << QStringLiteral("to nie jest folder");
    }
    void tempFolderUnusable()
    {
        QFETCH(QString, folder);
        QFETCH(bool, pictures);
        QFETCH(QString, reason);
        const QString in = MakePdf(QStringLiteral("do-podpisu.pdf"));
        QVERIFY(!in.isEmpty());
        const QString file = FDir.filePath(QStringLiteral("bez-folderu.pdf"));
        TPDFParams params;
        SmallPages(params);
        params.AsGraphics = pictures;
        params.Resolution = 72;
        const QString temp = FDir.filePath(folder);
        if (folder.startsWith(u"plik"))
            QVERIFY(Write(temp, "plik"));
        const QStringList root = QDir(QStringLiteral("/")).entryList(QDir::Files);
        const QStringList entries = Entries(FDir.path());
        qputenv("TMPDIR", QFile::encodeName(temp));
        const AnsiString tempPath = QuickPDFLibrary->GetTempPath();
        MessageBoxSeam::AnswerNext(IDOK);
        const bool saved = SaveDocumentToPDF(Script(2, "Bez folderu"), file.toUtf8(), params, false);
        QString signing = QStringLiteral("<nothing raised>");
        TPDFSignatureParams s = Signature(in, in);
        try {
            SignPDF(s);
        } catch (const Exception& e) {
            signing = e.Message();
        }
        qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
        QCOMPARE(tempPath, QFile::encodeName(temp) + '/');
        QVERIFY(!saved);
        QCOMPARE(Entries(FDir.path()), entries);
        QCOMPARE(QDir(QStringLiteral("/")).entryList(QDir::Files), root);
        const QString message =
            QStringLiteral("Nie można utworzyć pliku tymczasowego dokumentu PDF w folderze „%1”: %2.").arg(temp, reason);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].icon, QStringLiteral("error"));
        QCOMPARE(signing, message);
        QFile::remove(temp);
        QFile::remove(in);
    }

    // The names the save dialog proposes, and what it answers.
    void saveDialog_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("from the title") << QString() << QByteArray("Raport 1/2: wynik")
                                        << QStringLiteral("Raport 1_2_ wynik.pdf");
        QTest::newRow("backslash in the title") << QStringLiteral("   ") << QByteArray("A\\B") << QStringLiteral("A_B.pdf");
        QTest::newRow("capital extension") << QStringLiteral("raport.PDF") << QByteArray("Tytuł")
                                           << QStringLiteral("raport.PDF.pdf");
        QTest::newRow("given, untrimmed") << QStringLiteral(" zestawienie.pdf") << QByteArray("Tytuł")
                                          << QStringLiteral(" zestawienie.pdf");
        QTest::newRow("no extension") << QStringLiteral("wynik") << QByteArray("Tytuł")
                                      << QStringLiteral("wynik.pdf");
    }
    void saveDialog()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, title);
        QFETCH(QString, proposed);
        const QString chosen = FDir.filePath(QStringLiteral("wybrany.pdf"));
        QFile::remove(chosen);
        QString shown;
        QStringList filters;
        TestSupport::OnNextModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            shown = edit->text();
            filters = dialog->nameFilters();
            edit->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        TPDFParams params;
        InitPDFParams(params);
        params.AskForPath = true;
        QVERIFY(SaveDocumentToPDF(Script(1, title), fileName.toUtf8(), params, false));
        QCOMPARE(shown, proposed);
        QCOMPARE(filters, (QStringList{QStringLiteral("Pliki PDF (*.pdf)"), QStringLiteral("Wszystkie pliki (*)")}));
        QCOMPARE(params.UsersPath, chosen.toUtf8());
        QCOMPARE(PdfInfo(chosen, QStringLiteral("Title")), QString::fromUtf8(title));
    }

    void saveDialogCancelled()
    {
        const QString elsewhere = FDir.filePath(QStringLiteral("inny"));
        QVERIFY(QDir().mkpath(elsewhere));
        PDFSaveDialog()->setDirectory(elsewhere);
        QString folder;
        TestSupport::OnNextModal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            QVERIFY(dialog);
            folder = QDir(dialog->directory()).canonicalPath();
            dialog->reject();
        });
        TPDFParams params;
        InitPDFParams(params);
        params.AskForPath = true;
        params.UsersPath = "poprzedni.pdf";
        const QString file = FDir.filePath(QStringLiteral("anulowany.pdf"));
        QVERIFY(!SaveDocumentToPDF(Script(2, "Anulowany"), file.toUtf8(), params, false));
        // The folder of the last chosen file, not the one set since.
        QCOMPARE(folder, QDir(FDir.path()).canonicalPath());
        QCOMPARE(params.UsersPath, AnsiString("poprzedni.pdf"));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!QFile::exists(FDir.filePath(QStringLiteral("Anulowany.pdf"))));
    }

    // Signed with a certificate file of today's encryption and of OpenSSL
    // 1.x's RC2-40: poppler and OpenSSL accept the signature.
    void sign_data()
    {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("AES-256") << false;
        QTest::newRow("RC2-40") << true;
    }
    void sign()
    {
        QFETCH(bool, legacy);
        const QString in = MakePdf(QStringLiteral("faktura.pdf"));
        QVERIFY(!in.isEmpty());
        const QByteArray before = Contents(in);
        const QString out = FDir.filePath(QStringLiteral("faktura-podpisana.pdf"));
        TPDFSignatureParams s = Signature(in, out, "tajne hasło", legacy ? FLegacyPfx : FPfx);
        SignPDF(s);
        const QString report = Run(QStringLiteral("pdfsig"), {out});
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QCOMPARE(SignatureText(out, "/Reason"), QStringLiteral("Zatwierdzenie rachunku"));
        QCOMPARE(SignatureText(out, "/Location"), QStringLiteral("Łódź"));
        QVERIFY2(report.contains(QStringLiteral("Jan Kowalski")), qPrintable(report));
        int code = -1;
        const QString cms = CmsVerify(out, FDir.path(), &code);
        QVERIFY2(code == 0 && cms.contains(QStringLiteral("Verification successful")), qPrintable(cms));
        QCOMPARE(Contents(in), before);
    }

    // The same file under its own name or another path to it: the signed
    // file in its place, with the permissions it had.
    void signInPlace_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("same name") << QStringLiteral("umowa.pdf");
        QTest::newRow("through a folder") << QStringLiteral("teczka/../umowa.pdf");
        QTest::newRow("symbolic link") << QStringLiteral("odnosnik.pdf");
    }
    void signInPlace()
    {
        QFETCH(QString, output);
        const QString in = MakePdf(QStringLiteral("umowa.pdf"));
        QVERIFY(!in.isEmpty());
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(in, mode));
        QVERIFY(QDir(FDir.path()).mkpath(QStringLiteral("teczka")));
        const QString link = FDir.filePath(QStringLiteral("odnosnik.pdf"));
        QFile::remove(link);
        QVERIFY(QFile::link(in, link));
        const QStringList entries = Entries(FDir.path());
        TPDFSignatureParams s = Signature(in, FDir.filePath(output));
        SignPDF(s);
        const QString report = Run(QStringLiteral("pdfsig"), {in});
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QCOMPARE(SignatureText(in, "/Location"), QStringLiteral("Łódź"));
        QCOMPARE(PdfPages(in).size(), 1);
        QCOMPARE(QFileInfo(in).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(Entries(FDir.path()), entries);
    }

    // Links named as the file to sign or to write: the file that the output
    // names through its links holds the signed document, and every link
    // stays a link. A hard link is a name of its own: it gets the signed
    // file, the input stays as it was.
    void signThroughLinks_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("signedFile");
        QTest::newRow("a link in place") << QStringLiteral("odnosnik.pdf") << QStringLiteral("odnosnik.pdf")
                                         << QStringLiteral("umowa.pdf");
        QTest::newRow("a link to a link in place") << QStringLiteral("odnosnik2.pdf") << QStringLiteral("odnosnik2.pdf")
                                                   << QStringLiteral("umowa.pdf");
        QTest::newRow("into a link of the input") << QStringLiteral("umowa.pdf") << QStringLiteral("odnosnik.pdf")
                                                  << QStringLiteral("umowa.pdf");
        QTest::newRow("into a hard link of the input") << QStringLiteral("umowa.pdf") << QStringLiteral("twardy.pdf")
                                                       << QStringLiteral("twardy.pdf");
    }
    void signThroughLinks()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, signedFile);
        const QString real = MakePdf(QStringLiteral("umowa.pdf"));
        QVERIFY(!real.isEmpty());
        const QByteArray before = Contents(real);
        const QString link = FDir.filePath(QStringLiteral("odnosnik.pdf")), link2 = FDir.filePath(QStringLiteral("odnosnik2.pdf")),
                      hard = FDir.filePath(QStringLiteral("twardy.pdf"));
        for (const QString& name : {link, link2, hard})
            QFile::remove(name);
        QVERIFY(QFile::link(QStringLiteral("umowa.pdf"), link)); // relative, as a user makes it
        QVERIFY(QFile::link(link, link2));
        QCOMPARE(::link(QFile::encodeName(real).constData(), QFile::encodeName(hard).constData()), 0);
        const QStringList entries = Entries(FDir.path());
        TPDFSignatureParams s = Signature(FDir.filePath(input), FDir.filePath(output));
        SignPDF(s);
        const QString report = Run(QStringLiteral("pdfsig"), {FDir.filePath(signedFile)});
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QVERIFY(QFileInfo(link).isSymLink() && QFileInfo(link2).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        if (signedFile != u"umowa.pdf")
            QCOMPARE(Contents(real), before);
        QCOMPARE(Entries(FDir.path()), entries);
        for (const QString& name : {link, link2, hard})
            QFile::remove(name);
    }

    // Names that differ in letter case only are two files: the other one
    // is written, the input stays as it was.
    void signOtherLetterCase()
    {
        const QString in = MakePdf(QStringLiteral("umowa.pdf"));
        QVERIFY(!in.isEmpty());
        const QByteArray before = Contents(in);
        const QString out = FDir.filePath(QStringLiteral("UMOWA.PDF"));
        QVERIFY(Write(out, "inny plik"));
        TPDFSignatureParams s = Signature(in, out);
        SignPDF(s);
        const QString report = Run(QStringLiteral("pdfsig"), {out});
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QCOMPARE(Contents(in), before);
    }

    // Signing that fails raises and leaves the input as it was, and no
    // file beside it; a full disk (room for the input, not for the signed
    // file) fails so too.
    void signFailures_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("wrong password") << QStringLiteral("podpisany.pdf") << QByteArray("złe hasło") << false;
        QTest::newRow("wrong password, in place") << QStringLiteral("zrodlo.pdf") << QByteArray("złe hasło") << false;
        QTest::newRow("output folder missing") << QStringLiteral("brak/podpisany.pdf") << QByteArray("tajne hasło")
                                               << false;
        QTest::newRow("full disk") << QStringLiteral("podpisany.pdf") << QByteArray("tajne hasło") << true;
        QTest::newRow("full disk, in place") << QStringLiteral("zrodlo.pdf") << QByteArray("tajne hasło") << true;
    }
    void signFailures()
    {
        QFETCH(QString, output);
        QFETCH(QByteArray, password);
        QFETCH(bool, fullDisk);
        const QString in = MakePdf(QStringLiteral("zrodlo.pdf"));
        QVERIFY(!in.isEmpty());
        const QByteArray before = Contents(in);
        QFile::remove(FDir.filePath(QStringLiteral("podpisany.pdf")));
        const QStringList entries = Entries(FDir.path());
        TPDFSignatureParams s = Signature(in, FDir.filePath(output), password);
        QString message = QStringLiteral("<nothing raised>");
        {
            std::optional<TestSupport::TFileSizeLimit> full;
            if (fullDisk)
                full.emplace(before.size());
            try {
                SignPDF(s);
            } catch (const Exception& e) {
                message = e.Message();
            }
        }
        QCOMPARE(message, QStringLiteral("Nie można podpisać dokumentu PDF."));
        QCOMPARE(Contents(in), before);
        QCOMPARE(Entries(FDir.path()), entries);
    }

    // A certificate file in RC2-40 where OpenSSL's legacy provider cannot be
    // loaded: the failure names the file's encryption; a wrong password
    // still is a wrong password.
    void signWithoutLegacyProvider()
    {
        const QString in = MakePdf(QStringLiteral("bez-dostawcy.pdf"));
        QVERIFY(!in.isEmpty());
        const QString out = FDir.filePath(QStringLiteral("bez-dostawcy-podpisany.pdf"));
        QTemporaryDir noModules;
        QVERIFY(noModules.isValid());
        const QByteArray modules = qgetenv("OPENSSL_MODULES");
        qputenv("OPENSSL_MODULES", QFile::encodeName(noModules.path()));
        QStringList messages;
        for (const AnsiString& password : {AnsiString("tajne hasło"), AnsiString("złe hasło")}) {
            TPDFSignatureParams s = Signature(in, out, password, FLegacyPfx);
            try {
                SignPDF(s);
                messages << QStringLiteral("<nothing raised>");
            } catch (const Exception& e) {
                messages << e.Message();
            }
        }
        if (modules.isNull())
            qunsetenv("OPENSSL_MODULES");
        else
            qputenv("OPENSSL_MODULES", modules);
        QCOMPARE(messages,
                 (QStringList{QStringLiteral("Nie można podpisać dokumentu PDF: szyfrowanie pliku certyfikatu nie jest "
                                             "obsługiwane."),
                              QStringLiteral("Nie można podpisać dokumentu PDF.")}));
        QVERIFY(!QFile::exists(out));
    }
};

PZ_TEST_MAIN(TestPrintingPdf)
#include "tst_PrintingPdf.moc"
