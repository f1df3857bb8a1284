#pragma once
// What the glossa tests share: their language files and a readable picture
// of a shell's sections and values.
#include "frame/Guiglossa.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

namespace GlossaShells {

inline QString DataFile(const char* name)
{
    return TestSupport::SourceDir() + QStringLiteral("/tests/frame/data/glossa/") + QLatin1String(name);
}

// The active shell's sections and values as "[section] name=text ...".
inline QString Dump()
{
    QStringList parts;
    for (int s = 0; s < int(ULX_GetSectionCount()); ++s) {
        parts << u'[' + QString::fromUtf8(ULX_GetSectionName2(s)) + u']';
        for (int v = 0; v < int(ULX_GetValueCount(DWORD(s))); ++v)
            parts << QString::fromUtf8(ULX_GetValueName2(s, v)) + u'=' + ULX_GetValueW2(s, v);
    }
    return parts.join(u' ');
}

} // namespace GlossaShells
