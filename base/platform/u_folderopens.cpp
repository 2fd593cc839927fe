#include "base/platform/u_folderopens.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// The folder a thread keeps open while it holds a TBWFolderOpens.
struct TKeptFolder {
    bool active = false;
    std::string path;  // ending in "/"
    int descriptor = -1;

    void Close()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
        path.clear();
    }
};

thread_local TKeptFolder kept;

// Keeps the folder of the file at path open (its path up to the last "/")
// once a second file of it comes right after the first: a file of a folder
// met alone would cost two opens for one. False while it keeps none.
bool KeepFolderOf(const std::string& path, std::size_t nameStart)
{
    const bool same = kept.path.size() == nameStart && path.compare(0, nameStart, kept.path) == 0;
    if (same && kept.descriptor >= 0)
        return true;
    if (!same) {
        kept.Close();
        kept.path.assign(path, 0, nameStart);
        return false;
    }
    // O_PATH: only a handle to walk from, never read; it needs no permission
    // to read the folder, as opening a file in it by its path needs none.
    kept.descriptor = ::open(kept.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return kept.descriptor >= 0;
}

}  // namespace

TBWFolderOpens::TBWFolderOpens() : outermost_(!kept.active)
{
    kept.active = true;
}

TBWFolderOpens::~TBWFolderOpens()
{
    if (!outermost_)
        return;
    kept.Close();
    kept.active = false;
}

int OpenFile(const std::string& path, int flags)
{
    const std::size_t slash = path.rfind('/');
    if (!kept.active || slash == std::string::npos || slash + 1 == path.size())
        return ::open(path.c_str(), flags);
    if (!KeepFolderOf(path, slash + 1))
        return ::open(path.c_str(), flags);
    return ::openat(kept.descriptor, path.c_str() + slash + 1, flags);
}
