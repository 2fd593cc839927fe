// A scan of a temporary tree as the main window runs it, for the tests of
// the engine and of its matching, with audio files tagged as they need.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/u_dupeengine.h"
#include "model/u_bwfsmp3.h"
#include "tests/support/tag_bytes.h"
#include "tests/support/temp_tree.h"

// The model's root as far as these scans need it: the file system under "/".
class TDiskRoot : public TBWDirMp3 {
public:
    void LoadSubDirs() override { AddSubDir("/"); }
};

// A scan of a temporary tree, as the main window runs it.
class Scan {
public:
    Scan() { profile.NewProfile(); }

    std::string File(const std::string& relative, const std::string& bytes = "")
    {
        return tree.WriteFile(relative, bytes);
    }

    TBWDupeEngine& Run(std::vector<std::string> folders = {""})
    {
        engine = std::make_unique<TBWDupeEngine>(root, profile);
        for (const std::string& folder : folders)
            engine->AddDirectory(tree.Path(folder));
        engine->Execute();
        EXPECT_TRUE(engine->Finished());
        EXPECT_EQ(engine->Error(), "");
        return *engine;
    }

    // Each group as "reference: duplicate, duplicate", by file name; singles
    // as their name alone. Sorted, so tests need not know the list order.
    std::vector<std::string> Groups()
    {
        std::vector<std::string> groups;
        TBWDupeFileList& results = engine->Results();
        for (TBWComparable* item = results.First(); item; item = results.Next()) {
            auto* entry = static_cast<TBWDupeFile*>(item);
            if (entry->State() == dsSingle) {
                groups.push_back(entry->File()->Name());
            } else if (entry->State() == dsReference) {
                std::vector<std::string> names;
                const TBWDupeLinks& links = entry->Links();
                for (TBWDupeFile* duplicate : links)
                    names.push_back(duplicate->File()->Name());
                std::sort(names.begin(), names.end());
                std::string group = entry->File()->Name() + ":";
                for (const std::string& name : names)
                    group += " " + name;
                groups.push_back(group);
            }
        }
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    TTempTree tree;
    TDiskRoot root;
    TBWCVProfile profile{tree.Path("data")};
    std::unique_ptr<TBWDupeEngine> engine;
};

using Groups = std::vector<std::string>;

// MPEG frames with an ID3v1 tag of these texts.
inline std::string TaggedAudio(std::string_view title, std::string_view artist, std::string_view album, int frames = 3)
{
    const TBytes bytes =
        Repeated(MpegFrame(0xFB, 0x90, 0x00, 417), frames) + ID3v1Tag(title, artist, album, "", Filled(30), 0);
    return std::string(bytes.begin(), bytes.end());
}

// MPEG frames under an ID3v2.4 tag of UTF-8 texts: tags of every script.
inline std::string TaggedAudioUtf8(std::string_view title, std::string_view artist, std::string_view album, int frames = 3)
{
    auto frame = [](std::string_view id, std::string_view text) {
        return ID3v2Frame(4, id, ID3v2Text(3, Bytes(text)));
    };
    const TBytes bytes = ID3v2Tag(4, frame("TIT2", title) + frame("TPE1", artist) + frame("TALB", album)) +
                         Repeated(MpegFrame(0xFB, 0x90, 0x00, 417), frames);
    return std::string(bytes.begin(), bytes.end());
}
