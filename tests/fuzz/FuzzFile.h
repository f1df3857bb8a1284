#pragma once
// A file in memory for the fuzz targets whose reader takes a file name: the
// input is written into an anonymous memory file, named by its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace FuzzFile {

class TMemoryFile {
public:
    explicit TMemoryFile(const char* name)
    {
        FFd = ::memfd_create(name, MFD_CLOEXEC);
        if (FFd < 0)
            std::abort();
        FPath = "/proc/self/fd/" + std::to_string(FFd);
    }
    TMemoryFile(const TMemoryFile&) = delete;
    TMemoryFile& operator=(const TMemoryFile&) = delete;

    // Replaces the file's content.
    void Write(const void* data, size_t size)
    {
        if (::ftruncate(FFd, 0) != 0)
            std::abort();
        const auto* bytes = static_cast<const char*>(data);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(FFd, bytes + done, size - done, off_t(done));
            if (n <= 0)
                std::abort();
            done += size_t(n);
        }
    }
    const std::string& Path() const { return FPath; }

private:
    int FFd = -1;
    std::string FPath;
};

// A private folder for the files a target writes, in memory when the
// system has /dev/shm; it is removed with what it holds when the process
// ends normally.
inline std::string ScratchFolder()
{
    struct TFolder {
        std::string Path;
        TFolder()
        {
            Path = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/pzfuzz-XXXXXX");
            if (!::mkdtemp(Path.data()))
                std::abort();
        }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TFolder folder;
    return folder.Path;
}

} // namespace FuzzFile
