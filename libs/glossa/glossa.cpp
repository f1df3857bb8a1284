// libglossa.so: language shells of interface and document texts
// (conventions in glossa.h, the file format in ShellFile.cpp). The shells are
// process-wide state of the library, used from one thread.
#include "libs/glossa/glossa.h"
#include "libs/glossa/Shell.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>

// Every entry is declared from its procedural type, so a definition that does
// not match the shared interface does not compile.
#define GLOSSA_DECLARE_ENTRY(name) extern "C" __attribute__((visibility("default"))) std::remove_pointer_t<T##name> name;
// Expands once per entry of the shared interface list, declaring each entry as an exported C
// function whose type is taken from its T-prefixed pointer type, so each definition below must
// match that signature exactly.
GLOSSA_ENTRIES(GLOSSA_DECLARE_ENTRY)
#undef GLOSSA_DECLARE_ENTRY

using namespace Glossa;

namespace {

// Caps the arguments taken from a caller at nine, the count that the single-digit placeholders %1
// to %9 in PutArguments can reach.
constexpr int MaxArguments = 9;

// Holds all of the library's process-wide state, reached only through Library().
struct TLibrary {
    // Starts with one empty shell, so that index 0 exists and ActiveShell has something to return
    // before anything is loaded.
    TLibrary() { Shells.push_back(std::make_unique<TShell>()); }

