// Feeds libFuzzer's bytes to the store of the older settings as its text
// file, converts what it holds under the program's key into profile files,
// and loads each profile made of it, the way the first start does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/platform/u_registrystore.h"
#include "engine/u_cvprofile.h"
#include "engine/u_registryconversion.h"
#include "tests/fuzz/fuzz_folder.h"
#include "ui/common/u_cvgensettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TFuzzFolder folder;
    folder.Empty();
    folder.Write("registry.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    TRegistryStore store(folder.Path() + "registry.txt");
    if (!store.Load())
        return 0;
    if (!ConvertRegistryProfiles(store, "Software\\Brindlewick\\Corvella", folder.Path()))
        return 0;
    TBWCVProfile profile(folder.Path());
    for (const std::string& name : profile.GetProfileList())
        profile.LoadProfile(name);
    TBWCVGenSettings settings(folder.Path());
    settings.LoadOrCreate();
    return 0;
}
