/*
 * Keeps named settings profiles through a TBWProfileInterface storage, whose default list methods
 * use a flat layout of one count plus one key per entry. TBWProfile sends every read through
 * NoteKey and NoteList, which record whether any key of the profile was found and whether any list
 * was damaged; those two flags decide whether a loaded file counts as a profile. Loading resets
 * defaults, reads, upgrades in memory and writes back only once the file proved to be a profile.
 * Saving stores every value under ProfileName and, after a rename, removes the file of the old
 * name, but only once the new file is stored.
 */
#include "engine/u_bwprofile.h"

#include <algorithm>

#include "base/u_bwdatetime.h"
#include "base/u_bwtextcase.h"
#include "base/u_letterfilter.h"

namespace {

// For example, "DirPath" gives "DirPathCount", the integer that holds a flat list's length.
std::string CountKey(const std::string& key)
{
    return key + "Count";
}

// For example, "DirPath" and 2 give "DirPath2", the text of entry 2.
std::string EntryKey(const std::string& key, std::size_t index)
{
    return key + std::to_string(index);
}

// For example, "DirPri" and 2 give "DirPriInt2", the integer of numbered entry 2.
std::string NumberKey(const std::string& key, std::size_t index)
{
    return key + "Int" + std::to_string(index);
}

// A missing count reads as 0, and a negative stored count is raised to 0, so it never becomes a
// huge size_t.
std::size_t StoredCount(const TBWProfileInterface& storage, const std::string& key)
{
    return static_cast<std::size_t>(std::max(storage.ReadInteger(CountKey(key), 0), 0));
}

}  // namespace

// ------------------------------------------------------------ TBWProfileInterface

TBWProfileInterface::TBWProfileInterface(std::string folder) : folder_(std::move(folder)) {}

// The base versions keep lists in the flat layout; a storage that holds lists natively overrides
// these virtuals.
bool TBWProfileInterface::ReadStrings(const std::string& key, std::vector<std::string>& list) const
{
    return ReadFlatStrings(key, list);
}

bool TBWProfileInterface::ReadStrings(const std::string& key, std::vector<TBWNumberedText>& list) const
{
    return ReadFlatStrings(key, list);
}

void TBWProfileInterface::WriteStrings(const std::string& key, const std::vector<std::string>& list)
{
    WriteFlatStrings(key, list);
}

void TBWProfileInterface::WriteStrings(const std::string& key, const std::vector<TBWNumberedText>& list)
{
    WriteFlatStrings(key, list);
}

// Each entry is looked for before it is made, and there are never more of
// them than values in the file, so a count cannot make more entries than
// the file holds.
bool TBWProfileInterface::ReadFlatStrings(const std::string& key, std::vector<std::string>& list) const
{
    // The list is cleared first, so every failed read leaves it empty.
    list.clear();
    const std::size_t count = StoredCount(*this, key);
    // For example, a stored count of 5 in a file holding 3 values fails here, before any entry is
    // read.
    if (count > ValueCount())
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        // A gap fails the whole list: a count of 3 with entries 0 and 2 only empties the list and
        // returns false.
        if (!ValueExists(EntryKey(key, i))) {
            list.clear();
            return false;
        }
        list.push_back(ReadString(EntryKey(key, i), ""));
    }
    return true;
}

bool TBWProfileInterface::ReadFlatStrings(const std::string& key, std::vector<TBWNumberedText>& list) const
{
    list.clear();
    const std::size_t count = StoredCount(*this, key);
    if (count > ValueCount())
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        // This fails only when both the text and the integer are missing; when just one is
        // present, the other reads as "" or 0.
        if (!ValueExists(EntryKey(key, i)) && !ValueExists(NumberKey(key, i))) {
            list.clear();
            return false;
        }
        list.push_back({ReadString(EntryKey(key, i), ""), ReadInteger(NumberKey(key, i), 0)});
    }
    return true;
}