    // Holding each shell through a unique_ptr keeps its address fixed when the vector grows, so
    // TShell pointers handed to Update and the other helpers stay valid. The vector never shrinks
    // below one element: shells are only appended, emptied in place, or all replaced by one fresh
    // shell.
    std::vector<std::unique_ptr<TShell>> Shells;
    // An index into Shells; it is set only to an index that ShellAt accepts, and reset to 0
    // whenever Shells is rebuilt, so ActiveShell never indexes out of range.
    DWORD Active = 0;
    QString AppFile;
    QString ResourceRoot;
    FnStreamDecoder Decoder = nullptr;
    // Each entry carries only Symbol, Name and FileName, copied from a file that read without
    // error.
    std::vector<TShell> Available; // headers only
};

TLibrary& Library()
{
    // A function-local static, so it is built on the first call.
    static TLibrary library;
    return library;
}

TShell* ShellAt(DWORD index)
{
    TLibrary& lib = Library();
    // Out-of-range indices give null, which each entry point using it turns into a failure result.
    return index < lib.Shells.size() ? lib.Shells[index].get() : nullptr;
}

TShell& ActiveShell() { return *Library().Shells[Library().Active]; }

// ---------------------------------------------------------------- texts in and out

// A caller's 8-bit text; nothing when it is not valid UTF-8.
std::optional<QString> FromUtf8(const char* text)
{
    // A null pointer counts as an empty text, not as invalid input.
    if (!text)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString result = decoder.decode(QByteArrayView(text, qsizetype(std::char_traits<char>::length(text))));
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

// A caller's wide text; nothing when it holds an unpaired surrogate.
std::optional<QString> FromUtf16(const char16_t* text)
{
    if (!text)
        return QString();
    // The loop below accepts a high surrogate only when a low surrogate follows it, skipping the
    // pair. Any other surrogate, such as a lone low one or a high one at the very end, refuses the
    // whole text.
    const QString result = QString::fromUtf16(text, qsizetype(std::char_traits<char16_t>::length(text)));
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c.isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return std::nullopt;
    }
    return result;
}

// A caller's path or name that must be valid; empty when it is not.
QString Path(const char* text) { return FromUtf8(text).value_or(QString()); }

// Like Path, but it tells an invalid name apart from an empty one: nothing when the bytes are not
// UTF-8 or IsValidName rejects the result.
std::optional<QString> Name(const char* text)
{
    std::optional<QString> name = FromUtf8(text);
    if (name && !IsValidName(*name))
        return std::nullopt;
    return name;
}

// Writes the text as UTF-8, truncated to fit size - 1 bytes plus the terminating zero; a null
// buffer or zero size writes nothing.
void Put(const QString& text, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    // For example, "é" (two bytes) into a buffer of size 2 gives n = 1; the byte at index 1 is a
    // continuation byte, so n drops to 0 and the buffer receives an empty string.
    qsizetype n = std::min<qsizetype>(utf8.size(), qsizetype(size) - 1);
    // Never cut a character's sequence of bytes in two.
    while (n > 0 && n < utf8.size() && (uchar(utf8[n]) & 0xC0) == 0x80)
        --n;
    std::copy_n(utf8.constData(), n, buffer);
    buffer[n] = 0;
}

// The same as the UTF-8 form, but counted in UTF-16 units: for example, a surrogate pair into a
// buffer of size 2 gives n = 1, the unit before the cut is a high surrogate, so n becomes 0.
void Put(const QString& text, char16_t* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return;
    qsizetype n = std::min<qsizetype>(text.size(), qsizetype(size) - 1);
    // Never part a surrogate pair.
    if (n > 0 && n < text.size() && text[n - 1].isHighSurrogate())
        --n;
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
    buffer[n] = 0;
}

// Writes the text, or an empty string when there is none, so the caller's buffer is always
// terminated; the result says whether a text was found.
template <class C>
bool PutFound(const QString* text, C* buffer, DWORD size)
{
    Put(text ? *text : QString(), buffer, size);
    return text != nullptr;
}

// Each field is truncated by Put to its fixed size in TLangHeader; only a null header fails.
bool PutHeader(const TShell& shell, TLangHeader* hdr)
{
    if (!hdr)
        return false;
    Put(shell.Symbol, hdr->Symbol, GLOSSA_SYMBOL_SIZE);
    Put(shell.Name, hdr->Name, GLOSSA_NAME_SIZE);
    Put(shell.FileName, hdr->FileName, GLOSSA_PATH_SIZE);
    return true;
}

// Arguments past the ninth are dropped. The bytes are taken as UTF-8 without the validity check
// used by FromUtf8.
QStringList Arguments(const char* const* args, DWORD argc)
{
    QStringList list;
    for (DWORD i = 0; args && i < argc && i < MaxArguments; ++i)
        list << QString::fromUtf8(args[i]);
    return list;
}

// A null argument becomes an empty text, so its placeholder is replaced by nothing.
QStringList Arguments(const char16_t* const* args, DWORD argc)
{
    QStringList list;
    for (DWORD i = 0; args && i < argc && i < MaxArguments; ++i)
        list << (args[i] ? QString::fromUtf16(args[i]) : QString());
    return list;
}

// The text with %1 ... %9 replaced by the arguments there are; the arguments
// themselves are not searched for placeholders.
QString PutArguments(const QString& text, const QStringList& args)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only one digit follows the '%': with args "a" and "b", "%1 and %2" becomes "a and b",
        // "%10" becomes "a0", and "%3" has no argument, so it is copied as it stands.
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const int n = text[i + 1].unicode() - u'0';
            if (n <= args.size()) {
                // The argument is appended without being searched, so a '%1' inside an argument
                // stays literal.
                result += args[n - 1];
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Splits a list value on GLOSSA_LIST_SEPARATOR; an empty text has no items, and a separator at the
// end of the text does not add an empty last item.
QStringList ListItems(const QString& text)
{
    if (text.isEmpty())
        return {};
    QStringList items = text.split(QLatin1Char(GLOSSA_LIST_SEPARATOR));
    if (items.last().isEmpty())
        items.removeLast();
    return items;
}

// Null when the shell is null, a name is not valid UTF-8, or the shell has no such value.
const QString* FindText(const TShell* shell, const char* secname, const char* fldname)
{
    const std::optional<QString> section = FromUtf8(secname);
    const std::optional<QString> field = FromUtf8(fldname);
    if (!shell || !section || !field)
        return nullptr;
    return shell->Find(*section, *field);
}

// A resource string is stored in the string table section as a value named by its decimal number:
// resid 101 is looked up under the name "101".
QString StringTableName(int resid) { return QString::number(resid); }

template <class C, class A>
bool GetString(const TShell* shell, const char* secname, const char* fldname, A args, DWORD argc, C* buffer,
               DWORD size)
{
    const QString* text = FindText(shell, secname, fldname);
    // A missing text still writes an empty string to the buffer, while the result reports false.
    const QString result = text ? PutArguments(*text, Arguments(args, argc)) : QString();
    Put(result, buffer, size);
    return text != nullptr;
}

template <class C, class A>
bool GetStringRes(const TShell* shell, int resid, A args, DWORD argc, C* buffer, DWORD size)
{
    // The u"" prefix joins with the section macro into one UTF-16 literal, so that macro has to
    // expand to a plain string literal.
    const QString* text = shell ? shell->Find(u"" GLOSSA_STRINGTABLE_SECTION, StringTableName(resid)) : nullptr;
    const QString result = text ? PutArguments(*text, Arguments(args, argc)) : QString();
    Put(result, buffer, size);
    return text != nullptr;
}

DWORD ListItemCount(const TShell* shell, const char* secname, const char* fldname)
{
    const QString* text = FindText(shell, secname, fldname);
    return text ? DWORD(ListItems(*text).size()) : 0;
}

template <class C>
bool ListItem(const TShell* shell, const char* secname, const char* fldname, DWORD index, C* buffer, DWORD size)
{
    const QString* text = FindText(shell, secname, fldname);
    const QStringList items = text ? ListItems(*text) : QStringList();
    // An index past the last item writes an empty string and returns false.
    if (index >= DWORD(items.size())) {
        Put(QString(), buffer, size);
        return false;
    }
    Put(items[qsizetype(index)], buffer, size);
    return true;
}

int ListItemIndex(const TShell* shell, const char* secname, const char* fldname, const std::optional<QString>& item)
{
    const QString* text = FindText(shell, secname, fldname);
    if (!text || !item)
        return -1;
    // The item must equal a list item exactly; -1 when the value or item is missing or no item
    // matches.
    return int(ListItems(*text).indexOf(*item));
}

// ---------------------------------------------------------------- sources

QString ProgramFile()
{
    const QString set = Library().AppFile;
    // Without a file set through ULX_SetAppObject, the link /proc/self/exe gives the running
    // executable's path.
    return set.isEmpty() ? QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() : set;
}

QString ProgramFolder() { return QFileInfo(ProgramFile()).absolutePath(); }

QString DefaultFileName()
{
    const QFileInfo program(ProgramFile());
    // The program's folder and its name with the last suffix replaced: "/opt/app/tool.bin" gives
    // "/opt/app/tool.lng".
    return program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".lng");
}

QString ResourcePath(int resid)
{
    // The default root ":/rcdata/" is a path inside the Qt resource system; ULX_SetResourceModule
    // may set a folder instead.
    const QString root = Library().ResourceRoot.isEmpty() ? QStringLiteral(":/rcdata/") : Library().ResourceRoot;
    return root + QString::number(resid);
}

// The bytes of a file (or resource), at most one more than the reader takes.
std::optional<QByteArray> ReadBytes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file;
    if (!OpenRegularFile(file, path))
        return std::nullopt;
    // Reading one byte more than MaxFileSize lets ReadShell see that a file is too large and
    // refuse it, instead of reading a file cut short at the limit.
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The bytes as the reader takes them: through the stream decoder, when one
// is set.
std::optional<QByteArray> Decode(std::optional<QByteArray> bytes)
{
    FnStreamDecoder decoder = Library().Decoder;
    if (!bytes || !decoder)
        return bytes;
    // The decoder works in place on its own copy, so the caller's bytes stay unchanged; it reports
    // the decoded length through stream.Size.
    QByteArray data = *bytes;
    TULXStream stream{reinterpret_cast<unsigned char*>(data.data()), DWORD(data.size())};
    // A decoder failure, or a reported size larger than the buffer, refuses the source; otherwise
    // the bytes are cut to the reported size.
    if (!decoder(&stream) || qsizetype(stream.Size) > data.size())
        return std::nullopt;
    data.truncate(qsizetype(stream.Size));
    return data;
}

std::optional<QByteArray> FileSource(const char* pathfile) { return Decode(ReadBytes(Path(pathfile))); }
std::optional<QByteArray> ResourceSource(int resid) { return Decode(ReadBytes(ResourcePath(resid))); }
// A null block of size zero passes here as empty bytes, which ReadShell then refuses because they
// lack the mark line.
std::optional<QByteArray> MemorySource(const void* data, DWORD size)
{
    if (!data && size)
        return std::nullopt;
    return Decode(QByteArray(static_cast<const char*>(data), qsizetype(size)));
}

// A shell read from its parts, in order; nothing when a part is missing or
// refused.
std::optional<TShell> ReadParts(const std::vector<std::optional<QByteArray>>& parts)
{
    // No parts, for instance a multi-part load with a count of zero, is a failure.
    if (parts.empty())
        return std::nullopt;
    TShell shell;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the first part's header lines are kept; the later parts must still be valid files,
        // but they only add sections and values to the ones already read.
        if (!parts[i] || !ReadShell(*parts[i], shell, i == 0))
            return std::nullopt;
    }
    return shell;
}

