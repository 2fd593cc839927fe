// The result list the tests of the list, the choice of references and the
// result file share: a profile with a folder of each role, files held in
// memory, and the list as the results window shows it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/u_cvprofile.h"
#include "engine/u_dupefiles.h"
#include "tests/support/memory_model.h"
#include "tests/support/temp_tree.h"

using TTexts = std::vector<std::string>;
using TPairs = std::vector<std::pair<int, int>>;

struct TFileMade {
    TFileMade(std::string path, TMemoryAudio audio = {}) : path(std::move(path)), audio(audio) {}
    std::string path;
    TMemoryAudio audio;
};

class ResultList : public ::testing::Test {
protected:
    TTempTree folder;
    TBWCVProfile profile{folder.Path()};
    TMemoryCollection collection;
    TBWDupeFileList list;

    ResultList()
    {
        profile.NewProfile();
        profile.SetDirPriority("/ref", dtReference);
        profile.SetDirPriority("/high", dtPriority5);
        profile.SetDirPriority("/low", dtPriority1);
        profile.SetDirPriority("/excluded", dtExcluded);
        list.SetProfile(profile);
    }

    std::vector<TBWFile*> AddFiles(const std::vector<TFileMade>& made)
    {
        std::vector<TBWFile*> files;
        for (const TFileMade& file : made)
            files.push_back(collection.Add(file.path, file.audio));
        return files;
    }
    void Link(TBWDupeFileList& target, const std::vector<TBWFile*>& files, const TPairs& pairs)
    {
        for (const auto& [a, b] : pairs)
            target.AddPair(files[static_cast<std::size_t>(a)], files[static_cast<std::size_t>(b)]);
    }
    // Adds the files, links the pairs and resolves.
    std::vector<TBWFile*> Build(const std::vector<TFileMade>& made, const TPairs& pairs)
    {
        std::vector<TBWFile*> files = AddFiles(made);
        Link(list, files, pairs);
        list.ResolveReferences();
        return files;
    }

    TBWDupeFile* EntryOf(TBWDupeFileList& target, const TBWFile* file)
    {
        for (TBWComparable* item = target.First(); !target.Eof(); item = target.Next())
            if (auto* entry = static_cast<TBWDupeFile*>(item); entry->File() == file)
                return entry;
        return nullptr;
    }
    TBWDupeFile* EntryOf(const TBWFile* file) { return EntryOf(list, file); }

    // The list as the results window shows it: "R" references, "D"
    // duplicates, "S" single files, "-" undecided, in walk order.
    static TTexts Shown(TBWDupeFileList& target)
    {
        static const char* const kMarks[] = {"- ", "D ", "R ", "S "};
        TTexts shown;
        for (TBWComparable* item = target.First(); !target.Eof(); item = target.Next()) {
            const auto* entry = static_cast<TBWDupeFile*>(item);
            shown.push_back(kMarks[entry->State()] + entry->File()->Name());
        }
        return shown;
    }
    TTexts Shown() { return Shown(list); }
    // Shown, with each reference's links in their order.
    static TTexts ShownWithLinks(TBWDupeFileList& target)
    {
        TTexts shown = Shown(target);
        std::size_t line = 0;
        for (TBWComparable* item = target.First(); !target.Eof(); item = target.Next(), ++line)
            for (const TBWDupeFile* linked : static_cast<TBWDupeFile*>(item)->Links())
                shown[line] += " " + linked->File()->Name();
        return shown;
    }
};
