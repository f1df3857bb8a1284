#include "frame/Languages.h"

#include "frame/Guiglossa.h"
#include "frame/RtlUtils.h"

#include <memory>

namespace {

const char* const LanguageTexts[] = {"PL", "EN", "DE", "IT", "SE", "NL", "ES", "FI", "FR"};

// The document language that SwitchToGUILang left; -1 for none.
int SavedDocLang = LANG_NONE;

// The header's texts, each up to its zero or the end of its field.
UnicodeString HeaderName(const TLangHeader& hdr)
{
    qsizetype n = 0;
    while (n < qsizetype(GLOSSA_NAME_SIZE) && hdr.Name[n])
        ++n;
    return QString::fromUtf16(hdr.Name, n);
}

template <std::size_t N>
AnsiString HeaderText(const char (&field)[N])
{
    return AnsiString(field, qsizetype(qstrnlen(field, N)));
}

// Makes the shell active again when the scope ends, however it ends.
class TActiveShellKeeper {
public:
    TActiveShellKeeper() : FShell(ULX_GetActiveShell()) {}
    ~TActiveShellKeeper() { ULX_ActivateShell(DWORD(FShell)); }
    TActiveShellKeeper(const TActiveShellKeeper&) = delete;
    TActiveShellKeeper& operator=(const TActiveShellKeeper&) = delete;

private:
    int FShell;
};

} // namespace

AnsiString LanguageCodeToString(int code)
{
    if (code < LANG_PL || code > LANG_FR)
        return AnsiString();
    return AnsiString(LanguageTexts[code]);
}

int StringToLanguageCode(const AnsiString& text)
{
    // Only a-z are upper-cased: the comparison is with ASCII letters.
    UnicodeString wide = UnicodeString::fromUtf8(text);
    for (QChar& c : wide) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    wide = Trim(wide);
    // The order of the comparisons: PL, EN, DE, IT, SE, ES, NL, FI, FR.
    static const int order[] = {LANG_PL, LANG_EN, LANG_DE, LANG_IT, LANG_SE, LANG_ES, LANG_NL, LANG_FI, LANG_FR};
    for (int code : order) {
        if (wide == QLatin1String(LanguageTexts[code]))
            return code;
    }
    return LANG_NONE;
}

// ------------------------------------------------------------ TLanguageRecord

AnsiString TLanguageRecord::GetFileName() const { return FFileName; }

int TLanguageRecord::GetResID() const { return FResID; }

bool TLanguageRecord::Activate() { return ULX_ActivateShell(DWORD(FDLLIndex)); }

bool TLanguageRecord::Load()
{
    bool loaded = false;
    if (!FFileName.isEmpty())
        loaded = ULX_LoadShell(FFileName.constData());
    else if (FResID != 0)
        loaded = ULX_LoadShellRes(FResID);
    return FinishLoad(loaded);
}

bool TLanguageRecord::FinishLoad(bool ALoaded)
{
    auto hdr = std::make_unique<TLangHeader>();
    ULX_GetLangHeader(hdr.get());
    if (!ALoaded)
        return false;
    FName = HeaderName(*hdr);
    FISOCode = HeaderText(hdr->Symbol);
    if (!FFileName.isEmpty())
        FFileName = HeaderText(hdr->FileName);
    return true;
}

bool TLanguageRecord::LoadHeader()
{
    auto hdr = std::make_unique<TLangHeader>();
    bool loaded = false;
    const AnsiString file = GetFileName();
    if (!file.isEmpty())
        loaded = ULX_LoadShellHdr(file.constData(), hdr.get());
    else if (GetResID() != 0)
        loaded = ULX_LoadShellHdrRes(GetResID(), hdr.get());
    if (loaded) {
        FName = HeaderName(*hdr);
        FISOCode = HeaderText(hdr->Symbol);
        FFileName = HeaderText(hdr->FileName);
    }
    return loaded;
}

// ------------------------------------------------------------ TComplexLanguageRecord

AnsiString TComplexLanguageRecord::GetFileName() const
{
    return FFileNames.empty() ? AnsiString() : FFileNames.front();
}