// The target is replaced only after all parts have been read, so a failed load leaves the shell as
// it was.
bool LoadInto(TShell& target, const std::vector<std::optional<QByteArray>>& parts, const QString& fileName)
{
    std::optional<TShell> shell = ReadParts(parts);
    if (!shell)
        return false;
    shell->FileName = fileName;
    target = std::move(*shell);
    return true;
}

// The whole file is parsed and so validated, but only the header reaches the caller.
bool LoadHeader(const std::optional<QByteArray>& source, const QString& fileName, TLangHeader* hdr)
{
    std::optional<TShell> shell = ReadParts({source});
    if (!shell || !hdr)
        return false;
    shell->FileName = fileName;
    return PutHeader(*shell, hdr);
}

bool Save(const TShell* shell, const char* pathfile)
{
    if (!shell)
        return false;
    // A null or empty path writes back to the file the shell was loaded from.
    const QString path = pathfile && *pathfile ? Path(pathfile) : shell->FileName;
    return SaveFileWhole(path, WriteShell(*shell));
}

// Returns the size the written file needs, and copies the bytes only when the buffer can hold them
// all, with no terminating zero, so a call with a null buffer asks for the size alone; 0 on
// failure.
DWORD SaveMem(const TShell* shell, char* buffer, DWORD size)
{
    if (!shell)
        return 0;
    const QByteArray bytes = WriteShell(*shell);
    if (bytes.size() > qsizetype(UINT32_MAX))
        return 0;
    if (buffer && size >= DWORD(bytes.size()))
        std::copy_n(bytes.constData(), bytes.size(), buffer);
    return DWORD(bytes.size());
}

