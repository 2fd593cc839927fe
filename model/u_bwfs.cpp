/*
 * Models a tree of folders and their files, loaded lazily from disk. A TBWDirectory lists its
 * subdirectories in a chain and creates a TBWFileList of TBWFile items on first use. Each chain's
 * OnBeforeAccess hook calls RefreshIfNeeded, so the first cursor access loads it; walks over Head
 * and Next read the nodes and load nothing. Name indexes are built from the chains and kept in
 * step by node attach and detach events and by the rename calls of SetName and StoreName. Objects
 * dropped from a chain stay owned until FreeRetired deletes them.
 */
#include "model/u_bwfs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <unordered_set>

#include "base/u_asciicase.h"
#include "base/u_bwdatetime.h"
#include "base/u_bwfunc.h"
#include "model/u_bwdigest.h"

namespace {

// The object as a T when it is one, else none.
template <class T>
T* As(TBWObject* object)
{
    // A null object gives null. InheritsFrom accepts subclasses, so a subclass of T also converts.
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

// The items a chain lists, read off its nodes: unlike its cursor this
// fires no before-access event, so nothing loads.
std::unordered_set<const TBWObject*> ListedIn(const TBWChain& chain)
{
    // A set gives FreeOwnedUnlisted one lookup per owned object instead of a search of the chain
    // for each.
    std::unordered_set<const TBWObject*> listed;
    for (TBWChainNode* node = chain.Head(); node; node = node->Next())
        listed.insert(node->Item());
    return listed;
}

// Frees the Ts that owner owns and chain does not list.
template <class T>
void FreeOwnedUnlisted(const TBWObject& owner, const TBWChain& chain)
{
    const std::unordered_set<const TBWObject*> listed = ListedIn(chain);
    // The items are collected first and deleted after the walk. Deleting an owned object inside
    // the loop would leave `owned` dangling before NextSibling is called on it.
    std::vector<T*> retired;
    for (TBWObject* owned = owner.FirstOwned(); owned; owned = owned->NextSibling())
        if (T* item = As<T>(owned); item && !listed.contains(item))
            retired.push_back(item);
    for (T* item : retired)
        delete item;
}

// A new object of a class reference the owner was given, which must make Ts.
template <class T>
T* MakeOf(const TBWClass& madeClass, TBWObject* owner, const char* role)
{
    // Any object Create makes that is not a T is deleted before the throw, so the owner is never
    // handed a wrong object. The message names the role (for example "file list"), the class, the
    // owner's class and the expected class.
    TBWObject* made = madeClass.Create(owner);
    if (!made || !made->InheritsFrom(T::StaticClass())) {
        delete made;
        throw EBWClassError(std::string("The ") + role + " class " + madeClass.Name() + " of " +
                            owner->ClassName() + " does not make " + T::StaticClass().Name() + " instances");
    }
    return static_cast<T*>(made);
}

// Subdirectories are indexed by the first component of their names, so that
// a name with separators in it ("C:/", "/") is found from the path it opens.
std::string_view FirstComponent(std::string_view path)
{
    // When there is no delimiter, find gives npos and the whole path is the key. With "/" as
    // delimiter, "rock/80s/" gives "rock" and a root named "/" gives the empty key.
    return path.substr(0, path.find(kPathDelimiter));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size check comes first so that substr never cuts the prefix comparison short. Only ASCII
    // letters are matched without regard to case.
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// The candidate named exactly name; else, when allowed, the oldest one whose
// name differs from it only in case.
template <class T>
T* NamedAmong(const std::vector<TBWObject*>& candidates, const std::string& name, bool orOtherCase)
{
    // An exact match returns at once, even when a case twin appeared earlier among the candidates.
    // Otherwise the first case twin in candidate order is returned, or null.
    T* otherCase = nullptr;
    for (TBWObject* candidate : candidates) {
        // The static_cast is sound because the index only admits items of its item class (see
        // Candidates and the As checks in the node handlers).
        auto* item = static_cast<T*>(candidate);
        if (item->Name() == name)
            return item;
        if (orOtherCase && !otherCase && SameTextAscii(item->Name(), name))
            otherCase = item;
    }
    return otherCase;
}

// Counts by walking the listed entries, so that a stale list is not loaded
// again just to be counted.
std::int32_t CountSelectedAsListed(TBWSelChain& items)
{
    // IsSelected gives a bool, so each selected node adds exactly 1.
    std::int32_t count = 0;
    for (TBWChainNode* node = items.Head(); node; node = node->Next())
        count += items.IsSelected(node->Item());
    return count;
}

double DaysOf(const struct statx_timestamp& stamp)
{
    // Only whole seconds reach the day count; the nanoseconds of the stamp are dropped.
    return DaysFromTime(static_cast<std::time_t>(stamp.tv_sec));
}

}  // namespace

std::vector<TBWObject*> TBWListedNames::Candidates(std::string_view key)
{
    // The index is built on the first lookup from the nodes, which fires no load. After that,
    // Listing, Unlisting and Renamed keep it current.
    if (!built_) {
        for (TBWChainNode* node = chain_.Head(); node; node = node->Next())
            if (TBWObject* item = node->Item(); item && item->InheritsFrom(itemClass_))
                index_.Add(keyOf_(*item), item);
        built_ = true;
    }
    return index_.Candidates(key);
}

TBWLoadStamp NextLoadStamp()
{
    // Atomic, so that threads loading at once get distinct stamps. The first stamp handed out is
    // 1, never 0, and 0 is the value RefreshIfNeeded reads as "never loaded".
    static std::atomic<TBWLoadStamp> lastStamp{0};
    return ++lastStamp;
}

// ------------------------------------------------------------- TBWDirectory

BW_IMPLEMENT_CLASS(TBWDirectory, TBWComparable)

TBWDirectory::TBWDirectory(TBWObject* owner)
    : TBWComparable(owner), subDirs_(new TBWChain(this)), fileListClass_(&TBWFileList::StaticClass()),
      dirIndex_(*subDirs_, StaticClass(),
                [](const TBWObject& dir) { return FirstComponent(static_cast<const TBWDirectory&>(dir).Name()); })
{
    // One set, the caption, for the subdirectories of every directory.
    static const auto byCaption = std::make_shared<const TBWKeySets>(TBWKeySets{{0}});
    // All directories share one static key set, so no directory allocates its own.
    subDirs_->ShareSortKeys(byCaption);
    // Any cursor access to the chain loads the subdirectories first.
    subDirs_->OnBeforeAccess = [this](TBWStruct*) { RefreshIfNeeded(); };
    subDirs_->OnNodeEvent = [this](TBWStructNode* node, std::int32_t code) { OnSubDirNode(node, code); };
}

TBWDirectory::~TBWDirectory()
{
    // The chain goes first among the owned objects; unlisting its nodes then
    // must not reach a directory that is half gone.
    subDirs_->OnBeforeAccess = nullptr;
    subDirs_->OnNodeEvent = nullptr;
}

void TBWDirectory::OnSubDirNode(TBWStructNode* node, std::int32_t code)
{
    // Only attaching and detaching concern us; a node freed long after it
    // was detached may hold a directory that is gone by then.
    if (code != necAttaching && code != necDetaching)
        return;
    TBWDirectory* dir = As<TBWDirectory>(node->Item());
    if (!dir)
        return;
    // Only a node not yet attached is indexed and reported. DirChanged then climbs to the root.
    if (code == necAttaching && !node->Attached())
        dirIndex_.Listing(dir, [this, dir] { DirChanged(dir, ckDirAdded); });
    else if (code == necDetaching)
        dirIndex_.Unlisting(dir, [this, dir] { DirChanged(dir, ckDirRemoved); });
}

TBWDirectory* TBWDirectory::NewChildDir()
{
    // ClassType() makes each child of this directory's own class. TopOfKind relies on this to find
    // where a subclass tree begins. Throws EBWClassError when that class does not make
    // directories.
    return MakeOf<TBWDirectory>(ClassType(), this, "directory");
}

TBWDirectory* TBWDirectory::AddSubDir(const std::string& name, const std::string& caption)
{
    // NewChildDir either returns a directory or throws, so `dir` is never null here.
    TBWDirectory* dir = NewChildDir();
    dir->SetName(name);
    if (!caption.empty())
        dir->SetDisplayName(caption);
    // Adding fires the attaching event, which indexes the directory and reports ckDirAdded.
    subDirs_->Add(dir);
    return dir;
}

TBWDirectory* TBWDirectory::AddSubDirTouch(const std::string& name, const std::string& caption)
{
    TBWDirectory* dir = AddSubDir(name, caption);
    if (dir)
        Touch();
    return dir;
}

void TBWDirectory::SetName(const std::string& name)
{
    // The old name is kept to find the index entry. The display name is reset to the last path
    // part, which is why AddSubDir sets a caption only after SetName.
    const std::string oldName = std::exchange(name_, name);
    displayName_ = LastPathPart(name);
    // The parent indexes by first component, so the entry is moved from the old key to the new
    // one.
    if (TBWDirectory* parent = ParentDir())
        parent->dirIndex_.Renamed(FirstComponent(oldName), this);
}

std::string TBWDirectory::Path() const
{
    // Made in one piece: a path of as many parts as the folder is deep is
    // asked for every folder a walk loads.
    std::vector<const std::string*> names;
    std::size_t length = 0;
    for (const TBWDirectory* dir = this; dir; dir = dir->ParentDir()) {
        names.push_back(&dir->name_);
        length += dir->name_.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path += **name;
        // For a root "/" with children "music" and "rock", the result is "/music/rock/"; a name
        // already ending in the delimiter gets none added. An empty root name adds nothing, so
        // root "" and child "a" give "a/".
        if (!path.empty() && path.back() != kPathDelimiter)
            path += kPathDelimiter;
    }
    return path;
}

std::string TBWDirectory::RealPath() const
{
    // Files build their disk path from RealPath and their DirPath key from Path; in this class the
    // two are the same.
    return Path();
}

void TBWDirectory::Detach()
{
    // Removal fires the detaching event, which unindexes the directory. The object stays owned by
    // the parent until FreeRetired.
    if (TBWDirectory* parent = ParentDir())
        parent->RemoveDir(this);
}

void TBWDirectory::DirChanged(TBWDirectory* dir, TBWChangeKind kind)
{
    // Climbs one level per call and passes the same directory and kind up, ending at the directory
    // that has no parent directory.
    if (TBWDirectory* parent = ParentDir())
        parent->DirChanged(dir, kind);
}

void TBWDirectory::RefreshIfNeeded()
{
    // Only a directory that was never loaded loads here; a later load takes an explicit Refresh.
    if (loadedAt_ == 0)
        Refresh();
}

void TBWDirectory::Refresh()
{
    // Stamped before reading, so that looks made while reading do not start
    // a second load.
    Touch();
    // Cleared subdirectories are unlisted but still owned; FreeRetired deletes them.
    subDirs_->Clear();
    LoadSubDirs();
}

void TBWDirectory::FreeRetired()
{
    // Depth first without recursion: a folder tree may nest deeply.
    std::vector<TBWDirectory*> pending = {this};
    while (!pending.empty()) {
        TBWDirectory* dir = pending.back();
        pending.pop_back();
        // Unlisted children are freed before the loop below, which only pushes listed ones, so no
        // freed directory is visited. Only children this directory owns are descended into, so a
        // directory listed in two places is freed by its own owner only.
        FreeOwnedUnlisted<TBWDirectory>(*dir, *dir->subDirs_);
        if (dir->fileList_)
            dir->fileList_->FreeRetired();
        for (TBWChainNode* node = dir->subDirs_->Head(); node; node = node->Next())
            if (auto* child = As<TBWDirectory>(node->Item()); child && child->Owner() == dir)
                pending.push_back(child);
    }
}

TBWDirectory* TBWDirectory::FirstDir()
{
    // First and Next move the chain's cursor and so trigger a load. Any item that is not a
    // directory gives null.
    return As<TBWDirectory>(subDirs_->First());
}

TBWDirectory* TBWDirectory::NextDir()
{
    return As<TBWDirectory>(subDirs_->Next());
}

TBWDirectory* TBWDirectory::CurrentDir() const
{
    return As<TBWDirectory>(subDirs_->GetCurrent());
}

TBWDirectory* TBWDirectory::DirAt(std::int32_t index)
{
    return As<TBWDirectory>(subDirs_->GoTo(index));
}

TBWFileList* TBWDirectory::Files()
{
    // Created on first request, owned by this directory and of fileListClass_.
    if (!fileList_)
        fileList_ = MakeOf<TBWFileList>(*fileListClass_, this, "file list");
    return fileList_;
}

TBWDirectory* TBWDirectory::ParentDir() const
{
    return As<TBWDirectory>(Owner());
}

TBWDirectory* TBWDirectory::Root()
{
    TBWDirectory* dir = this;
    while (TBWDirectory* parent = dir->ParentDir())
        dir = parent;
    return dir;
}

TBWDirectory* TBWDirectory::TopOfKind()
{
    TBWDirectory* dir = this;
    // Climbs while the parent has exactly this class. A subclass tree placed under a plain
    // TBWDirectory root therefore stops at its own top, just below that root.
    for (TBWDirectory* parent = dir->ParentDir(); parent && &parent->ClassType() == &dir->ClassType();
         parent = dir->ParentDir())
        dir = parent;
    return dir;
}

TBWDirectory* TBWDirectory::FindChild(const std::string& name)
{
    RefreshIfNeeded();
    // The first component narrows the candidates. The exact name wins over a name that differs
    // only in case.
    return NamedAmong<TBWDirectory>(dirIndex_.Candidates(FirstComponent(name)), name, true);
}

TBWDirectory* TBWDirectory::FindChildExact(const std::string& name)
{
    RefreshIfNeeded();
    return NamedAmong<TBWDirectory>(dirIndex_.Candidates(FirstComponent(name)), name, false);
}

void TBWDirectory::AddDir(TBWDirectory* dir)
{
    if (!dir)
        return;
    subDirs_->Add(dir);
    // Restamps the directory. TBWFileList::RefreshIfNeeded reloads a file list whose directory
    // carries a later stamp than the list.
    Touch();
}

void TBWDirectory::RemoveDir(TBWDirectory* dir)
{
    if (dir)
        subDirs_->Remove(dir);
}

void TBWDirectory::Delete()
{
    TBWDirectory* parent = ParentDir();
    if (!parent)
        return;
    // A directory without a parent directory is left alone. Otherwise the parent is stamped after
    // the removal.
    Detach();
    parent->Touch();
}

void TBWDirectory::Reload()
{
    subDirs_->Clear();
    Touch();
}

std::vector<TBWDirectory*> TBWDirectory::ListedDirs()
{
    std::vector<TBWDirectory*> dirs;
    // Reads nodes only, so listing the subdirectories loads nothing.
    dirs.reserve(static_cast<std::size_t>(subDirs_->Count()));
    for (TBWChainNode* node = subDirs_->Head(); node; node = node->Next())
        if (TBWDirectory* dir = As<TBWDirectory>(node->Item()))
            dirs.push_back(dir);
    return dirs;
}

TBWDirectory* TBWDirectory::FindDir(const std::string& path, bool create)
{
    // Comparing ASCII-lowercased copies keeps byte lengths, so own.size() still cuts `wanted` at
    // the right place. For example, own "/music/" and path "/Music/Rock" give "/Music/Rock/",
    // which is inside, so the search continues with "Rock/".
    const std::string own = Path();
    const std::string wanted = AddTrailingBackslash(path);
    switch (PathRelation(LowerCaseAscii(own), LowerCaseAscii(wanted))) {
    case prEqual:
        return this;
    case prBInsideA:
        return FindBelow(std::string_view(wanted).substr(own.size()), create);
    default:
        return nullptr;
    }
}

std::vector<TBWDirectory*> TBWDirectory::DirsOpening(std::string_view rest)
{
    RefreshIfNeeded();
    // Exact openings are tried before case twins, so an exact folder wins over a twin that differs
    // in case.
    std::vector<TBWDirectory*> exact, otherCase;
    for (TBWObject* candidate : dirIndex_.Candidates(FirstComponent(rest))) {
        auto* dir = static_cast<TBWDirectory*>(candidate);
        // The trailing delimiter keeps "rock" from matching the start of "rockabilly/".
        const std::string opening = AddTrailingBackslash(dir->Name());
        if (rest.starts_with(opening))
            exact.push_back(dir);
        else if (StartsWithIgnoringCase(rest, opening))
            otherCase.push_back(dir);
    }
    exact.insert(exact.end(), otherCase.begin(), otherCase.end());
    return exact;
}

TBWDirectory* TBWDirectory::FindBelow(std::string_view rest, bool create)
{
    // When a candidate's subtree does not hold the rest (with create false), FindFrom gives null
    // and the next candidate is tried.
    for (TBWDirectory* dir : DirsOpening(rest))
        if (TBWDirectory* found = dir->FindFrom(rest, create))
            return found;
    // An empty component ("a//b", or a leading "/" the model has no child
    // for) would make a child with this directory's own path, for ever.
    const std::string_view component = FirstComponent(rest);
    if (!create || component.empty())
        return nullptr;
    TBWDirectory* made = AddSubDir(std::string(component));
    // A subclass may name the new directory otherwise; then it is not the
    // way down, and making another would go on without end.
    if (made->Name().empty() || !StartsWithIgnoringCase(rest, AddTrailingBackslash(made->Name())))
        return nullptr;
    return made->FindFrom(rest, create);
}

TBWDirectory* TBWDirectory::FindFrom(std::string_view rest, bool create)
{
    // `rest` begins with this name plus its delimiter (as DirsOpening or the check before it
    // ensures), so that length is cut off. For example, rest "rock/80s/" with name "rock" gives
    // "80s/", and "rock/" alone gives this directory.
    const std::string_view deeper = rest.substr(AddTrailingBackslash(name_).size());
    return deeper.empty() ? this : FindBelow(deeper, create);
}

void TBWDirectory::CollectFiles(TBWStruct* target, bool selectedOnly)
{
    if (!target)
        return;
    LoadForWalk(nullptr);
    // Items() is taken first and the list then refreshed explicitly, because the node walk below
    // fires no before-access event and would see an unloaded list.
    TBWSelChain* items = Files()->Items();
    Files()->RefreshIfNeeded();
    for (TBWChainNode* node = items->Head(); node; node = node->Next())
        if (!selectedOnly || items->IsSelected(node->Item()))
            target->Add(node->Item());
    // Each child collects its own files through the same steps, so a child's file list loads when
    // the recursion reaches it.
    for (TBWDirectory* dir : ListedDirs())
        dir->CollectFiles(target, selectedOnly);
}

TBWFile* TBWDirectory::FindFileByPath(const std::string& path)
{
    // For "/music/a.mp3", slash is 6 and nameStart is 7, giving folder "/music/" and name "a.mp3".
    const std::size_t slash = path.rfind(kPathDelimiter);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    TBWDirectory* dir = FindDir(path.substr(0, nameStart), false);
    return dir ? dir->Files()->FindByName(path.substr(nameStart)) : nullptr;
}

void TBWDirectory::CopyTree(TBWDirectory* source)
{
    if (!source)
        return;
    TBWSelChain* sourceItems = source->Files()->Items();
    // Refreshed before the node walk, which does not load by itself.
    source->Files()->RefreshIfNeeded();
    for (TBWChainNode* node = sourceItems->Head(); node; node = node->Next())
        if (TBWFile* file = As<TBWFile>(node->Item()))
            Files()->AddFileTouch(file->Name())->Assign(*file);
    // Exact names only: two source folders that differ in case stay two.
    for (TBWDirectory* sourceDir : source->ListedDirs()) {
        TBWDirectory* dir = FindChildExact(sourceDir->Name());
        if (!dir)
            dir = AddSubDirTouch(sourceDir->Name());
        if (dir)
            dir->CopyTree(sourceDir);
    }
}

template <class Visit>
void TBWDirectory::VisitLoadedSubtree(const Visit& visit)
{
    // Lists and subdirectories that exist only as loaded are visited; nothing is loaded.
    if (fileList_)
        visit(*fileList_);
    // Only what is listed: a directory never loaded lists nothing, though
    // its file list may have been read.
    for (TBWChainNode* node = subDirs_->Head(); node; node = node->Next())
        if (TBWDirectory* dir = As<TBWDirectory>(node->Item()))
            dir->VisitLoadedSubtree(visit);
}

void TBWDirectory::ClearSelections()
{
    VisitLoadedSubtree([](TBWFileList& list) { list.ClearSelection(); });
}

std::int32_t TBWDirectory::SelectedCount()
{
    std::int32_t count = 0;
    // Counts node by node so that a list that has gone stale is not reloaded just to be counted.
    VisitLoadedSubtree([&count](TBWFileList& list) { count += CountSelectedAsListed(*list.Items()); });
    return count;
}

std::vector<TBWFile*> TBWDirectory::SelectedFiles()
{
    std::vector<TBWFile*> files;
    VisitLoadedSubtree([&files](TBWFileList& list) {
        TBWSelChain& items = *list.Items();
        for (TBWChainNode* node = items.Head(); node; node = node->Next())
            if (items.IsSelected(node->Item()))
                if (TBWFile* file = As<TBWFile>(node->Item()))
                    files.push_back(file);
    });
    return files;
}

// -------------------------------------------------------------- TBWFileList

BW_IMPLEMENT_CLASS(TBWFileList, TBWObject)

TBWFileList::TBWFileList(TBWObject* owner)
    : TBWObject(owner), items_(new TBWSelChain(this)), fileClass_(&TBWFile::StaticClass()),
      nameIndex_(*items_, TBWFile::StaticClass(),
                 [](const TBWObject& file) { return std::string_view(static_cast<const TBWFile&>(file).Name()); })
{
    // Every file list shares one static set of six key sets.
    ShareSortKeys(PlainKeySets());
    items_->OnBeforeAccess = [this](TBWStruct*) { RefreshIfNeeded(); };
    items_->OnNodeEvent = [this](TBWStructNode* node, std::int32_t code) { OnItemNode(node, code); };
}

TBWFileList::~TBWFileList()
{
    items_->OnBeforeAccess = nullptr;
    items_->OnNodeEvent = nullptr;
}

void TBWFileList::OnItemNode(TBWStructNode* node, std::int32_t code)
{
    if (code != necAttaching && code != necDetaching)
        return;
    TBWFile* file = As<TBWFile>(node->Item());
    if (!file)
        return;
    const auto notice = [this](TBWChangeKind kind) {
        if (TBWDirectory* dir = Directory())
            dir->DirChanged(dir, kind);
    };
    // As for directories, only a node not yet attached is indexed. The change is reported through
    // the owning directory, with that directory as the subject.
    if (code == necAttaching && !node->Attached())
        nameIndex_.Listing(file, [&notice] { notice(ckFileAdded); });
    else if (code == necDetaching)
        nameIndex_.Unlisting(file, [&notice] { notice(ckFileRemoved); });
}

std::shared_ptr<const TBWKeySets> TBWFileList::PlainKeySets()
{
    // The first set sorts by name and then by folder path; the third sorts by folder path and then
    // name; the rest by size or one of the three times.
    static const auto sets = std::make_shared<const TBWKeySets>(TBWKeySets{
        {fkName, fkDirPath}, {fkSize}, {fkDirPath, fkName}, {fkCreated}, {fkModified}, {fkAccessed}});
    return sets;
}

TBWFile* TBWFileList::AddFile(const std::string& name)
{
    // Only an exact match counts, so "A.mp3" and "a.mp3" stay two files. FindExact loads the list
    // first.
    if (TBWFile* listed = FindExact(name))
        return listed;
    return AppendFile(name);
}

TBWFile* TBWFileList::AppendFile(std::string name)
{
    // Unlike AddFile, no lookup is made; the caller must know the name is not yet listed.
    TBWFile* file = NewFile();
    file->SetName(std::move(name));
    items_->Add(file);
    return file;
}

TBWFile* TBWFileList::AppendListedFile(std::string name, TBWWords words)
{
    TBWFile* file = NewFile();
    // The words are taken as given, as the listing computed them, instead of being derived again
    // from the name.
    file->SetListedName(std::move(name), std::move(words));
    items_->Add(file);
    return file;
}

TBWFile* TBWFileList::AddFileTouch(const std::string& name)
{
    TBWFile* file = AddFile(name);
    Touch();
    return file;
}

void TBWFileList::RefreshIfNeeded()
{
    const TBWDirectory* dir = Directory();
    // Reloads a list that was never loaded, or one whose directory was stamped later than the
    // list.
    if (loadedAt_ == 0 || (dir && dir->LoadedAt() > loadedAt_))
        Refresh();
}

void TBWFileList::Refresh()
{
    Touch();
    const TBWDirectory* dir = Directory();
    // A directory without a name has no folder to read. The list is stamped but its items stay as
    // they were.
    if (!dir || dir->Name().empty())
        return;
    items_->Clear();
    LoadFiles();
}

TBWFile* TBWFileList::FirstFile()
{
    return As<TBWFile>(items_->First());
}

TBWFile* TBWFileList::NextFile()
{
    return As<TBWFile>(items_->Next());
}

TBWFile* TBWFileList::CurrentFile() const
{
    return As<TBWFile>(items_->GetCurrent());
}

TBWFile* TBWFileList::FileAt(std::int32_t index)
{
    return As<TBWFile>(items_->GoTo(index));
}

TBWFile* TBWFileList::FindByName(const std::string& name)
{
    RefreshIfNeeded();
    // Here the whole name is the index key. The exact name wins over a case twin.
    return NamedAmong<TBWFile>(nameIndex_.Candidates(name), name, true);
}

TBWFile* TBWFileList::FindExact(const std::string& name)
{
    RefreshIfNeeded();
    return NamedAmong<TBWFile>(nameIndex_.Candidates(name), name, false);
}

TBWFile* TBWFileList::NewFile()
{
    return MakeOf<TBWFile>(*fileClass_, this, "file");
}

void TBWFileList::RemoveFile(TBWFile* file)
{
    if (!file)
        return;
    items_->Remove(file);
    Touch();
}

void TBWFileList::FreeRetired()
{
    // Deletes the files this list owns and no longer lists.
    FreeOwnedUnlisted<TBWFile>(*this, *items_);
}

TBWDirectory* TBWFileList::Directory() const
{
    return As<TBWDirectory>(Owner());
}

bool TBWFileList::ToggleSelected(TBWFile* file)
{
    return items_->ToggleSelected(file);
}

void TBWFileList::NameChanged(TBWFile* file, const std::string& oldName)
{
    // Called from TBWFile::StoreName with the name the index still holds.
    nameIndex_.Renamed(oldName, file);
}

// ------------------------------------------------------------------ TBWFile

BW_IMPLEMENT_CLASS(TBWFile, TBWWordedComparable)

TBWKeyKind TBWFile::KeyKind(TBWKey key) const
{
    // Names and folder paths compare without case, the digest with case, and size and times as
    // integers.
    switch (key) {
    case fkName:
    case fkDirPath:
        return kkTextNoCase;
    case fkDigest:
        return kkTextCase;
    case fkSize:
    case fkCreated:
    case fkModified:
    case fkAccessed:
        return kkInteger;
    default:
        return TBWWordedComparable::KeyKind(key);
    }
}

std::string TBWFile::KeyText(TBWKey key) const
{
    switch (key) {
    case fkName:
        return name_;
    case fkDirPath:
        return DirPath();
    case fkDigest:
        // Reading the digest on demand is still a read.
        return const_cast<TBWFile*>(this)->DigestHex();
    default:
        return TBWWordedComparable::KeyText(key);
    }
}

std::int64_t TBWFile::KeyInt(TBWKey key) const
{
    switch (key) {
    case fkSize:
        return const_cast<TBWFile*>(this)->Size();
    case fkCreated:
        // Each time is stored as days and compared in whole seconds.
        return WholeSeconds(Created());
    case fkModified:
        return WholeSeconds(Modified());
    case fkAccessed:
        return WholeSeconds(Accessed());
    default:
        return TBWWordedComparable::KeyInt(key);
    }
}

void TBWFile::Assign(const TBWComparable& source)
{
    TBWWordedComparable::Assign(source);
    // Only a TBWFile source adds the file fields to what the base class copies.
    const auto* file = dynamic_cast<const TBWFile*>(&source);
    if (!file)
        return;
    // The source reads what it had not read yet: copying it is a read.
    auto* from = const_cast<TBWFile*>(file);
    StoreName(from->Name());
    size_ = from->Size();
    // A default digest is not copied into a file that has no details, so no details block is made
    // just for it. When details exist, the digest is always overwritten.
    if (const TBWDigest& digest = from->GetDigest(); digest != TBWDigest{} || details_)
        Details().digest = digest;
    // Copied last, after Size and GetDigest above have set the source's bits for both kinds, so
    // this file will not reread what it was given.
    loadedInfo_ = from->loadedInfo_;
}

namespace {

// Only the extension goes. Names in a folder hold no "/", so a "/" here is
// part of a tag ("AC/DC") and its words count.
std::string_view WithoutExtension(std::string_view text)
{
    // When there is no dot, rfind gives npos and the whole text stays. For example, "a.b.mp3"
    // gives "a.b" and "README" gives "README".
    return text.substr(0, text.rfind('.'));
}

}  // namespace

std::string_view TBWFile::WordedPart(std::string_view text) const
{
    return WithoutExtension(text);
}

TBWWords TBWFile::NameWords(std::string_view name)
{
    return WordsOf(WithoutExtension(name));
}

void TBWFile::SetListedName(std::string name, TBWWords words)
{
    if (name == name_)
        return;
    StoreName(std::move(name));
    SetWords(std::move(words));
    Changed();
}

void TBWFile::LoadInfo(std::int32_t kind)
{
    // Reads the window of DigestLength bytes at DigestOffset. Either kind other than ikBasic
    // returns before the status call.
    if (kind == ikDigest)
        SetDigest(DigestFileWindow(FullPath(), DigestOffset, DigestLength));
    if (kind != ikBasic)
        return;
    // The status of the path needs no opening, so a FIFO or a device named
    // like a file never blocks here.
    struct statx status {};
    // On failure the size becomes -1 and the times stay as they were.
    if (statx(AT_FDCWD, FullPath().c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        SetSize(-1);
        return;
    }
    SetSize(static_cast<std::int64_t>(status.stx_size));
    const double modified = DaysOf(status.stx_mtime);
    // Not every file system records a birth time; the last write is the
    // nearest thing it knows.
    const double created = (status.stx_mask & STATX_BTIME) ? DaysOf(status.stx_btime) : modified;
    SetFileTimes(created, modified, DaysOf(status.stx_atime));
}

void TBWFile::EnsureInfo(std::int32_t kind)
{
    // A kind outside the bitset, or one already loaded, is ignored.
    if (kind < 0 || kind >= static_cast<std::int32_t>(loadedInfo_.size()) || loadedInfo_.test(kind))
        return;
    LoadInfo(kind);
    // The bit is set only after LoadInfo returns; if LoadInfo throws, the next call tries again.
    loadedInfo_.set(kind);
}

void TBWFile::SetName(std::string name)
{
    if (name == name_)
        return;
    StoreName(std::move(name));
    // SetText derives the words anew from the full name; WordedPart drops the extension.
    SetText(name_);
    Changed();
}

void TBWFile::StoreName(std::string name)
{
    if (name == name_)
        return;
    // The old name is kept so that the list can move the index entry.
    const std::string oldName = std::exchange(name_, std::move(name));
    if (TBWFileList* list = FileList())
        list->NameChanged(this, oldName);
}

std::int64_t TBWFile::Size()
{
    EnsureInfo(ikBasic);
    return size_;
}

void TBWFile::SetSize(std::int64_t size)
{
    // Changed fires only on a real change.
    if (size == size_)
        return;
    size_ = size;
    Changed();
}

const TBWDigest& TBWFile::GetDigest()
{
    EnsureInfo(ikDigest);
    static const TBWDigest none{};
    // A static default lets the reference stay valid when no details exist.
    return details_ ? details_->digest : none;
}

std::string TBWFile::DigestHex()
{
    return DigestHexOf(GetDigest());
}

void TBWFile::SetDigest(const TBWDigest& digest)
{
    Details().digest = digest;
    Changed();
}

void TBWFile::SetFileTimes(double created, double modified, double accessed)
{
    TDetails& details = Details();
    details.created = created;
    details.modified = modified;
    details.accessed = accessed;
}

TBWFile::TDetails& TBWFile::Details()
{
    // The details block is made on first write, so a file with no times or digest carries only a
    // null pointer.
    if (!details_)
        details_ = std::make_unique<TDetails>();
    return *details_;
}

TBWFileList* TBWFile::FileList() const
{
    return As<TBWFileList>(Owner());
}

TBWDirectory* TBWFile::Directory() const
{
    const TBWFileList* list = FileList();
    return list ? list->Directory() : nullptr;
}

std::string TBWFile::FullPath() const
{
    const TBWDirectory* dir = Directory();
    // A file outside any directory has its bare name as its path.
    return dir ? dir->RealPath() + name_ : name_;
}

std::string TBWFullPaths::Of(const TBWFile& file)
{
    const TBWDirectory* folder = file.Directory();
    if (!folder)
        return file.Name();
    // The cached folder path is reused while consecutive files share a folder; 100 files of one
    // folder cost one RealPath call.
    if (folder != folder_) {
        folder_ = folder;
        folderPath_ = folder->RealPath();
    }
    return folderPath_ + file.Name();
}

std::string TBWFile::DirPath() const
{
    const TBWDirectory* dir = Directory();
    return dir ? dir->Path() : std::string();
}

bool TBWFile::IsSelected()
{
    const TBWFileList* list = FileList();
    // A file in no list counts as unselected.
    return list && list->Items()->IsSelected(this);
}

void TBWFile::SetSelected(bool selected)
{
    if (TBWFileList* list = FileList())
        list->Items()->SetSelected(this, selected);
}

void TBWFile::RemoveFromList()
{
    if (TBWFileList* list = FileList())
        list->RemoveFile(this);
}

std::string TBWFile::ExtensionKey() const
{
    // Keeps at most the first five bytes of the uppercased extension.
    return ExtensionUpper(name_).substr(0, 5);
}