void TBWProfileInterface::WriteFlatStrings(const std::string& key, const std::vector<std::string>& list)
{
    // Save starts every profile empty, so entries of a longer list written earlier never remain
    // beyond the new count.
    WriteInteger(CountKey(key), static_cast<std::int32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        WriteString(EntryKey(key, i), list[i]);
}

void TBWProfileInterface::WriteFlatStrings(const std::string& key,
                                           const std::vector<TBWNumberedText>& list)
{
    WriteInteger(CountKey(key), static_cast<std::int32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        WriteString(EntryKey(key, i), list[i].text);
        WriteInteger(NumberKey(key, i), list[i].number);
    }
}

// ------------------------------------------------------------ TBWProfile

TBWProfile::TBWProfile(std::unique_ptr<TBWProfileInterface> storage) : storage_(std::move(storage)) {}

bool TBWProfile::LoadProfile(const std::string& name)
{
    // Both names take the requested name before the read; when the read fails, NewProfile clears
    // them again.
    loadedName_ = name;
    profileName_ = name;
    loadFailure_ = ReadStored(name);
    if (loadFailure_ != TProfileLoadFailure::None) {
        NewProfile();
        return false;
    }
    // Upgrade does not change profileVersion_, so it still holds the stored version here. The
    // object is then marked current and written back in the current layout. True is returned even
    // when that write-back fails.
    if (profileVersion_ < CurrentVersion()) {
        profileVersion_ = CurrentVersion();
        SaveProfile();
    }
    return true;
}

TProfileLoadFailure TBWProfile::ReadStored(const std::string& name)
{
    bool holdsProfile = false;
    // readValues runs only when the storage could load the file, so a Missing or Unreadable
    // failure comes straight from the storage.
    if (!storage_->Load(name, [&] { holdsProfile = ReadAllValues(); }))
        return storage_->LastLoadFailure();
    // A file that loaded but showed no profile key, or had a damaged list, is reported as
    // Malformed.
    return holdsProfile ? TProfileLoadFailure::None : TProfileLoadFailure::Malformed;
}

// The upgrade only reads: a file is written back once it is known to hold
// a profile, so a file that holds none is never replaced by defaults.
bool TBWProfile::ReadAllValues()
{
    // The flags are reset so that keys noted during an earlier read, such as a twin's, do not
    // count for this file.
    readCheck_ = {};
    // Defaults are set first because reads pass the current values as their defaults, so a key
    // missing from the file keeps its default.
    ResetDefaults();
    // These reads go through NoteKey as well, so a file that holds only profile_version still
    // counts as a profile.
    creationDate_ = ReadFloat("CreationDate", 0);
    profileVersion_ = ReadInteger("profile_version", 0);
    ReadSettings();
    if (profileVersion_ < CurrentVersion())
        Upgrade(profileVersion_);
    return readCheck_.keyFound && !readCheck_.listDamaged;
}

std::vector<TBWSetAside> TBWProfile::SetAsideCaseTwins()
{
    bool read = false;
    // Each spelling is judged by a full ReadStored, which overwrites this object's values.
    std::vector<TBWSetAside> setAside = storage_->SetAsideCaseTwins([&](const std::string& spelling) {
        read = true;
        return ReadStored(spelling) == TProfileLoadFailure::Malformed;
    });
    // What was read to judge the twins is no profile of this object's.
    if (read)
        NewProfile();
    return setAside;
}

void TBWProfile::NoteKey(const std::string& key) const
{
    // Once a key was found, the short-circuit skips any further ValueExists lookups for the rest
    // of the read.
    readCheck_.keyFound = readCheck_.keyFound || storage_->ValueExists(key);
}

// A list is found under its key, or under its count in the flat layout.
void TBWProfile::NoteList(const std::string& key, bool read) const
{
    // Both the plain key and the count key are noted, so a list stored natively or flat makes the
    // file count as a profile.
    NoteKey(key);
    NoteKey(CountKey(key));
    // One damaged list keeps the file marked damaged for the rest of the read.
    readCheck_.listDamaged = readCheck_.listDamaged || !read;
}

bool TBWProfile::SaveProfile()
{
    // loadedName_ is passed so the storage can drop a stored spelling that differs in letter case
    // only. On failure nothing else changes.
    if (!storage_->Save(profileName_, [this] { WriteAllValues(); }, loadedName_))
        return false;
    // A rename beyond letter case removes the file of the old name. Because that name differs from
    // profileName_, DeleteProfile only removes the file and leaves the values alone.
    if (!loadedName_.empty() && !SameTextNoCase(loadedName_, profileName_))
        DeleteProfile(loadedName_);
    loadedName_ = profileName_;
    return true;
}

void TBWProfile::WriteAllValues()
{
    WriteFloat("CreationDate", creationDate_);
    WriteInteger("profile_version", profileVersion_);
    WriteSettings();
}

void TBWProfile::DeleteProfile(const std::string& name)
{
    storage_->Delete(name);
    // The comparison is exact in case, so deleting another spelling of the current name removes
    // only that file.
    if (name != profileName_)
        return;
    ResetDefaults();
    loadedName_.clear();
    profileName_.clear();
}

void TBWProfile::NewProfile()
{
    // Clearing loadedName_ first keeps NameToStore from treating the old name as this profile's.
    // If "new_profile" is stored, the name becomes "new_profile1".
    loadedName_.clear();
    SetProfileName(DefaultName);
    creationDate_ = DaysNow();
    profileVersion_ = CurrentVersion();
    ResetDefaults();
    AfterNew();
}

std::string TBWProfile::CleanProfileName(const std::string& name)
{
    const std::string clean = RestrictToLetters(name, "_", '\0');
    // A name with nothing allowed in it, such as "!!", becomes DefaultName.
    return clean.empty() ? std::string(DefaultName) : clean;
}

std::string TBWProfile::NameToStore(const std::string& name) const
{
    const std::string clean = CleanProfileName(name);
    // The loaded name in any case is kept without a suffix, so saving over oneself or changing
    // only letter case never adds digits: with "Music" loaded, "music" gives "music".
    if (SameTextNoCase(clean, loadedName_))
        return clean;
    const std::vector<std::string> taken = GetProfileList();
    auto isTaken = [&taken](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&candidate](const std::string& other) { return SameTextNoCase(other, candidate); });
    };
    std::string candidate = clean;
    // Suffixes go onto the clean name, not onto the last candidate. With "Photos" and "photos1"
    // stored, "PHOTOS" gives "PHOTOS2".
    for (int suffix = 1; isTaken(candidate); ++suffix)
        candidate = clean + std::to_string(suffix);
    return candidate;
}

