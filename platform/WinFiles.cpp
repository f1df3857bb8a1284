/*
 * Provides Windows-style calls for temporary file names and for moving and deleting files, built
 * on POSIX calls. GetTempFileNameA either builds a name from the given number or creates an empty
 * file whose name has six random characters, using mkstemps. MoveFileExA first tries a rename.
 * Across file systems, when allowed, CopyBeside copies the source into a hidden temporary file in
 * the target's folder, the copy is renamed or linked into place, and then the source is removed.
 * CopyInto is the byte-copy loop behind CopyBeside.
 */
#include "platform/WinFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null or empty path becomes "./". A separator is added only when missing, so "tmp" and "tmp/"
// both give "tmp/".
std::string Folder(const char* path)
{
    std::string folder(path && *path ? path : ".");
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// Copies until read returns 0, retrying on EINTR. The inner loop repeats short writes until every
// byte that was read has gone out.
bool CopyInto(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, std::size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

// The file copied whole to a new file beside `target`, with the source's
// permissions; the copy's name, or empty on failure.
std::string CopyBeside(const char* source, const std::string& target)
{
    const int from = open(source, O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return {};
    struct stat info {};
    if (fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(from);
        return {};
    }
    const std::size_t slash = target.rfind('/');
    std::string copy = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".moving-XXXXXX";
    // mkostemp fills in the six Xs and creates the file exclusively. Because the copy sits in the
    // target's own folder, the later rename or link stays within one file system.
    const int to = mkostemp(copy.data(), O_CLOEXEC);
    if (to < 0) {
        close(from);
        return {};
    }
    // Masking with 07777 keeps only the permission bits. fsync puts the data on disk before the
    // copy takes the new name.
    const bool ok = CopyInto(from, to) && fchmod(to, info.st_mode & 07777) == 0 && fsync(to) == 0;
    close(from);
    // The copy is deleted when its close fails as well as when copying failed, since close can
    // report a write that did not complete.
    if (close(to) != 0 || !ok) {
        unlink(copy.c_str());
        return {};
    }
    return copy;
}

} // namespace

UINT GetTempFileNameA(const char* lpPathName, const char* lpPrefixString, UINT uUnique, char* lpTempFileName)
{
    if (!lpTempFileName)
        return 0;
    const std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
    std::string name = Folder(lpPathName) + prefix;
    UINT unique = uUnique;
    if (uUnique != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", uUnique);
        name += hex;
        name += ".tmp";
    } else {
        name += "XXXXXX.tmp";
        // mkstemps makes the file with O_EXCL and mode 0600.
        const int fd = mkstemps(name.data(), 4);
        if (fd < 0)
            return 0;
        close(fd);
        unique = 0;
        // The number of the name's six random characters.
        const std::size_t random = name.size() - 10;
        for (std::size_t i = random; i < random + 6; ++i)
            unique = unique * 31 + static_cast<unsigned char>(name[i]);
        // A result of 0 means failure to callers, so a hash of 0 becomes 1.
        if (unique == 0)
            unique = 1;
        // The caller never receives a name that is too long, so the file just created is removed.
        if (name.size() >= MAX_PATH)
            unlink(name.c_str());
    }
    if (name.size() >= MAX_PATH)
        return 0;
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return unique;
}

BOOL MoveFileExA(const char* lpExistingFileName, const char* lpNewFileName, DWORD dwFlags)
{
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName)
        return FALSE;
    const bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
    if (replace ? rename(lpExistingFileName, lpNewFileName) == 0
                : renameat2(AT_FDCWD, lpExistingFileName, AT_FDCWD, lpNewFileName, RENAME_NOREPLACE) == 0)
        return TRUE;
    // Only a cross-device failure falls back to copying. Any other error, such as an existing
    // target without replace, returns FALSE.
    if (errno != EXDEV || !(dwFlags & MOVEFILE_COPY_ALLOWED))
        return FALSE;
    const std::string copy = CopyBeside(lpExistingFileName, lpNewFileName);
    if (copy.empty())
        return FALSE;
    // A link does not replace; a rename replaces in one step.
    const bool placed = replace ? rename(copy.c_str(), lpNewFileName) == 0 : link(copy.c_str(), lpNewFileName) == 0;
    // A link leaves the copy's own name in place as well, so that name is removed. A successful
    // rename has already consumed it.
    if (!placed || !replace)
        unlink(copy.c_str());
    if (!placed)
        return FALSE;
    unlink(lpExistingFileName);
    return TRUE;
}

BOOL MoveFileA(const char* lpExistingFileName, const char* lpNewFileName)
{
    return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL DeleteFileA(const char* lpFileName) { return lpFileName && *lpFileName && unlink(lpFileName) == 0; }
