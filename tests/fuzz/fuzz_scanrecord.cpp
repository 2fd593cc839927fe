// Feeds libFuzzer's bytes to the reader of the scan record, split into the
// result file and the record that names it. A record read must be written as a
// record that reads back alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/u_scanrecord.h"
#include "tests/fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [resultText, recordText] = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
    bool damaged = false;
    const std::optional<TBWScanRecord> record = TBWScanRecord::Parse(recordText, resultText, &damaged);
    if (!record)
        return 0;
    const std::optional<TBWScanRecord> again = TBWScanRecord::Parse(record->Text(resultText), resultText);
    if (damaged || !again || again->Files().size() != record->Files().size())
        __builtin_trap();
    return 0;
}
