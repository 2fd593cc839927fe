#include "base/platform/u_folderopens.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/fake_system.h"

namespace {

// The bytes of the file at path, read through OpenFile; "?" plus the error
// when it could not be opened.
std::string ReadThrough(const std::string& path)
{
    const int descriptor = OpenFile(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "?" + std::to_string(errno);
    char bytes[64];
    const ssize_t length = ::read(descriptor, bytes, sizeof bytes);
    ::close(descriptor);
    return std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
}

std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

}  // namespace

// Files of one name in many folders, in every script, read in an order that
// goes back and forth between folders whose paths share their start or
// their length: each open finds the file of its own folder, with the kept
// folder or without, and no folder stays open once the scope ends.
TEST(FolderOpens, EachOpenFindsTheFileOfItsOwnFolder)
{
    TFakeSystem system;
    const char* const folders[] = {"ab/", "ac/", "ab/c/", "Чайковский/", "宇多田ヒカル/", "Ödön/", "ab/"};
    for (const char* folder : folders)
        system.WriteFile(std::string(folder) + "01.mp3", folder);
    system.WriteFile("top.mp3", "top");
    const std::size_t before = OpenDescriptors();
    for (const bool kept : {false, true}) {
        std::optional<TBWFolderOpens> scope;
        if (kept)
            scope.emplace();
        for (const char* folder : folders) {
            EXPECT_EQ(ReadThrough(system.Path(std::string(folder) + "01.mp3")), folder) << kept;
            EXPECT_EQ(ReadThrough(system.Path(std::string(folder) + "missing.mp3")), "?" + std::to_string(ENOENT));
        }
        EXPECT_EQ(ReadThrough(system.Path("none/01.mp3")), "?" + std::to_string(ENOENT));
        EXPECT_EQ(ReadThrough(system.Path("top.mp3")), "top");
        {
            const TBWFolderOpens inner;  // nested: the outer one keeps its folder
        }
        EXPECT_EQ(ReadThrough(system.Path("ab/01.mp3")), "ab/");
    }
    EXPECT_EQ(OpenDescriptors(), before);
}
