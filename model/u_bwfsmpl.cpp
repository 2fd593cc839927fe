/*
 * Keeps Mp3 lists, the .mpl files of one folder, as directory trees of the browser model. Each
 * TBWDirMpl forwards list-wide data (state, name, extension, TMplIO, read problem and save
 * failure) to its root, found by ListRoot. Subdirectories and files are made lazily from record
 * offsets read through TMplIO. Saving walks the tree depth-first, writing each directory record
 * before its children and then patching in their offsets. TMplManager is a chain of lists that
 * scans its folder and creates, deletes and saves lists; removed lists are only retired, and are
 * deleted later by FreeRetiredLists.
 */
#include "model/u_bwfsmpl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "base/u_asciicase.h"
#include "base/u_bwfunc.h"
#include "base/u_bwselchain.h"
#include "model/u_bwfsmp3.h"

namespace {

// Matched with SameTextAscii, so ".MPL" also counts; it is used whenever a given name carries some
// other extension.
constexpr std::string_view kListExtension = ".mpl";

// Control bytes are 0x00 to 0x1F and DEL; the cast keeps bytes above 0x7F from counting as
// negative.
bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// What can be one component of a model path and one file or folder name.
bool IsPathComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find(kPathDelimiter) == std::string_view::npos;
}

// The model name of a directory whose stored name cannot be a path
// component (lists written on other systems hold "CD 1/2", "." or ".."):
// "%", "/" and "." written as %25, %2F and %2E, the empty name as %00. No
// stored name holds a zero byte, so two such names never meet.
std::string EscapedComponent(std::string_view stored)
{
    if (stored.empty())
        return "%00";
    // Examples: "CD 1/2" becomes "CD 1%2F2" and ".." becomes "%2E%2E"; a stored "%2F" becomes
    // "%252F", so it can never collide with an escaped slash.
    std::string escaped;
    for (const char c : stored) {
        if (c == '%')
            escaped += "%25";
        else if (c == kPathDelimiter)
            escaped += "%2F";
        else if (c == '.')
            escaped += "%2E";
        else
            escaped += c;
    }
    return escaped;
}

