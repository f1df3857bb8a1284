#pragma once
// The binary interface of libglossa.so, the suite's library of interface
// and document texts in several languages. This header is shared by the
// library, which declares its exported functions from the procedural types
// below, and by the binding in frame/Guiglossa, which declares one pointer of
// each type: the two cannot drift apart.
//
// The library holds language shells, numbered from 0: each shell has a
// header (TLangHeader) and named sections of named texts. Shell 0 exists from
// the start and is active; one shell is active at a time. The entries without
// a shell index act on the active shell, the "_2" forms on the shell given
// first. The file format of a shell is written down in ShellFile.cpp.
//
// Conventions of every entry:
// - 8-bit texts are zero-terminated UTF-8, wide texts zero-terminated UTF-16;
//   a null pointer stands for an empty text;
// - section and value names are compared without regard to ASCII letter
//   case; a name must not be empty, hold control characters or begin or end
//   with a blank;
// - indexes are unsigned 32-bit; a search gives -1 when the name is absent;
// - an entry that fills a caller's buffer writes at most `size` characters,
//   the text cut at a character boundary to size - 1 characters and closed by
//   a zero; with a null buffer or size 0 it writes nothing; a text that does
//   not exist is written as an empty text and the entry gives false;
// - texts are put into placeholders %1 to %9 from the argument list args
//   (argc texts, at most nine are read); a placeholder without an argument
//   stays as it is; a null argument is an empty text;
// - a list is a text whose items are separated by '|'; a separator at the
//   very end gives no empty last item, and an empty text is a list of none;
// - the texts addressed by a numeric identifier (the "Res" forms of
//   ULX_GetString) are the values of the section "StringTable" named by the
//   identifier's decimal digits;
// - resources are the program's RCDATA resources: identifier N is the file
//   ":/rcdata/N" of the program's resource tree (or N under the root set by
//   ULX_SetResourceModule);
// - a load that fails (a missing or unreadable source, one the format
//   refuses or the stream decoder rejects) gives false and changes nothing.
#include "platform/WinTypes.h"

enum : DWORD {
    GLOSSA_SYMBOL_SIZE = 32,  // characters of TLangHeader::Symbol, the zero included
    GLOSSA_NAME_SIZE = 256,   // characters of TLangHeader::Name
    GLOSSA_PATH_SIZE = 4096,  // characters of TLangHeader::FileName
};

// The separator of a list's items.
constexpr char GLOSSA_LIST_SEPARATOR = '|';
// The section of the texts addressed by a numeric identifier.
#define GLOSSA_STRINGTABLE_SECTION "StringTable"

// The header of a shell: the language's symbol ("PL"), its display name
// ("Polski") and the file the shell was loaded from (empty for a shell from
// memory or resources). The library fills a header given by the caller,
// cutting each text to its field.
struct TLangHeader {
    char Symbol[GLOSSA_SYMBOL_SIZE];
    char16_t Name[GLOSSA_NAME_SIZE];
    char FileName[GLOSSA_PATH_SIZE];
};

// The bytes of a language file on their way to the reader.
struct TULXStream {
    unsigned char* Data;
    DWORD Size;
};
// A stream decoder, given every file, memory block and resource before it is
// read: it may rewrite the bytes in place and lower Size; false refuses the
// source.
typedef bool (*FnStreamDecoder)(TULXStream* sd);

