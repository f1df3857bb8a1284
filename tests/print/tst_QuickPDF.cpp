// The PDF library through its import unit, loaded from the built suite; the
// files it writes are read back with poppler's tools and signed with a
// PKCS#12 file that openssl makes for the test.
#include "libs/quickpdf/quickpdfengine.h"
#include "print/QuickPDF.h"
#include "tests/frame/SharedLibraryChecks.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace {

// Tests of a PDF library loaded as a shared object through its wrapper object, covering loading
// and unloading, the engine loaded on first need, documents and pages, a drawing surface turned
// into pages, merging, images, and signing with certificate checks. Results are checked outside
// the library by parsing command-line tool output, rendering pages to images and sampling pixel
// colours, and reading signature reports. One wrapper object, a temporary folder and a signing
// file are made in initTestCase and shared by most tests. Each test using them removes its
// documents and clears the shared file list, so the next test starts with no documents.
QString LibraryFile() { return SharedLibraryChecks::SharedDir() + QStringLiteral("libquickpdf.so"); }

QString EngineFile() { return SharedLibraryChecks::SharedDir() + QStringLiteral(QUICKPDF_ENGINE_FILE); }

// Sits beside the test executable, not in the shared folder; the data row below expects it to fail
// to load because an entry is missing.
QString WithoutEntryFile() { return ExtractFilePath(ParamStr(0)) + QStringLiteral("libquickpdf_without_entry.so"); }

// Every test uses this one list name, so tests on the shared object must clear the list or leave
// it empty.
const AnsiString ListName = "ZidAppQuickPDFFileList";

TestSupport::ProcessResult Tool(const QString& program, const QStringList& arguments)
{
    return TestSupport::RunProcess(program, arguments);
}

// What pdfinfo says for one key ("Pages", "Title", "Page size").
QString PdfInfo(const QString& file, const QString& key)
{
    // Only standard output is searched, line by line, for "key:"; the value is everything after
    // the colon, trimmed.
    const TestSupport::ProcessResult r = Tool(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    // On a miss, a readable message with pdfinfo's standard error is returned instead of an empty
    // string, so a failed comparison shows why.
    return QStringLiteral("(no %1 in pdfinfo: %2)").arg(key, QString::fromUtf8(r.err));
}

// Page width and height in millimetres from pdfinfo's "W x H pts".
QSizeF PageSizeMm(const QString& file)
{
    // Matches only the leading "W x H pts" part of the value, so any trailing paper name pdfinfo
    // adds is ignored.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(PdfInfo(file, QStringLiteral("Page size")));
    // An empty size makes the callers' tolerance checks fail instead of passing on zeros.
    if (!m.hasMatch())
        return {};
    // Points to millimetres is ×25.4/72, e.g. 595.28 pts → 210.0 mm.
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

QString PdfText(const QString& file)
{
    // The trailing "-" makes pdftotext write to standard output, and UTF-8 encoding keeps the
    // Polish letters comparable with QString literals.
    return QString::fromUtf8(Tool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file,
                                                               QStringLiteral("-")})
                                 .out);
}

// What `work` writes to the process's standard error.
template <class F>
QByteArray StandardError(F&& work)
{
    // The temporary file is removed on return, after its contents have been read back.
    QTemporaryFile file;
    if (!file.open())
        return "(no temporary file)";
    // Flushing first sends text already buffered to the real standard error, not into the capture.
    std::fflush(stderr);
    // The original descriptor is duplicated so it can be put back after `work` runs.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    // Flushes again so output buffered during `work` lands in the file before the descriptor is
    // restored.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Writes went through the shared descriptor, so the file is rewound before reading.
    file.seek(0);
    return file.readAll();
}

QString PdfSig(const QString& file)
{
    const TestSupport::ProcessResult r = Tool(QStringLiteral("pdfsig"), {file});
    // Both streams are joined because the report and any errors may arrive on either.
    return QString::fromUtf8(r.out + r.err);
}

QRgb Rgb(const QImage& image, double xFraction, double yFraction)
{
    // Fractions map to pixel indices by truncation; for example 0.75 of a 142-pixel width is
    // column 106. The mask drops the alpha byte so the value compares with the plain RGB
    // constants.
    return image.pixel(int(xFraction * image.width()), int(yFraction * image.height())) & 0xFFFFFF;
}

// Near enough to the colour (renderers smooth the edges a little).
bool Near(QRgb actual, QRgb expected)
{
    // Each channel may differ by at most 23 levels.
    return std::abs(qRed(actual) - qRed(expected)) < 24 && std::abs(qGreen(actual) - qGreen(expected)) < 24 &&
           std::abs(qBlue(actual) - qBlue(expected)) < 24;
}

// Alpha-free 0xRRGGBB values, matching what Rgb returns.
constexpr QRgb Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Yellow = 0xFFFF00, White = 0xFFFFFF,
               Black = 0x000000;

// A4 at 150 pixels per inch, as the PDF output computes it.
constexpr int Dpi = 150;
// floor(210 × 150 / 25.4) = floor(1240.16) = 1240 pixels wide.
const int A4Width = int(std::floor(210 * Dpi / 25.4));
// floor(297 × 150 / 25.4) = floor(1753.94) = 1753 pixels high.
const int A4Height = int(std::floor(297 * Dpi / 25.4));

