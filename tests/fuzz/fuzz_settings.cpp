// Feeds libFuzzer's bytes to the reader of the general settings, stored as
// the profile "settings" in the data folder: what loaded must save and load
// again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/fuzz_folder.h"
#include "ui/common/u_cvgensettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TFuzzFolder folder;
    folder.Empty();
    folder.Write("settings.xml", std::string_view(reinterpret_cast<const char*>(data), size));
    TBWCVGenSettings settings(folder.Path());
    settings.LoadOrCreate();
    if (settings.LoadFailure() != TProfileLoadFailure::None)
        return 0;
    if (!settings.SaveIfLoaded())
        __builtin_trap();
    TBWCVGenSettings again(folder.Path());
    again.LoadOrCreate();
    if (again.LoadFailure() != TProfileLoadFailure::None)
        __builtin_trap();
    return 0;
}
