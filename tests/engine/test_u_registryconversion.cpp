#include "engine/u_registryconversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/platform/u_registrystore.h"
#include "engine/u_cvprofile.h"
#include "tests/support/temp_tree.h"

namespace {

const std::string kKey = "Software\\Maker\\App";

TEST(RegistryConversion, ProfilesAndSettingsBecomeFilesOnceAndTheKeyIsMarked)
{
    TTempTree folder;
    TRegistryStore store(folder.Path("registry.txt"));
    store.WriteValue(kKey + "\\profiles\\Ёлка 音楽", RegistryString("ProfileComment", "old days"));
    store.WriteValue(kKey + "\\profiles\\Rock", RegistryDword("MinPerc", 70));
    store.WriteValue(kKey + "\\settings", RegistryDword("ShowTips", 0));
    // A name with a path would be written outside the profiles folder.
    store.WriteValue(kKey + "\\profiles\\../escape", RegistryDword("MinPerc", 70));

    std::vector<std::string> notConverted;
    ASSERT_TRUE(ConvertRegistryProfiles(store, kKey, folder.Path(), &notConverted));
    EXPECT_EQ(notConverted, std::vector<std::string>{"../escape"});
    EXPECT_EQ(folder.Names(""), (std::vector<std::string>{"profiles", "registry.txt", "settings.xml"}));
    EXPECT_EQ(folder.Names("profiles"), (std::vector<std::string>{"Rock.xml", "Ёлка 音楽.xml"}));
    EXPECT_FALSE(folder.ReadFile("settings.xml").empty());
    TBWCVProfile profile(folder.Path());
    ASSERT_TRUE(profile.LoadProfile("Ёлка 音楽"));
    EXPECT_EQ(profile.ProfileComment, "old days");

    TRegistryStore saved(folder.Path("registry.txt"));
    ASSERT_TRUE(saved.Load());
    EXPECT_NE(saved.FindValue(kKey, "ConvertedToXML"), nullptr);
    // Done once: a profile deleted since is not made again.
    folder.WriteFile("profiles/Rock.xml", "");
    EXPECT_FALSE(ConvertRegistryProfiles(saved, kKey, folder.Path()));
    EXPECT_EQ(folder.ReadFile("profiles/Rock.xml"), "");
}

// One line of the store held a count of 1,879,048,192 (the four bytes
// 00 00 00 70): the profile made of it hung every start, and the store was
// marked converted, so it never got better.
TEST(RegistryConversion, ACountBeyondItsEntriesMakesADamagedProfileNotAHang)
{
    TTempTree folder;
    folder.WriteFile("registry.txt", kKey + "\\profiles\\old\tDirPathCount\t4\t%00%00%00%70\n" + kKey +
                                         "\\profiles\\old\tMinPerc\t4\t%46%00%00%00\n");
    TRegistryStore store(folder.Path("registry.txt"));
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(RegistryValueText(*store.FindValue(kKey + "\\profiles\\old", "DirPathCount")), "1879048192");
    std::string failure = "stale";
    ASSERT_TRUE(ConvertRegistryProfiles(store, kKey, folder.Path(), nullptr, &failure));
    EXPECT_EQ(failure, "");
    const std::string converted = folder.ReadFile("profiles/old.xml");
    TBWCVProfile profile(folder.Path());
    EXPECT_FALSE(profile.LoadProfile("old"));
    EXPECT_EQ(profile.LoadFailure(), TProfileLoadFailure::Malformed);
    EXPECT_TRUE(profile.DirPath.empty());
    EXPECT_EQ(folder.ReadFile("profiles/old.xml"), converted);
}

// A key without values would make a file that holds no profile; a file
// already there is the user's, or was written by an earlier try.
TEST(RegistryConversion, EmptyKeysAndFilesAlreadyThereAreNotWritten)
{
    TTempTree folder;
    TRegistryStore store(folder.Path("registry.txt"));
    store.WriteValue(kKey + "\\profiles\\Kept", RegistryDword("MinPerc", 70));
    store.WriteValue(kKey + "\\profiles\\Ёлка\\deeper", RegistryDword("MinPerc", 70));
    store.WriteValue(kKey, RegistryString("Other", "x"));
    folder.WriteFile("profiles/Kept.xml", "the user's own");
    ASSERT_TRUE(ConvertRegistryProfiles(store, kKey, folder.Path()));
    EXPECT_EQ(folder.Names("profiles"), std::vector<std::string>{"Kept.xml"});
    EXPECT_EQ(folder.ReadFile("profiles/Kept.xml"), "the user's own");
    EXPECT_EQ(folder.Names(""), (std::vector<std::string>{"profiles", "registry.txt"}));
}

// The store was marked converted whatever became of the files and of its
// own save: a conversion that failed half-way was never tried again.
TEST(RegistryConversion, AFailureIsToldAndTheKeyIsLeftToBeTriedAgain)
{
    TTempTree folder;
    const auto fill = [](TRegistryStore& store) {
        store.WriteValue(kKey + "\\profiles\\Rock", RegistryDword("MinPerc", 70));
        store.WriteValue(kKey + "\\profiles\\Jazz", RegistryDword("MinPerc", 60));
        store.WriteValue(kKey + "\\settings", RegistryDword("ShowTips", 0));
    };
    TRegistryStore store(folder.Path("registry.txt"));
    fill(store);
    ASSERT_TRUE(store.Save());
    // A file where the profiles folder goes: no profile can be written.
    folder.WriteFile("profiles", "");
    std::string failure;
    ASSERT_TRUE(ConvertRegistryProfiles(store, kKey, folder.Path(), nullptr, &failure));
    EXPECT_EQ(failure, folder.Path("profiles/Rock.xml") + " and others could not be written");
    TRegistryStore onDisk(folder.Path("registry.txt"));
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.FindValue(kKey, "ConvertedToXML"), nullptr);

    std::filesystem::remove(folder.Path("profiles"));
    folder.WriteFile("profiles/Jazz.xml", "written by the try before");
    ASSERT_TRUE(ConvertRegistryProfiles(onDisk, kKey, folder.Path(), nullptr, &failure));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(folder.ReadFile("profiles/Jazz.xml"), "written by the try before");
    EXPECT_NE(folder.ReadFile("profiles/Rock.xml").find("<MinPerc>70</MinPerc>"), std::string::npos);
    TRegistryStore marked(folder.Path("registry.txt"));
    ASSERT_TRUE(marked.Load());
    EXPECT_NE(marked.FindValue(kKey, "ConvertedToXML"), nullptr);

    // The store itself cannot be saved: the files are there, the mark is not.
    TTempTree other;
    std::filesystem::create_directories(other.Path("registry.txt"));
    TRegistryStore unsaved(other.Path("registry.txt"));
    fill(unsaved);
    ASSERT_TRUE(ConvertRegistryProfiles(unsaved, kKey, other.Path(), nullptr, &failure));
    EXPECT_EQ(failure, other.Path("registry.txt") + " could not be saved with the mark that it was converted");
    EXPECT_EQ(other.Names("profiles"), (std::vector<std::string>{"Jazz.xml", "Rock.xml"}));
}

TEST(RegistryConversion, AStoreWithoutTheKeyIsLeftAsItIs)
{
    TTempTree folder;
    TRegistryStore store(folder.Path("registry.txt"));
    store.WriteValue("Software\\Other", RegistryDword("x", 1));
    EXPECT_FALSE(ConvertRegistryProfiles(store, kKey, folder.Path()));
    EXPECT_EQ(folder.Names(""), std::vector<std::string>{});
}

}  // namespace
