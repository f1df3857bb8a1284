// libquickpdfengine.so: PDF documents in memory over qpdf, drawing surfaces
// and images made into PDF pages with Qt, and PDF signatures made with
// OpenSSL. libquickpdf.so loads it on the first call that needs a document
// and calls it through the table of quickpdfengine.h; the entries mean what
// quickpdf.h describes.
//
// No exception leaves an entry: every entry runs its work under Guarded,
// which turns any failure into the entry's failure result.
#include "libs/quickpdf/quickpdfengine.h"
#include "libs/quickpdf/instancetable.h"
#include "platform/ImageFiles.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- state

// A4 in points, the size of a new document's first page.
constexpr double A4WidthPt = 595.2756;
constexpr double A4HeightPt = 841.8898;

struct TDocument {
    std::int32_t ID = 0;
    // The bytes a document was read from; qpdf reads them in place, so they
    // live as long as the document.
    std::string Source;
    std::shared_ptr<QPDF> Pdf;
    std::int32_t SelectedPage = 0;
    std::int32_t Units = QUICKPDF_UNITS_POINTS;
    std::map<std::int32_t, QPDFObjectHandle> Images;
    std::int32_t NextImageID = 1;
    std::int32_t SelectedImage = 0;
    // Pages whose own content has been closed in a saved graphics state, so
    // that what is drawn after it starts from the page's own coordinates.
    std::set<QPDFObjGen> Enclosed;
};

// The drawing surface: a PDF page at 72 pixels per inch (one pixel one
// point), written into memory; LoadFromCanvasDC scales it to the resolution
// it is given.
struct TCanvas {
    QBuffer Output;
    std::unique_ptr<QPdfWriter> Writer;
    std::unique_ptr<QPainter> Painter;
};

struct TInstance {
    std::vector<std::unique_ptr<TDocument>> Documents;
    std::int32_t Selected = 0;
    std::int32_t NextDocumentID = 1;
    std::unique_ptr<TCanvas> Canvas;
};

TInstanceTable<TInstance> Instances;

template <class R, class F>
R Guarded(std::int32_t instanceID, R failure, F&& work)
{
    return Instances.Guarded(instanceID, failure, std::forward<F>(work));
}

TDocument* FindDocument(TInstance& instance, std::int32_t id)
{
    for (const auto& document : instance.Documents)
        if (document->ID == id)
            return document.get();
    return nullptr;
}

TDocument* SelectedDocument(TInstance& instance) { return FindDocument(instance, instance.Selected); }

std::shared_ptr<QPDF> NewPdf()
{
    std::shared_ptr<QPDF> pdf = QPDF::create();
    pdf->setSuppressWarnings(true);
    return pdf;
}

// Takes a document into the instance and selects it.
TDocument& AddDocument(TInstance& instance, std::unique_ptr<TDocument> document)
{
    document->ID = instance.NextDocumentID++;
    instance.Selected = document->ID;
    instance.Documents.push_back(std::move(document));
    return *instance.Documents.back();
}

// ---------------------------------------------------------------- PDF helpers

// A number in PDF syntax, whatever the process's locale.
std::string Num(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 6);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    if (text == "-0")
        text = "0";
    return text.toStdString();
}

QPDFObjectHandle Real(double value) { return QPDFObjectHandle::newReal(Num(value)); }

QPDFObjectHandle Box(double width, double height)
{
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                       Real(width), Real(height)});
}

// Points per unit of the document's measurement.
double PointsPerUnit(std::int32_t units)
{
    switch (units) {
    case QUICKPDF_UNITS_MILLIMETRES: return 72.0 / 25.4;
    case QUICKPDF_UNITS_INCHES: return 72.0;
    default: return 1.0;
    }
}

std::vector<QPDFPageObjectHelper> Pages(QPDF& pdf) { return QPDFPageDocumentHelper(pdf).getAllPages(); }

// The selected page, or null when the document has none selected.
std::unique_ptr<QPDFPageObjectHelper> SelectedPage(TDocument& document)
{
    std::vector<QPDFPageObjectHelper> pages = Pages(*document.Pdf);
    if (document.SelectedPage < 1 || document.SelectedPage > std::int32_t(pages.size()))
        return nullptr;
    return std::make_unique<QPDFPageObjectHelper>(pages[std::size_t(document.SelectedPage - 1)]);
}