// An explicit backup file wins; otherwise the shell's own file with ".bak" appended, so
// "/x/pl.lng" gives "/x/pl.lng.bak"; empty when the shell has no file.
QString BackupPath(const TShell& shell, const char* backupfile)
{
    if (backupfile && *backupfile)
        return Path(backupfile);
    return shell.FileName.isEmpty() ? QString() : shell.FileName + QStringLiteral(".bak");
}

bool Backup(const TShell* shell, const char* backupfile)
{
    return shell && SaveFileWhole(BackupPath(*shell, backupfile), WriteShell(*shell));
}

bool Restore(TShell* shell, const char* backupfile)
{
    // The restored shell keeps its previous FileName rather than the backup's path, so a later
    // save goes to the original file.
    return shell && LoadInto(*shell, {Decode(ReadBytes(BackupPath(*shell, backupfile)))}, shell->FileName);
}

// Aligns the shells with the reference and writes back those that changed
// and have a file; the sum of the changes, -1 on a failure.
int Update(const std::vector<TShell*>& shells, const std::optional<QByteArray>& reference)
{
    const std::optional<TShell> ref = ReadParts({reference});
    if (!ref)
        return -1;
    int total = 0;
    bool failed = false;
    for (TShell* shell : shells) {
        // Each shell is aligned even after an earlier save failed, and its changes count toward
        // the total in either case.
        const int changes = AlignShell(*shell, *ref);
        if (changes > 0 && !shell->FileName.isEmpty() && !SaveFileWhole(shell->FileName, WriteShell(*shell)))
            failed = true;
        total += changes;
    }
    return failed ? -1 : total;
}

// The decoded resource is checked first, but the raw bytes are written, so the file keeps the same
// encoding that the loader decodes again through Decode.
bool RestoreFile(int resid, const QString& path)
{
    const std::optional<QByteArray> raw = ReadBytes(ResourcePath(resid));
    if (!raw || !ReadParts({Decode(raw)}))
        return false;
    return SaveFileWhole(path, *raw);
}

