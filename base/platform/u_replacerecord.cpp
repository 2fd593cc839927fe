/*
 * Records a Replace and ends the ones left by dead processes. Each TReplaceRecord writes a
 * "replace" kind record of three NUL-separated paths (copy, reference, target) and removes it when
 * destroyed. FinishRecordedReplaces reads each record whose process is gone, checks its shape, and
 * then either removes the copy while the reference is still present or renames the copy onto the
 * target without replacing anything; every record is removed afterwards.
 */
#include "base/platform/u_replacerecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/platform/u_filemove.h"
#include "base/platform/u_temporaryfile.h"

namespace {

constexpr const char* kKind = "replace";
constexpr const char* kCopyMark = ".replacing";
// Paths hold any byte but this one.
constexpr char kSeparator = '\0';

std::string NameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

struct TReplace {
    std::string copy;
    std::string reference;
    std::string target;
};

// A record names one folder and a copy of the hidden name Replace gives,
// else it is no Replace's: no file it names is touched.
bool ParseRecord(const std::string& text, TReplace& replace)
{
    std::vector<std::string> paths;
    // The loop runs once past the last separator, so "c\0r\0t" gives three paths, a text without
    // one gives one, and a trailing separator adds an empty last path.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(kSeparator, start), text.size());
        paths.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (paths.size() != 3)
        return false;
    replace = {paths[0], paths[1], paths[2]};
    const std::string copyName = NameOf(replace.copy);
    const std::string folder = FolderOfFile(replace.copy);
    return copyName.starts_with('.') && copyName.ends_with(kCopyMark) && !NameOf(replace.target).empty() &&
           FolderOfFile(replace.reference) == folder && FolderOfFile(replace.target) == folder;
}

bool Exists(const std::string& path)
{
    struct stat status {};
    // lstat does not follow links, so a link in the copy's place is no file and is never renamed.
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsFile(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// True when the copy took its place.
bool Finish(const TReplace& replace)
{
    if (!IsFile(replace.copy))
        return false;
    // The reference is still there, so it never reached the Trash and the copy goes.
    if (Exists(replace.reference)) {
        ::unlink(replace.copy.c_str());
        return false;
    }
    std::string placed;
    // RenameNoReplace never overwrites, so a file already at the target's name stays; only a
    // Renamed outcome counts as finished.
    return PlaceUnderFreeName(FolderOfFile(replace.target) + "/", NameOf(replace.target),
                              [&](const std::string& path) { return RenameNoReplace(replace.copy, path); },
                              placed) == TRenameOutcome::Renamed;
}

}  // namespace

std::string ReplacementCopyName(const std::string& targetName)
{
    // "song.mp3" gives ".song.mp3.replacing", the shape ParseRecord asks of a copy.
    return "." + targetName + kCopyMark;
}

TReplaceRecord::TReplaceRecord(const std::string& copy, const std::string& reference, const std::string& target)
    : record_(WriteKindRecord(kKind, copy + kSeparator + reference + kSeparator + target))
{
}

TReplaceRecord::~TReplaceRecord()
{
    if (!record_.empty())
        ::unlink(record_.c_str());
}

int FinishRecordedReplaces(const std::string& recordFolder)
{
    int finished = 0;
    // Each record goes whether or not it parsed or its copy was placed, so a bad record is not
    // read again at the next start.
    for (const TLeftRecord& record : RecordsLeftBehind(recordFolder, kKind)) {
        TReplace replace;
        if (ParseRecord(record.text, replace) && Finish(replace))
            ++finished;
        ::unlink(record.path.c_str());
    }
    return finished;
}