int TComplexLanguageRecord::GetResID() const { return FResIDs.empty() ? 0 : FResIDs.front(); }

bool TComplexLanguageRecord::Load()
{
    bool loaded = false;
    if (!FFileNames.empty()) {
        std::vector<const char*> paths;
        for (const AnsiString& name : FFileNames)
            paths.push_back(name.constData());
        loaded = ULX_LoadMultiPartShell(paths.data(), DWORD(paths.size()));
    } else if (!FResIDs.empty()) {
        loaded = ULX_LoadMultiPartShellRes(FResIDs.data(), DWORD(FResIDs.size()));
    }
    return FinishLoad(loaded);
}

AnsiString TComplexLanguageRecord::GetFileNames(int AIndex) const
{
    return AIndex >= 0 && std::size_t(AIndex) < FFileNames.size() ? FFileNames[std::size_t(AIndex)] : AnsiString();
}

int TComplexLanguageRecord::GetResIDs(int AIndex) const
{
    return AIndex >= 0 && std::size_t(AIndex) < FResIDs.size() ? FResIDs[std::size_t(AIndex)] : 0;
}

int TComplexLanguageRecord::GetFileNameCount() const { return int(FFileNames.size()); }

int TComplexLanguageRecord::GetResIDCount() const { return int(FResIDs.size()); }

void TComplexLanguageRecord::AddFileName(const AnsiString& AName) { FFileNames.push_back(AName); }

void TComplexLanguageRecord::AddResID(int AID) { FResIDs.push_back(AID); }

// ------------------------------------------------------------ TLanguageContainer

TLanguageRecord* TLanguageContainer::getPointer(int index) const
{
    TObject* item = TCommonContainer::getPointer(index);
    if (!item)
        return nullptr;
    auto* record = dynamic_cast<TLanguageRecord*>(item);
    if (!record)
        throw EInvalidCast();
    return record;
}

TLanguageRecord* TLanguageContainer::getFirst() const { return getPointer(0); }

TLanguageRecord* TLanguageContainer::getLast() const { return getPointer(getZeroCount()); }

TLanguageRecord* TLanguageContainer::GetActive() const
{
    if (Count() == 0)
        return nullptr;
    const int active = ULX_GetActiveShell();
    for (int i = 0; i < Count(); ++i) {
        TLanguageRecord* record = getPointer(i);
        if (record->DLLIndex() >= 0 && record->DLLIndex() == active)
            return record;
    }
    return nullptr;
}

TLanguageRecord* TLanguageContainer::FindByCode(int ACode) const
{
    for (int i = 0; i < Count(); ++i) {
        if (getPointer(i)->Code() == ACode)
            return getPointer(i);
    }
    return nullptr;
}

TLanguageRecord* TLanguageContainer::FindByDLLIndex(int AIndex) const
{
    for (int i = 0; i < Count(); ++i) {
        if (getPointer(i)->DLLIndex() == AIndex)
            return getPointer(i);
    }
    return nullptr;
}

// ------------------------------------------------------------ the two lists

TLanguageContainer* GUILanguages()
{
    static TLanguageContainer* const list = new TLanguageContainer;
    return list;
}

TLanguageContainer* DocLanguages()
{
    static TLanguageContainer* const list = new TLanguageContainer;
    return list;
}

bool ActivateGUILang(int ACode)
{
    TLanguageRecord* record = GUILanguages()->FindByCode(ACode);
    return record && record->Activate();
}

bool ActivateDocLang(int ACode)
{
    TLanguageRecord* record = DocLanguages()->FindByCode(ACode);
    return record && record->Activate();
}

bool SwitchToGUILang(int ACode)
{
    TLanguageRecord* active = DocLanguages()->GetActive();
    if (!active)
        return false;
    SavedDocLang = active->Code();
    return ActivateGUILang(ACode);
}

void BackToDocLang()
{
    if (SavedDocLang < 0)
        return;
    ActivateDocLang(SavedDocLang);
    SavedDocLang = LANG_NONE;
}