// ---------------------------------------------------------------- sections and values

TSection* SectionAt(DWORD section)
{
    // Indices here always refer to the active shell.
    TShell& shell = ActiveShell();
    return shell.Sections.IsIndex(section) ? &shell.Sections[int(section)] : nullptr;
}

TValue* ValueAt(DWORD section, DWORD value)
{
    TSection* s = SectionAt(section);
    return s && s->Values.IsIndex(value) ? &s->Values[int(value)] : nullptr;
}

bool SetText(DWORD section, DWORD value, const std::optional<QString>& text)
{
    TValue* v = ValueAt(section, value);
    if (!v || !text)
        return false;
    v->Text = *text;
    return true;
}

// The raw text is unescaped the way a text is in a language file, so "a\\nb" becomes two lines; an
// unknown escape, or a backslash at the end, fails.
bool SetRaw(DWORD section, DWORD value, const std::optional<QString>& raw)
{
    QString text;
    return raw && UnescapeText(*raw, text) && SetText(section, value, text);
}

} // namespace

// ---------------------------------------------------------------- the entries

void ULX_SetAppObject(const char* lpAppFile) { Library().AppFile = Path(lpAppFile); }

// A trailing '/' is added so ResourcePath can append the number directly: "/res" with resid 12
// gives "/res/12"; an empty root falls back to the default.
void ULX_SetResourceModule(const char* lpResourceRoot)
{
    QString root = Path(lpResourceRoot);
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    Library().ResourceRoot = root;
}

void ULX_SetStreamDecoder(FnStreamDecoder decoder) { Library().Decoder = decoder; }

bool ULX_LoadShellHdr(const char* pathfile, TLangHeader* hdr)
{
    // The header's FileName is the path as the caller gave it.
    return LoadHeader(FileSource(pathfile), Path(pathfile), hdr);
}

bool ULX_LoadShellHdrRes(int resid, TLangHeader* hdr) { return LoadHeader(ResourceSource(resid), QString(), hdr); }

bool ULX_LoadShellHdrMem(const void* data, DWORD size, TLangHeader* hdr)
{
    return LoadHeader(MemorySource(data, size), QString(), hdr);
}

// Each loader replaces the active shell as a whole; a failure leaves it unchanged.
bool ULX_LoadShell(const char* pathfile) { return LoadInto(ActiveShell(), {FileSource(pathfile)}, Path(pathfile)); }

bool ULX_LoadShellRes(int resid) { return LoadInto(ActiveShell(), {ResourceSource(resid)}, QString()); }

bool ULX_LoadShellMem(const void* data, DWORD size)
{
    return LoadInto(ActiveShell(), {MemorySource(data, size)}, QString());
}

// The shell's file name comes from the first path, so later saves go to that part alone.
bool ULX_LoadMultiPartShell(const char* const* pathfiles, DWORD count)
{
    if (!pathfiles)
        return false;
    std::vector<std::optional<QByteArray>> parts;
    for (DWORD i = 0; i < count; ++i)
        parts.push_back(FileSource(pathfiles[i]));
    return LoadInto(ActiveShell(), parts, count ? Path(pathfiles[0]) : QString());
}

bool ULX_LoadMultiPartShellRes(const int* resids, DWORD count)
{
    if (!resids)
        return false;
    std::vector<std::optional<QByteArray>> parts;
    for (DWORD i = 0; i < count; ++i)
        parts.push_back(ResourceSource(resids[i]));
    return LoadInto(ActiveShell(), parts, QString());
}

bool ULX_LoadMultiPartShellMem(const void* const* blocks, const DWORD* sizes, DWORD count)
{
    if (!blocks || !sizes)
        return false;
    std::vector<std::optional<QByteArray>> parts;
    for (DWORD i = 0; i < count; ++i)
        parts.push_back(MemorySource(blocks[i], sizes[i]));
    return LoadInto(ActiveShell(), parts, QString());
}

