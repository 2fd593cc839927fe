/*
 * Maps audio file extensions to reader classes and turns each file into a TInfoFetcher whose
 * numbers come out in whole seconds and KB. A case-insensitive lookup of the file's extension in
 * the sorted registry picks a TFetcherClass. That class's Create builds the format's fetcher from
 * the file, or from bytes already read. If the reader throws anything but TBWStopped, the file
 * gets the base fetcher's empty values instead. The handler also keeps the file mask and the last
 * class found, both under one mutex, since scans and the window thread use them at once.
 */
#include "tags/u_musichandler.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "base/u_asciicase.h"
#include "base/u_bwfunc.h"
#include "base/u_bwstop.h"
#include "base/u_semicolonlist.h"
#include "tags/MPEGaudio.h"
#include "tags/OggVorbis.h"
#include "tags/WMAfile.h"
#include "tags/u_mp4file.h"

namespace {

std::int32_t WholeSeconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return static_cast<std::int32_t>(std::min(seconds, double{std::numeric_limits<std::int32_t>::max()}));
}

// Rounds down: 1023 bytes give 0 and 1536 bytes give 1. The clamp keeps lengths of 2 TiB and more
// from overflowing the int32.
std::int32_t KiloBytes(std::int64_t bytes)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes / 1024, std::numeric_limits<std::int32_t>::max()));
}

// Loads a reader from the bytes of the file read already, else from the file.
template <class TReader>
void LoadReader(TReader& reader, const std::string& fileName, TByteSource* bytes)
{
    // A null source means the caller gave only the name, so the reader opens the file itself.
    if (bytes)
        reader.LoadFromSource(*bytes);
    else
        reader.LoadFile(fileName);
}

// The texts of the ID3v2 tag when the file has one, even empty ones; else
// those of the ID3v1 tag.
class TMp3Fetcher : public TInfoFetcher {
public:
    // Loading happens in the constructor, so a reader that throws here is caught by CreateFetcher,
    // which hands back the base fetcher instead.
    TMp3Fetcher(const std::string& fileName, TByteSource* bytes) : TInfoFetcher(fileName)
    {
        LoadReader(reader_, fileName, bytes);
    }

    std::string Album() override { return TagText(&TID3v2::Album, &TID3v1::Album); }
    std::string Artist() override { return TagText(&TID3v2::Artist, &TID3v1::Artist); }
    std::int32_t Bitrate() override { return reader_.BitRate(); }
    std::string Comment() override { return TagText(&TID3v2::Comment, &TID3v1::Comment); }
    std::int32_t Duration() override { return WholeSeconds(reader_.Duration()); }
    std::string Genre() override { return TagText(&TID3v2::Genre, &TID3v1::Genre); }
    std::int32_t SizeKB() override { return KiloBytes(reader_.FileLength()); }
    std::string Title() override { return TagText(&TID3v2::Title, &TID3v1::Title); }

private:
    // Because the v2 tag wins as soon as it exists, a file with an empty v2 title and a v1 title
    // of "Song" gives an empty title. std::invoke calls the chosen member getter on the tag.
    template <class TV2Getter, class TV1Getter>
    std::string TagText(TV2Getter v2, TV1Getter v1) const
    {
        if (reader_.ID3v2().Exists())
            return std::invoke(v2, reader_.ID3v2());
        if (reader_.ID3v1().Exists())
            return std::invoke(v1, reader_.ID3v1());
        return {};
    }

    TMPEGaudio reader_;
};

// The WMA and Ogg Vorbis readers answer alike: texts, their bitrate in
// kbit/s, their duration in seconds and the file's length.
template <class TReader>
class TStreamFetcher : public TInfoFetcher {
public:
    TStreamFetcher(const std::string& fileName, TByteSource* bytes) : TInfoFetcher(fileName)
    {
        LoadReader(reader_, fileName, bytes);
    }

