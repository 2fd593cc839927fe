// Feeds libFuzzer's bytes to "Load last results" as the result file and
// the scan record beside it (split by the input's first four bytes), over a
// model that holds a few of the paths such files name. What loaded must
// save and load again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/u_bwprofile.h"
#include "engine/u_cvprofile.h"
#include "engine/u_dupefiles.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/support/memory_model.h"

namespace {

struct TModel {
    TModel()
    {
        for (const char* path : {"/music/a.mp3", "/music/b.mp3", "/music/Ёлка 東京.mp3", "/ref/a.mp3", "/low/c.ogg"})
            collection.Add(path);
        profile.NewProfile();
        profile.SetDirPriority("/ref", dtReference);
        profile.SetDirPriority("/low", dtPriority1);
    }
    TMemoryCollection collection;
    TBWCVProfile profile{""};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TFuzzFolder folder;
    static TModel model;
    const auto [resultText, recordText] = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
    folder.Empty();
    folder.Write("last_results.txt", resultText);
    folder.Write("last_results.scan", recordText);
    const std::string fileName = folder.Path() + "last_results.txt";
    TBWCVProfile scanProfile{""};
    TBWDupeFileList list;
    list.SetProfile(model.profile);
    bool asScanned = false;
    TBWSetAside damagedRecord;
    if (!list.LoadFromFile(fileName, model.collection.Root(), &scanProfile, &asScanned, &damagedRecord))
        return 0;
    if (!list.SaveToFile(fileName))
        __builtin_trap();
    TBWCVProfile reloadProfile{""};
    TBWDupeFileList reloaded;
    reloaded.SetProfile(model.profile);
    if (!reloaded.LoadFromFile(fileName, model.collection.Root(), &reloadProfile, &asScanned))
        __builtin_trap();
    return 0;
}
