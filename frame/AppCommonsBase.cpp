#include "frame/AppCommonsBase.h"

#include "platform/WinVersion.h"

#include <vector>

TMyApplicationBase::TMyApplicationBase()
{
    FAppId = 0;
    TMyApplicationBase::InitializeValues();
}

TMyApplicationBase::~TMyApplicationBase() = default;

void TMyApplicationBase::InitializeValues() { ReadVersionInfo(ParamStr(0)); }

void TMyApplicationBase::ReadVersionInfo(const QString& programFile)
{
    try {
        const std::u16string fileName = programFile.toStdU16String();
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &handle);
        if (size == 0)
            return;
        std::vector<unsigned char> block(size);
        if (!GetFileVersionInfoW(fileName.c_str(), handle, size, block.data()))
            return;

        LPVOID value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return;
        const auto* words = static_cast<const unsigned char*>(value);
        const quint32 language = quint32(words[0] | words[1] << 8);
        const quint32 codePage = quint32(words[2] | words[3] << 8);
        const QString translation = IntToHex(language * 65536 + codePage, 8);

        const struct {
            const char16_t* name;
            QString* field;
        } values[] = {
            {u"FileVersion", &FFileVersion},
            {u"ProductName", &FProductName},
            {u"ProductVersion", &FProductVersion},
            {u"LegalCopyright", &FCopyright},
        };
        for (const auto& v : values) {
            const QString query =
                QStringLiteral("\\StringFileInfo\\") + translation + u'\\' + QString::fromUtf16(v.name);
            const std::u16string path = query.toStdU16String();
            value = nullptr;
            length = 0;
            // A value the block lacks, or a damaged one, leaves its field empty.
            if (VerQueryValueW(block.data(), path.c_str(), &value, &length))
                *v.field = VersionText(value, length);
        }
    } catch (...) {
        // Nothing is reported: the fields not read stay empty.
    }
}

QString TMyApplicationBase::GetDirectory() const { return IncludeTrailingPathDelimiter(ExtractFilePath(ParamStr(0))); }

QString TMyApplicationBase::GetHintsDirectory() const
{
    return IncludeTrailingPathDelimiter(GetDirectory() + QStringLiteral("Hints"));
}

QString TMyApplicationBase::GetShortName() const { return FTitle + u' ' + FProductVersion + FVersionSuffix; }
