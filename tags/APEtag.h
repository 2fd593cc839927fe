// The APE tag holder of an MP3 reader: made, cleared and freed with
// TMPEGaudio. No APE tag is parsed, so the holder stays as made: no items
// and its three numbers 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TAPEItem {
    std::string Key;
    std::string Value;
};

struct TAPETag {
    void Clear() { *this = TAPETag(); }

    std::int32_t Version = 0;
    std::int64_t Size = 0;
    std::int32_t Flags = 0;
    std::vector<TAPEItem> Items;
};
