// A folder of the fuzzing process for the readers that take their bytes
// from files: on a memory file system where there is one, emptied between
// inputs by the targets that need it, and removed when the process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TFuzzFolder {
public:
    TFuzzFolder()
    {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/corvella-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                path_ = pattern + "/";
                return;
            }
        }
    }
    ~TFuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;

    // Ends with "/".
    const std::string& Path() const { return path_; }

    // Writes the bytes to the file, making its folders.
    void Write(const std::string& relative, std::string_view bytes) const
    {
        const std::filesystem::path file = path_ + relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Removes everything the last input left.
    void Empty() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};

// The two parts of an input for a reader of two files: its first four
// bytes say where the rest splits.
inline std::pair<std::string_view, std::string_view> SplitInput(std::string_view bytes)
{
    if (bytes.size() < 4)
        return {bytes, {}};
    const auto at = [&bytes](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(bytes[i])}; };
    const std::uint32_t split = at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
    const std::string_view rest = bytes.substr(4);
    const std::string_view first = rest.substr(0, split % (rest.size() + 1));
    return {first, rest.substr(first.size())};
}