// Width and height of a page's media box in points (A4 when it has none).
std::pair<double, double> PageSizePt(QPDFPageObjectHelper& page)
{
    QPDFObjectHandle box = page.getAttribute("/MediaBox", false);
    if (!box.isRectangle())
        return {A4WidthPt, A4HeightPt};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return {r.urx - r.llx, r.ury - r.lly};
}

void AppendPage(QPDF& pdf, double widthPt, double heightPt)
{
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
    page.replaceKey("/MediaBox", Box(widthPt, heightPt));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

// Closes the page's own content in a saved graphics state (once per page),
// so that content added after it is not moved by a transform the page left.
void EncloseOwnContent(TDocument& document, QPDFPageObjectHelper& page)
{
    const QPDFObjGen og = page.getObjectHandle().getObjGen();
    if (document.Enclosed.count(og))
        return;
    QPDF& pdf = *document.Pdf;
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n"), false);
    document.Enclosed.insert(og);
}

// The whole document as PDF bytes.
std::string Serialise(QPDF& pdf, bool withoutObjectStreams = false)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    if (withoutObjectStreams)
        writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// Replaces the file with the bytes at once, or leaves it as it was.
bool WriteFile(const char* fileName, const std::string& bytes)
{
    return fileName && SaveFileWhole(QString::fromUtf8(fileName), bytes.data(), qint64(bytes.size()));
}

std::shared_ptr<QPDF> ReadPdf(const std::string& fileName, const char* password = nullptr)
{
    std::shared_ptr<QPDF> pdf = NewPdf();
    const int fd = OpenRegularFileDescriptor(QString::fromStdString(fileName));
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(fileName + ": not a regular file that can be read");
    }
    pdf->processFile(fileName.c_str(), file, true, password && *password ? password : nullptr);
    return pdf;
}

// A direct value of another document, made anew for this one: indirect
// objects are copied with what they refer to, other values through their
// PDF syntax.
QPDFObjectHandle CopyValue(QPDF& into, QPDFObjectHandle value)
{
    if (value.isIndirect())
        return into.copyForeignObject(value);
    if (value.isScalar() || value.isName() || value.isString())
        return QPDFObjectHandle::parse(value.unparse());
    return QPDFObjectHandle::newNull();
}

// ---------------------------------------------------------------- images

// An image object of 8 bits a component over the samples.
QPDFObjectHandle ImageStream(QPDF& pdf, const std::string& samples, int width, int height, const char* colourSpace)
{
    QPDFObjectHandle object = QPDFObjectHandle::newStream(&pdf, samples);
    QPDFObjectHandle dict = object.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return object;
}

// The image as an image object of the document (with a soft mask for its
// transparency), or a null handle when it cannot be read.
QPDFObjectHandle ImageObject(QPDF& pdf, const char* fileName)
{
    if (!fileName || !*fileName)
        return QPDFObjectHandle();
    const QImage image = ReadImageFile(QString::fromUtf8(fileName));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return QPDFObjectHandle();

    const int w = image.width(), h = image.height();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string pixels;
    pixels.reserve(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), std::size_t(w) * 3);

    QPDFObjectHandle object = ImageStream(pdf, pixels, w, h, "/DeviceRGB");

    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_ARGB32);
        std::string mask;
        mask.reserve(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
            for (int x = 0; x < w; ++x)
                mask.push_back(char(qAlpha(line[x])));
        }
        object.getDict().replaceKey("/SMask", ImageStream(pdf, mask, w, h, "/DeviceGray"));
    }
    return object;
}

// A dictionary entry of `owner` that `owner` alone holds, so that changing
// it changes nothing else that held the same dictionary: a copy of it, or a
// new one when it is missing.
QPDFObjectHandle OwnDictionary(QPDFObjectHandle owner, const std::string& key)
{
    QPDFObjectHandle value = owner.getKey(key);
    value = value.isDictionary() ? value.shallowCopy() : QPDFObjectHandle::newDictionary();
    owner.replaceKey(key, value);
    return value;
}

// ---------------------------------------------------------------- signing

