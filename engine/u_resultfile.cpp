#include "engine/u_resultfile.h"

#include <string_view>

#include "base/platform/u_filemove.h"
#include "base/platform/u_wholefile.h"
#include "base/u_semicolonlist.h"
#include "engine/u_scantuning.h"
#include "engine/u_workthreads.h"
#include "model/u_bwfs.h"

namespace {

constexpr std::string_view kSingleModeMark = "!";
constexpr std::string_view kLineEnd = "\r\n";

// A path the result file can hold: ";" ends a path there, a line break a line.
bool Writable(const std::string& path)
{
    return path.find_first_of(";\r\n") == std::string::npos;
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

TBWFile* FileAt(TBWDirectory* root, std::string_view path)
{
    return root && !path.empty() ? root->FindFileByPath(std::string(path)) : nullptr;
}

// Per line its paths' files, none where the model holds no such file;
// after the "!" of single mode, one path per line with every ";" removed.
// Empty pieces between two ";" count; a final ";" adds none.
std::vector<std::vector<TBWFile*>> FilesOfLines(const std::vector<std::string_view>& lines, bool singleMode,
                                                TBWDirectory* root)
{
    std::vector<std::vector<TBWFile*>> files;
    files.reserve(lines.size());
    for (std::size_t i = singleMode ? 1 : 0; i < lines.size(); ++i) {
        std::vector<TBWFile*>& line = files.emplace_back();
        if (singleMode) {
            std::string path(lines[i]);
            std::erase(path, ';');
            line.push_back(FileAt(root, path));
        } else {
            for (std::string_view path : CutAtSemicolons(lines[i]))
                line.push_back(FileAt(root, path));
        }
    }
    return files;
}

}  // namespace

bool SaveResultFile(const std::string& fileName, const TBWResultLines& lines, const TBWCVProfile& settings,
                    std::vector<std::string>* leftOut)
{
    // The paths and words are read on every processor where there are
    // many, then written in order.
    struct TWritten {
        std::string path;
        std::optional<std::string> words;  // none where the path cannot be written
    };
    const std::vector<TBWResultLines::TMember>& members = lines.members;
    std::vector<TWritten> written(members.size());
    ForEachIndexOnThreads(members.size(), 0, [&](std::size_t at) {
        written[at].path = members[at].file->FullPath();
        if (Writable(written[at].path))
            written[at].words = TBWScanRecord::WordsOf(*members[at].file);
    }, TBWScanTuning::ResultEntriesPerThread);
    std::vector<std::string> unwritable;
    std::string text;
    TBWScanRecord record;
    record.TakeSettings(settings);
    if (lines.singleMode)
        (text += kSingleModeMark) += kLineEnd;
    std::size_t lineStart = 0;
    for (const std::size_t lineEnd : lines.ends) {
        std::string line;
        for (std::size_t at = lineStart; at < lineEnd; ++at) {
            if (written[at].words) {
                (line += written[at].path) += ';';
                record.AddFile(members[at].role, std::move(*written[at].words));
            } else {
                unwritable.push_back(std::move(written[at].path));
            }
        }
        if (!line.empty())
            (text += line) += kLineEnd;
        lineStart = lineEnd;
    }
    if (leftOut)
        *leftOut = std::move(unwritable);
    if (!ReplaceWholeFile(fileName, text))
        return false;
    // Without its record the file still loads, with the references and
    // relevances chosen again.
    ReplaceWholeFile(ScanRecordFileName(fileName), record.Text(text));
    return true;
}

bool ReadResultFile(const std::string& fileName, TBWDirectory* root, bool withRecord, TBWReadResults& read)
{
    std::string text;
    if (!ReadWholeFile(fileName, text))
        return false;
    const std::string recordFile = ScanRecordFileName(fileName);
    std::string recordText;
    bool damaged = false;
    if (withRecord && ReadWholeFile(recordFile, recordText))
        read.record = TBWScanRecord::Parse(recordText, text, &damaged);
    std::vector<std::string_view> lines = SplitLines(text);
    for (std::string_view& line : lines)
        line = WithoutCarriageReturn(line);
    read.singleMode = !lines.empty() && lines.front() == kSingleModeMark;
    read.lines = FilesOfLines(lines, read.singleMode, root);
    std::size_t paths = 0;
    for (const std::vector<TBWFile*>& line : read.lines)
        paths += line.size();
    if (read.record && read.record->Files().size() != paths) {
        read.record.reset();
        damaged = true;
    }
    if (damaged)
        read.damagedRecord = TBWSetAside{recordFile, SetAsideFile(recordFile)};
    return true;
}