bool ULX_SaveShell(const char* pathfile) { return Save(&ActiveShell(), pathfile); }
DWORD ULX_SaveShellMem(char* buffer, DWORD size) { return SaveMem(&ActiveShell(), buffer, size); }
// The _2 forms address a shell by index and fail when the index is out of range.
bool ULX_SaveShell_2(DWORD shell, const char* pathfile) { return Save(ShellAt(shell), pathfile); }
DWORD ULX_SaveShellMem_2(DWORD shell, char* buffer, DWORD size) { return SaveMem(ShellAt(shell), buffer, size); }
bool ULX_BackupShell(const char* backupfile) { return Backup(&ActiveShell(), backupfile); }
bool ULX_RestoreShell(const char* backupfile) { return Restore(&ActiveShell(), backupfile); }
bool ULX_BackupShell_2(DWORD shell, const char* backupfile) { return Backup(ShellAt(shell), backupfile); }
bool ULX_RestoreShell_2(DWORD shell, const char* backupfile) { return Restore(ShellAt(shell), backupfile); }

// Returns the number of changes, or -1 when the reference cannot be read or a changed shell cannot
// be saved.
int ULX_UpdateMe(const char* reffile) { return Update({&ActiveShell()}, FileSource(reffile)); }
int ULX_UpdateMeRes(int resid) { return Update({&ActiveShell()}, ResourceSource(resid)); }

// Covers every shell, active or not, including emptied ones.
int ULX_UpdateAll(const char* reffile)
{
    std::vector<TShell*> shells;
    for (const std::unique_ptr<TShell>& shell : Library().Shells)
        shells.push_back(shell.get());
    return Update(shells, FileSource(reffile));
}

bool ULX_GetStringW(const char* secname, const char* fldname, const char16_t* const* args, DWORD argc,
                    char16_t* buffer, DWORD size)
{
    return GetString(&ActiveShell(), secname, fldname, args, argc, buffer, size);
}

bool ULX_GetString(const char* secname, const char* fldname, const char* const* args, DWORD argc, char* buffer,
                   DWORD size)
{
    return GetString(&ActiveShell(), secname, fldname, args, argc, buffer, size);
}

bool ULX_GetStringResW(int resid, const char16_t* const* args, DWORD argc, char16_t* buffer, DWORD size)
{
    return GetStringRes(&ActiveShell(), resid, args, argc, buffer, size);
}

bool ULX_GetStringRes(int resid, const char* const* args, DWORD argc, char* buffer, DWORD size)
{
    return GetStringRes(&ActiveShell(), resid, args, argc, buffer, size);
}

DWORD ULX_GetListItemCount(const char* secname, const char* fldname)
{
    return ListItemCount(&ActiveShell(), secname, fldname);
}

bool ULX_GetListItemW(const char* secname, const char* fldname, DWORD index, char16_t* buffer, DWORD size)
{
    return ListItem(&ActiveShell(), secname, fldname, index, buffer, size);
}

bool ULX_GetListItem(const char* secname, const char* fldname, DWORD index, char* buffer, DWORD size)
{
    return ListItem(&ActiveShell(), secname, fldname, index, buffer, size);
}

int ULX_GetListItemIndexW(const char* secname, const char* fldname, const char16_t* item)
{
    return ListItemIndex(&ActiveShell(), secname, fldname, FromUtf16(item));
}

int ULX_GetListItemIndex(const char* secname, const char* fldname, const char* item)
{
    return ListItemIndex(&ActiveShell(), secname, fldname, FromUtf8(item));
}

bool ULX_GetStringW_2(DWORD shell, const char* secname, const char* fldname, const char16_t* const* args, DWORD argc,
                      char16_t* buffer, DWORD size)
{
    return GetString(ShellAt(shell), secname, fldname, args, argc, buffer, size);
}

bool ULX_GetString_2(DWORD shell, const char* secname, const char* fldname, const char* const* args, DWORD argc,
                     char* buffer, DWORD size)
{
    return GetString(ShellAt(shell), secname, fldname, args, argc, buffer, size);
}

bool ULX_GetStringResW_2(DWORD shell, int resid, const char16_t* const* args, DWORD argc, char16_t* buffer,
                         DWORD size)
{
    return GetStringRes(ShellAt(shell), resid, args, argc, buffer, size);
}

bool ULX_GetStringRes_2(DWORD shell, int resid, const char* const* args, DWORD argc, char* buffer, DWORD size)
{
    return GetStringRes(ShellAt(shell), resid, args, argc, buffer, size);
}

