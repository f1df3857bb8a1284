#pragma once
// The languages the suite knows, by number and by their two-letter codes, and
// the languages a program has loaded into glossa's shells: the interface
// languages (all in shell 0) and the document languages (a shell each).
//
// Everything here that reaches glossa (all but the two code conversions, the
// accessors, the adders and the searches by code or shell index) requires the
// glossa binding (frame/Guiglossa) to be initialised.
#include "frame/CommonContainerU.h"
#include "platform/SysUtils.h"

#include <vector>

// Language codes; -1 stands for none.
enum : int {
    LANG_PL = 0,
    LANG_EN = 1,
    LANG_DE = 2,
    LANG_IT = 3,
    LANG_SE = 4,
    LANG_NL = 5,
    LANG_ES = 6,
    LANG_FI = 7,
    LANG_FR = 8,
    LANG_NONE = -1,
};

// The code's two letters; any other code gives an empty text.
AnsiString LanguageCodeToString(int code);
// The code of two letters, in any letter case and with blanks or control
// characters around them; -1 for any other text.
int StringToLanguageCode(const AnsiString& text);

// One language loaded, or to be loaded, into a glossa shell: from a file
// (FFileName) or from a resource of the program (FResID, 0 for none).
class TLanguageRecord : public TObject {
public:
    TLanguageRecord() = default;

    AnsiString FileName() const { return GetFileName(); }
    void SetFileName(const AnsiString& AFileName) { FFileName = AFileName; }
    int ResID() const { return GetResID(); }
    void SetResID(int AResID) { FResID = AResID; }
    int Code() const { return FCode; }
    void SetCode(int ACode) { FCode = ACode; }
    int DLLIndex() const { return FDLLIndex; }
    void SetDLLIndex(int ADLLIndex) { FDLLIndex = ADLLIndex; }
    // The symbol and the display name from the shell's header.
    const AnsiString& ISOCode() const { return FISOCode; }
    const UnicodeString& Name() const { return FName; }

    virtual AnsiString GetFileName() const;
    virtual int GetResID() const;
    // Makes the record's shell glossa's active one.
    virtual bool Activate();
    // Loads the language into glossa's active shell, from the file or else
    // from the resource; on success the record takes the header's name and
    // symbol (and, for a file, its file name). False, the record unchanged,
    // when there is no source or glossa refuses it.
    virtual bool Load();
    // Reads the language's header without loading the shell.
    virtual bool LoadHeader();

protected:
    // The end of every Load: reads the active shell's header (also after a
    // failed load) and, when ALoaded, takes its name, its symbol and, when the
    // record has a file, its file name. Gives ALoaded.
    bool FinishLoad(bool ALoaded);

    AnsiString FFileName;
    int FResID = 0;
    int FCode = 0;
    int FDLLIndex = 0;
    AnsiString FISOCode;
    UnicodeString FName;
};

// A language whose shell is assembled from several files or resources.
class TComplexLanguageRecord : public TLanguageRecord {
public:
    // The first part's file (empty when there is none) and resource (0).
    AnsiString GetFileName() const override;
    int GetResID() const override;
    // Loads the parts into the active shell, the files when there are any,
    // else the resources; false when there are none.
    bool Load() override;

    virtual AnsiString GetFileNames(int AIndex) const;
    virtual int GetResIDs(int AIndex) const;
    virtual int GetFileNameCount() const;
    virtual int GetResIDCount() const;
    virtual void AddFileName(const AnsiString& AName);
    virtual void AddResID(int AID);

    AnsiString FileNames(int AIndex) const { return GetFileNames(AIndex); }
    int ResIDs(int AIndex) const { return GetResIDs(AIndex); }
    int FileNameCount() const { return GetFileNameCount(); }
    int ResIDCount() const { return GetResIDCount(); }

protected:
    std::vector<AnsiString> FFileNames;
    std::vector<int> FResIDs;
};

// An owning list of language records.
class TLanguageContainer : public TCommonContainer {
public:
    // The item cast to a language record; null stays null, an item of
    // another class raises EInvalidCast.
    TLanguageRecord* getPointer(int index) const override;
    TLanguageRecord* getFirst() const override;
    TLanguageRecord* getLast() const override;

    // The first record whose shell is glossa's active one (a record with a
    // negative shell index never is).
    TLanguageRecord* GetActive() const;
    TLanguageRecord* FindByCode(int ACode) const;
    TLanguageRecord* FindByDLLIndex(int AIndex) const;
};

// The interface and the document languages, created on first use; they live
// until the process ends.
TLanguageContainer* GUILanguages();
TLanguageContainer* DocLanguages();

// Activates the interface (document) language of that code; false when no
// record has it.
bool ActivateGUILang(int ACode);
bool ActivateDocLang(int ACode);
// Saves the active document language and activates an interface language;
// false, nothing saved, when no document language is active.
bool SwitchToGUILang(int ACode);
// Activates the document language saved by SwitchToGUILang, once.
void BackToDocLang();

// Registers a document language in a new shell and loads it there from a
// resource (from several resources, in order).
bool LoadEmbeddedDocLang(int ACode, int AResID);
bool LoadEmbeddedDocLang(int ACode, const std::vector<int>& AResIDs);
// Registers an interface language (shell 0) and reads its header from its
// (first) resource.
void LoadEmbeddedGUILang(int ACode, int AResID);
void LoadEmbeddedGUILang(int ACode, const std::vector<int>& AResIDs);

// Makes the target's shell hold exactly the sections and values of the
// reference's shell, keeping the target's texts where a value is in both.
// glossa's active shell is the same afterwards, also when a step raises.
// True when anything changed.
bool VerifyResource(TLanguageRecord* AReference, TLanguageRecord* ATarget);
