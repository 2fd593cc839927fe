/*
 * Builds a throwaway filesystem for platform tests. The constructor makes a resolved temporary
 * folder, points HOME into it, unsets the XDG variables and redirects PlatformSources to paths
 * below it. Each environment variable is remembered before its first change, so the destructor can
 * restore the old sources and variables before deleting the folder.
 */
#include "tests/support/fake_system.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// directory_iterator yields entries in no fixed order, so the names are sorted to make comparisons
// stable.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void PrintTo(const TBWDrive& drive, std::ostream* out)
{
    *out << "{" << drive.root << ", " << drive.kind << ", " << drive.label << ", " << drive.device << "}";
}

// The real sources are saved in the initializer, before the body overwrites them.
TFakeSystem::TFakeSystem() : savedSources_(PlatformSources())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvella-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    // canonical resolves any link in the temporary path, so the paths handed out match the
    // resolved paths that code under test sees.
    folder_ = std::filesystem::canonical(pattern).string();
    MakeFolder("home");
    SetEnvironment("HOME", Path("home"));
    // With the XDG variables unset, lookups fall back to HOME and so stay inside the folder.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"})
        UnsetEnvironment(name);
    PlatformSources() = {Path("mountinfo"), Path("by-label"), Path("sys/dev/block"), {Path("media"), Path("run/media")}, Path("dev")};
}

TFakeSystem::~TFakeSystem()
{
    PlatformSources() = savedSources_;
    // nullopt records that the variable was unset before, so it is unset again rather than set to
    // empty.
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // The error_code form keeps remove_all from throwing inside the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TFakeSystem::Path(const std::string& relative) const
{
    return relative.empty() ? folder_ : folder_ + "/" + relative;
}

void TFakeSystem::WriteFile(const std::string& relative, const std::string& contents) const
{
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    // The temporary stream flushes and closes at the end of the statement.
    std::ofstream(Path(relative), std::ios::binary) << contents;
}

std::string TFakeSystem::ReadFile(const std::string& relative) const
{
    std::ifstream file(Path(relative), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool TFakeSystem::Exists(const std::string& relative) const
{
    // symlink_status makes a dangling link count as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(Path(relative)));
}

void TFakeSystem::MakeFolder(const std::string& relative) const
{
    std::filesystem::create_directories(Path(relative));
}

void TFakeSystem::MakeLink(const std::string& relative, const std::string& target) const
{
    std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
    std::filesystem::create_symlink(target, Path(relative));
}

void TFakeSystem::SetEnvironment(const std::string& name, const std::string& value)
{
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void TFakeSystem::UnsetEnvironment(const std::string& name)
{
    Remember(name);
    ::unsetenv(name.c_str());
}

void TFakeSystem::Remember(const std::string& name)
{
    // Only the first value is kept, so restoring brings back the value from before the fake, not
    // one from between two changes.
    if (savedEnvironment_.count(name))
        return;
    const char* value = std::getenv(name.c_str());
    savedEnvironment_[name] = value ? std::optional<std::string>(value) : std::nullopt;
}

std::string TFakeSystem::MountLine(const std::string& majorMinor, const std::string& mountPoint,
                                   const std::string& fsType, const std::string& source,
                                   const std::string& root)
{
    // The mount ID 36 and parent ID 1 are fixed. The optional field "shared:1" and the "-"
    // separator come before the fs type, as the kernel writes them.
    return "36 1 " + majorMinor + " " + root + " " + mountPoint + " rw,relatime shared:1 - " + fsType + " " +
           source + " rw\n";
}

void TFakeSystem::WriteMountTable(const std::string& lines) const
{
    // The root line always comes first, with major:minor 8:1 mounted on "/".
    WriteFile("mountinfo", MountLine("8:1", "/", "ext4", "/dev/fakeroot") + lines);
}
