#pragma once
// The update check: one question to the vendor's web site whether a newer
// version of the suite exists, and the reading of its answer.
#include "platform/SysUtils.h"

class TCalcUpdate {
public:
    // A positive answer: the newer version as the site writes it, the
    // address the user is sent to and the check value that came with them.
    struct TAppUpdateInfo {
        AnsiString Version;
        AnsiString Link;
        AnsiString Digest;
    };

    // How long the site may stay silent, and the largest answer taken.
    static constexpr int ReadTimeout = 15000;       // ms
    static constexpr qint64 MaxAnswerSize = 16384;  // bytes

    virtual ~TCalcUpdate() = default;

    // Asks the site over HTTPS. True: a newer version exists and `info`
    // holds it. False: the site answered "fail". Raises Exception for a
    // failed request, an HTTP status other than 2xx and (with the text
    // "Invalid response.") every answer of another shape.
    virtual bool CheckForUpdate(TAppUpdateInfo& info);

    // The address asked: the vendor's host and the suite's version sign.
    static UnicodeString UpdateAddress();
};

// The answer's reading, as CheckForUpdate does it: the body's lines (read
// as the class library's string list reads a stream: a byte-order mark
// chooses UTF-8 or UTF-16, text without one is 8-bit text of the system's
// code page) by their number. One line: "fail" in any letter case, and
// nothing else on the line, gives false. Three or more: the first three,
// trimmed, are the version, the link and the check value, which must be the
// MD5 digest of the link's bytes in hexadecimal (either case); the link
// must be an absolute http or https address. True then; everything else
// raises Exception "Invalid response.". `info` may be filled on the way.
bool ReadUpdateAnswer(const QByteArray& body, TCalcUpdate::TAppUpdateInfo& info);

// An address as the user reads it: the escapes of its encoded form that
// stand for visible letters beyond ASCII (Polish ones among them) shown as
// those letters, every other escape kept; a host name of Latin letters in
// those letters, any other in its ACE form, which shows a letter of another
// alphabet that looks like a Latin one for what it is. It names the same
// address as the link.
UnicodeString ReadableAddress(const UnicodeString& ALink);