// One page drawn on the library's surface, saved as a one-page PDF file:
// its text at the top and a black square of 1/10 of the page's width whose
// top left corner is at (x, y) (fractions of the page).
QString SaveCanvasPage(TQuickPDF& pdf, const QString& dir, const QString& text, double x, double y,
                       const AnsiString& title)
{
    // The surface must be requested before LoadFromCanvasDC, which turns what was drawn into a new
    // document.
    auto* painter = static_cast<QPainter*>(pdf.GetCanvasDC(A4Width, A4Height));
    // An empty name tells callers that nothing was saved.
    if (!painter || !painter->isActive())
        return {};
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(40);
    painter->setFont(font);
    // Drawn at 10% across and 10% down, with a rule below it at 12%, so text extraction has one
    // clear line.
    painter->drawText(QPointF(A4Width * 0.1, A4Height * 0.1), text);
    painter->setPen(QPen(Qt::black, 3));
    painter->drawLine(QPointF(A4Width * 0.1, A4Height * 0.12), QPointF(A4Width * 0.9, A4Height * 0.12));
    // The square's height also uses the page width, so it is square in pixels even though the page
    // is not.
    painter->fillRect(QRectF(A4Width * x, A4Height * y, A4Width * 0.1, A4Width * 0.1), Qt::black);
    // Returns 1 on success; the new document becomes the last one, so the next line looks it up by
    // the count.
    if (pdf.LoadFromCanvasDC(Dpi, 0) != 1)
        return {};
    const int id = pdf.GetDocumentID(pdf.DocumentCount());
    pdf.SelectDocument(id);
    // Set after selecting, so the title goes on the page just made rather than another document.
    pdf.SetInformation(QUICKPDF_INFO_TITLE, title);
    // A counter shared by all calls gives each page a file name that is unique for the whole run,
    // across tests and folders.
    static int pageFiles = 0;
    const QString file = dir + QStringLiteral("/page-%1.pdf").arg(++pageFiles);
    const bool saved = pdf.SaveToFile(file.toUtf8()) == 1;
    // The document is removed even when saving failed, so the shared object is left with no
    // documents.
    pdf.RemoveDocument(id);
    return saved ? file : QString();
}

// A PNG of four coloured quarters: red, green above; blue, yellow below.
QString QuartersPng(const QString& dir)
{
    // 40 × 60 pixels, each quarter 20 × 30; rendered pages are sampled at the centres of these
    // quarters.
    QImage image(40, 60, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 30, QColor(Red));
    p.fillRect(20, 0, 20, 30, QColor(Green));
    p.fillRect(0, 30, 20, 30, QColor(Blue));
    p.fillRect(20, 30, 20, 30, QColor(Yellow));
    // The painter must end before the image is saved so every fill is in it.
    p.end();
    const QString file = dir + QStringLiteral("/quarters.png");
    image.save(file, "PNG");
    return file;
}

// A one-page PDF with a line of text, made by the library.
QString TextPdf(TQuickPDF& pdf, const QString& dir, const QString& name)
{
    // The square at (0.5, 0.5) and the title are fixed; only the text matters to the signing and
    // merging tests.
    const QString file = SaveCanvasPage(pdf, dir, QStringLiteral("Faktura do podpisu"), 0.5, 0.5, "Faktura");
    const QString target = dir + QLatin1Char('/') + name;
    // QFile::rename does not overwrite, so any existing target is removed first.
    QFile::remove(target);
    // Returns an empty name on failure, which callers check with isEmpty or pass on to a call
    // expected to fail.
    return QFile::rename(file, target) ? target : QString();
}

// A PKCS#12 file with a self-signed certificate valid from `fromDays` to
// `toDays` days from now and the key usage given (none when null); false
// when it could not be made.
bool MakeCertificate(const QString& file, long fromDays, long toDays, const char* keyUsage, const char* password)
{
    // A fresh 2048-bit RSA key for each certificate.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    // Each step runs only if the earlier ones succeeded. Version value 2 means X.509 v3, which
    // extensions need. Validity offsets are in seconds, e.g. -1 day → -86400.
    bool made = key && cert && X509_set_version(cert, 2) && ASN1_INTEGER_set(X509_get_serialNumber(cert), 7) &&
                X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400) &&
                X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400) && X509_set_pubkey(cert, key);
    if (made) {
        X509_NAME* name = X509_get_subject_name(cert);
        // Self-signed: the subject name is also set as issuer.
        made = X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>("Anna Nowak"), -1, -1, 0) &&
               X509_set_issuer_name(cert, name);
    }
    if (made && keyUsage) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // Both the issuer and the subject in the context are the certificate itself, because it
        // signs itself.
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Parses an OpenSSL configuration string such as "critical,digitalSignature" into a
        // key-usage extension.
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_key_usage, keyUsage);
        made = ext && X509_add_ext(cert, ext, -1);
        // X509_add_ext stores its own copy, so this local extension is freed here either way.
        X509_EXTENSION_free(ext);
    }
    // Signing comes after every field and extension is set, because any later change would
    // invalidate the signature.
    made = made && X509_sign(cert, key, EVP_sha256()) > 0;
    // Zeros ask PKCS12_create for its default algorithms and iteration counts; no CA chain is
    // included.
    PKCS12* p12 = made ? PKCS12_create(password, "podpis", key, cert, nullptr, 0, 0, 0, 0, 0) : nullptr;
    BIO* out = p12 ? BIO_new_file(file.toUtf8().constData(), "wb") : nullptr;
    // i2d_PKCS12_bio returns 1 on success; any earlier failure leaves `out` null and `made` false.
    made = out && i2d_PKCS12_bio(out, p12) == 1;
    BIO_free(out);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
}

} // namespace