std::vector<std::string> TBWProfile::GetProfileList() const
{
    return storage_->ListProfiles();
}

std::int32_t TBWProfile::ReadInteger(const std::string& key, std::int32_t defaultValue) const
{
    // Every read is noted before it is made; this is what marks a loaded file as holding a
    // profile.
    NoteKey(key);
    return storage_->ReadInteger(key, defaultValue);
}

double TBWProfile::ReadFloat(const std::string& key, double defaultValue) const
{
    NoteKey(key);
    return storage_->ReadFloat(key, defaultValue);
}

std::string TBWProfile::ReadString(const std::string& key, const std::string& defaultValue) const
{
    NoteKey(key);
    return storage_->ReadString(key, defaultValue);
}

bool TBWProfile::ReadBool(const std::string& key, bool defaultValue) const
{
    // Going through ReadInteger means a bool key is noted like any other key; any nonzero stored
    // value reads as true.
    return ReadInteger(key, defaultValue ? 1 : 0) != 0;
}

void TBWProfile::ReadStrings(const std::string& key, std::vector<std::string>& list) const
{
    // The storage's false for a damaged list marks the whole file as holding no profile.
    NoteList(key, storage_->ReadStrings(key, list));
}

void TBWProfile::ReadStrings(const std::string& key, std::vector<TBWNumberedText>& list) const
{
    NoteList(key, storage_->ReadStrings(key, list));
}

void TBWProfile::ReadFlatStrings(const std::string& key, std::vector<std::string>& list) const
{
    NoteList(key, storage_->ReadFlatStrings(key, list));
}

void TBWProfile::ReadFlatStrings(const std::string& key, std::vector<TBWNumberedText>& list) const
{
    NoteList(key, storage_->ReadFlatStrings(key, list));
}

bool TBWProfile::ValueExists(const std::string& key) const
{
    return storage_->ValueExists(key);
}

void TBWProfile::WriteInteger(const std::string& key, std::int32_t value)
{
    storage_->WriteInteger(key, value);
}

void TBWProfile::WriteFloat(const std::string& key, double value)
{
    storage_->WriteFloat(key, value);
}

void TBWProfile::WriteString(const std::string& key, const std::string& value)
{
    storage_->WriteString(key, value);
}

void TBWProfile::WriteBool(const std::string& key, bool value)
{
    // Bools are stored as the integers 1 and 0, which ReadBool reads back.
    storage_->WriteInteger(key, value ? 1 : 0);
}

void TBWProfile::WriteStrings(const std::string& key, const std::vector<std::string>& list)
{
    storage_->WriteStrings(key, list);
}

void TBWProfile::WriteStrings(const std::string& key, const std::vector<TBWNumberedText>& list)
{
    storage_->WriteStrings(key, list);
}