template <class T, void (*Free)(T*)>
struct TOpenSslDeleter {
    void operator()(T* p) const { Free(p); }
};
using TBio = std::unique_ptr<BIO, TOpenSslDeleter<BIO, BIO_free_all>>;
using TPkcs12 = std::unique_ptr<PKCS12, TOpenSslDeleter<PKCS12, PKCS12_free>>;
using TKey = std::unique_ptr<EVP_PKEY, TOpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using TCert = std::unique_ptr<X509, TOpenSslDeleter<X509, X509_free>>;
using TCms = std::unique_ptr<CMS_ContentInfo, TOpenSslDeleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

void FreeCertStack(STACK_OF(X509) * stack) { sk_X509_pop_free(stack, X509_free); }
using TCertStack = std::unique_ptr<STACK_OF(X509), TOpenSslDeleter<STACK_OF(X509), FreeCertStack>>;

struct TSigner {
    TKey Key;
    TCert Cert;
    TCertStack Chain;
};

// OpenSSL's default and legacy providers in a library context of their own,
// the calling thread's default while the object lives. PKCS#12 files made by
// OpenSSL 1.x and many other programs encrypt their keys with RC2-40 or
// 3DES, which only the legacy provider decrypts; where it is not installed
// the default provider serves alone. Objects made in the context (keys,
// certificates) must go before it.
class TCryptoContext {
public:
    TCryptoContext() : FContext(OSSL_LIB_CTX_new())
    {
        if (!FContext)
            return;
        FDefault = OSSL_PROVIDER_load(FContext, "default");
        FLegacy = OSSL_PROVIDER_load(FContext, "legacy");
        FPrevious = OSSL_LIB_CTX_set0_default(FContext);
        // A provider that could not be loaded leaves its reasons behind.
        ERR_clear_error();
    }
    ~TCryptoContext()
    {
        if (!FContext)
            return;
        if (FPrevious)
            OSSL_LIB_CTX_set0_default(FPrevious);
        if (FLegacy)
            OSSL_PROVIDER_unload(FLegacy);
        if (FDefault)
            OSSL_PROVIDER_unload(FDefault);
        OSSL_LIB_CTX_free(FContext);
    }
    TCryptoContext(const TCryptoContext&) = delete;
    TCryptoContext& operator=(const TCryptoContext&) = delete;

private:
    OSSL_LIB_CTX* FContext;
    OSSL_PROVIDER* FDefault = nullptr;
    OSSL_PROVIDER* FLegacy = nullptr;
    OSSL_LIB_CTX* FPrevious = nullptr;
};

enum class TSignerRead { Read, Unreadable, UnsupportedEncryption };

// Whether the password is the one of the PKCS#12 file's integrity check.
bool PasswordOpens(PKCS12* p12, const char* password)
{
    if (!PKCS12_mac_present(p12))
        return false;
    if (PKCS12_verify_mac(p12, password, -1))
        return true;
    // An empty password may have been taken as none, as PKCS12_parse tries.
    return !*password && PKCS12_verify_mac(p12, nullptr, 0);
}

