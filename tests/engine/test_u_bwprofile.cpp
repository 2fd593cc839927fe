/*
 * Drives a small TBWProfile subclass against XML files in a temporary folder. The tests pin down
 * how profiles are named, created, saved, loaded, renamed, deleted, upgraded and set aside.
 * TNoteProfile keeps three settings and records each call the base makes into its hooks, so a test
 * can tell whether a load reset defaults, ran an upgrade or started a new profile. The Profile
 * fixture writes raw files under notes/ through Store and lists that folder through Files. Each
 * test can thus set up files the profile never wrote and check exactly what is left on disk.
 */
#include "engine/u_bwprofile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/u_bwdatetime.h"
#include "engine/u_xmlprofile.h"
#include "tests/support/temp_tree.h"

namespace {

using TTexts = std::vector<std::string>;

// A profile of three settings that records what the base asked of it.
class TNoteProfile : public TBWProfile {
public:
    // Files go to the notes folder under dataFolder. CurrentVersion reports version, so stored
    // files can be made older or newer than the code.
    TNoteProfile(const std::string& dataFolder, std::int32_t version)
        : TBWProfile(std::make_unique<TXMLProfileInterface>("notes", dataFolder)), version_(version)
    {
    }

    std::string Note;
    std::int32_t Count = 0;
    bool Flag = false;
    // The old version handed to each Upgrade call, in call order.
    std::vector<std::int32_t> upgradedFrom;
    int newProfiles = 0;

protected:
    // Each read falls back to the current value, so a key missing from the file keeps what
    // ResetDefaults set, as MissingValuesTakeTheDefaults shows.
    void ReadSettings() override
    {
        Note = ReadString("Note", Note);
        Count = ReadInteger("Count", Count);
        Flag = ReadBool("Flag", Flag);
    }
    void WriteSettings() override
    {
        // This order fixes the order of the setting keys after the header in a saved file.
        WriteString("Note", Note);
        WriteInteger("Count", Count);
        WriteBool("Flag", Flag);
    }
    void ResetDefaults() override
    {
        Note = "default";
        Count = 1;
        Flag = true;
    }
    void AfterNew() override { ++newProfiles; }
    void Upgrade(std::int32_t oldVersion) override
    {
        upgradedFrom.push_back(oldVersion);
        // Marks the note so that a later reader can tell the upgraded values were written back.
        Note += " (upgraded)";
    }
    std::int32_t CurrentVersion() const override { return version_; }

private:
    std::int32_t version_;
};

class Profile : public ::testing::Test {
protected:
    TTempTree folder;
    TNoteProfile profile{folder.Path(), 2};