DWORD ULX_GetListItemCount_2(DWORD shell, const char* secname, const char* fldname)
{
    return ListItemCount(ShellAt(shell), secname, fldname);
}

bool ULX_GetListItemW_2(DWORD shell, const char* secname, const char* fldname, DWORD index, char16_t* buffer,
                        DWORD size)
{
    return ListItem(ShellAt(shell), secname, fldname, index, buffer, size);
}

bool ULX_GetListItem_2(DWORD shell, const char* secname, const char* fldname, DWORD index, char* buffer, DWORD size)
{
    return ListItem(ShellAt(shell), secname, fldname, index, buffer, size);
}

int ULX_GetListItemIndexW_2(DWORD shell, const char* secname, const char* fldname, const char16_t* item)
{
    return ListItemIndex(ShellAt(shell), secname, fldname, FromUtf16(item));
}

int ULX_GetListItemIndex_2(DWORD shell, const char* secname, const char* fldname, const char* item)
{
    return ListItemIndex(ShellAt(shell), secname, fldname, FromUtf8(item));
}

bool ULX_GetLangHeader(TLangHeader* hdr) { return PutHeader(ActiveShell(), hdr); }

// Also succeeds when the buffer is too small; the result says only whether a name was found.
bool ULX_GetDefaultFileName(char* buffer, DWORD size)
{
    const QString name = DefaultFileName();
    Put(name, buffer, size);
    return !name.isEmpty();
}

DWORD ULX_GetAvailableShellsCount() { return DWORD(Library().Available.size()); }

bool ULX_GetAvailableShellHdr_Indx(DWORD index, TLangHeader* hdr)
{
    const std::vector<TShell>& available = Library().Available;
    return index < available.size() && PutHeader(available[index], hdr);
}

// Both paths are made absolute and compared as strings, so a relative path is resolved against the
// current folder.
bool ULX_GetAvailableShellHdr_File(const char* pathfile, TLangHeader* hdr)
{
    const QString path = Path(pathfile);
    if (path.isEmpty())
        return false;
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const TShell& shell : Library().Available) {
        if (QFileInfo(shell.FileName).absoluteFilePath() == wanted)
            return PutHeader(shell, hdr);
    }
    return false;
}

// The list is rebuilt from scratch, in name order; files that cannot be read or are refused are
// left out. An empty or invalid folder means the program's folder.
DWORD ULX_LoadAvailableShellsHdrs(const char* folder)
{
    QString path = Path(folder);
    if (path.isEmpty())
        path = ProgramFolder();
    std::vector<TShell>& available = Library().Available;
    available.clear();
    const QFileInfoList files =
        QDir(path).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        std::optional<TShell> shell = ReadParts({Decode(ReadBytes(file.absoluteFilePath()))});
        if (!shell)
            continue;
        TShell header;
        header.Symbol = shell->Symbol;
        header.Name = shell->Name;
        header.FileName = file.absoluteFilePath();
        available.push_back(std::move(header));
    }
    return DWORD(available.size());
}

bool ULX_RestoreDefaultLngFile(int resid) { return RestoreFile(resid, DefaultFileName()); }
bool ULX_RestoreLngFile(int resid, const char* pathfile) { return RestoreFile(resid, Path(pathfile)); }

// Returns the new shell's index; the active shell stays the same.
DWORD ULX_CreateNewShell()
{
    Library().Shells.push_back(std::make_unique<TShell>());
    return DWORD(Library().Shells.size() - 1);
}

DWORD ULX_GetShellCount() { return DWORD(Library().Shells.size()); }

bool ULX_ActivateShell(DWORD index)
{
    if (!ShellAt(index))
        return false;
    Library().Active = index;
    return true;
}

int ULX_GetActiveShell() { return int(Library().Active); }

bool ULX_GetShellHdr(DWORD shell, TLangHeader* hdr)
{
    const TShell* s = ShellAt(shell);
    return s && PutHeader(*s, hdr);
}

// The shell is emptied in place rather than removed, so the indices of the other shells and of the
// active one stay valid.
bool ULX_FreeShell(DWORD shell)
{
    TShell* s = ShellAt(shell);
    if (!s)
        return false;
    *s = TShell();
    return true;
}