namespace {

// Steps 2 and 3 of LoadEmbeddedDocLang, for a record already filled.
bool LoadDocLang(TLanguageRecord* record)
{
    DocLanguages()->Add(record);
    record->SetDLLIndex(int(ULX_CreateNewShell()));
    record->Activate();
    return record->Load();
}

void RegisterGUILang(TLanguageRecord* record)
{
    record->LoadHeader();
    GUILanguages()->Add(record);
    record->SetDLLIndex(0);
}

} // namespace

bool LoadEmbeddedDocLang(int ACode, int AResID)
{
    auto* record = new TLanguageRecord;
    record->SetResID(AResID);
    record->SetCode(ACode);
    return LoadDocLang(record);
}

bool LoadEmbeddedDocLang(int ACode, const std::vector<int>& AResIDs)
{
    auto* record = new TComplexLanguageRecord;
    for (int id : AResIDs)
        record->AddResID(id);
    record->SetCode(ACode);
    return LoadDocLang(record);
}

void LoadEmbeddedGUILang(int ACode, int AResID)
{
    auto* record = new TLanguageRecord;
    record->SetResID(AResID);
    record->SetCode(ACode);
    RegisterGUILang(record);
}

void LoadEmbeddedGUILang(int ACode, const std::vector<int>& AResIDs)
{
    auto* record = new TComplexLanguageRecord;
    for (int id : AResIDs)
        record->AddResID(id);
    record->SetCode(ACode);
    RegisterGUILang(record);
}

// ------------------------------------------------------------ VerifyResource

bool VerifyResource(TLanguageRecord* AReference, TLanguageRecord* ATarget)
{
    const TActiveShellKeeper keeper;
    const DWORD reference = DWORD(AReference->DLLIndex());
    const DWORD target = DWORD(ATarget->DLLIndex());
    // Every call below reaches the shell named before it.
    const auto onReference = [&] { ULX_ActivateShell(reference); };
    const auto onTarget = [&] { ULX_ActivateShell(target); };
    bool changed = false;

    // Adding pass: what the reference has and the target lacks.
    onReference();
    const int sectionCount = int(ULX_GetSectionCount());
    for (int s = 0; s < sectionCount; ++s) {
        onReference();
        const AnsiString sectionName = ULX_GetSectionName2(s);
        onTarget();
        int t = ULX_GetSectionIndex(sectionName.constData());
        if (t < 0) {
            t = ULX_AddSection(sectionName.constData());
            changed = true;
        }
        onReference();
        const int valueCount = int(ULX_GetValueCount(DWORD(s)));
        for (int v = 0; v < valueCount; ++v) {
            onReference();
            const AnsiString valueName = ULX_GetValueName2(s, v);
            const UnicodeString text = ULX_GetValueW2(s, v);
            onTarget();
            if (t >= 0 && ULX_GetValueIndex(DWORD(t), valueName.constData()) < 0) {
                ULX_AddValue(DWORD(t), valueName.constData(), reinterpret_cast<const char16_t*>(text.utf16()));
                changed = true;
            }
        }
    }

    // Removing pass: what the target has and the reference lacks.
    for (int t = 0;;) {
        onTarget();
        if (t >= int(ULX_GetSectionCount()))
            break;
        const AnsiString sectionName = ULX_GetSectionName2(t);
        onReference();
        const int s = ULX_GetSectionIndex(sectionName.constData());
        if (s < 0) {
            onTarget();
            ULX_DeleteSection(DWORD(t));
            changed = true;
            continue;
        }
        for (int v = 0;;) {
            onTarget();
            if (v >= int(ULX_GetValueCount(DWORD(t))))
                break;
            const AnsiString valueName = ULX_GetValueName2(t, v);
            onReference();
            if (ULX_GetValueIndex(DWORD(s), valueName.constData()) < 0) {
                onTarget();
                ULX_DeleteValue(DWORD(t), DWORD(v));
                changed = true;
            } else {
                ++v;
            }
        }
        ++t;
    }
    return changed;
}
