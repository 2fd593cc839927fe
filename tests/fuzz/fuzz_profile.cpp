// Feeds libFuzzer's bytes to the profile reader as a stored comparison
// profile: the XML, its values, the flat layout of version 0 and the
// upgrade that writes the profile back. What loaded must save, and what was
// saved must load again with the same lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/u_cvprofile.h"
#include "tests/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TFuzzFolder folder;
    folder.Empty();
    folder.Write("profiles/fuzz.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    TBWCVProfile profile(folder.Path());
    if (!profile.LoadProfile("fuzz"))
        return 0;
    if (!profile.SaveProfile())
        __builtin_trap();
    TBWCVProfile again(folder.Path());
    if (!again.LoadProfile("fuzz") || again.DirPath.size() != profile.DirPath.size() ||
        again.DirPri().size() != profile.DirPri().size())
        __builtin_trap();
    return 0;
}
