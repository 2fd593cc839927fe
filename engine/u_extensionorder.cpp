/*
 * Ranks file extensions by their place in a semicolon-separated list: SetText keeps the text and
 * each entry without a leading "*.", and Rank finds one by ASCII case-insensitive match.
 */
#include "engine/u_extensionorder.h"

#include <algorithm>

#include "base/u_asciicase.h"
#include "base/u_semicolonlist.h"

TBWExtensionOrder::TBWExtensionOrder(std::string_view text)
{
    SetText(text);
}

void TBWExtensionOrder::SetText(std::string_view text)
{
    text_ = std::string(text);
    // Cleared so a second SetText replaces the list rather than appending to it.
    extensions_.clear();
    for (std::string_view entry : CutAtSemicolons(text)) {
        if (entry.starts_with("*."))
            entry.remove_prefix(2);
        extensions_.emplace_back(entry);
    }
}

std::int32_t TBWExtensionOrder::Rank(std::string_view extension) const
{
    const auto found = std::find_if(extensions_.begin(), extensions_.end(),
                                    [extension](const std::string& listed) {
                                        return SameTextAscii(listed, extension);
                                    });
    // One-based; an unlisted extension gets one past the last. With "*.flac;mp3", "MP3" ranks 2
    // and "wav" ranks 3.
    return static_cast<std::int32_t>(found - extensions_.begin()) + 1;
}