    std::string Album() override { return reader_.Album(); }
    std::string Artist() override { return reader_.Artist(); }
    std::int32_t Bitrate() override { return reader_.BitRate(); }
    std::string Comment() override { return reader_.Comment(); }
    std::int32_t Duration() override { return WholeSeconds(reader_.Duration()); }
    std::string Genre() override { return reader_.Genre(); }
    std::int32_t SizeKB() override { return KiloBytes(reader_.FileLength()); }
    std::string Title() override { return reader_.Title(); }

private:
    TReader reader_;
};
using TWmaFetcher = TStreamFetcher<TWMAfile>;
using TOggFetcher = TStreamFetcher<TOggVorbis>;

// The MP4 reader reads as it is asked, so each getter keeps its own errors:
// a file that vanished or was cut short gives empty values, never an error
// that would end a scan.
class TAacFetcher : public TInfoFetcher {
public:
    TAacFetcher(const std::string& fileName, TByteSource* bytes) : TInfoFetcher(fileName)
    {
        LoadReader(reader_, fileName, bytes);
    }

    std::string Album() override { return Guarded(&TMp4File::Album); }
    std::string Artist() override { return Guarded(&TMp4File::Artist); }
    std::int32_t Bitrate() override { return Guarded(&TMp4File::Bitrate); }
    std::string Comment() override { return Guarded(&TMp4File::Comment); }
    // Duration and Bitrate come straight from the MP4 reader without WholeSeconds, so its own
    // values are passed on as they are.
    std::int32_t Duration() override { return Guarded(&TMp4File::Duration); }
    std::string Genre() override { return Guarded(&TMp4File::Genre); }
    std::int32_t SizeKB() override { return KiloBytes(reader_.FileSize()); }
    std::string Title() override { return Guarded(&TMp4File::Title); }

private:
    // The return type follows the getter, so a string getter gives an empty string and an int32
    // getter gives 0 when the reader throws. TBWStopped is rethrown so that a stop request still
    // ends the scan instead of being taken for a broken file.
    template <class TGetter>
    auto Guarded(TGetter getter) -> decltype(std::invoke(getter, std::declval<TMp4File&>()))
    {
        try {
            return std::invoke(getter, reader_);
        } catch (const TBWStopped&) {
            throw;  // not a failure of the file: the scan leaves
        } catch (...) {
            return {};
        }
    }

    TMp4File reader_;
};

// A reader that fails in any way leaves the file with the empty values of
// the base fetcher.
template <class TFetcher>
std::unique_ptr<TInfoFetcher> CreateFetcher(const std::string& fileName, TByteSource* bytes)
{
    // The catch-all also covers a failed allocation in make_unique. The fallback keeps the file
    // name, so FileName() still answers.
    try {
        return std::make_unique<TFetcher>(fileName, bytes);
    } catch (const TBWStopped&) {
        throw;  // not a failure of the file: the scan leaves
    } catch (...) {
        return std::make_unique<TInfoFetcher>(fileName);
    }
}

// Each class pairs a name with the creator of its fetcher; the AAC class serves two extensions.
const TFetcherClass kAacFetcher{"TAacFetcher", &CreateFetcher<TAacFetcher>};
const TFetcherClass kMp3Fetcher{"TMp3Fetcher", &CreateFetcher<TMp3Fetcher>};
const TFetcherClass kOggFetcher{"TOggFetcher", &CreateFetcher<TOggFetcher>};
const TFetcherClass kWmaFetcher{"TWmaFetcher", &CreateFetcher<TWmaFetcher>};

// One registry row: an extension, in upper case and without the dot, and the class that reads it.
// Several rows may share a class.
struct TRegistration {
    std::string_view extension;
    const TFetcherClass* fetcherClass;
};

// Sorted: the order of GetExtension and of the mask made from the registry.
const std::array<TRegistration, 5> kRegistry = {{
    {"M4A", &kAacFetcher},
    {"M4P", &kAacFetcher},
    {"MP3", &kMp3Fetcher},
    {"OGG", &kOggFetcher},
    {"WMA", &kWmaFetcher},
}};