// Leaves exactly one empty shell, active at index 0, as after start-up.
void ULX_FreeAllShells()
{
    TLibrary& lib = Library();
    lib.Shells.clear();
    lib.Shells.push_back(std::make_unique<TShell>());
    lib.Active = 0;
}

// Returns the index of the section of that name, appended at the end when there is none; -1 for an
// invalid name.
int ULX_AddSection(const char* name)
{
    const std::optional<QString> n = Name(name);
    return n ? ActiveShell().Sections.FindOrAppend(*n) : -1;
}

bool ULX_DeleteSection(DWORD index) { return ActiveShell().Sections.Delete(index); }
DWORD ULX_GetSectionCount() { return DWORD(ActiveShell().Sections.Count()); }

bool ULX_GetSectionName(DWORD index, char* buffer, DWORD size)
{
    const TSection* s = SectionAt(index);
    return PutFound(s ? &s->Name : nullptr, buffer, size);
}

bool ULX_SetSectionName(DWORD index, const char* name)
{
    const std::optional<QString> n = Name(name);
    return n && ActiveShell().Sections.Rename(index, *n);
}

// Looks up any UTF-8 text, without the name check used when adding.
int ULX_GetSectionIndex(const char* name)
{
    const std::optional<QString> n = FromUtf8(name);
    return n ? ActiveShell().Sections.Find(*n) : -1;
}

bool ULX_SetSectionIndex(DWORD index, DWORD newindex) { return ActiveShell().Sections.Move(index, newindex); }

// An existing value of that name keeps its position and gets the new text.
int ULX_AddValue(DWORD section, const char* name, const char16_t* text)
{
    TSection* s = SectionAt(section);
    const std::optional<QString> n = Name(name);
    const std::optional<QString> t = FromUtf16(text);
    if (!s || !n || !t)
        return -1;
    const int index = s->Values.FindOrAppend(*n);
    s->Values[index].Text = *t;
    return index;
}

bool ULX_DeleteValue(DWORD section, DWORD index)
{
    TSection* s = SectionAt(section);
    return s && s->Values.Delete(index);
}

DWORD ULX_GetValueCount(DWORD section)
{
    const TSection* s = SectionAt(section);
    return s ? DWORD(s->Values.Count()) : 0;
}

bool ULX_GetValueName(DWORD section, DWORD value, char* buffer, DWORD size)
{
    const TValue* v = ValueAt(section, value);
    return PutFound(v ? &v->Name : nullptr, buffer, size);
}

bool ULX_SetValueName(DWORD section, DWORD value, const char* name)
{
    TSection* s = SectionAt(section);
    const std::optional<QString> n = Name(name);
    return s && n && s->Values.Rename(value, *n);
}

int ULX_GetValueIndex(DWORD section, const char* name)
{
    const TSection* s = SectionAt(section);
    const std::optional<QString> n = FromUtf8(name);
    return s && n ? s->Values.Find(*n) : -1;
}

bool ULX_SetValueIndex(DWORD section, DWORD value, DWORD newindex)
{
    TSection* s = SectionAt(section);
    return s && s->Values.Move(value, newindex);
}

bool ULX_GetValue(DWORD section, DWORD value, char* buffer, DWORD size)
{
    const TValue* v = ValueAt(section, value);
    return PutFound(v ? &v->Text : nullptr, buffer, size);
}

bool ULX_GetValueW(DWORD section, DWORD value, char16_t* buffer, DWORD size)
{
    const TValue* v = ValueAt(section, value);
    return PutFound(v ? &v->Text : nullptr, buffer, size);
}

// A text that is not valid UTF-8 fails and leaves the value unchanged.
bool ULX_SetValue(DWORD section, DWORD value, const char* text) { return SetText(section, value, FromUtf8(text)); }
bool ULX_SetValueW(DWORD section, DWORD value, const char16_t* text)
{
    return SetText(section, value, FromUtf16(text));
}
bool ULX_SetValueFromRaw(DWORD section, DWORD value, const char* raw) { return SetRaw(section, value, FromUtf8(raw)); }
bool ULX_SetValueFromRawW(DWORD section, DWORD value, const char16_t* raw)
{
    return SetRaw(section, value, FromUtf16(raw));
}