// The path without the extension of its last component.
std::string WithoutExtension(const std::string& path)
{
    // A dot before the last delimiter belongs to a folder, so "a.b" + delimiter + "c" is returned
    // unchanged; ".mpl" alone gives the empty string.
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind(kPathDelimiter);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::string NamePart(const std::string& path)
{
    // With no delimiter, npos + 1 wraps to 0 and the whole path is returned.
    return path.substr(path.rfind(kPathDelimiter) + 1);
}

std::int32_t Clamped(std::int64_t value)
{
    // Values outside the int32 range saturate, so 3000000000 becomes 2147483647 rather than
    // wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// What the list keeps of an entry. Entries of a list or copied from a disc
// hold every kind of information already, so nothing is read from disk.
TMplFileRecord RecordOf(TBWFile& file)
{
    TMplFileRecord record;
    record.name = file.Name();
    record.sizeKB = Clamped(file.Size());
    // Only TBWMp3File entries carry tags and timing; other entries leave those record fields at
    // their defaults.
    if (auto* audio = dynamic_cast<TBWMp3File*>(&file)) {
        record.duration = audio->Duration();
        record.bitrate = audio->Bitrate();
        record.title = audio->Title();
        record.artist = audio->Artist();
        record.album = audio->Album();
        record.genre = audio->Genre();
        record.comment = audio->Comment();
    }
    record.digest = file.GetDigest();
    return record;
}

// The entry counts every kind as loaded, so it never reads the disk.
void Fill(TBWFile& file, const TMplFileRecord& record)
{
    file.SetLoadedInfo(TBWInfoKinds().set(ikBasic).set(ikDigest).set(ikTags));
    file.SetSize(record.sizeKB);
    if (auto* audio = dynamic_cast<TBWMp3File*>(&file)) {
        audio->SetDuration(record.duration);
        audio->SetBitrate(record.bitrate);
        audio->SetTitle(record.title);
        audio->SetArtist(record.artist);
        audio->SetAlbum(record.album);
        audio->SetGenre(record.genre);
        audio->SetComment(record.comment);
    }
    file.SetDigest(record.digest);
}

// The vector is a snapshot, so callers may remove items from the chain while iterating it, as
// ReloadKeeping does.
template <class Item>
std::vector<Item*> ItemsOf(const TBWChain& chain)
{
    std::vector<Item*> items;
    for (TBWChainNode* node = chain.Head(); node; node = node->Next())
        if (auto* item = dynamic_cast<Item*>(node->Item()))
            items.push_back(item);
    return items;
}

// The .mpl files of a folder, by name.
std::vector<std::string> ListFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The first error ends the scan, so a folder that cannot be opened yields no names.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string stem = WithoutExtension(name);
        std::error_code statError;
        // name.substr(stem.size()) is the extension including its dot; a bare ".mpl" file fails
        // the stem check because its stem is empty.
        if (SameTextAscii(name.substr(stem.size()), kListExtension) && IsValidListName(stem) &&
            std::filesystem::is_regular_file(entry->path(), statError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Why a list file that is there gave no list (see TBWDirMpl::ReadProblem);
// empty when it was read or is not there.
std::string ReadProblemOf(TMplState state, const std::string& readFailure, const std::string& fileName)
{
    std::error_code error;
    switch (state) {
    case msMissing:
        if (!readFailure.empty())
            return readFailure;
        // Here an absent file yields no problem, so a new list can be written to it.
        return std::filesystem::exists(fileName, error) ? "the file is empty" : "";
    case msBadMagic:
        return "the file is no Mp3 List";
    case msBadDigest:
        return "the file is damaged or cut short";
    case msBadVersion:
        return "the file is of another version";
    default:
        return {};
    }
}

}  // namespace

// Examples: "Rock" passes; "", "..", a name containing the delimiter, or one containing a tab
// fails.
bool IsValidListName(std::string_view name)
{
    return IsPathComponent(name) && std::none_of(name.begin(), name.end(), IsControl);
}

bool IsMplPath(std::string_view path)
{
    // List roots are named "@" + name + delimiter in TBWDirMpl::Load.
    return path.starts_with('@');
}

// ----------------------------------------------------------------- TBWDirMpl

BW_IMPLEMENT_CLASS(TBWDirMpl, TBWDirectory)

TBWDirMpl::TBWDirMpl(TBWObject* owner) : TBWDirectory(owner)
{
    SetFileListClass(TBWFileListMpl::StaticClass());
    SetSortOrder(0);
}

TBWDirMpl::~TBWDirMpl() = default;

TBWDirectory* TBWDirMpl::AddSubDirTouch(const std::string& name, const std::string& caption)
{
    // Marking first reads the whole tree while it is still readable; adding afterwards keeps the
    // new child out of that read.
    SetState(msModified);
    return TBWDirectory::AddSubDirTouch(name, caption);
}

void TBWDirMpl::LoadSubDirs()
{
    // A negative offset marks a directory made in memory with no record behind it; the depth limit
    // bounds how far nested records are followed.
    if (!Readable() || recordOffset_ < 0 || DepthInList() >= kMaxListDepth)
        return;
    for (const TMplDirEntry& entry : ListIO().ReadSubDirs(recordOffset_)) {
        // The record is known before the directory is listed, so a listener
        // that looks into it at once reads it.
        auto* dir = static_cast<TBWDirMpl*>(NewChildDir());
        // Set before Add so that listeners notified on adding see the display name.
        dir->SetStoredName(entry.name);
        dir->recordOffset_ = entry.recordOffset;
        SubDirs()->Add(dir);
    }
}

void TBWDirMpl::Detach()
{
    // Detaching a root deletes the whole list and its file; detaching a subdirectory is an edit to
    // the list.
    if (!ParentDir()) {
        if (manager_)
            manager_->DeleteList(this);
        return;
    }
    // Marked before detaching, so the read of the whole tree still includes this subdirectory.
    SetState(msModified);
    TBWDirectory::Detach();
}

void TBWDirMpl::DirChanged(TBWDirectory* dir, TBWChangeKind kind)
{
    if (TMplManager* manager = Manager())
        manager->DoDirChanged(dir, kind);
}

void TBWDirMpl::Refresh()
{
    const TMplState state = State();
    // A modified list lives only in memory, and a refresh would reread the file and drop the
    // edits; missing or bad lists have nothing to read.
    if (state == msNone || state == msLoaded)
        TBWDirectory::Refresh();
}

TBWDirMpl* TBWDirMpl::ListRoot()
{
    // The list root, where the list-wide fields are held; on subdirectories those fields stay
    // unused.
    return static_cast<TBWDirMpl*>(TopOfKind());
}

TMplState TBWDirMpl::State()
{
    return ListRoot()->state_;
}

void TBWDirMpl::SetState(TMplState state)
{
    TBWDirMpl* root = ListRoot();
    // Repeated edits return here, so the tree is read only once per change to msModified.
    if (root->state_ == state)
        return;
    // Read while the old state still allows it.
    if (state == msModified)
        root->ReadWholeTree();
    root->state_ = state;
}

void TBWDirMpl::ReadWholeTree()
{
    // Files are read before subdirectories, recursively; once msModified is set, Readable is false
    // and no record could be read again.
    Files()->RefreshIfNeeded();
    RefreshIfNeeded();
    for (TBWDirMpl* dir : ItemsOf<TBWDirMpl>(*SubDirs()))
        dir->ReadWholeTree();
}

const std::string& TBWDirMpl::ListName()
{
    return ListRoot()->listName_;
}

void TBWDirMpl::SetListName(const std::string& name)
{
    TBWDirMpl* root = ListRoot();
    // "Rock.MPL" keeps ".MPL"; "Rock.txt" becomes list "Rock" with extension ".mpl".
    const std::string listName = WithoutExtension(name);
    const std::string extension = name.substr(listName.size());
    root->extension_ = SameTextAscii(extension, kListExtension) ? extension : std::string(kListExtension);
    root->NameList(listName);
}

void TBWDirMpl::NameList(const std::string& listName)
{
    listName_ = listName;
    Load();
}

void TBWDirMpl::Load()
{
    TBWDirMpl* root = ListRoot();
    if (root != this) {
        root->Load();
        return;
    }
    // An unnamed list reads nothing and stays msNone.
    if (listName_.empty()) {
        state_ = msNone;
    } else {
        const std::string name = NamePart(listName_);
        // A name with a folder part is read from that folder (the part keeps its trailing
        // delimiter); otherwise it is read from the manager's folder.
        const std::string folder = name.size() < listName_.size()
                                       ? listName_.substr(0, listName_.size() - name.size())
                                       : AddTrailingBackslash(FolderOfManager());
        if (IsValidListName(name)) {
            SetName("@" + name + kPathDelimiter);
            SetDisplayName(name);
            // The root record sits at offset 0 of the file.
            recordOffset_ = 0;
            std::string readFailure;
            state_ = ListIO().LoadFromFile(folder + name + extension_, &readFailure);
            readProblem_ = ReadProblemOf(state_, readFailure, folder + name + extension_);
        } else {
            // An invalid name is treated as a missing file with no problem text, so Save later
            // reports the name instead.
            state_ = msMissing;
            readProblem_.clear();
        }
    }
    // Runs after the state is set, so the refresh follows the new state.
    Refresh();
}

std::string TBWDirMpl::FileName()
{
    TBWDirMpl* root = ListRoot();
    // Always the manager's folder, even when the list was loaded from a folder given in its name.
    return AddTrailingBackslash(FolderOfManager()) + NamePart(root->listName_) + root->extension_;
}

TMplIO& TBWDirMpl::ListIO()
{
    TBWDirMpl* root = ListRoot();
    // Created on first use and shared by every directory of the list.
    if (!root->listIO_)
        root->listIO_ = std::make_unique<TMplIO>();
    return *root->listIO_;
}

const std::string& TBWDirMpl::ReadProblem()
{
    return ListRoot()->readProblem_;
}

const std::string& TBWDirMpl::SaveFailure()
{
    return ListRoot()->saveFailure_;
}

bool TBWDirMpl::Save()
{
    TBWDirMpl* root = ListRoot();
    if (root != this)
        return root->Save();
    saveFailure_.clear();
    // Unmodified lists count as saved, with no file written.
    if (state_ != msModified)
        return true;
    // A list whose file could not be read holds none of that file's content, so writing it would
    // discard the file.
    if (!readProblem_.empty()) {
        saveFailure_ = "its file cannot be read (" + readProblem_ + "), so it is not written over";
        return false;
    }
    if (!IsValidListName(NamePart(listName_))) {
        saveFailure_ = "its name is not valid";
        return false;
    }
    TMplIO& io = ListIO();
    // The whole file is rebuilt; scratch is reused for the file records of each directory in turn.
    io.Clear();
    std::vector<TMplFileRecord> scratch;
    WriteRecords(io, scratch);
    if (!io.SaveToFile(FileName())) {
        saveFailure_ = std::strerror(errno);
        return false;
    }
    // The sections just written stay in memory, so that a refresh of the
    // saved list reads them instead of emptying it.
    state_ = msNone;
    return true;
}

TBWDirMpl* TBWDirMpl::AddVolume(const std::string& name, TBWDirectory* source)
{
    TBWDirMpl* root = ListRoot();
    if (root != this)
        return root->AddVolume(name, source);
    // Fails on a null source, an unreadable list, an invalid name, or an existing child of that
    // name.
    if (!source || !readProblem_.empty() || !IsValidListName(name) || FindChild(name))
        return nullptr;
    auto* volume = static_cast<TBWDirMpl*>(AddSubDirTouch(name));
    volume->CopyTree(source);
    return volume;
}

void TBWDirMpl::SetStoredName(const std::string& stored)
{
    // Only names that cannot be path components keep a separate stored name; StoredName falls back
    // to Name otherwise.
    if (IsPathComponent(stored)) {
        SetName(stored);
        return;
    }
    SetName(EscapedComponent(stored));
    SetDisplayName(stored);
    storedName_ = stored;
}

std::string TBWDirMpl::StoredName() const
{
    return storedName_.value_or(Name());
}

TMplManager* TBWDirMpl::Manager()
{
    return ListRoot()->manager_;
}

bool TBWDirMpl::Readable()
{
    TBWDirMpl* root = ListRoot();
    return root->state_ == msLoaded || (root->state_ == msNone && root->listIO_ && root->listIO_->HasRecords());
}

std::int32_t TBWDirMpl::DepthInList()
{
    const TBWDirectory* root = ListRoot();
    std::int32_t depth = 0;
    // Counts the steps up to the root: the root is 0, and its direct subdirectories are 1.
    for (const TBWDirectory* dir = this; dir != root; dir = dir->ParentDir())
        ++depth;
    return depth;
}

void TBWDirMpl::ReadFiles(TBWFileList& files)
{
    if (!Readable() || recordOffset_ < 0)
        return;
    for (const TMplFileRecord& record : ListIO().ReadFiles(recordOffset_))
        Fill(*files.AddFileTouch(record.name), record);
}

std::int32_t TBWDirMpl::WriteRecords(TMplIO& io, std::vector<TMplFileRecord>& scratch)
{
    RefreshIfNeeded();
    const std::vector<TBWDirMpl*> dirs = ItemsOf<TBWDirMpl>(*SubDirs());
    TBWSelChain* items = Files()->Items();
    Files()->RefreshIfNeeded();
    scratch.clear();
    for (TBWFile* file : ItemsOf<TBWFile>(*items))
        scratch.push_back(RecordOf(*file));
    // Children are written after this record, so their offsets are known only afterwards;
    // WriteChildOffsets patches them in. recordOffset_ now points into the new layout, for later
    // reads.
    recordOffset_ = io.WriteDir(StoredName(), static_cast<std::int32_t>(dirs.size()), scratch);
    std::vector<std::int32_t> childOffsets;
    childOffsets.reserve(dirs.size());
    for (TBWDirMpl* dir : dirs)
        childOffsets.push_back(dir->WriteRecords(io, scratch));
    io.WriteChildOffsets(recordOffset_, childOffsets);
    return recordOffset_;
}

std::string TBWDirMpl::FolderOfManager()
{
    TMplManager* manager = Manager();
    // A list without a manager uses the folder of the global manager.
    return manager ? manager->Folder() : MplManager().Folder();
}

// ------------------------------------------------------------ TBWFileListMpl

BW_IMPLEMENT_CLASS(TBWFileListMpl, TBWFileList)

TBWFileListMpl::TBWFileListMpl(TBWObject* owner) : TBWFileList(owner)
{
    SetFileClass(TBWMp3File::StaticClass());
}

void TBWFileListMpl::LoadFiles()
{
    if (auto* dir = dynamic_cast<TBWDirMpl*>(Directory()))
        dir->ReadFiles(*this);
}

void TBWFileListMpl::Refresh()
{
    auto* dir = dynamic_cast<TBWDirMpl*>(Directory());
    // A list without a TBWDirMpl directory is treated as msNone and refreshed normally.
    const TMplState state = dir ? dir->State() : msNone;
    if (state == msNone || state == msLoaded)
        TBWFileList::Refresh();
}

// --------------------------------------------------------------- TMplManager

BW_IMPLEMENT_CLASS(TMplManager, TBWChain)

TMplManager::TMplManager(TBWObject* owner) : TBWChain(owner)
{
    SetItemClass(TBWDirMpl::StaticClass());
}

TMplManager::~TMplManager()
{
    // Nothing is read again at exit: the lists go right after.
    SaveModified(nullptr);
    // Cleared before Clear, so removing the lists notifies no one during destruction.
    OnListChanged = nullptr;
    Clear();
}

void TMplManager::SetFolder(const std::string& path)
{
    // The folder is created if it does not exist yet.
    folder_ = AddTrailingBackslash(path);
    CreateDirectoryPath(folder_);
}

void TMplManager::Reload()
{
    ReloadKeeping({});
}

void TMplManager::ReloadKeeping(const std::vector<TBWDirMpl*>& kept)
{
    auto isKept = [&kept](TBWDirMpl* list) { return std::find(kept.begin(), kept.end(), list) != kept.end(); };
    for (TBWDirMpl* list : Lists()) {
        if (isKept(list))
            continue;
        // Retired rather than deleted, because node events may still refer to the list until
        // FreeRetiredLists runs.
        Remove(list);
        Retire(list);
    }
    if (folder_.empty())
        return;
    for (const std::string& name : ListFilesIn(folder_)) {
        const std::string listName = WithoutExtension(name);
        // A kept list with the same name, compared case-insensitively, stops its file from being
        // loaded a second time.
        if (std::any_of(kept.begin(), kept.end(),
                        [&listName](TBWDirMpl* list) { return SameTextAscii(list->ListName(), listName); }))
            continue;
        TBWDirMpl* list = MakeList();
        list->SetListName(name);
        Add(list);
    }
}

TBWDirMpl* TMplManager::FindList(const std::string& name)
{
    // "Rock.mpl" followed by a trailing delimiter looks up "Rock".
    return ListNamed(WithoutExtension(StripTrailingBackslash(name)));
}

TBWDirMpl* TMplManager::NewList(const std::string& name, bool unique)
{
    const std::string base = WithoutExtension(name);
    if (!IsValidListName(base))
        return nullptr;
    std::string chosen = base;
    if (ListNamed(base)) {
        if (!unique)
            return nullptr;
        // The numbered names keep every dot: they are taken as they are.
        for (std::int64_t number = 0; ListNamed(chosen = base + std::to_string(number)); ++number) {
        }
    }
    TBWDirMpl* list = MakeList();
    list->NameList(chosen);
    // The list is marked modified so that SaveAll writes it even though it is still empty.
    list->SetState(msModified);
    Add(list);
    return list;
}

void TMplManager::DeleteList(TBWDirMpl* list)
{
    // A list not in the chain is ignored, so a second delete does not remove a file again.
    if (!list || IndexOf(list) < 0)
        return;
    Remove(list);
    // Unlinking needs write access to the folder only, whatever the
    // file's own permissions.
    std::error_code ignored;
    // Removal errors are ignored, and the list is dropped either way.
    std::filesystem::remove(list->FileName(), ignored);
    Retire(list);
}

bool TMplManager::SaveAll()
{
    std::vector<TBWDirMpl*> unsaved;
    SaveModified(&unsaved);
    // Lists that failed to save are kept with their edits, and every other list is read back from
    // disk.
    ReloadKeeping(unsaved);
    return unsaved.empty();
}

void TMplManager::SaveModified(std::vector<TBWDirMpl*>* unsaved)
{
    // Failures are collected only when unsaved is given.
    for (TBWDirMpl* list : Lists())
        if (list->State() == msModified && !list->Save() && unsaved)
            unsaved->push_back(list);
}

bool TMplManager::IsModified()
{
    const std::vector<TBWDirMpl*> lists = Lists();
    return std::any_of(lists.begin(), lists.end(), [](TBWDirMpl* list) { return list->State() == msModified; });
}

std::int32_t TMplManager::SelectedCount()
{
    std::int32_t count = 0;
    for (TBWDirMpl* list : Lists())
        count += list->SelectedCount();
    return count;
}

void TMplManager::ClearSelections()
{
    for (TBWDirMpl* list : Lists())
        list->ClearSelections();
}

void TMplManager::DoDirChanged(TBWDirectory* dir, TBWChangeKind kind)
{
    if (OnListChanged)
        OnListChanged(dir, kind);
}

void TMplManager::FreeRetiredLists()
{
    // Deletes lists removed earlier; no node may still refer to them when this is called.
    for (TBWDirMpl* list : retired_)
        delete list;
    retired_.clear();
}

TBWDirMpl* TMplManager::FirstList()
{
    // Items that are not lists give null.
    return dynamic_cast<TBWDirMpl*>(First());
}

TBWDirMpl* TMplManager::NextList()
{
    return dynamic_cast<TBWDirMpl*>(Next());
}

TBWDirMpl* TMplManager::CurrentList() const
{
    return dynamic_cast<TBWDirMpl*>(GetCurrent());
}

std::vector<TBWDirMpl*> TMplManager::Lists() const
{
    return ItemsOf<TBWDirMpl>(*this);
}

void TMplManager::DoNodeEvent(TBWStructNode* node, std::int32_t code)
{
    // Only these codes look at the item: a node detached earlier may hold a
    // list that FreeRetiredLists has freed since.
    if (code == necAttaching && !node->Attached())
        DoDirChanged(static_cast<TBWDirMpl*>(node->Item()), ckDirAdded);
    else if (code == necDetaching)
        DoDirChanged(static_cast<TBWDirMpl*>(node->Item()), ckDirRemoved);
    // The listener is told before the chain handles the event.
    TBWChain::DoNodeEvent(node, code);
}

TBWDirMpl* TMplManager::MakeList()
{
    // listKeeper_ is the owner, and manager_ lets the root reach this manager.
    auto* list = new TBWDirMpl(&listKeeper_);
    list->manager_ = this;
    return list;
}

TBWDirMpl* TMplManager::ListNamed(const std::string& listName) const
{
    for (TBWDirMpl* list : Lists())
        if (SameTextAscii(list->ListName(), listName))
            return list;
    return nullptr;
}

void TMplManager::Retire(TBWDirMpl* list)
{
    // Only lists made by this manager are retired, and each only once, so none is deleted twice.
    if (list->manager_ == this && std::find(retired_.begin(), retired_.end(), list) == retired_.end())
        retired_.push_back(list);
}

TMplManager& MplManager()
{
    // Created on first use and destroyed at program exit, when its destructor saves any modified
    // lists.
    static TMplManager manager;
    return manager;
}