class TestQuickPDF : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run; files put in it by one test stay visible to later ones.
    QTemporaryDir FDir;
    // The shared library object; reset in cleanupTestCase, before the temporary folder is removed.
    std::unique_ptr<TQuickPDF> FPdf;
    // Path of the signing file used by Sign; empty when openssl failed, which initTestCase
    // rejects.
    QString FPfx;

    // A self-signed certificate and its key in a PKCS#12 file with the
    // password "tajne hasło".
    QString MakePfx()
    {
        // The key and certificate are written as PEM into the run's folder and then packed into
        // one file.
        const QString key = FDir.filePath(QStringLiteral("key.pem")), cert = FDir.filePath(QStringLiteral("cert.pem"));
        const QString pfx = FDir.filePath(QStringLiteral("podpis.p12"));
        // A self-signed certificate valid for 30 days with an unencrypted key (-nodes), so the
        // next command can read the key without a password.
        TestSupport::ProcessResult r =
            Tool(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                  QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                  QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=Jan Kowalski/O=Biuro Rachunkowe")});
        if (r.exitCode != 0)
            return {};
        // Only the exported file is protected, with the password that the signing tests pass to
        // Sign.
        r = Tool(QStringLiteral("openssl"),
                 {QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key,
                  QStringLiteral("-in"), cert, QStringLiteral("-out"), pfx, QStringLiteral("-passout"),
                  QStringLiteral("pass:tajne hasło")});
        // A failure of either step gives an empty path.
        return r.exitCode == 0 ? pfx : QString();
    }

    // The open password defaults to empty for unencrypted inputs; the third argument is always
    // empty here, and reason, location and contact are fixed text.
    int Sign(const QString& in, const QString& out, const AnsiString& password, const AnsiString& openPassword = {})
    {
        return FPdf->SignFile(in.toUtf8(), openPassword, "", out.toUtf8(), FPfx.toUtf8(), password,
                              "Zatwierdzenie rachunku", "Łódź", "biuro@example.pl");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every later step writes into this folder.
        QVERIFY(FDir.isValid());
        FPdf = std::make_unique<TQuickPDF>(LibraryFile().toUtf8());
        QVERIFY(FPdf->LibraryLoaded());
        // Needs the openssl tool on the path; all signing tests depend on this file.
        FPfx = MakePfx();
        QVERIFY(!FPfx.isEmpty());
    }
    void cleanupTestCase() { FPdf.reset(); }

    void exportsExactlyTheEntries()
    {
        QStringList expected;
// Each name in the library's entry table becomes one string, so the test follows the table without
// listing the names itself.
#define ENTRY_NAME(name) expected << QStringLiteral(#name);
        QUICKPDF_ENTRIES(ENTRY_NAME)
#undef ENTRY_NAME
        expected.sort();
        QCOMPARE(SharedLibraryChecks::ExportedNames(LibraryFile()), expected);
        // The engine must export exactly one name, its entry-table function.
        QCOMPARE(SharedLibraryChecks::ExportedNames(EngineFile()),
                 QStringList{QStringLiteral(QUICKPDF_ENGINE_ENTRIES_FUNCTION)});
    }

    // Loading the library, making and releasing an instance and unloading it
    // leaves nothing behind (the sanitizer build's leak check sees the rest).
    void libraryLoadedAndUnloadedRepeatedly()
    {
        // Each pass constructs and destroys a separate object, so loading and unloading happen
        // three times.
        for (int i = 0; i < 3; ++i) {
            TQuickPDF pdf(LibraryFile().toUtf8());
            QVERIFY(pdf.LibraryLoaded());
        }
    }

    void libraryObjectReportsWhetherLoaded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("the suite's library") << LibraryFile() << true;
        QTest::newRow("missing file") << SharedLibraryChecks::SharedDir() + QStringLiteral("libbrak.so") << false;
        // A library file present on disk but unusable, which must count as not loaded.
        QTest::newRow("without SignFile") << WithoutEntryFile() << false;
    }
    void libraryObjectReportsWhetherLoaded()
    {
        QFETCH(QString, path);
        QFETCH(bool, loaded);
        {
            // Kept in its own scope so the object is destroyed before the unload check below.
            TQuickPDF pdf(path.toUtf8());
            QCOMPARE(pdf.LibraryLoaded(), loaded);
            // An object that is not loaded answers every call with 0.
            QCOMPARE(pdf.NewDocument() > 0, loaded);
            // A new document starts with one page, so a loaded object reports 1.
            QCOMPARE(pdf.PageCount(), loaded ? 1 : 0);
            // The temporary path is answered without the engine, so only a loaded library gives
            // text.
            QCOMPARE(pdf.GetTempPath().isEmpty(), !loaded);
        }
        // The copy without an entry is unloaded again; the suite's library
        // stays loaded by the test's own object.
        if (path == WithoutEntryFile())
            QVERIFY(!SharedLibraryChecks::IsLoaded(path));
    }

    // The engine beside the library is loaded by the first call that needs a
    // document and unloaded with the library. Without a usable engine those
    // calls fail, standard error names the file, and the rest still works.
    void engineLoadedOnFirstNeed_data()
    {
        QTest::addColumn<QString>("engine"); // put beside a copy of the library
        // The real engine.
        QTest::newRow("the engine") << EngineFile();
        // No engine file is copied at all.
        QTest::newRow("missing") << QString();
        // A text file under the engine's name.
        QTest::newRow("not a library") << QStringLiteral("text");
        // A truncated copy of the real engine.
        QTest::newRow("cut short") << QStringLiteral("cut");
        // A real shared library that is not an engine.
        QTest::newRow("a library without the table")
            << SharedLibraryChecks::SharedDir() + QStringLiteral("libshapemath.so");
    }
    void engineLoadedOnFirstNeed()
    {
        QFETCH(QString, engine);
        QTemporaryDir dir;
        // The library is copied into a private folder so the engine found beside it is the one
        // this row puts there.
        const QString library = dir.filePath(QStringLiteral("libquickpdf.so"));
        const QString engineCopy = dir.filePath(QStringLiteral(QUICKPDF_ENGINE_FILE));
        QVERIFY(QFile::copy(LibraryFile(), library));
        if (engine == QStringLiteral("text")) {
            QFile text(engineCopy);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("to nie jest biblioteka\n");
        } else if (engine == QStringLiteral("cut")) {
            // Cut inside the part the system would map.
            QVERIFY(QFile::copy(EngineFile(), engineCopy));
            QFile cut(engineCopy);
            QVERIFY(cut.open(QIODevice::ReadWrite));
            // The cut is made halfway to the end of the part that is loaded, so the file looks
            // like a library but cannot be mapped in full.
            const qint64 loaded = SharedLibraryChecks::LoadedEnd(cut.readAll());
            QVERIFY(loaded > 0);
            QVERIFY(cut.resize(loaded / 2));
        } else if (!engine.isEmpty()) {
            QVERIFY(QFile::copy(engine, engineCopy));
        }
        // Only the untouched engine is expected to work; every other row expects failures that
        // name the engine file.
        const bool works = engine == EngineFile();
        {
            TQuickPDF pdf(library.toUtf8());
            QVERIFY(pdf.LibraryLoaded());
            // Calls that need no document work before the engine is loaded, as the next assertion
            // shows.
            QVERIFY(pdf.GetTempPath().endsWith('/'));
            QCOMPARE(pdf.AddToFileList(ListName, "a.pdf"), 1);
            QVERIFY(!SharedLibraryChecks::IsLoaded(engineCopy));

            int document = 0;
            // The first call that needs a document loads the engine; its standard error is
            // captured to check the report.
            const QByteArray error = StandardError([&] { document = pdf.NewDocument(); });
            QCOMPARE(document > 0, works);
            QCOMPARE(SharedLibraryChecks::IsLoaded(engineCopy), works);
            if (works)
                QCOMPARE(error, QByteArray());
            else
                QVERIFY2(error.contains(engineCopy.toUtf8()), error.constData());

            const QString saved = dir.filePath(QStringLiteral("nowy.pdf"));
            // The document calls fail cleanly without an engine: no file written, no surface.
            QCOMPARE(pdf.SaveToFile(saved.toUtf8()), works ? 1 : 0);
            QCOMPARE(QFile::exists(saved), works);
            QVERIFY(!pdf.GetCanvasDC(100, 100) == !works);
            // The file list added to before the engine loaded survives any failure.
            QCOMPARE(pdf.FileListCount(ListName), 1);
            // Reported once, not on every call.
            QCOMPARE(StandardError([&] { pdf.PageCount(); }), QByteArray());
        }
        // Leaving the scope destroyed the object, which must have unloaded the engine with the
        // library.
        QVERIFY(!SharedLibraryChecks::IsLoaded(engineCopy));
    }

    void documentsAndPages()
    {
        // A separate object, so the shared one's state is not touched.
        TQuickPDF pdf(LibraryFile().toUtf8());
        const int first = pdf.NewDocument();
        const int second = pdf.NewDocument();
        QVERIFY(first > 0 && second > 0 && first != second);
        QCOMPARE(pdf.DocumentCount(), 2);
        // GetDocumentID takes a 1-based position; position 3 of 2 gives 0.
        QCOMPARE(pdf.GetDocumentID(2), second);
        QCOMPARE(pdf.GetDocumentID(3), 0);
        // NewPage returns the new page count: 1 → 2, then 3.
        QCOMPARE(pdf.NewPage(), 2);
        QCOMPARE(pdf.NewPage(), 3);
        // Only 3 pages exist on the second document.
        QCOMPARE(pdf.SelectPage(4), 0);
        QCOMPARE(pdf.SelectDocument(first), 1);
        // Selecting the first document switches page counts to its own single page.
        QCOMPARE(pdf.PageCount(), 1);
        QCOMPARE(pdf.RemoveDocument(second), 1);
        // A document already removed gives 0 on removal and on selection.
        QCOMPARE(pdf.RemoveDocument(second), 0);
        QCOMPARE(pdf.SelectDocument(second), 0);
        QCOMPARE(pdf.DocumentCount(), 1);
        QCOMPARE(pdf.RemoveDocument(first), 1);
        // With the selected document gone, no document is selected, so page calls give 0.
        QCOMPARE(pdf.PageCount(), 0);
        QCOMPARE(pdf.NewPage(), 0);
        QVERIFY(pdf.GetTempPath().endsWith('/'));

        // The surface: a size and a resolution above 0, loaded once.
        QCOMPARE(pdf.LoadFromCanvasDC(Dpi, 0), 0);
        // A zero width gives no surface.
        QVERIFY(!pdf.GetCanvasDC(0, 100));
        QVERIFY(pdf.GetCanvasDC(100, 100));
        // A zero resolution is refused, and the surface remains for the next call.
        QCOMPARE(pdf.LoadFromCanvasDC(0, 0), 0);
        QCOMPARE(pdf.LoadFromCanvasDC(Dpi, 0), 1);
        // The surface was consumed by the successful load, so a second load fails.
        QCOMPARE(pdf.LoadFromCanvasDC(Dpi, 0), 0);
        // The successful load added one document to an empty object.
        QCOMPARE(pdf.DocumentCount(), 1);
    }

    // Two pages drawn on the surface, saved as one-page files and merged.
    void canvasPagesMergedIntoOneDocument()
    {
        // Non-ASCII and punctuation in the title must survive the round trip through pdfinfo.
        const AnsiString title = "Raport 1/2: wynik – zażółć";
        const QString page1 = SaveCanvasPage(*FPdf, FDir.path(), QStringLiteral("Pierwsza strona: 1 234,56 zł"), 0.7,
                                             0.2, title);
        const QString page2 = SaveCanvasPage(*FPdf, FDir.path(), QStringLiteral("Druga strona: łąka źdźbło"), 0.1,
                                             0.8, title);
        QVERIFY(!page1.isEmpty() && !page2.isEmpty());
        // SaveCanvasPage removed each document it made, so only the files remain.
        QCOMPARE(FPdf->DocumentCount(), 0);
        // Adding returns the new length of the list, 1 then 2.
        QCOMPARE(FPdf->AddToFileList(ListName, page1.toUtf8()), 1);
        QCOMPARE(FPdf->AddToFileList(ListName, page2.toUtf8()), 2);
        QCOMPARE(FPdf->FileListCount(ListName), 2);
        // Items are 1-based; a position past the end gives an empty string.
        QCOMPARE(FPdf->FileListItem(ListName, 2), page2.toUtf8());
        QCOMPARE(FPdf->FileListItem(ListName, 3), AnsiString());

        const QString merged = FDir.filePath(QStringLiteral("scalony.pdf"));
        QCOMPARE(FPdf->MergeFileListFast(ListName, merged.toUtf8()), 1);
        // Clears the list the shared object keeps, so later tests start with it empty.
        QCOMPARE(FPdf->ClearFileList(ListName), 1);
        QCOMPARE(FPdf->FileListCount(ListName), 0);

        QCOMPARE(PdfInfo(merged, QStringLiteral("Pages")), QStringLiteral("2"));
        // The merged file carries the title set on the pages.
        QCOMPARE(PdfInfo(merged, QStringLiteral("Title")), QString::fromUtf8(title));
        const QSizeF size = PageSizeMm(merged);
        // 1240 × 1753 pixels at 150 dpi are about 209.97 × 296.84 mm, so a 0.2 mm tolerance allows
        // for the whole-pixel floor.
        QVERIFY2(std::abs(size.width() - 210) < 0.2 && std::abs(size.height() - 297) < 0.2,
                 qPrintable(PdfInfo(merged, QStringLiteral("Page size"))));
        const QString text = PdfText(merged);
        QVERIFY2(text.contains(QStringLiteral("Pierwsza strona: 1 234,56 zł")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Druga strona: łąka źdźbło")), qPrintable(text));
        // Text from page 1 must come first, proving list order is page order.
        QVERIFY(text.indexOf(QStringLiteral("Pierwsza")) < text.indexOf(QStringLiteral("Druga")));

        // The squares are where they were drawn, in list order.
        const QImage first = TestSupport::RenderedPdfPage(merged, 1, 40, FDir.path());
        const QImage second = TestSupport::RenderedPdfPage(merged, 2, 40, FDir.path());
        QVERIFY(!first.isNull() && !second.isNull());
        // Square centres: the first page's square starts at x 0.7, so its centre is 0.75 across;
        // its height is 0.1 × 210/297 of the page, so the centre is 0.2 + 0.035 ≈ 0.235 down. Each
        // page is checked for its own square and for white where the other page's square is.
        QCOMPARE(Rgb(first, 0.75, 0.2 + 0.05 * 210 / 297), Black);
        QCOMPARE(Rgb(first, 0.15, 0.8 + 0.05 * 210 / 297), White);
        QCOMPARE(Rgb(second, 0.15, 0.8 + 0.05 * 210 / 297), Black);
        QCOMPARE(Rgb(second, 0.75, 0.2 + 0.05 * 210 / 297), White);
    }

    // A picture over the whole of a page set up in millimetres; the origin
    // is the page's bottom left, so the top edge is at the page's height.
    void imageDrawnOverWholePage()
    {
        // The ID returned is kept for removal; the newest document is selected by its position,
        // the count.
        const int document = FPdf->NewDocument();
        QCOMPARE(FPdf->SelectDocument(FPdf->GetDocumentID(FPdf->DocumentCount())), 1);
        QCOMPARE(FPdf->SelectPage(1), 1);
        // All later sizes and positions are in millimetres.
        QCOMPARE(FPdf->SetMeasurementUnits(QUICKPDF_UNITS_MILLIMETRES), 1);
        QCOMPARE(FPdf->SetPageDimensions(120, 180), 1);
        const int image = FPdf->AddImageFromFile(QuartersPng(FDir.path()).toUtf8(), 0);
        QVERIFY(image > 0);
        QCOMPARE(FPdf->SelectImage(image), 1);
        // Only one image exists, so the next identifier is unknown.
        QCOMPARE(FPdf->SelectImage(image + 1), 0);
        // Left 0, top 180 (the page's top, since y grows upward), width 120, height 180: the whole
        // page.
        QCOMPARE(FPdf->DrawImage(0, 180, 120, 180), 1);
        // A second page the same way, the picture in its lower half only.
        QCOMPARE(FPdf->NewPage(), 2);
        QCOMPARE(FPdf->SetPageDimensions(120, 180), 1);
        // Top at 90 with height 90 fills from the middle to the bottom edge.
        QCOMPARE(FPdf->DrawImage(0, 90, 120, 90), 1);
        const QString file = FDir.filePath(QStringLiteral("obraz.pdf"));
        QCOMPARE(FPdf->SaveToFile(file.toUtf8()), 1);
        // Removed so the shared object has no documents left.
        QCOMPARE(FPdf->RemoveDocument(document), 1);

        const QSizeF size = PageSizeMm(file);
        QVERIFY2(std::abs(size.width() - 120) < 0.1 && std::abs(size.height() - 180) < 0.1,
                 qPrintable(PdfInfo(file, QStringLiteral("Page size"))));
        const QImage page1 = TestSupport::RenderedPdfPage(file, 1, 30, FDir.path());
        // 120 mm at 30 dpi is 141.7 pixels and 180 mm is 212.6, rendered as 142 × 213.
        QCOMPARE(page1.size(), QSize(142, 213));
        QVERIFY(Near(Rgb(page1, 0.25, 0.25), Red));
        QVERIFY(Near(Rgb(page1, 0.75, 0.25), Green));
        QVERIFY(Near(Rgb(page1, 0.25, 0.75), Blue));
        QVERIFY(Near(Rgb(page1, 0.75, 0.75), Yellow));
        // Samples near the corners show the picture reaches the page edges without a margin.
        QVERIFY(Near(Rgb(page1, 0.02, 0.02), Red));
        QVERIFY(Near(Rgb(page1, 0.98, 0.98), Yellow));
        const QImage page2 = TestSupport::RenderedPdfPage(file, 2, 30, FDir.path());
        // The upper half of page 2 stays blank.
        QVERIFY(Near(Rgb(page2, 0.5, 0.25), White));
        // The picture's red quarter spans page heights 0.5–0.75 and its yellow quarter spans
        // 0.75–1 on the right.
        QVERIFY(Near(Rgb(page2, 0.25, 0.6), Red));
        QVERIFY(Near(Rgb(page2, 0.75, 0.9), Yellow));
    }

    void unreadableImageGivesNoIdentifier_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << QStringLiteral("brak.png");
        QTest::newRow("not a picture") << QStringLiteral("tekst.png");
        QTest::newRow("FIFO") << QStringLiteral("fifo.png");
        QTest::newRow("empty name") << QString();
    }
    void unreadableImageGivesNoIdentifier()
    {
        QFETCH(QString, file);
        // The text file and FIFO are recreated for every row in the folder shared by all rows.
        QFile text(FDir.filePath(QStringLiteral("tekst.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("to nie jest obraz\n");
        text.close();
        // mkfifo fails on an existing path, and an earlier row left one.
        QFile::remove(FDir.filePath(QStringLiteral("fifo.png")));
        // A FIFO with no writer would block a plain open for reading, so this row expects a 0
        // without waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(FDir.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
        TQuickPDF pdf(LibraryFile().toUtf8());
        // An empty row name passes an empty path instead of the folder itself.
        const QString path = file.isEmpty() ? QString() : FDir.filePath(file);
        QCOMPARE(pdf.AddImageFromFile(path.toUtf8(), 0), 0); // no document yet
        pdf.NewDocument();
        QCOMPARE(pdf.AddImageFromFile(path.toUtf8(), 0), 0);
        // No image was added, so drawing has nothing to draw and fails.
        QCOMPARE(pdf.DrawImage(0, 297, 210, 297), 0);
    }

    void mergeFailures_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("output");
        // The first file of each failing list is valid, so the failure comes from the later item.
        QTest::newRow("missing file") << QStringList{QStringLiteral("good.pdf"), QStringLiteral("brak.pdf")}
                                      << QStringLiteral("out.pdf");
        QTest::newRow("not a PDF") << QStringList{QStringLiteral("good.pdf"), QStringLiteral("notpdf.pdf")}
                                   << QStringLiteral("out.pdf");
        QTest::newRow("FIFO") << QStringList{QStringLiteral("good.pdf"), QStringLiteral("fifo.pdf")}
                              << QStringLiteral("out.pdf");
        // An empty list has nothing to merge and must fail.
        QTest::newRow("empty list") << QStringList{} << QStringLiteral("out.pdf");
        QTest::newRow("folder that does not exist")
            << QStringList{QStringLiteral("good.pdf")} << QStringLiteral("brak/out.pdf");
    }
    void mergeFailures()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, output);
        // A fresh object and folder for each row, so list items from earlier rows do not carry
        // over.
        TQuickPDF pdf(LibraryFile().toUtf8());
        QTemporaryDir dir;
        QVERIFY(!TextPdf(pdf, dir.path(), QStringLiteral("good.pdf")).isEmpty());
        QFile notPdf(dir.filePath(QStringLiteral("notpdf.pdf")));
        QVERIFY(notPdf.open(QIODevice::WriteOnly));
        // Starts with a PDF header, but the body is not a PDF.
        notPdf.write("%PDF-1.4\nto nie jest PDF\n");
        notPdf.close();
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
        for (const QString& file : files)
            pdf.AddToFileList(ListName, dir.filePath(file).toUtf8());
        QCOMPARE(pdf.MergeFileListFast(ListName, dir.filePath(output).toUtf8()), 0);
        // A failed merge must leave no output file, not even a partial one.
        QVERIFY(!QFile::exists(dir.filePath(output)));
    }

    void saveToUnwritablePathFails()
    {
        TQuickPDF pdf(LibraryFile().toUtf8());
        // With no document, saving fails even to a writable path.
        QCOMPARE(pdf.SaveToFile(FDir.filePath(QStringLiteral("x.pdf")).toUtf8()), 0); // no document
        pdf.NewDocument();
        QCOMPARE(pdf.SaveToFile(FDir.filePath(QStringLiteral("brak/x.pdf")).toUtf8()), 0);
        // An empty file name also fails.
        QCOMPARE(pdf.SaveToFile(""), 0);
    }

    void signedFileValidatesOverWholeDocument()
    {
        const QString in = TextPdf(*FPdf, FDir.path(), QStringLiteral("do-podpisu.pdf"));
        const QString out = FDir.filePath(QStringLiteral("podpisany.pdf"));
        // The password is the one given to the export in MakePfx.
        QCOMPARE(Sign(in, out, "tajne hasło"), 1);
        const QString report = PdfSig(out);
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Total document signed")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Jan Kowalski")), qPrintable(report));
        // The signature type the report must show.
        QVERIFY2(report.contains(QStringLiteral("adbe.pkcs7.detached")), qPrintable(report));
        QVERIFY(PdfText(out).contains(QStringLiteral("Faktura do podpisu")));
        QCOMPARE(PdfInfo(out, QStringLiteral("Title")), QStringLiteral("Faktura"));

        // A changed byte inside the signed ranges breaks the signature.
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The signature's date entry; its digits lie inside the byte ranges the signature covers.
        const qsizetype at = bytes.indexOf("/M (D:");
        QVERIFY(at > 0);
        // Index 6 is the first digit after "D:", so this changes the second digit: '1' becomes
        // '2', any other digit becomes '1'. The file length stays the same, so the byte ranges
        // still line up.
        bytes[at + 7] = bytes[at + 7] == '1' ? '2' : '1';
        const QString tampered = FDir.filePath(QStringLiteral("zmieniony.pdf"));
        QFile changed(tampered);
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write(bytes);
        changed.close();
        const QString tamperedReport = PdfSig(tampered);
        QVERIFY2(tamperedReport.contains(QStringLiteral("Signature #1")), qPrintable(tamperedReport));
        // The signature is still found, but it no longer validates.
        QVERIFY2(!tamperedReport.contains(QStringLiteral("Signature is Valid")), qPrintable(tamperedReport));
    }

    void signedInPlace()
    {
        const QString file = TextPdf(*FPdf, FDir.path(), QStringLiteral("w-miejscu.pdf"));
        // The same path for input and output.
        QCOMPARE(Sign(file, file, "tajne hasło"), 1);
        QVERIFY(PdfSig(file).contains(QStringLiteral("Signature is Valid")));
    }

    void encryptedInputOpenedWithItsPassword_data()
    {
        QTest::addColumn<QByteArray>("openPassword");
        QTest::addColumn<int>("result");
        // The user password set on the encrypted file below.
        QTest::newRow("its password") << QByteArray("użytkownik") << 1;
        QTest::newRow("wrong password") << QByteArray("inne") << 0;
        QTest::newRow("no password") << QByteArray() << 0;
    }
    void encryptedInputOpenedWithItsPassword()
    {
        QFETCH(QByteArray, openPassword);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString plain = TextPdf(*FPdf, dir.path(), QStringLiteral("jawny.pdf"));
        const QString encrypted = dir.filePath(QStringLiteral("zaszyfrowany.pdf"));
        {
            // The writer keeps the file name it is given until it writes.
            const QByteArray plainName = plain.toUtf8(), encryptedName = encrypted.toUtf8();
            // Kept in a scope so the writer and its source are destroyed once the encrypted file
            // is written.
            QPDF source;
            source.processFile(plainName.constData());
            QPDFWriter writer(source, encryptedName.constData());
            // AES-256 (R6) encryption with a user and an owner password and all permissions
            // allowed.
            writer.setR6EncryptionParameters("użytkownik", "właściciel", true, true, true, true, true, true,
                                             qpdf_r3p_full, true);
            writer.write();
        }
        const QString out = dir.filePath(QStringLiteral("podpisany.pdf"));
        // Only the matching open password lets the file be read, signed and written.
        QCOMPARE(Sign(encrypted, out, "tajne hasło", openPassword), result);
        // A failed signing writes no output.
        QCOMPARE(QFile::exists(out), result == 1);
        if (result != 1)
            return;
        const TestSupport::ProcessResult r =
            Tool(QStringLiteral("pdfsig"), {QStringLiteral("-upw"), QStringLiteral("użytkownik"), out});
        const QString report = QString::fromUtf8(r.out + r.err);
        QVERIFY2(report.contains(QStringLiteral("Signature is Valid")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Total document signed")), qPrintable(report));
        // The signed file stays encrypted with the same password.
        const TestSupport::ProcessResult info =
            Tool(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), QStringLiteral("użytkownik"), out});
        QVERIFY(QString::fromUtf8(info.out).contains(QStringLiteral("Encrypted:       yes")));
        // Without the password pdfinfo cannot open it, showing the encryption was kept.
        QVERIFY(Tool(QStringLiteral("pdfinfo"), {out}).exitCode != 0);
    }

    void signingFailures_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("output");
        QTest::newRow("wrong password") << QStringLiteral("zrodlo.pdf") << QByteArray("inne hasło")
                                        << QStringLiteral("out.pdf");
        // The signing file has a password, so an empty one cannot open it.
        QTest::newRow("empty password") << QStringLiteral("zrodlo.pdf") << QByteArray() << QStringLiteral("out.pdf");
        QTest::newRow("input not a PDF") << QStringLiteral("notpdf.pdf") << QByteArray("tajne hasło")
                                         << QStringLiteral("out.pdf");
        QTest::newRow("input missing") << QStringLiteral("brak.pdf") << QByteArray("tajne hasło")
                                       << QStringLiteral("out.pdf");
        QTest::newRow("input a FIFO") << QStringLiteral("fifo.pdf") << QByteArray("tajne hasło")
                                      << QStringLiteral("out.pdf");
        QTest::newRow("output not writable") << QStringLiteral("zrodlo.pdf") << QByteArray("tajne hasło")
                                             << QStringLiteral("brak/out.pdf");
    }
    void signingFailures()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, password);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString source = TextPdf(*FPdf, dir.path(), QStringLiteral("zrodlo.pdf"));
        QFile notPdf(dir.filePath(QStringLiteral("notpdf.pdf")));
        QVERIFY(notPdf.open(QIODevice::WriteOnly));
        notPdf.write("zwykły tekst\n");
        notPdf.close();
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.pdf"))).constData(), 0600), 0);
        // The source is read before signing so the test can show that a failed attempt leaves it
        // unchanged.
        const QByteArray before = [&] {
            QFile f(source);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QCOMPARE(Sign(dir.filePath(input), dir.filePath(output), password), 0);
        // None of these failures may leave an output file.
        QVERIFY(!QFile::exists(dir.filePath(output)));
        QFile f(source);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A file saved over a private temporary file stays private.
    void savedOverPrivateFile()
    {
        QTemporaryDir dir;
        // A name in the style of a temporary file, made in advance and readable and writable only
        // by its owner.
        const QString file = dir.filePath(QStringLiteral("PDF123.tmp"));
        QFile created(file);
        QVERIFY(created.open(QIODevice::WriteOnly));
        created.close();
        QVERIFY(created.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        const QString page = TextPdf(*FPdf, dir.path(), QStringLiteral("strona.pdf"));
        // The shared list may hold items from before, so it is cleared before and after the merge.
        FPdf->ClearFileList(ListName);
        FPdf->AddToFileList(ListName, page.toUtf8());
        QCOMPARE(FPdf->MergeFileListFast(ListName, file.toUtf8()), 1);
        FPdf->ClearFileList(ListName);
        QCOMPARE(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
        // Qt reports the User flags alongside the Owner flags for the current user's files, so
        // they are masked out. The result must be exactly owner read and write, with no group or
        // other bits added.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    // Only a certificate that is valid now and meant for signatures signs.
    void certificateChecked_data()
    {
        QTest::addColumn<int>("fromDays");
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QByteArray>("keyUsage");
        QTest::addColumn<int>("result");
        // Validity starts a day ago and lasts 30 days; a certificate with no key usage extension
        // is accepted.
        QTest::newRow("valid, no key usage") << -1 << 30 << QByteArray() << 1;
        QTest::newRow("digital signature") << -1 << 30 << QByteArray("critical,digitalSignature") << 1;
        QTest::newRow("non-repudiation") << -1 << 30 << QByteArray("nonRepudiation,keyEncipherment") << 1;
        // Ended a day ago.
        QTest::newRow("expired") << -30 << -1 << QByteArray("digitalSignature") << 0;
        // Starts tomorrow.
        QTest::newRow("not yet valid") << 1 << 30 << QByteArray("digitalSignature") << 0;
        // Usages that do not include signing are refused.
        QTest::newRow("key encipherment only") << -1 << 30 << QByteArray("keyEncipherment,dataEncipherment") << 0;
        QTest::newRow("certificate signing only") << -1 << 30 << QByteArray("keyCertSign,cRLSign") << 0;
    }
    void certificateChecked()
    {
        QFETCH(int, fromDays);
        QFETCH(int, toDays);
        QFETCH(QByteArray, keyUsage);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString pfx = dir.filePath(QStringLiteral("certyfikat.p12"));
        // The usage string is passed only when the row has one, so an empty row means no extension
        // at all.
        QVERIFY(MakeCertificate(pfx, fromDays, toDays, keyUsage.isEmpty() ? nullptr : keyUsage.constData(), "hasło"));
        const QString in = TextPdf(*FPdf, dir.path(), QStringLiteral("do-podpisu.pdf"));
        const QString out = dir.filePath(QStringLiteral("podpisany.pdf"));
        // Signs with the certificate made for this row instead of the shared one, and with an
        // empty contact.
        QCOMPARE(FPdf->SignFile(in.toUtf8(), "", "", out.toUtf8(), pfx.toUtf8(), "hasło", "Powód", "Kraków", ""),
                 result);
        QCOMPARE(QFile::exists(out), result == 1);
        if (result == 1)
            QVERIFY(PdfSig(out).contains(QStringLiteral("Signature is Valid")));
    }

    // Writing the file anew would break the signature it has.
    void signedFileIsNotSignedAgain()
    {
        const QString in = TextPdf(*FPdf, FDir.path(), QStringLiteral("raz.pdf"));
        const QString once = FDir.filePath(QStringLiteral("raz-podpisany.pdf"));
        QCOMPARE(Sign(in, once, "tajne hasło"), 1);
        const QString twice = FDir.filePath(QStringLiteral("dwa-podpisany.pdf"));
        // Signing an already signed file fails and writes nothing.
        QCOMPARE(Sign(once, twice, "tajne hasło"), 0);
        QVERIFY(!QFile::exists(twice));
    }
};

// Expands to the test program's main function for this class.
PZ_TEST_MAIN(TestQuickPDF)
#include "tst_QuickPDF.moc"
