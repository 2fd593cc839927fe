// A model held only in memory, never read from a disk: folders the test
// makes, and audio files whose size, bitrate, duration and tags the test
// sets. The model tests copy and list folders into it; the engine tests
// group its files as a scan would; a window test hands it over as a root.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/u_bwfs.h"

// Answers the audio keys 10 (bitrate), 11 (duration) and 12 to 16 (title,
// artist, album, comment, genre) from its fields; reads nothing.
class TMemoryFile : public TBWFile {
    BW_CLASS(TMemoryFile)
public:
    using TBWFile::TBWFile;

    TBWKeyKind KeyKind(TBWKey key) const override;
    std::string KeyText(TBWKey key) const override;
    std::int64_t KeyInt(TBWKey key) const override;
    void LoadInfo(std::int32_t) override {}

    std::int64_t bitrate = 0;
    std::int64_t duration = 0;
    std::array<std::string, 5> tags;  // keys 12 to 16
};

class TMemoryFileList : public TBWFileList {
    BW_CLASS(TMemoryFileList)
public:
    explicit TMemoryFileList(TBWObject* owner = nullptr);
    void Refresh() override { Touch(); }
};

// Its subfolders are of its class too.
class TMemoryDir : public TBWDirectory {
    BW_CLASS(TMemoryDir)
public:
    explicit TMemoryDir(TBWObject* owner = nullptr);
    void LoadSubDirs() override {}
};

struct TMemoryAudio {
    std::int64_t size = 1000;  // KB
    std::int64_t bitrate = 128;
    std::int64_t duration = 200;
};

// A root that holds "/", below which files are added by full path.
class TMemoryCollection {
public:
    TMemoryCollection();

    TMemoryFile* Add(const std::string& fullPath, const TMemoryAudio& audio = {});
    TBWDirectory* Root() const { return root_.get(); }

private:
    std::unique_ptr<TMemoryDir> root_;
};
