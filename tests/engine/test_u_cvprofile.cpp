/*
 * Tests the comparison profile: its saved XML matches golden files byte for byte, missing keys
 * fall back to defaults, the flat layout is upgraded, and files that hold no profile are refused
 * and left untouched. Further tests cover the rules for priority lists, exclusions and directory
 * roles. Each test stages an XML file with Store under the fixture's "profiles" subfolder, then
 * reads it with LoadProfile by its bare name; SaveProfile writes to that same subfolder. The last
 * two tests cover DirTypeRank and the shared CurrentProfile.
 */
#include "engine/u_cvprofile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "base/HUtils.h"
#include "tests/support/temp_tree.h"

namespace {

using TTexts = std::vector<std::string>;
using TRoles = std::vector<TBWNumberedText>;

class ComparisonProfile : public ::testing::Test {
protected:
    TTempTree folder;
    // Members are built in declaration order, so the temporary folder exists before the profile is
    // rooted at its path.
    TBWCVProfile profile{folder.Path()};

    void Store(const std::string& name, const std::string& text)
    {
        folder.WriteFile("profiles/" + name + ".xml", text);
    }
    // Every setting away from its default.
    void FillEverySetting()
    {
        // NewProfile runs first so that the settings below are the only ones away from their
        // defaults.
        profile.NewProfile();
        profile.SetProfileName("Golden");
        // The fraction is dropped on save: the file holds 45000, and it reads back as 45000.
        profile.SetCreationDate(45000.6);
        profile.LastRun = 45123.9;
        // LastTime is a fraction of a day and is saved in whole seconds, so 90.9 seconds comes
        // back as 90.0 / 86400.
        profile.LastTime = 90.9 / 86400;
        // The ampersand and angle brackets make the round trip check XML escaping.
        profile.ProfileComment = "Rock & <Pop>";
        profile.DirPath = {"/music/Rock", "/media/cdrom"};
        profile.SetDirPriority("/music/Rock/Live", dtReference);
        profile.SetDirPriority("/music", dtPriority1);
        profile.SetDirPriority("/elsewhere", dtPriority5);  // no scan directory is related
        profile.MinPerc = 75;
        profile.MinWordCount = 3;
        profile.MinWordLength = 4;
        // Lower-cased on the way in. The empty middle pattern is kept, but the trailing semicolon
        // adds no pattern.
        profile.SetExclusions("*Live*;;*[0-9]*;");
        profile.CompType = ctTagsWithAlbum;
        profile.ResultType = rsNegative;
        profile.SetPriorityList("BDES");
        profile.ExtPri = "MP3;OGG;";
        profile.AnimNo = 2;
        profile.SimWord = 1;
        profile.NoFieldOrder = true;
    }
};

TEST_F(ComparisonProfile, WritesEveryKeyInItsOrder)
{
    FillEverySetting();
    ASSERT_TRUE(profile.SaveProfile());
    // A byte-for-byte comparison, so key order, formatting and escaping are all fixed by the
    // golden file.
    EXPECT_EQ(folder.ReadFile("profiles/Golden.xml"), TestDataFile("engine/cv_profile.xml"));
}

TEST_F(ComparisonProfile, ReadsBackEverySetting)
{
    Store("Golden", TestDataFile("engine/cv_profile.xml"));
    ASSERT_TRUE(profile.LoadProfile("Golden"));
    // The loaded file carries version 1, whatever the profile held before.
    EXPECT_EQ(profile.CreationDate(), 45000);
    EXPECT_EQ(profile.ProfileVersion(), 1);
    EXPECT_EQ(profile.LastRun, 45123);
    EXPECT_DOUBLE_EQ(profile.LastTime, 90.0 / 86400);
    EXPECT_EQ(profile.ProfileComment, "Rock & <Pop>");
    EXPECT_EQ(profile.DirPath, (TTexts{"/music/Rock", "/media/cdrom"}));
    // "/elsewhere" is missing because saving dropped it as unrelated to DirPath. The pairs show
    // dtReference stored as 5 and dtPriority1 as 0.
    EXPECT_EQ(profile.DirPri(), (TRoles{{"/music/Rock/Live", 5}, {"/music", 0}}));
    EXPECT_EQ(profile.MinPerc, 75);
    EXPECT_EQ(profile.MinWordCount, 3);
    EXPECT_EQ(profile.MinWordLength, 4);
    EXPECT_EQ(profile.ExclusionText(), "*live*;;*[0-9]*;");
    EXPECT_EQ(profile.Exclusions(), (TTexts{"*live*", "", "*[0-9]*"}));
    EXPECT_EQ(profile.CompType, ctTagsWithAlbum);
    EXPECT_EQ(profile.ResultType, rsNegative);
    EXPECT_EQ(profile.PriorityList(), "BDES");
    EXPECT_EQ(profile.ExtPri, "MP3;OGG;");
    EXPECT_EQ(profile.AnimNo, 2);
    EXPECT_EQ(profile.SimWord, 1);
    EXPECT_TRUE(profile.NoFieldOrder);
    // Loading a current-version file leaves its bytes as they were.
    EXPECT_EQ(folder.ReadFile("profiles/Golden.xml"), TestDataFile("engine/cv_profile.xml"));
}

TEST_F(ComparisonProfile, MissingKeysTakeTheDefaults)
{
    FillEverySetting();  // what a profile held before must not leak through
    // This file holds only the version and CompType. Every other field must come back as the
    // default, for example MinPerc 80 and not the 75 left over from FillEverySetting.
    Store("Bare", "<bwprofile>\n<profile_version>1</profile_version>\n<CompType>7</CompType>\n</bwprofile>\n");
    ASSERT_TRUE(profile.LoadProfile("Bare"));
    EXPECT_EQ(profile.LastRun, 0);
    EXPECT_EQ(profile.LastTime, 0);
    EXPECT_EQ(profile.ProfileComment, "");
    EXPECT_TRUE(profile.DirPath.empty());
    EXPECT_TRUE(profile.DirPri().empty());
    EXPECT_EQ(profile.MinPerc, 80);
    EXPECT_EQ(profile.MinWordCount, 2);
    EXPECT_EQ(profile.MinWordLength, 3);
    EXPECT_EQ(profile.ExclusionText(), "");
    EXPECT_TRUE(profile.Exclusions().empty());
    EXPECT_EQ(profile.CompType, 7) << "stored as read, range unchecked";
    EXPECT_EQ(profile.ResultType, rsDuplicates);
    EXPECT_EQ(profile.PriorityList(), "SEDB");
    EXPECT_EQ(profile.ExtPri, "MP3;M4A;M4P;WMA;OGG;");
    EXPECT_EQ(profile.AnimNo, 0);
    EXPECT_EQ(profile.SimWord, 0);
    EXPECT_FALSE(profile.NoFieldOrder);
}

TEST_F(ComparisonProfile, TheFlatLayoutIsUpgradedAndRewritten)
{
    Store("Old", TestDataFile("engine/flat_layout_profile.xml"));
    ASSERT_TRUE(profile.LoadProfile("Old"));
    EXPECT_EQ(profile.ProfileVersion(), 1);
    // The scan directory keeps the lower-cased text, while the role keeps its capitals.
    EXPECT_EQ(profile.DirPath, (TTexts{"%mymusic%", "/media/cdrom"}));
    EXPECT_EQ(profile.DirPri(), (TRoles{{"%MyMusic%/Live", 5}, {"/media/cdrom", 6}}));
    EXPECT_EQ(profile.MinPerc, 90);
    EXPECT_DOUBLE_EQ(profile.LastTime, 1.0 / 24);
    // Loading the old layout rewrites the file in the current layout.
    EXPECT_EQ(folder.ReadFile("profiles/Old.xml"), TestDataFile("engine/flat_layout_upgraded.xml"));
}

// Each of these was read as a profile and written over: a stored count of
// two billion made one entry per count until the memory ran out, and any
// XML file was "upgraded" to a profile of defaults in its place.
TEST_F(ComparisonProfile, FilesThatHoldNoProfileAreRefusedAndLeftAsTheyAre)
{
    // 300000 nested elements make a document far deeper than any profile.
    std::string nested;
    for (int i = 0; i < 300000; ++i)
        nested += "<a>";
    for (int i = 0; i < 300000; ++i)
        nested += "</a>";
    // Each text either has the wrong root, holds no profile key, or has a count that disagrees
    // with its numbered entries. In the third case DirPath1 is missing and DirPath7 stands in its
    // place.
    const std::pair<const char*, std::string> cases[] = {
        {"count beyond its one entry",
         "<bwprofile><DirPathCount>2000000000</DirPathCount><DirPath0>/music</DirPath0></bwprofile>"},
        {"numbered count beyond its entries",
         "<bwprofile><DirPriCount>3</DirPriCount><DirPri0>/a</DirPri0><DirPriInt0>5</DirPriInt0>"
         "<DirPri1>/b</DirPri1></bwprofile>"},
        {"entry missing below the count",
         "<bwprofile><MinPerc>70</MinPerc><DirPathCount>2</DirPathCount><DirPath0>/a</DirPath0>"
         "<DirPath7>/b</DirPath7></bwprofile>"},
        {"deep XML of another program", nested},
        {"another root", "<settings><MinPerc>70</MinPerc></settings>"},
        {"no profile key", "<bwprofile><Volume>11</Volume><Theme>dark</Theme></bwprofile>"},
        {"nothing at all", "<bwprofile/>"},
    };
    // Every case reuses the name "Other". A refused load must still reset the profile to defaults,
    // and it must leave the file and the folder listing as they were.
    for (const auto& [what, text] : cases) {
        Store("Other", text);
        EXPECT_FALSE(profile.LoadProfile("Other")) << what;
        EXPECT_EQ(profile.LoadFailure(), TProfileLoadFailure::Malformed) << what;
        EXPECT_TRUE(profile.DirPath.empty()) << what;
        EXPECT_EQ(profile.MinPerc, 80) << what;
        EXPECT_EQ(folder.ReadFile("profiles/Other.xml"), text) << what;
        EXPECT_EQ(folder.Names("profiles"), TTexts{"Other.xml"}) << what;
    }
}

TEST_F(ComparisonProfile, ANewProfileHasNoDirectoryRoles)
{
    FillEverySetting();
    profile.NewProfile();
    EXPECT_TRUE(profile.DirPri().empty());
    EXPECT_TRUE(profile.DirPath.empty());
    EXPECT_EQ(profile.PriorityList(), "SEDB");

    // A role set before a failed load must not survive it, so the truncated file below clears the
    // roles too.
    profile.SetDirPriority("/music", dtReference);
    Store("Broken", "<bwprofile><DirPri>");
    EXPECT_FALSE(profile.LoadProfile("Broken"));
    EXPECT_TRUE(profile.DirPri().empty());
}

TEST_F(ComparisonProfile, PriorityListIsAPermutationOfTheFourCriteria)
{
    // Only an exact upper-case permutation of S, E, D and B is kept. Extra letters, repeats, lower
    // case, short text and empty text all give "SEDB".
    const std::pair<const char*, const char*> cases[] = {
        {"BDES", "BDES"}, {"SEDB", "SEDB"}, {"DBSE", "DBSE"}, {"SEDBS", "SEDB"},
        {"SSDB", "SEDB"}, {"sedb", "SEDB"}, {"SED", "SEDB"},  {"", "SEDB"},
    };
    for (const auto& [given, kept] : cases) {
        // Setting "BDES" first shows that a rejected list falls back to the default, not to the
        // value set before.
        profile.SetPriorityList("BDES");
        profile.SetPriorityList(given);
        EXPECT_EQ(profile.PriorityList(), kept) << given;
        // The same rule applies when the list comes from a file.
        Store("P", std::string("<bwprofile><profile_version>1</profile_version><PriorityList>") + given +
                       "</PriorityList></bwprofile>");
        ASSERT_TRUE(profile.LoadProfile("P"));
        EXPECT_EQ(profile.PriorityList(), kept) << given;
    }
}

TEST_F(ComparisonProfile, ExclusionsAreTheLowerCasedTextCutAtSemicolons)
{
    struct TExclusionCase {
        const char* text;
        const char* stored;
        TTexts patterns;
    };
    // "" gives no pattern while ";" gives one empty pattern. Lower-casing covers every script.
    const TExclusionCase cases[] = {
        {"*Live*;;*DEMO*;", "*live*;;*demo*;", {"*live*", "", "*demo*"}},
        {"*Live*;;*DEMO*", "*live*;;*demo*", {"*live*", "", "*demo*"}},
        {"", "", {}},
        {";", ";", {""}},
        // Wholly lower-cased, letters of every script: never half.
        {"\xC3\x9C*", "\xC3\xBC*", {"\xC3\xBC*"}},
        {"*MOT\u00d6RHEAD*;*\u041a\u0418\u041d\u041e*", "*mot\u00f6rhead*;*\u043a\u0438\u043d\u043e*",
         {"*mot\u00f6rhead*", "*\u043a\u0438\u043d\u043e*"}},
    };
    for (const TExclusionCase& c : cases) {
        profile.SetExclusions(c.text);
        EXPECT_EQ(profile.ExclusionText(), c.stored) << c.text;
        EXPECT_EQ(profile.Exclusions(), c.patterns) << c.text;
    }
}

TEST_F(ComparisonProfile, TheDeepestRoleAboveADirectoryDecides)
{
    struct TRoleCase {
        TRoles roles;
        const char* path;
        std::int32_t role;
    };
    // The deepest entry above the path decides, whatever the insertion order. A path with no entry
    // above it gets 2. Entries match whole folder names, so "/music/rock" does not cover
    // "/music/rockabilly". Lower-case entries ignore the path's case and a trailing slash, and "/"
    // covers every path.
    const TRoleCase cases[] = {
        {{{"/music", 5}, {"/music/rock", 0}}, "/music/rock/live", 0},
        {{{"/music/rock", 0}, {"/music", 5}}, "/music/rock/live", 0},
        {{{"/music", 5}}, "/music/rock/live", 5},
        {{{"/music", 5}}, "/music", 5},
        {{{"/music", 5}}, "/media/cdrom/rock", 2},
        {{{"/music/rock", 0}, {"/music", 5}}, "/music/rockabilly", 5},
        {{{"/music/rock", 0}, {"/music", 5}}, "/Music/ROCK/Live/", 0},
        {{{"/", 4}, {"/music", 6}}, "/media", 4},
        {{}, "/music", 2},
    };
    for (const TRoleCase& c : cases) {
        // Roles are cleared between cases so each case sees only its own entries.
        profile.ClearDirPriorities();
        for (const TBWNumberedText& role : c.roles)
            profile.SetDirPriority(role.text, role.number);
        EXPECT_EQ(profile.GetDirPriority(c.path), c.role) << c.path;
    }

    // A hand-edited file may repeat an entry: the first one counts.
    Store("Twice", "<bwprofile><profile_version>1</profile_version><DirPri><item intval=\"1\">/m</item>"
                   "<item intval=\"4\">/M</item></DirPri></bwprofile>");
    // "/m" and "/M" both cover "/m/x", and the first entry's 1 wins over the 4.
    ASSERT_TRUE(profile.LoadProfile("Twice"));
    EXPECT_EQ(profile.GetDirPriority("/m/x"), 1);
}

TEST_F(ComparisonProfile, FoldersDifferingInCaseKeepRolesOfTheirOwn)
{
    profile.SetDirPriority("/music/Misc", dtPriority5);
    profile.SetDirPriority("/music/misc", dtPriority1);
    // Setting an existing folder again replaces its role in place; it adds no third entry.
    profile.SetDirPriority("/music/Misc", dtReference);
    EXPECT_EQ(profile.DirPri(), (TRoles{{"/music/Misc", dtReference}, {"/music/misc", dtPriority1}}));
    EXPECT_EQ(profile.GetDirPriority("/music/Misc/a"), dtReference);
    EXPECT_EQ(profile.GetDirPriority("/music/misc/a"), dtPriority1);
    // An entry with capitals holds only the paths that match it exactly.
    EXPECT_EQ(profile.GetDirPriority("/music/MISC"), dtPriority1);
    profile.ClearDirPriorities();
    profile.SetDirPriority("/music/Misc", dtReference);
    // With only the capitalised entry left, "/music/MISC" matches nothing and takes the default
    // role.
    EXPECT_EQ(profile.GetDirPriority("/music/MISC"), dtPriority3);
}

// Older profiles stored every role lower-cased, whatever the folder's case.
TEST_F(ComparisonProfile, LowerCasedRolesOfOlderProfilesStillApply)
{
    Store("Older", "<bwprofile><profile_version>1</profile_version>"
                   "<DirPath><item>/music/Misc/</item></DirPath>"
                   "<DirPri><item intval=\"0\">/music</item><item intval=\"5\">/music/misc/</item>"
                   "<item intval=\"6\">/music/misc/live/</item></DirPri></bwprofile>");
    ASSERT_TRUE(profile.LoadProfile("Older"));
    // "/music/Misc/" has no exact entry, so the lower-cased "/music/misc/" covers it.
    EXPECT_EQ(profile.GetDirPriority("/music/Misc/"), dtReference);
    EXPECT_EQ(profile.GetDirPriority("/music/Misc/Live/x"), dtExcluded);
    // "/music/Other" falls back to "/music", whose stored 0 is dtPriority1.
    EXPECT_EQ(profile.GetDirPriority("/music/Other"), dtPriority1);
    // An exact entry as deep as the old one takes its place.
    profile.SetDirPriority("/music/Misc/", dtPriority4);
    EXPECT_EQ(profile.GetDirPriority("/music/Misc/a"), dtPriority4);
    ASSERT_TRUE(profile.SaveProfile());
    // Saving keeps all four entries, because each one is above or below the scan directory.
    EXPECT_EQ(profile.DirPri().size(), 4u);
}

TEST_F(ComparisonProfile, SavingDropsRolesUnrelatedToTheScanDirectories)
{
    profile.NewProfile();
    // The scan directory has capitals, yet lower-cased roles below or above it still count as
    // related.
    profile.DirPath = {"/Music/Rock"};
    profile.SetDirPriority("/media/usb", dtReference);
    profile.SetDirPriority("/music/rock/live", dtPriority5);
    profile.SetDirPriority("/music/jazz", dtPriority2);
    profile.SetDirPriority("/", dtExcluded);
    ASSERT_TRUE(profile.SaveProfile());
    // "/media/usb" is unrelated and "/music/jazz" is only a sibling, so both are dropped. The
    // deeper "/music/rock/live" and the root "/" stay.
    EXPECT_EQ(profile.DirPri(), (TRoles{{"/music/rock/live", dtPriority5}, {"/", dtExcluded}}));
}

TEST_F(ComparisonProfile, LastTimeKeepsWholeSeconds)
{
    // Seconds are cut, not rounded: 90.9 gives 90 and 0.5 gives 0.
    const std::pair<double, const char*> cases[] = {
        {90.9, "<LastTime>90</LastTime>"},
        {3601, "<LastTime>3601</LastTime>"},
        {0.5, "<LastTime>0</LastTime>"},
    };
    for (const auto& [seconds, stored] : cases) {
        profile.NewProfile();
        profile.SetProfileName("Timed");
        profile.LastTime = seconds / 86400;
        ASSERT_TRUE(profile.SaveProfile());
        // The file name comes from the profile name set above.
        const std::string file = folder.ReadFile("profiles/" + profile.ProfileName() + ".xml");
        EXPECT_NE(file.find(stored), std::string::npos) << seconds;
    }
}

TEST(DirTypeRank, ReferenceOutranksPrioritiesAndExcludedRanksLowest)
{
    // Priorities rank by their own number and the reference folder ranks 6. Excluded and
    // out-of-range values such as -1 and 7 rank 0.
    const std::pair<std::int32_t, std::int32_t> ranks[] = {
        {dtPriority1, 1}, {dtPriority3, 3}, {dtPriority5, 5}, {dtReference, 6},
        {dtExcluded, 0},  {-1, 0},          {7, 0},
    };
    for (const auto& [role, rank] : ranks)
        EXPECT_EQ(DirTypeRank(role), rank) << role;
}

TEST(CurrentProfile, StoresInTheProgramsDataFolder)
{
    TTempTree home;
    // The old value is kept so it can be restored. The optional tells an unset variable apart from
    // an empty one.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // InitAppPaths must run after XDG_DATA_HOME is set, so that the profile folder lands inside
    // the temporary tree.
    InitAppPaths("Brindlewick", "Corvella", "corvella_help.chm");

    CurrentProfile().NewProfile();
    CurrentProfile().SetProfileName("Everyday");
    EXPECT_TRUE(CurrentProfile().SaveProfile());
    // Profiles go to a "profiles" folder under the folders named by InitAppPaths' first two
    // arguments.
    EXPECT_EQ(home.Names("Brindlewick/Corvella/profiles"), TTexts{"Everyday.xml"});
    // Every call returns the same object, so settings made through one call are seen by the next.
    EXPECT_EQ(&CurrentProfile(), &CurrentProfile());

    // The environment is restored so that later tests in the same process see the original value.
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
