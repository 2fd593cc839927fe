/*
 * Implements the in-memory audio model. TMemoryDir makes its file lists TMemoryFileList, which
 * makes its files TMemoryFile, so every file added through TMemoryCollection answers the bitrate,
 * duration and tag keys from its own fields.
 */
#include "tests/support/memory_model.h"

namespace {

constexpr TBWKey kBitrate = 10;
constexpr TBWKey kDuration = 11;
constexpr TBWKey kFirstTag = 12;
constexpr TBWKey kLastTag = 16;

bool IsTag(TBWKey key)
{
    return key >= kFirstTag && key <= kLastTag;
}

}  // namespace

BW_IMPLEMENT_CLASS(TMemoryFile, TBWFile)

TBWKeyKind TMemoryFile::KeyKind(TBWKey key) const
{
    if (key == kBitrate || key == kDuration)
        return kkInteger;
    // Tag keys are text compared without regard to case; any key not handled here goes to the base
    // class.
    return IsTag(key) ? kkTextNoCase : TBWFile::KeyKind(key);
}

std::string TMemoryFile::KeyText(TBWKey key) const
{
    // Key 12 maps to tags[0], and so on up to key 16 at tags[4].
    return IsTag(key) ? tags[static_cast<std::size_t>(key - kFirstTag)] : TBWFile::KeyText(key);
}

std::int64_t TMemoryFile::KeyInt(TBWKey key) const
{
    if (key == kBitrate)
        return bitrate;
    if (key == kDuration)
        return duration;
    return TBWFile::KeyInt(key);
}

BW_IMPLEMENT_CLASS(TMemoryFileList, TBWFileList)

TMemoryFileList::TMemoryFileList(TBWObject* owner) : TBWFileList(owner)
{
    // This is what makes the static_cast in Add hold.
    SetFileClass(TMemoryFile::StaticClass());
}

BW_IMPLEMENT_CLASS(TMemoryDir, TBWDirectory)

TMemoryDir::TMemoryDir(TBWObject* owner) : TBWDirectory(owner)
{
    SetFileListClass(TMemoryFileList::StaticClass());
}

TMemoryCollection::TMemoryCollection() : root_(std::make_unique<TMemoryDir>())
{
    root_->AddSubDirTouch("/");
}

TMemoryFile* TMemoryCollection::Add(const std::string& fullPath, const TMemoryAudio& audio)
{
    // The directory part keeps its trailing slash: "/a/b.mp3" gives "/a/" and "b.mp3".
    const std::size_t slash = fullPath.rfind('/');
    TBWDirectory* dir = root_->FindDir(fullPath.substr(0, slash + 1), true);
    auto* file = static_cast<TMemoryFile*>(dir->Files()->AddFileTouch(fullPath.substr(slash + 1)));
    file->SetSize(audio.size);
    file->bitrate = audio.bitrate;
    file->duration = audio.duration;
    return file;
}