extern "C" {

// ---- the program the library serves
// The program's file (8-bit path): its folder holds the default language file
// and the available shells. Null: the running program's own file.
typedef void (*TULX_SetAppObject)(const char* lpAppFile);
// The root in the program's resource tree under which resource identifiers
// are looked up; null or empty: the program's RCDATA (":/rcdata/").
typedef void (*TULX_SetResourceModule)(const char* lpResourceRoot);
// The decoder applied to every source read from now on; null: none.
typedef void (*TULX_SetStreamDecoder)(FnStreamDecoder decoder);

// ---- headers without loading
typedef bool (*TULX_LoadShellHdr)(const char* pathfile, TLangHeader* hdr);
typedef bool (*TULX_LoadShellHdrRes)(int resid, TLangHeader* hdr);
typedef bool (*TULX_LoadShellHdrMem)(const void* data, DWORD size, TLangHeader* hdr);

// ---- loading into the active shell (its former content is replaced)
typedef bool (*TULX_LoadShell)(const char* pathfile);
typedef bool (*TULX_LoadShellRes)(int resid);
typedef bool (*TULX_LoadShellMem)(const void* data, DWORD size);
// Several parts read in order into one shell: the header comes from the first
// part; a later part adds its sections and values, a value of a name already
// loaded taking the later text. Every part must load, else nothing changes.
typedef bool (*TULX_LoadMultiPartShell)(const char* const* pathfiles, DWORD count);
typedef bool (*TULX_LoadMultiPartShellRes)(const int* resids, DWORD count);
typedef bool (*TULX_LoadMultiPartShellMem)(const void* const* blocks, const DWORD* sizes, DWORD count);

// ---- saving, backing up and restoring
// Writes the shell to the file (null or empty: the file it was loaded from,
// false when it has none). The shell's header keeps its file name.
typedef bool (*TULX_SaveShell)(const char* pathfile);
// The shell as the bytes of a language file: gives their number and copies
// them into the buffer when it has room for all (no zero is added).
typedef DWORD (*TULX_SaveShellMem)(char* buffer, DWORD size);
typedef bool (*TULX_SaveShell_2)(DWORD shell, const char* pathfile);
typedef DWORD (*TULX_SaveShellMem_2)(DWORD shell, char* buffer, DWORD size);
// Writes the shell to its backup file (null or empty: the shell's file with
// ".bak" appended); its own file is left as it is.
typedef bool (*TULX_BackupShell)(const char* backupfile);
// Loads the shell back from its backup file (the same default name); the
// shell keeps its file name.
typedef bool (*TULX_RestoreShell)(const char* backupfile);
typedef bool (*TULX_BackupShell_2)(DWORD shell, const char* backupfile);
typedef bool (*TULX_RestoreShell_2)(DWORD shell, const char* backupfile);
// Brings the shell in line with a reference language: adds the sections and
// values it lacks, with the reference's texts, and removes those the
// reference lacks; its own texts stay. A changed shell that was loaded from a
// file is written back to it. Gives the number of sections and values added
// and removed, -1 when the reference cannot be loaded or the file written.
typedef int (*TULX_UpdateMe)(const char* reffile);
typedef int (*TULX_UpdateMeRes)(int resid);
// The same for every shell; gives the sum of the changes, -1 on a failure.
typedef int (*TULX_UpdateAll)(const char* reffile);

// ---- texts of the active shell
typedef bool (*TULX_GetStringW)(const char* secname, const char* fldname, const char16_t* const* args, DWORD argc,
                                char16_t* buffer, DWORD size);
typedef bool (*TULX_GetString)(const char* secname, const char* fldname, const char* const* args, DWORD argc,
                               char* buffer, DWORD size);
typedef bool (*TULX_GetStringResW)(int resid, const char16_t* const* args, DWORD argc, char16_t* buffer,
                                   DWORD size);
typedef bool (*TULX_GetStringRes)(int resid, const char* const* args, DWORD argc, char* buffer, DWORD size);
typedef DWORD (*TULX_GetListItemCount)(const char* secname, const char* fldname);
typedef bool (*TULX_GetListItemW)(const char* secname, const char* fldname, DWORD index, char16_t* buffer,
                                  DWORD size);
typedef bool (*TULX_GetListItem)(const char* secname, const char* fldname, DWORD index, char* buffer, DWORD size);
// The index of the first item equal to `item` (compared exactly), -1 when none.
typedef int (*TULX_GetListItemIndexW)(const char* secname, const char* fldname, const char16_t* item);
typedef int (*TULX_GetListItemIndex)(const char* secname, const char* fldname, const char* item);

// ---- the same from a given shell
typedef bool (*TULX_GetStringW_2)(DWORD shell, const char* secname, const char* fldname, const char16_t* const* args,
                                  DWORD argc, char16_t* buffer, DWORD size);
typedef bool (*TULX_GetString_2)(DWORD shell, const char* secname, const char* fldname, const char* const* args,
                                 DWORD argc, char* buffer, DWORD size);
typedef bool (*TULX_GetStringResW_2)(DWORD shell, int resid, const char16_t* const* args, DWORD argc,
                                     char16_t* buffer, DWORD size);
typedef bool (*TULX_GetStringRes_2)(DWORD shell, int resid, const char* const* args, DWORD argc, char* buffer,
                                    DWORD size);
typedef DWORD (*TULX_GetListItemCount_2)(DWORD shell, const char* secname, const char* fldname);
typedef bool (*TULX_GetListItemW_2)(DWORD shell, const char* secname, const char* fldname, DWORD index,
                                    char16_t* buffer, DWORD size);
typedef bool (*TULX_GetListItem_2)(DWORD shell, const char* secname, const char* fldname, DWORD index,
                                   char* buffer, DWORD size);
typedef int (*TULX_GetListItemIndexW_2)(DWORD shell, const char* secname, const char* fldname,
                                        const char16_t* item);
typedef int (*TULX_GetListItemIndex_2)(DWORD shell, const char* secname, const char* fldname, const char* item);

// ---- headers, the default file and the available shells
// The active shell's header.
typedef bool (*TULX_GetLangHeader)(TLangHeader* hdr);
// The program's folder, the program's file name and ".lng".
typedef bool (*TULX_GetDefaultFileName)(char* buffer, DWORD size);
// The headers read by the last ULX_LoadAvailableShellsHdrs.
typedef DWORD (*TULX_GetAvailableShellsCount)();
typedef bool (*TULX_GetAvailableShellHdr_Indx)(DWORD index, TLangHeader* hdr);
// The header of the available shell of that file (compared as absolute paths).
typedef bool (*TULX_GetAvailableShellHdr_File)(const char* pathfile, TLangHeader* hdr);
// Reads the headers of the language files "*.lng" of the folder (null or
// empty: the program's folder), in the order of their names; a file the
// format refuses is left out. Gives their number.
typedef DWORD (*TULX_LoadAvailableShellsHdrs)(const char* folder);
// Writes the language resource, as the program carries it, to the default
// file (to the given file): restores a language file the user spoiled. The
// resource must load, else nothing is written.
typedef bool (*TULX_RestoreDefaultLngFile)(int resid);
typedef bool (*TULX_RestoreLngFile)(int resid, const char* pathfile);

// ---- shells
// Adds an empty shell (not activated) and gives its index.
typedef DWORD (*TULX_CreateNewShell)();
typedef DWORD (*TULX_GetShellCount)();
typedef bool (*TULX_ActivateShell)(DWORD index);
typedef int (*TULX_GetActiveShell)();
typedef bool (*TULX_GetShellHdr)(DWORD shell, TLangHeader* hdr);
// Empties the shell (header, sections and texts); the other shells keep
// their indexes.
typedef bool (*TULX_FreeShell)(DWORD shell);
// Back to the start: one empty shell 0, active.
typedef void (*TULX_FreeAllShells)();

// ---- sections of the active shell
// The index of the new section, or of the section of that name when there is
// one; -1 for a name that cannot be one.
typedef int (*TULX_AddSection)(const char* name);
// Later sections move down by one.
typedef bool (*TULX_DeleteSection)(DWORD index);
typedef DWORD (*TULX_GetSectionCount)();
typedef bool (*TULX_GetSectionName)(DWORD index, char* buffer, DWORD size);
// False when another section has that name or the name cannot be one.
typedef bool (*TULX_SetSectionName)(DWORD index, const char* name);
typedef int (*TULX_GetSectionIndex)(const char* name);
// Moves the section to the position newindex.
typedef bool (*TULX_SetSectionIndex)(DWORD index, DWORD newindex);

// ---- values of a section of the active shell
// The index of the new value; a value of that name already there takes the
// text. -1 for a missing section or a name or text that cannot be one.
typedef int (*TULX_AddValue)(DWORD section, const char* name, const char16_t* text);
// Later values move down by one.
typedef bool (*TULX_DeleteValue)(DWORD section, DWORD index);
typedef DWORD (*TULX_GetValueCount)(DWORD section);
typedef bool (*TULX_GetValueName)(DWORD section, DWORD value, char* buffer, DWORD size);
typedef bool (*TULX_SetValueName)(DWORD section, DWORD value, const char* name);
typedef int (*TULX_GetValueIndex)(DWORD section, const char* name);
typedef bool (*TULX_SetValueIndex)(DWORD section, DWORD value, DWORD newindex);
// The value's text, without placeholders put in.
typedef bool (*TULX_GetValue)(DWORD section, DWORD value, char* buffer, DWORD size);
typedef bool (*TULX_GetValueW)(DWORD section, DWORD value, char16_t* buffer, DWORD size);
// False for a text that is not valid UTF-8 (UTF-16).
typedef bool (*TULX_SetValue)(DWORD section, DWORD value, const char* text);
typedef bool (*TULX_SetValueW)(DWORD section, DWORD value, const char16_t* text);
// The text given as it is written in a language file, with its escapes
// (\n, \\ ...); false for an escape the format does not know.
typedef bool (*TULX_SetValueFromRaw)(DWORD section, DWORD value, const char* raw);
typedef bool (*TULX_SetValueFromRawW)(DWORD section, DWORD value, const char16_t* raw);

} // extern "C"