// The key, certificate and further certificates of a PKCS#12 file (read in
// the thread's default library context, a TCryptoContext): Unreadable when
// the file cannot be read or the password does not open it,
// UnsupportedEncryption when the password opens it but its contents are
// encrypted with a cipher that no loaded provider decrypts.
TSignerRead ReadSigner(const char* fileName, const char* password, TSigner& signer)
{
    if (!fileName || !*fileName)
        return TSignerRead::Unreadable;
    QFile file;
    if (!OpenRegularFile(file, QString::fromUtf8(fileName)))
        return TSignerRead::Unreadable;
    const QByteArray bytes = file.readAll();
    TBio in(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
    if (!in)
        return TSignerRead::Unreadable;
    TPkcs12 p12(d2i_PKCS12_bio(in.get(), nullptr));
    if (!p12)
        return TSignerRead::Unreadable;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const char* pass = password ? password : "";
    if (!PKCS12_parse(p12.get(), pass, &key, &cert, &chain)) {
        const bool opens = PasswordOpens(p12.get(), pass);
        ERR_clear_error();
        return opens ? TSignerRead::UnsupportedEncryption : TSignerRead::Unreadable;
    }
    signer.Key.reset(key);
    signer.Cert.reset(cert);
    signer.Chain.reset(chain);
    return signer.Key && signer.Cert ? TSignerRead::Read : TSignerRead::Unreadable;
}

// Whether the certificate may sign now: within its period of validity and,
// when it names the uses of its key, meant for signatures. A signature of
// any other certificate would be rejected by every verifier.
bool MaySign(X509* cert)
{
    if (X509_cmp_current_time(X509_get0_notBefore(cert)) != -1)
        return false;
    if (X509_cmp_current_time(X509_get0_notAfter(cert)) != 1)
        return false;
    const std::uint32_t usage = X509_get_key_usage(cert);
    return usage == UINT32_MAX || (usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
}

// The certificate holder's common name, as UTF-8.
std::string CommonName(X509* cert)
{
    X509_NAME* subject = X509_get_subject_name(cert);
    const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (at < 0)
        return {};
    unsigned char* text = nullptr;
    const int length = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    if (length < 0)
        return {};
    std::string result(reinterpret_cast<char*>(text), std::size_t(length));
    OPENSSL_free(text);
    return result;
}

// Room for the DER signature: the certificates it carries, the signature
// value and the signed attributes, with a margin.
std::size_t SignatureCapacity(const TSigner& signer)
{
    std::size_t size = 8192 + std::size_t(EVP_PKEY_get_size(signer.Key.get()));
    size += std::size_t(i2d_X509(signer.Cert.get(), nullptr));
    if (signer.Chain)
        for (int i = 0; i < sk_X509_num(signer.Chain.get()); ++i)
            size += std::size_t(i2d_X509(sk_X509_value(signer.Chain.get(), i), nullptr));
    return size;
}

// A detached CMS signature of the data in DER, empty on failure.
std::string DetachedSignature(const TSigner& signer, const std::string& data)
{
    TBio in(BIO_new_mem_buf(data.data(), int(data.size())));
    if (!in)
        return {};
    TCms cms(CMS_sign(signer.Cert.get(), signer.Key.get(), signer.Chain.get(), in.get(),
                      CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP));
    if (!cms)
        return {};
    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0)
        return {};
    std::string result(reinterpret_cast<char*>(der), std::size_t(length));
    OPENSSL_free(der);
    return result;
}

// The place of the only occurrence of `pattern`, or npos when it is missing
// or occurs more than once.
std::size_t FindOnce(const std::string& text, const std::string& pattern)
{
    const std::size_t at = text.find(pattern);
    if (at == std::string::npos || text.find(pattern, at + 1) != std::string::npos)
        return std::string::npos;
    return at;
}

// Placeholders of the signature dictionary, filled in once the file's
// layout is known; the byte range's numbers have room for ten digits.
const std::string ByteRangePlaceholder = "[ 0 1111111111 2222222222 3333333333 ]";

std::string PdfDate(const QDateTime& utc)
{
    return utc.toString(QStringLiteral("'D:'yyyyMMddHHmmss'+00''00'''")).toStdString();
}

std::int32_t Sign(const char* inputFileName, const char* openPassword, const char* fieldName,
                  const char* outputFileName, const char* pfxFileName, const char* pfxPassword, const char* reason,
                  const char* location, const char* contactInfo)
{
    if (!inputFileName || !*inputFileName || !outputFileName || !*outputFileName)
        return 0;
    const TCryptoContext crypto;
    TSigner signer;
    switch (ReadSigner(pfxFileName, pfxPassword, signer)) {
    case TSignerRead::Read: break;
    case TSignerRead::UnsupportedEncryption: return QUICKPDF_SIGN_UNSUPPORTED_ENCRYPTION;
    case TSignerRead::Unreadable: return 0;
    }
    if (!MaySign(signer.Cert.get()))
        return 0;

    std::shared_ptr<QPDF> pdf = ReadPdf(inputFileName, openPassword);
    std::vector<QPDFPageObjectHelper> pages = Pages(*pdf);
    if (pages.empty())
        return 0;

    // The field: an unsigned signature field of that name, or a new
    // invisible one on the first page.
    const std::string name = fieldName && *fieldName ? fieldName : "Podpis1";
    QPDFAcroFormDocumentHelper form(*pdf);
    QPDFObjectHandle field;
    bool isNew = false;
    for (QPDFFormFieldObjectHelper existing : form.getFormFields()) {
        const bool isSignature = existing.getFieldType() == "/Sig";
        // The file is written anew, which would break a signature it has.
        if (isSignature && !existing.getValue().isNull())
            return 0;
        if (existing.getFullyQualifiedName() != name)
            continue;
        if (!isSignature)
            return 0;
        field = existing.getObjectHandle();
    }
    if (!field.isInitialized()) {
        QPDFObjectHandle page = pages.front().getObjectHandle();
        field = pdf->makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /FT /Sig /F 132 /Rect [ 0 0 0 0 ] >>"));
        field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(name));
        field.replaceKey("/P", page);
        // The page's own list of annotations, in case it shares one.
        QPDFObjectHandle annots = page.getKey("/Annots");
        annots = annots.isArray() ? annots.shallowCopy() : QPDFObjectHandle::newArray();
        page.replaceKey("/Annots", annots);
        annots.appendItem(field);
        isNew = true;
    }
    QPDFObjectHandle acroForm = pdf->getRoot().getKey("/AcroForm");
    if (!acroForm.isDictionary()) {
        acroForm = pdf->makeIndirectObject(QPDFObjectHandle::parse("<< /Fields [ ] >>"));
        pdf->getRoot().replaceKey("/AcroForm", acroForm);
    }
    QPDFObjectHandle fields = acroForm.getKey("/Fields");
    if (!fields.isArray()) {
        fields = QPDFObjectHandle::newArray();
        acroForm.replaceKey("/Fields", fields);
    }
    acroForm.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
    if (isNew)
        fields.appendItem(field);

    const std::size_t capacity = SignatureCapacity(signer);
    QPDFObjectHandle signature = pdf->makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached >>"));
    signature.replaceKey("/ByteRange", QPDFObjectHandle::parse(ByteRangePlaceholder));
    signature.replaceKey("/Contents", QPDFObjectHandle::newString(std::string(capacity, '\0')));
    signature.replaceKey("/M", QPDFObjectHandle::newString(PdfDate(QDateTime::currentDateTimeUtc())));
    const std::string signerName = CommonName(signer.Cert.get());
    if (!signerName.empty())
        signature.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(signerName));
    const std::pair<const char*, const char*> texts[] = {
        {"/Reason", reason}, {"/Location", location}, {"/ContactInfo", contactInfo}};
    for (const auto& [key, value] : texts)
        if (value && *value)
            signature.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
    field.replaceKey("/V", signature);

    // The whole file is written with the placeholders, which keep their
    // length when filled in, so every offset of the file stays right.
    std::string bytes = Serialise(*pdf, true);
    const std::string contentsPlaceholder = '<' + std::string(capacity * 2, '0') + '>';
    const std::size_t gapStart = FindOnce(bytes, contentsPlaceholder);
    const std::size_t rangeAt = FindOnce(bytes, ByteRangePlaceholder);
    if (gapStart == std::string::npos || rangeAt == std::string::npos)
        return 0;
    const std::size_t gapEnd = gapStart + contentsPlaceholder.size();

    std::string range = "[0 " + std::to_string(gapStart) + ' ' + std::to_string(gapEnd) + ' ' +
                        std::to_string(bytes.size() - gapEnd) + ']';
    if (range.size() > ByteRangePlaceholder.size())
        return 0;
    range.resize(ByteRangePlaceholder.size(), ' ');
    bytes.replace(rangeAt, range.size(), range);

    const std::string der = DetachedSignature(signer, bytes.substr(0, gapStart) + bytes.substr(gapEnd));
    if (der.empty() || der.size() > capacity)
        return 0;
    static const char Hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < der.size(); ++i) {
        const auto byte = static_cast<unsigned char>(der[i]);
        bytes[gapStart + 1 + 2 * i] = Hex[byte >> 4];
        bytes[gapStart + 2 + 2 * i] = Hex[byte & 0x0F];
    }
    return WriteFile(outputFileName, bytes) ? 1 : 0;
}