// "MP3" becomes "*.MP3", in registry order.
std::vector<std::string> RegisteredEntries()
{
    std::vector<std::string> entries;
    for (const TRegistration& registration : kRegistry)
        entries.push_back("*." + std::string(registration.extension));
    return entries;
}

// Entries that already start with "*." are kept as they are and the rest get the prefix, with the
// case left untouched. For example, "mp3;*.ogg" gives "*.mp3" and "*.ogg".
std::vector<std::string> MaskEntries(std::string_view extensions)
{
    std::vector<std::string> entries;
    for (std::string_view entry : CutAtSemicolons(extensions))
        entries.push_back(entry.starts_with("*.") ? std::string(entry) : "*." + std::string(entry));
    return entries;
}

}  // namespace

// The registry is never empty, so Mask() is never empty before SetMask is called.
TMusicHandler::TMusicHandler()
{
    BuildMask(RegisteredEntries());
}

std::int32_t TMusicHandler::Count() const
{
    return static_cast<std::int32_t>(kRegistry.size());
}

// Count() is 5, so index 5, or -1, gives "" rather than reading outside the array.
std::string TMusicHandler::GetExtension(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        return {};
    return std::string(kRegistry[static_cast<std::size_t>(index)].extension);
}

// A linear search that ignores ASCII case, so "mp3" finds the MP3 row. Only a hit updates the
// record under the mutex; a miss leaves LastFetcherClass as it was.
const TFetcherClass* TMusicHandler::GetFetcherClass(std::string_view extension)
{
    const auto found = std::find_if(kRegistry.begin(), kRegistry.end(), [extension](const TRegistration& entry) {
        return SameTextAscii(entry.extension, extension);
    });
    if (found == kRegistry.end())
        return nullptr;
    const std::lock_guard lock(mutex_);
    lastClass_ = found->fetcherClass;
    return lastClass_;
}

const TFetcherClass* TMusicHandler::LastFetcherClass() const
{
    const std::lock_guard lock(mutex_);
    return lastClass_;
}

std::unique_ptr<TInfoFetcher> TMusicHandler::CreateFetcher(const std::string& fileName)
{
    return CreateFetcherOf(fileName, nullptr);
}

std::unique_ptr<TInfoFetcher> TMusicHandler::CreateFetcher(const std::string& fileName, TByteSource& bytes)
{
    return CreateFetcherOf(fileName, &bytes);
}

// Both CreateFetcher overloads meet here, so every fetcher made also updates LastFetcherClass. A
// name with an unregistered extension gets the base fetcher.
std::unique_ptr<TInfoFetcher> TMusicHandler::CreateFetcherOf(const std::string& fileName, TByteSource* bytes)
{
    const TFetcherClass* fetcherClass = GetFetcherClass(ExtensionUpper(fileName));
    return fetcherClass ? fetcherClass->Create(fileName, bytes) : std::make_unique<TInfoFetcher>(fileName);
}

// Calling SetMask("") after SetMask("mp3") brings back "*.M4A;*.M4P;*.MP3;*.OGG;*.WMA;".
void TMusicHandler::SetMask(std::string_view extensions)
{
    BuildMask(extensions.empty() ? RegisteredEntries() : MaskEntries(extensions));
}

std::string TMusicHandler::Mask() const
{
    const std::lock_guard lock(mutex_);
    return mask_;
}

// The string is built outside the lock and only moved in under it, so Mask() callers wait just for
// the move. Every entry, the last included, ends with ";", and an empty list gives an empty mask.
void TMusicHandler::BuildMask(const std::vector<std::string>& entries)
{
    std::string mask;
    for (const std::string& entry : entries)
        mask += entry + ";";
    const std::lock_guard lock(mutex_);
    mask_ = std::move(mask);
}

// A function-local static, so its first construction is thread-safe and every caller shares one
// mask and one lookup record.
TMusicHandler& MusicHandler()
{
    static TMusicHandler handler;
    return handler;
}
