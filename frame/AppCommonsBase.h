#pragma once
// The application object's base: the program's title, versions, copyright,
// folders and the vendor's web site.
#include "platform/SysUtils.h"

class TMyApplicationBase {
public:
    TMyApplicationBase();
    virtual ~TMyApplicationBase();

    const QString& Title() const { return FTitle; }
    const QString& ProductVersion() const { return FProductVersion; }
    const QString& FileVersion() const { return FFileVersion; }
    const QString& ProductName() const { return FProductName; }
    const QString& VersionSuffix() const { return FVersionSuffix; }
    const QString& PublisherEmail() const { return FPublisherEmail; }
    const QString& PublisherWebsite() const { return FPublisherWebsite; }
    const QString& VersionSign() const { return FVersionSign; }
    int AppId() const { return FAppId; }
    const QString& HelpFile() const { return FHelpFile; }
    const QString& Copyright() const { return FCopyright; }
    const QString& IniFile() const { return FIniFile; }
    const QString& DataFile() const { return FDataFile; }
    const QString& ArchiveVersionSign() const { return FArchiveVersionSign; }
    const QString& Mutex() const { return FMutex; }

    QString Directory() const { return GetDirectory(); }
    QString HintsDirectory() const { return GetHintsDirectory(); }
    QString ShortName() const { return GetShortName(); }

    // Reads the program file's version block; a failure leaves the fields empty.
    virtual void InitializeValues();
    // The program's folder with one trailing separator, computed afresh.
    virtual QString GetDirectory() const;
    virtual QString GetHintsDirectory() const;
    // Title, a blank, the product version and the version suffix.
    virtual QString GetShortName() const;

protected:
    // Reads the version block of that program file into the fields.
    void ReadVersionInfo(const QString& programFile);

    QString FTitle;
    QString FProductVersion;
    QString FFileVersion;
    QString FProductName;
    QString FVersionSuffix;
    QString FPublisherEmail;
    QString FPublisherWebsite;
    QString FVersionSign;
    int FAppId = 0;
    QString FHelpFile;
    QString FCopyright;
    QString FIniFile;
    QString FDataFile;
    QString FArchiveVersionSign;
    QString FMutex;
};