// Every entry, in the order in which the binding resolves them.
#define GLOSSA_ENTRIES(ENTRY)                                                                                        \
    ENTRY(ULX_SetAppObject)                                                                                          \
    ENTRY(ULX_SetResourceModule)                                                                                     \
    ENTRY(ULX_SetStreamDecoder)                                                                                      \
    ENTRY(ULX_LoadShellHdr)                                                                                          \
    ENTRY(ULX_LoadShellHdrRes)                                                                                       \
    ENTRY(ULX_LoadShellHdrMem)                                                                                       \
    ENTRY(ULX_LoadShell)                                                                                             \
    ENTRY(ULX_LoadShellRes)                                                                                          \
    ENTRY(ULX_LoadShellMem)                                                                                          \
    ENTRY(ULX_LoadMultiPartShell)                                                                                    \
    ENTRY(ULX_LoadMultiPartShellRes)                                                                                 \
    ENTRY(ULX_LoadMultiPartShellMem)                                                                                 \
    ENTRY(ULX_SaveShell)                                                                                             \
    ENTRY(ULX_SaveShellMem)                                                                                          \
    ENTRY(ULX_SaveShell_2)                                                                                           \
    ENTRY(ULX_SaveShellMem_2)                                                                                        \
    ENTRY(ULX_BackupShell)                                                                                           \
    ENTRY(ULX_RestoreShell)                                                                                          \
    ENTRY(ULX_BackupShell_2)                                                                                         \
    ENTRY(ULX_RestoreShell_2)                                                                                        \
    ENTRY(ULX_UpdateMe)                                                                                              \
    ENTRY(ULX_UpdateMeRes)                                                                                           \
    ENTRY(ULX_UpdateAll)                                                                                             \
    ENTRY(ULX_GetStringW)                                                                                            \
    ENTRY(ULX_GetString)                                                                                             \
    ENTRY(ULX_GetStringResW)                                                                                         \
    ENTRY(ULX_GetStringRes)                                                                                          \
    ENTRY(ULX_GetListItemCount)                                                                                      \
    ENTRY(ULX_GetListItemW)                                                                                          \
    ENTRY(ULX_GetListItem)                                                                                           \
    ENTRY(ULX_GetListItemIndexW)                                                                                     \
    ENTRY(ULX_GetListItemIndex)                                                                                      \
    ENTRY(ULX_GetStringW_2)                                                                                          \
    ENTRY(ULX_GetString_2)                                                                                           \
    ENTRY(ULX_GetStringResW_2)                                                                                       \
    ENTRY(ULX_GetStringRes_2)                                                                                        \
    ENTRY(ULX_GetListItemCount_2)                                                                                    \
    ENTRY(ULX_GetListItemW_2)                                                                                        \
    ENTRY(ULX_GetListItem_2)                                                                                         \
    ENTRY(ULX_GetListItemIndexW_2)                                                                                   \
    ENTRY(ULX_GetListItemIndex_2)                                                                                    \
    ENTRY(ULX_GetLangHeader)                                                                                         \
    ENTRY(ULX_GetDefaultFileName)                                                                                    \
    ENTRY(ULX_GetAvailableShellsCount)                                                                               \
    ENTRY(ULX_GetAvailableShellHdr_Indx)                                                                             \
    ENTRY(ULX_GetAvailableShellHdr_File)                                                                             \
    ENTRY(ULX_LoadAvailableShellsHdrs)                                                                               \
    ENTRY(ULX_RestoreDefaultLngFile)                                                                                 \
    ENTRY(ULX_RestoreLngFile)                                                                                        \
    ENTRY(ULX_CreateNewShell)                                                                                        \
    ENTRY(ULX_GetShellCount)                                                                                         \
    ENTRY(ULX_ActivateShell)                                                                                         \
    ENTRY(ULX_GetActiveShell)                                                                                        \
    ENTRY(ULX_GetShellHdr)                                                                                           \
    ENTRY(ULX_FreeShell)                                                                                             \
    ENTRY(ULX_FreeAllShells)                                                                                         \
    ENTRY(ULX_AddSection)                                                                                            \
    ENTRY(ULX_DeleteSection)                                                                                         \
    ENTRY(ULX_GetSectionCount)                                                                                       \
    ENTRY(ULX_GetSectionName)                                                                                        \
    ENTRY(ULX_SetSectionName)                                                                                        \
    ENTRY(ULX_GetSectionIndex)                                                                                       \
    ENTRY(ULX_SetSectionIndex)                                                                                       \
    ENTRY(ULX_AddValue)                                                                                              \
    ENTRY(ULX_DeleteValue)                                                                                           \
    ENTRY(ULX_GetValueCount)                                                                                         \
    ENTRY(ULX_GetValueName)                                                                                          \
    ENTRY(ULX_SetValueName)                                                                                          \
    ENTRY(ULX_GetValueIndex)                                                                                         \
    ENTRY(ULX_SetValueIndex)                                                                                         \
    ENTRY(ULX_GetValue)                                                                                              \
    ENTRY(ULX_GetValueW)                                                                                             \
    ENTRY(ULX_SetValue)                                                                                              \
    ENTRY(ULX_SetValueW)                                                                                             \
    ENTRY(ULX_SetValueFromRaw)                                                                                       \
    ENTRY(ULX_SetValueFromRawW)