    void Store(const std::string& name, const std::string& values)
    {
        // The content is wrapped in the root element but carries no XML declaration, unlike files
        // the profile saves itself.
        folder.WriteFile("notes/" + name + ".xml", "<bwprofile>" + values + "</bwprofile>");
    }
    TTexts Files() const { return folder.Names("notes"); }
};

TEST_F(Profile, NamesAreCleanedAndMadeUnique)
{
    for (const char* name : {"new_profile", "Rock", "rock1"})
        Store(name, "<Note>stored</Note>");
    struct TNameCase {
        const char* loaded;  // the profile loaded before, "" for a new one
        const char* given;
        const char* expected;
    };
    // Names lose spaces, punctuation and slashes but keep letters and underscores, and a name left
    // empty becomes new_profile with the lowest free number. ROCK becomes ROCK2 because Rock
    // clashes whatever the case and ROCK1 would clash with rock1. With Rock loaded, ROCK is its
    // own name and stays, while rock1 belongs to another file and gets a 1 appended.
    const TNameCase cases[] = {
        {"", "My Rock!", "MyRock"},
        {"", "Jazz", "Jazz"},
        {"", "#&*", "new_profile1"},
        {"", "", "new_profile1"},
        {"", "ROCK", "ROCK2"},  // Rock and rock1 are taken, whatever the case
        {"", "\xC3\xBC" "ber_Mix", "\xC3\xBC" "ber_Mix"},  // letters of every script stay
        {"", "M\xC3\xBCsik Scan", "M\xC3\xBCsikScan"},
        {"", "\xE6\x97\xA5\xE6\x9C\xAC/Rock", "\xE6\x97\xA5\xE6\x9C\xAC" "Rock"},
        {"Rock", "ROCK", "ROCK"},  // its own name in other letters
        {"Rock", "rock1", "rock11"},
    };
    for (const TNameCase& c : cases) {
        if (*c.loaded)
            ASSERT_TRUE(profile.LoadProfile(c.loaded));
        else
            profile.NewProfile();
        // Setting a name changes only the name: the loaded name stays, and no file is written, as
        // the final list shows.
        profile.SetProfileName(c.given);
        EXPECT_EQ(profile.ProfileName(), c.expected) << c.given;
        EXPECT_EQ(profile.LoadedName(), c.loaded);
    }
    EXPECT_EQ(profile.GetProfileList(), (TTexts{"new_profile", "Rock", "rock1"}));
}

TEST_F(Profile, NewProfileIsUniqueFreshAndUnwritten)
{
    Store("new_profile", "<Note>stored</Note>");
    ASSERT_TRUE(profile.LoadProfile("new_profile"));
    // before is taken after the load, so the creation date checked must come from NewProfile
    // itself.
    const double before = DaysNow();
    profile.NewProfile();
    EXPECT_EQ(profile.ProfileName(), "new_profile1");
    EXPECT_EQ(profile.LoadedName(), "");
    EXPECT_GE(profile.CreationDate(), before);
    EXPECT_LE(profile.CreationDate(), DaysNow());
    EXPECT_EQ(profile.ProfileVersion(), 2);
    EXPECT_EQ(profile.Note, "default");
    EXPECT_EQ(profile.newProfiles, 1);
    // NewProfile writes nothing; only the file that was loaded is in the folder.
    EXPECT_EQ(Files(), TTexts{"new_profile.xml"});
}

TEST_F(Profile, SavedValuesLoadBackWithWholeCreationDays)
{
    profile.NewProfile();
    profile.SetProfileName("Mix");
    // 45000.5 is noon of day 45000; only the whole day is stored, as the reload shows.
    profile.SetCreationDate(45000.5);  // noon
    profile.Note = "a <note> & more";
    profile.Count = -7;
    profile.Flag = false;
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(profile.LoadedName(), "Mix");

    TNoteProfile other(folder.Path(), 2);
    ASSERT_TRUE(other.LoadProfile("Mix"));
    EXPECT_EQ(other.CreationDate(), 45000);
    EXPECT_EQ(other.ProfileVersion(), 2);
    EXPECT_EQ(other.Note, "a <note> & more");
    EXPECT_EQ(other.Count, -7);
    EXPECT_FALSE(other.Flag);
    // The file was saved at version 2, the current one, so loading it runs no upgrade.
    EXPECT_TRUE(other.upgradedFrom.empty());
    // Lines end in CR LF, the date and version come before the settings, markup characters are
    // escaped, and false is stored as 0.
    EXPECT_EQ(folder.ReadFile("notes/Mix.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<bwprofile>\r\n"
              "<CreationDate>45000</CreationDate>\r\n<profile_version>2</profile_version>\r\n"
              "<Note>a &lt;note&gt; &amp; more</Note>\r\n<Count>-7</Count>\r\n<Flag>0</Flag>\r\n"
              "</bwprofile>\r\n");
}

TEST_F(Profile, MissingValuesTakeTheDefaults)
{
    // Count and Flag come from the file; Note is absent and keeps the default set before reading.
    Store("Sparse", "<profile_version>2</profile_version><Count>5</Count><Flag>7</Flag>");
    ASSERT_TRUE(profile.LoadProfile("Sparse"));
    EXPECT_EQ(profile.Note, "default");
    EXPECT_EQ(profile.Count, 5);
    EXPECT_TRUE(profile.Flag);  // any number but 0 is true
}

TEST_F(Profile, RenamingMovesTheProfileToItsNewFile)
{
    Store("Rock", "<profile_version>2</profile_version><Note>mine</Note>");
    ASSERT_TRUE(profile.LoadProfile("Rock"));
    profile.SetProfileName("Jazz");
    ASSERT_TRUE(profile.SaveProfile());
    // Saving under a new name removes the old file, so only one copy remains.
    EXPECT_EQ(Files(), TTexts{"Jazz.xml"});
    EXPECT_EQ(profile.LoadedName(), "Jazz");

    // A change of letter case alone also replaces the file, leaving JAZZ.xml and no Jazz.xml.
    profile.SetProfileName("JAZZ");
    ASSERT_TRUE(profile.SaveProfile());
    EXPECT_EQ(Files(), TTexts{"JAZZ.xml"});
    ASSERT_TRUE(profile.LoadProfile("JAZZ"));
    EXPECT_EQ(profile.Note, "mine");
}

TEST_F(Profile, AFailedSaveKeepsTheOldFileAndName)
{
    Store("Rock", "<profile_version>2</profile_version>");
    ASSERT_TRUE(profile.LoadProfile("Rock"));
    profile.SetProfileName("Target");
    std::filesystem::create_directories(folder.Path("notes/Target.xml"));  // cannot be replaced
    EXPECT_FALSE(profile.SaveProfile());
    // The failed save changes nothing: the loaded name and the old file both stay.
    EXPECT_EQ(profile.LoadedName(), "Rock");
    EXPECT_EQ(Files(), (TTexts{"Rock.xml", "Target.xml"}));
}

TEST_F(Profile, DeletingItsOwnNameResetsTheProfile)
{
    Store("Rock", "<profile_version>2</profile_version><Note>rock</Note>");
    Store("Pop", "");
    ASSERT_TRUE(profile.LoadProfile("Rock"));
    // Deleting another profile removes its file and leaves the loaded settings alone.
    profile.DeleteProfile("Pop");
    EXPECT_EQ(profile.Note, "rock");
    EXPECT_EQ(Files(), TTexts{"Rock.xml"});

    // Deleting the loaded profile resets its settings to the defaults and leaves it with no name
    // and no file.
    profile.DeleteProfile("Rock");
    EXPECT_EQ(profile.Note, "default");
    EXPECT_EQ(profile.ProfileName(), "");
    EXPECT_EQ(profile.LoadedName(), "");
    EXPECT_EQ(Files(), TTexts{});
}

TEST_F(Profile, AnUnreadableFileGivesANewProfileAndStaysAsItWas)
{
    folder.WriteFile("notes/Bad.xml", "<bwprofile><Note>cut off");
    // A file cut off inside an element cannot be parsed. The load fails and falls back to a new
    // profile, which runs AfterNew once.
    EXPECT_FALSE(profile.LoadProfile("Bad"));
    EXPECT_EQ(profile.ProfileName(), "new_profile");
    EXPECT_EQ(profile.LoadedName(), "");
    EXPECT_EQ(profile.Note, "default");
    EXPECT_EQ(profile.newProfiles, 1);
    // The unreadable file is left byte for byte, and nothing is written beside it.
    EXPECT_EQ(folder.ReadFile("notes/Bad.xml"), "<bwprofile><Note>cut off");
    EXPECT_EQ(Files(), TTexts{"Bad.xml"});

    // A missing file fails the same way, and the new profile keeps the same name.
    EXPECT_FALSE(profile.LoadProfile("Missing"));
    EXPECT_EQ(profile.ProfileName(), "new_profile");
}

TEST_F(Profile, OlderLayoutsAreUpgradedAndRewrittenAtOnce)
{
    Store("Old", "<CreationDate>40000</CreationDate><Note>old</Note>");
    Store("One", "<profile_version>1</profile_version><Note>one</Note>");
    Store("Newer", "<profile_version>3</profile_version><Note>newer</Note>");
    // Old has no version and is taken as version 0. Newer is above the current 2.
    for (const char* name : {"Old", "One", "Newer"})
        ASSERT_TRUE(profile.LoadProfile(name));
    // Upgrade runs once for each older file with its stored version, while the newer file adds no
    // call and its version stays 3.
    EXPECT_EQ(profile.upgradedFrom, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(profile.ProfileVersion(), 3);

    // A second reader of Old sees no upgrade and the upgraded note, so the first load rewrote the
    // file at version 2 and kept its creation date.
    TNoteProfile reader(folder.Path(), 2);
    ASSERT_TRUE(reader.LoadProfile("Old"));
    EXPECT_TRUE(reader.upgradedFrom.empty());
    EXPECT_EQ(reader.Note, "old (upgraded)");
    EXPECT_EQ(reader.CreationDate(), 40000);
    EXPECT_EQ(reader.ProfileVersion(), 2);
    EXPECT_EQ(folder.ReadFile("notes/Newer.xml"),
              "<bwprofile><profile_version>3</profile_version><Note>newer</Note></bwprofile>")
        << "a newer layout is read as it is, not rewritten";
}

TEST_F(Profile, FlatListsUseCountTextAndIntegerKeys)
{
    TXMLProfileInterface& storage = static_cast<TXMLProfileInterface&>(profile.Storage());
    // Numbered texts store a count, each text under the key plus its index and each integer under
    // Int plus the index; plain texts store only the count and the texts.
    const std::vector<TBWNumberedText> numbered{{"/a", 5}, {"/b", 0}};
    ASSERT_TRUE(storage.Save("Flat", [&] {
        storage.WriteFlatStrings("DirPri", numbered);
        storage.WriteFlatStrings("DirPath", TTexts{"/x"});
    }));
    EXPECT_EQ(folder.ReadFile("notes/Flat.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<bwprofile>\r\n"
              "<DirPriCount>2</DirPriCount>\r\n<DirPri0>/a</DirPri0>\r\n<DirPriInt0>5</DirPriInt0>\r\n"
              "<DirPri1>/b</DirPri1>\r\n<DirPriInt1>0</DirPriInt1>\r\n"
              "<DirPathCount>1</DirPathCount>\r\n<DirPath0>/x</DirPath0>\r\n</bwprofile>\r\n");

    // An entry may lack its text or its integer, not both.
    Store("Gaps", "<DirPriCount>3</DirPriCount><DirPri0>/a</DirPri0><DirPriInt1>0</DirPriInt1>"
                  "<DirPriInt2>4</DirPriInt2><ListCount>-2</ListCount>");
    // The empty callback only loads the file, so that the flat reads below run against it.
    ASSERT_TRUE(storage.Load("Gaps", [] {}));
    std::vector<TBWNumberedText> read{{"stale", 1}};
    storage.ReadFlatStrings("DirPri", read);
    // Entry 0 lacks its integer and reads as 0, entries 1 and 2 lack their text and read as empty,
    // and the stale entry is replaced.
    EXPECT_EQ(read, (std::vector<TBWNumberedText>{{"/a", 0}, {"", 0}, {"", 4}}));
    TTexts texts{"stale"};
    // A negative count reads as an empty list and still succeeds.
    EXPECT_TRUE(storage.ReadFlatStrings("List", texts));
    EXPECT_TRUE(texts.empty());

    // A count is a claim of the file, never more entries than it holds.
    Store("Claims", "<ACount>2000000000</ACount><A0>/a</A0><BCount>3</BCount><B0>/a</B0><B1>/b</B1><B2x>/c</B2x>"
                    "<CCount>2</CCount><C0>/a</C0><CInt2>1</CInt2>");
    ASSERT_TRUE(storage.Load("Claims", [] {}));
    // A claims far more entries than it holds, B lacks B2 (B2x is another key), and C1 has neither
    // text nor integer. Each read fails and leaves the list empty, for both kinds of list.
    for (const char* key : {"A", "B", "C"}) {
        texts = {"stale"};
        EXPECT_FALSE(storage.ReadFlatStrings(key, texts)) << key;
        EXPECT_TRUE(texts.empty()) << key;
        read = {{"stale", 1}};
        EXPECT_FALSE(storage.ReadFlatStrings(key, read)) << key;
        EXPECT_TRUE(read.empty()) << key;
    }
}

// A damaged file beside a good one of the same name in other letter case:
// the damaged one goes as damaged, the good one stays and loads.
TEST_F(Profile, ADamagedTwinIsSetAsideAsDamagedAndTheGoodOneStays)
{
    Store("rock", "<profile_version>2</profile_version><Note>valid</Note>");
    const std::string full = folder.ReadFile("notes/rock.xml") + std::string(400, ' ');
    for (const char* damaged : {"Rock", "ROCK"})
        folder.WriteFile(std::string("notes/") + damaged + ".xml", full.substr(0, 30));
    Store("Jazz", "<Note>one spelling</Note>");
    ASSERT_TRUE(profile.LoadProfile("Jazz"));

    const std::vector<TBWSetAside> setAside = profile.SetAsideCaseTwins();
    ASSERT_EQ(setAside.size(), 2u);
    for (const TBWSetAside& file : setAside) {
        EXPECT_TRUE(file.damaged) << file.file;
        // A damaged file keeps its name with .bad appended.
        EXPECT_EQ(file.movedTo, file.file + ".bad");
    }
    EXPECT_EQ(Files(), (TTexts{"Jazz.xml", "ROCK.xml.bad", "Rock.xml.bad", "rock.xml"}));
    // The profile list names rock once; the damaged twins no longer count.
    EXPECT_EQ(profile.GetProfileList(), (TTexts{"Jazz", "rock"}));
    EXPECT_EQ(profile.LoadedName(), "") << "the twins read are no profile of its own";
    // Rock loads the remaining rock.xml whatever the case asked, and gets its note.
    ASSERT_TRUE(profile.LoadProfile("Rock"));
    EXPECT_EQ(profile.Note, "valid");

    // Two good twins: the first listed stays, the other goes as a twin.
    Store("ROCK", "<Note>upper</Note>");
    // ROCK sorts before rock in byte order, so ROCK stays, and rock.xml is the twin set aside, not
    // marked damaged.
    const std::vector<TBWSetAside> twins = profile.SetAsideCaseTwins();
    ASSERT_EQ(twins.size(), 1u);
    EXPECT_EQ(twins[0].file, folder.Path("notes/rock.xml"));
    EXPECT_FALSE(twins[0].damaged);
    EXPECT_EQ(folder.ReadFile("notes/ROCK.xml"), "<bwprofile><Note>upper</Note></bwprofile>")
        << "judging a twin of an older layout writes nothing";
}

}  // namespace
