/*
 * Implements the scripted source and the fake directory, file list and file that read from it. Add
 * fills the folder map, and the tree's lazy loads read that map by model path, bumping counters in
 * the source held by the tree's root. Notices that reach the root are recorded, then passed to
 * onNotice. The name helpers read chains as they stand; the last two first make a look that loads
 * the chain.
 */
#include "tests/model/fake_model.h"

#include <algorithm>
#include <stdexcept>

#include "base/u_bwfunc.h"

void TFakeSource::Add(const std::string& path, const std::vector<std::string>& files)
{
    // The running key of the folder being walked. For "/music/rock/" it is "" (the root), then
    // "/", "/music/" and "/music/rock/". The loop ends once start passes the last slash.
    std::string parent;
    folders[parent];
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        // A leading "/" is a folder of its own, named "/".
        const std::string name = slash == start ? "/" : path.substr(start, slash - start);
        const std::string folder = parent + AddTrailingBackslash(name);
        auto& dirs = folders[parent].dirs;
        // Each name is listed once in its parent, in first-added order, so overlapping paths share
        // their folders.
        if (std::find(dirs.begin(), dirs.end(), name) == dirs.end())
            dirs.push_back(name);
        // Creates the entry even for a folder that gets no files or subfolders.
        folders[folder];
        parent = folder;
        start = slash + 1;
    }
    // Files are appended without a check, so adding one twice lists it twice.
    auto& listed = folders[parent].files;
    listed.insert(listed.end(), files.begin(), files.end());
}

int TFakeSource::InfoLoads(const std::string& file, std::int32_t kind) const
{
    const auto found = infoLoads.find({file, kind});
    // Zero for a pair never loaded; find inserts nothing.
    return found == infoLoads.end() ? 0 : found->second;
}

int TFakeSource::TotalDirLoads() const
{
    int total = 0;
    for (const auto& [path, loads] : dirLoads)
        total += loads;
    return total;
}

int TFakeSource::TotalFileLoads() const
{
    int total = 0;
    for (const auto& [path, loads] : fileLoads)
        total += loads;
    return total;
}

BW_IMPLEMENT_CLASS(TFakeDir, TBWDirectory)

TFakeDir::TFakeDir(TBWObject* owner) : TBWDirectory(owner)
{
    SetFileListClass(TFakeFileList::StaticClass());
}

TFakeSource& TFakeDir::Source()
{
    auto* root = dynamic_cast<TFakeDir*>(Root());
    // Only the root's source counts. A root that is not a TFakeDir, or that has no source, throws.
    if (!root || !root->source)
        throw std::logic_error("a fake tree needs a source at its root");
    return *root->source;
}

void TFakeDir::LoadSubDirs()
{
    TFakeSource& source = Source();
    // Counted before reading. A path the source does not know gets an empty folder through
    // operator[], and so no subdirectories.
    ++source.dirLoads[Path()];
    for (const std::string& name : source.folders[Path()].dirs)
        AddSubDir(name);
}

void TFakeDir::DirChanged(TBWDirectory* dir, TBWChangeKind kind)
{
    // Only the root records a notice, and it stores it before onNotice runs, so the callback
    // already finds it in notices. A root without a source drops it.
    if (ParentDir())
        TBWDirectory::DirChanged(dir, kind);
    else if (source) {
        source->notices.push_back({dir->Path(), kind});
        if (source->onNotice)
            source->onNotice(dir, kind);
    }
}

BW_IMPLEMENT_CLASS(TFakeFileList, TBWFileList)

TFakeFileList::TFakeFileList(TBWObject* owner) : TBWFileList(owner)
{
    SetFileClass(TFakeFile::StaticClass());
}

void TFakeFileList::LoadFiles()
{
    auto* dir = dynamic_cast<TFakeDir*>(Directory());
    TFakeSource& source = dir->Source();
    ++source.fileLoads[dir->Path()];
    for (const std::string& name : source.folders[dir->Path()].files)
        AddFile(name);
}

BW_IMPLEMENT_CLASS(TFakeFile, TBWFile)

void TFakeFile::LoadInfo(std::int32_t kind)
{
    // Keyed by name alone, so equal names in different folders share one count.
    if (auto* dir = dynamic_cast<TFakeDir*>(Directory()))
        ++dir->Source().infoLoads[{Name(), kind}];
    // For "b.mp3": 5 characters, so the size is 500. Other kinds set nothing.
    if (kind == ikBasic)
        SetSize(static_cast<std::int64_t>(Name().size()) * 100);
    else if (kind == ikDigest)
        SetDigest(DigestOfName(Name()));
}

TBWDigest TFakeFile::DigestOfName(const std::string& name)
{
    TBWDigest digest{};
    // Shorter names leave the rest zero; longer ones are cut at the digest's size.
    std::copy_n(name.begin(), std::min(name.size(), digest.size()), digest.begin());
    return digest;
}

std::vector<std::string> NamesIn(const TBWChain& items)
{
    std::vector<std::string> names;
    for (TBWChainNode* node = items.Head(); node; node = node->Next()) {
        if (auto* dir = dynamic_cast<TBWDirectory*>(node->Item()))
            names.push_back(dir->Name());
        else if (auto* file = dynamic_cast<TBWFile*>(node->Item()))
            names.push_back(file->Name());
    }
    return names;
}

std::vector<std::string> SubDirNames(TBWDirectory& dir)
{
    // A look that loads the subdirectories; NamesIn itself loads nothing.
    dir.DirCount();
    return NamesIn(*dir.SubDirs());
}

std::vector<std::string> FileNames(TBWDirectory& dir)
{
    // Loads the file list first, for the same reason.
    dir.Files()->Count();
    return NamesIn(*dir.Files()->Items());
}