// ---------------------------------------------------------------- the instance

std::int32_t CreateInstance() { return Instances.Add(); }

std::int32_t ReleaseInstance(std::int32_t iInstanceID) { return Instances.Release(iInstanceID); }

// ---------------------------------------------------------------- documents

std::int32_t NewDocument(std::int32_t iInstanceID)
{
    return Guarded(iInstanceID, 0, [](TInstance& instance) {
        auto document = std::make_unique<TDocument>();
        document->Pdf = NewPdf();
        document->Pdf->emptyPDF();
        AppendPage(*document->Pdf, A4WidthPt, A4HeightPt);
        document->SelectedPage = 1;
        return AddDocument(instance, std::move(document)).ID;
    });
}

std::int32_t DocumentCount(std::int32_t iInstanceID)
{
    return Guarded(iInstanceID, 0, [](TInstance& instance) { return std::int32_t(instance.Documents.size()); });
}

std::int32_t GetDocumentID(std::int32_t iInstanceID, std::int32_t iIndex)
{
    return Guarded(iInstanceID, 0, [iIndex](TInstance& instance) {
        if (iIndex < 1 || iIndex > std::int32_t(instance.Documents.size()))
            return 0;
        return instance.Documents[std::size_t(iIndex - 1)]->ID;
    });
}

