#pragma once
// Checks on a shared library file of the suite that the binding tests share.
#include "tests/support/TestSupport.h"

#include <QStringList>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>

namespace SharedLibraryChecks {

// The functions and objects the file exports, without the linker's own
// markers of its sections.
inline QStringList ExportedNames(const QString& file)
{
    const TestSupport::ProcessResult r =
        TestSupport::RunProcess(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), file});
    QStringList names;
    if (!r.finished || r.exitCode != 0)
        return {QStringLiteral("nm failed: ") + QString::fromUtf8(r.err)};
    static const QStringList Markers = {QStringLiteral("__bss_start"), QStringLiteral("_edata"),
                                        QStringLiteral("_end"), QStringLiteral("_init"), QStringLiteral("_fini")};
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && !Markers.contains(QString::fromUtf8(fields[2])))
            names << QString::fromUtf8(fields[2]);
    }
    names.sort();
    return names;
}

// True while the process has the file loaded (RTLD_NOLOAD loads nothing).
inline bool IsLoaded(const QString& file)
{
    void* handle = ::dlopen(file.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// The end of the part of a library's file that the system maps: the end of
// its last loaded segment; 0 when the file is no ELF object.
inline qint64 LoadedEnd(const QByteArray& image)
{
    ElfW(Ehdr) header{};
    if (image.size() < qsizetype(sizeof header) || !image.startsWith(ELFMAG))
        return 0;
    std::memcpy(&header, image.constData(), sizeof header);
    qint64 end = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        const qint64 at = qint64(header.e_phoff + i * sizeof segment);
        if (at + qint64(sizeof segment) > image.size())
            return 0;
        std::memcpy(&segment, image.constData() + at, sizeof segment);
        if (segment.p_type == PT_LOAD)
            end = std::max(end, qint64(segment.p_offset + segment.p_filesz));
    }
    return end;
}

inline QString SharedDir() { return TestSupport::SuiteDir() + QStringLiteral("/Shared/"); }

} // namespace SharedLibraryChecks
