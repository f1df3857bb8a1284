#pragma once
// Run-time library basics: string kinds, the exception base class, paths.
#include <QByteArray>
#include <QString>
#include <exception>

// 16-bit Unicode text and 8-bit text (UTF-8 on this platform).
using UnicodeString = QString;
using AnsiString = QByteArray;
using RawByteString = QByteArray;
using TDateTime = double;

// The root of the class hierarchy of the shared framework's objects.
class TObject {
public:
    virtual ~TObject();
};

// Base of every exception the suite raises and shows.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override;
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override;

private:
    QString FMessage;
    QByteArray FWhat;
};

// A resource that a program asked for is not compiled into it.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A virtual operation was called that its class leaves abstract.
class EAbstractError : public Exception {
public:
    EAbstractError() : Exception(QStringLiteral("Abstract Error")) {}
};

// An object is not of the class that a typed accessor casts it to.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// The text an exception shows: an Exception's message, a standard
// exception's what() as UTF-8, nothing for anything else.
QString ExceptionMessage(const std::exception& e);

// Why a file could not be created or written, in Polish, from the system's
// error number (ENOSPC: "brak miejsca na dysku", EFBIG: "plik jest zbyt
// duży", ...), or from the faults of a whole-file save (NotRegularFile,
// OtherUsersFile of SaveFile.h); the system's own text for a number not
// named here.
QString FileErrorCause(int error);

// ParamStr(0): the full path of the running program file.
QString ParamStr(int index);
// The folder part of a path, with its closing separator ("" when there is none).
QString ExtractFilePath(const QString& fileName);
QString IncludeTrailingPathDelimiter(const QString& path);
// True when the path names an existing file (links followed).
bool FileExists(const QString& fileName);
// Upper-case hexadecimal, left-padded with zeros to at least `digits`.
QString IntToHex(quint64 value, int digits);

constexpr char16_t PathDelim = u'/';