std::int32_t SelectDocument(std::int32_t iInstanceID, std::int32_t iDocumentID)
{
    return Guarded(iInstanceID, 0, [iDocumentID](TInstance& instance) {
        if (!FindDocument(instance, iDocumentID))
            return 0;
        instance.Selected = iDocumentID;
        return 1;
    });
}

std::int32_t RemoveDocument(std::int32_t iInstanceID, std::int32_t iDocumentID)
{
    return Guarded(iInstanceID, 0, [iDocumentID](TInstance& instance) {
        auto& documents = instance.Documents;
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            if ((*it)->ID != iDocumentID)
                continue;
            documents.erase(it);
            if (instance.Selected == iDocumentID)
                instance.Selected = documents.empty() ? 0 : documents.back()->ID;
            return 1;
        }
        return 0;
    });
}

// ---------------------------------------------------------------- pages

std::int32_t PageCount(std::int32_t iInstanceID)
{
    return Guarded(iInstanceID, 0, [](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        return document ? std::int32_t(Pages(*document->Pdf).size()) : 0;
    });
}

std::int32_t SelectPage(std::int32_t iInstanceID, std::int32_t iPage)
{
    return Guarded(iInstanceID, 0, [iPage](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document || iPage < 1 || iPage > std::int32_t(Pages(*document->Pdf).size()))
            return 0;
        document->SelectedPage = iPage;
        return 1;
    });
}

std::int32_t NewPage(std::int32_t iInstanceID)
{
    return Guarded(iInstanceID, 0, [](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document)
            return 0;
        std::pair<double, double> size{A4WidthPt, A4HeightPt};
        if (auto page = SelectedPage(*document))
            size = PageSizePt(*page);
        AppendPage(*document->Pdf, size.first, size.second);
        document->SelectedPage = std::int32_t(Pages(*document->Pdf).size());
        return document->SelectedPage;
    });
}

std::int32_t SetMeasurementUnits(std::int32_t iInstanceID, std::int32_t iUnits)
{
    return Guarded(iInstanceID, 0, [iUnits](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document || iUnits < QUICKPDF_UNITS_POINTS || iUnits > QUICKPDF_UNITS_INCHES)
            return 0;
        document->Units = iUnits;
        return 1;
    });
}

std::int32_t SetPageDimensions(std::int32_t iInstanceID, double dWidth, double dHeight)
{
    return Guarded(iInstanceID, 0, [dWidth, dHeight](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document || !(dWidth > 0) || !(dHeight > 0))
            return 0;
        auto page = SelectedPage(*document);
        if (!page)
            return 0;
        const double unit = PointsPerUnit(document->Units);
        QPDFObjectHandle dict = page->getObjectHandle();
        dict.replaceKey("/MediaBox", Box(dWidth * unit, dHeight * unit));
        // Boxes of the old size would cut the new page down.
        for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
            dict.removeKey(key);
        return 1;
    });
}

// ---------------------------------------------------------------- the drawing surface

