#pragma once
// 8-bit text in a Windows code page, decoded explicitly (the system's own
// 8-bit encoding here is UTF-8).
#include <QByteArray>
#include <QString>

// Decodes bytes stored in the code page (e.g. 1250); undecodable bytes
// become U+FFFD.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