HDC GetCanvasDC(std::int32_t iInstanceID, std::int32_t iWidth, std::int32_t iHeight)
{
    return Guarded(iInstanceID, HDC(nullptr), [iWidth, iHeight](TInstance& instance) -> HDC {
        instance.Canvas.reset();
        if (iWidth <= 0 || iHeight <= 0)
            return nullptr;
        auto canvas = std::make_unique<TCanvas>();
        if (!canvas->Output.open(QIODevice::WriteOnly))
            return nullptr;
        canvas->Writer = std::make_unique<QPdfWriter>(&canvas->Output);
        canvas->Writer->setResolution(72);
        QPageLayout layout(QPageSize(QSizeF(iWidth, iHeight), QPageSize::Point, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        layout.setMode(QPageLayout::FullPageMode);
        if (!canvas->Writer->setPageLayout(layout))
            return nullptr;
        canvas->Painter = std::make_unique<QPainter>();
        if (!canvas->Painter->begin(canvas->Writer.get()))
            return nullptr;
        instance.Canvas = std::move(canvas);
        return instance.Canvas->Painter.get();
    });
}

std::int32_t LoadFromCanvasDC(std::int32_t iInstanceID, std::int32_t iResolution, std::int32_t iOptions)
{
    Q_UNUSED(iOptions);
    return Guarded(iInstanceID, 0, [iResolution](TInstance& instance) {
        if (!instance.Canvas || iResolution <= 0)
            return 0;
        std::unique_ptr<TCanvas> canvas = std::move(instance.Canvas);
        if (!canvas->Painter->end())
            return 0;
        canvas->Painter.reset();
        canvas->Writer.reset();

        auto document = std::make_unique<TDocument>();
        document->Source = canvas->Output.data().toStdString();
        canvas.reset();
        document->Pdf = NewPdf();
        document->Pdf->processMemoryFile("drawing surface", document->Source.data(), document->Source.size());
        std::vector<QPDFPageObjectHelper> pages = Pages(*document->Pdf);
        if (pages.size() != 1)
            return 0;

        // One pixel is one point on the surface; at the resolution it is
        // 72 / resolution points.
        QPDFPageObjectHelper& page = pages.front();
        const double scale = 72.0 / iResolution;
        const std::pair<double, double> size = PageSizePt(page);
        page.addPageContents(QPDFObjectHandle::newStream(document->Pdf.get(), "q " + Num(scale) + " 0 0 " +
                                                                                  Num(scale) + " 0 0 cm\n"),
                             true);
        page.addPageContents(QPDFObjectHandle::newStream(document->Pdf.get(), "\nQ\n"), false);
        QPDFObjectHandle dict = page.getObjectHandle();
        dict.replaceKey("/MediaBox", Box(size.first * scale, size.second * scale));
        for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
            dict.removeKey(key);
        // Links keep their place on the page.
        QPDFObjectHandle annots = dict.getKey("/Annots");
        if (annots.isArray())
            for (QPDFObjectHandle annot : annots.aitems()) {
                QPDFObjectHandle rect = annot.isDictionary() ? annot.getKey("/Rect") : QPDFObjectHandle::newNull();
                if (!rect.isRectangle())
                    continue;
                const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
                annot.replaceKey("/Rect", QPDFObjectHandle::newArray({Real(r.llx * scale), Real(r.lly * scale),
                                                                      Real(r.urx * scale), Real(r.ury * scale)}));
            }
        document->Enclosed.insert(dict.getObjGen());
        document->SelectedPage = 1;
        AddDocument(instance, std::move(document));
        return 1;
    });
}

// ---------------------------------------------------------------- images

std::int32_t AddImageFromFile(std::int32_t iInstanceID, const char* lpFileName, std::int32_t iOptions)
{
    Q_UNUSED(iOptions);
    return Guarded(iInstanceID, 0, [lpFileName](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document)
            return 0;
        QPDFObjectHandle image = ImageObject(*document->Pdf, lpFileName);
        if (!image.isInitialized())
            return 0;
        const std::int32_t id = document->NextImageID++;
        document->Images.emplace(id, image);
        document->SelectedImage = id;
        return id;
    });
}

std::int32_t SelectImage(std::int32_t iInstanceID, std::int32_t iImageID)
{
    return Guarded(iInstanceID, 0, [iImageID](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document || !document->Images.count(iImageID))
            return 0;
        document->SelectedImage = iImageID;
        return 1;
    });
}

std::int32_t DrawImage(std::int32_t iInstanceID, double dLeft, double dTop, double dWidth, double dHeight)
{
    return Guarded(iInstanceID, 0, [=](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document)
            return 0;
        const auto image = document->Images.find(document->SelectedImage);
        auto page = SelectedPage(*document);
        if (image == document->Images.end() || !page)
            return 0;

        QPDFObjectHandle pageDict = page->getObjectHandle();
        // Resources inherited from the page tree become the page's own.
        QPDFObjectHandle resources = page->getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            pageDict.replaceKey("/Resources", resources);
        } else if (resources.isIndirect()) {
            resources = resources.shallowCopy();
            pageDict.replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = OwnDictionary(resources, "/XObject");
        const std::string name = "/PzImage" + std::to_string(image->first);
        xobjects.replaceKey(name, image->second);

        const double unit = PointsPerUnit(document->Units);
        EncloseOwnContent(*document, *page);
        page->addPageContents(QPDFObjectHandle::newStream(document->Pdf.get(),
                                                          "q " + Num(dWidth * unit) + " 0 0 " + Num(dHeight * unit) +
                                                              ' ' + Num(dLeft * unit) + ' ' +
                                                              Num((dTop - dHeight) * unit) + " cm " + name +
                                                              " Do Q\n"),
                              false);
        return 1;
    });
}

// ---------------------------------------------------------------- the document as a whole

std::int32_t SetInformation(std::int32_t iInstanceID, std::int32_t iKey, const char* lpValue)
{
    return Guarded(iInstanceID, 0, [iKey, lpValue](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document || iKey != QUICKPDF_INFO_TITLE)
            return 0;
        QPDFObjectHandle trailer = document->Pdf->getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = document->Pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(lpValue ? lpValue : ""));
        return 1;
    });
}

std::int32_t SaveToFile(std::int32_t iInstanceID, const char* lpFileName)
{
    return Guarded(iInstanceID, 0, [lpFileName](TInstance& instance) {
        TDocument* document = SelectedDocument(instance);
        if (!document)
            return 0;
        return WriteFile(lpFileName, Serialise(*document->Pdf)) ? 1 : 0;
    });
}

std::int32_t MergeFiles(std::int32_t iInstanceID, const char* const* lpFileNames, std::int32_t iCount,
                        const char* lpOutputFileName)
{
    return Guarded(iInstanceID, 0, [lpFileNames, iCount, lpOutputFileName](TInstance&) {
        if (!lpFileNames || iCount < 1)
            return 0;
        std::shared_ptr<QPDF> merged = NewPdf();
        merged->emptyPDF();
        QPDFPageDocumentHelper mergedPages(*merged);
        // The sources are read while the merged file is written.
        std::vector<std::shared_ptr<QPDF>> sources;
        for (std::int32_t i = 0; i < iCount; ++i) {
            sources.push_back(ReadPdf(lpFileNames[i] ? lpFileNames[i] : ""));
            QPDF& source = *sources.back();
            if (sources.size() == 1) {
                QPDFObjectHandle info = source.getTrailer().getKey("/Info");
                if (info.isDictionary()) {
                    QPDFObjectHandle copy = merged->makeIndirectObject(QPDFObjectHandle::newDictionary());
                    for (const std::string& key : info.getKeys()) {
                        QPDFObjectHandle value = CopyValue(*merged, info.getKey(key));
                        if (!value.isNull())
                            copy.replaceKey(key, value);
                    }
                    merged->getTrailer().replaceKey("/Info", copy);
                }
            }
            for (QPDFPageObjectHelper& page : Pages(source))
                mergedPages.addPage(page, false);
        }
        return WriteFile(lpOutputFileName, Serialise(*merged)) ? 1 : 0;
    });
}

// ---------------------------------------------------------------- signing

std::int32_t SignFile(std::int32_t iInstanceID, const char* lpInputFileName, const char* lpOpenPassword,
                      const char* lpSignatureFieldName, const char* lpOutputFileName,
                      const char* lpPFXFileName, const char* lpPFXPassword, const char* lpReason,
                      const char* lpLocation, const char* lpContactInfo)
{
    return Guarded(iInstanceID, 0, [=](TInstance&) {
        return Sign(lpInputFileName, lpOpenPassword, lpSignatureFieldName, lpOutputFileName, lpPFXFileName,
                    lpPFXPassword, lpReason, lpLocation, lpContactInfo);
    });
}

} // namespace

extern "C" __attribute__((visibility("default"))) const TQuickPdfEngine* QuickPdfEngine_Entries()
{
    static const TQuickPdfEngine entries = {
        sizeof(TQuickPdfEngine), &CreateInstance, &ReleaseInstance,
#define QUICKPDF_ENGINE_ENTRY(name) &name,
        QUICKPDF_ENGINE_FORWARDED(QUICKPDF_ENGINE_ENTRY)
#undef QUICKPDF_ENGINE_ENTRY
        &MergeFiles,
    };
    return &entries;
}
