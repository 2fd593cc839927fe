/*
 * Runs the profile configuration wizard page by page: each test hands WhenModal a callback that
 * walks the open wizard through a WizardRoad, then calls RunProfileWizard and checks the
 * post-wizard action it returns and the profile stored under the proposed name. StartWith,
 * StartAdvanced, AskDirectory, DuplicatesInAndFinish and NameAndFinish each check and pass a fixed
 * stretch of pages, so a test only spells out the pages it is about. MusicFolders gives all tests
 * one temporary tree of folders, and init clears every stored profile before each test. Where the
 * wizard should warn or ask, a ScriptedPrompts lists the expected prompts in order and Done
 * confirms that all of them came.
 */
#include "ui/configwizard/u_wizseqmain.h"
#include "tests/ui/current_profile.h"
#include "tests/ui/item_clicks.h"
#include "tests/ui/modal_dialogs.h"
#include "tests/ui/mpl_test_folders.h"
#include "tests/ui/scripted_prompts.h"
#include "tests/ui/ui_test_main.h"
#include "tests/ui/wizard_road.h"

#include <QApplication>
#include <QButtonGroup>
#include <QTextBrowser>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmpl.h"
#include "ui/trees/u_bwdirtv.h"
#include "ui/common/u_helpwindow.h"
#include "ui/common/u_radiogroup.h"
#include "ui/configwizard/u_wizbanlist.h"
#include "ui/wizard/u_wizdirsel.h"
#include "ui/configwizard/u_wizdirselmpl.h"
#include "ui/configwizard/u_wizdirsummary.h"
#include "ui/configwizard/u_wizmplpages.h"
#include "ui/configwizard/u_wizprofilename.h"
#include "ui/configwizard/u_wizthreshold.h"

namespace {

// Folders of music on the "hard drive", and one that stands for a CD.
class MusicFolders {
public:
    // Makes the five folders under the temporary root; mkpath also creates any missing parent.
    // QTemporaryDir removes the tree when root_ is destroyed, and root_ lives as long as the test
    // object.
    MusicFolders()
    {
        for (const char* folder : {"Rock", "Rock/Live", "Jazz", "Pop", "Disc"})
            QDir(root_.path()).mkpath(folder);
    }
    // The model path of a folder.
    std::string Path(const char* folder) const
    {
        // Looks the folder up in the model's drive by its file system path with a trailing slash
        // and returns the model's own path, the form the wizard pages and stored profiles use;
        // that path ends with a slash, which later code strips off.
        return FSDrive().FindDir(root_.path().toStdString() + "/" + folder + "/", true)->Path();
    }

private:
    QTemporaryDir root_;
};

// Loads the named profile into one static object, so a reference from an earlier call sees the
// next load; callers read it before calling again. A missing profile records a failure, and the
// object is still returned.
TBWCVProfile& Stored(const std::string& name)
{
    static TBWCVProfile stored;
    if (!stored.LoadProfile(name))
        QTest::qFail(("no stored profile " + name).c_str(), __FILE__, __LINE__);
    return stored;
}

}  // namespace

class TestConfigurationWizard : public QObject {
    Q_OBJECT

    MusicFolders music_;

    // Operation page: the chosen operation, optionally with the advanced box.
    static void StartWith(WizardRoad& road, TWizOperation operation, bool advanced = false)
    {
        // On gives the current page only when it has this type and title; QVERIFY turns any other
        // page into a failure and leaves the helper.
        auto* page = road.On<TfrWizOperation>("Profile operation");
        QVERIFY(page);
        road.Choose(page->rgOp, operation);
        // The advanced box is clicked after the operation is chosen, since choosing some
        // operations, such as copy from CD, disables it.
        if (advanced)
            page->cbAdvanced->click();
        road.Next();
    }

    // Operation page with the advanced box, then the collection type.
    static void StartAdvanced(WizardRoad& road, TCollectionType type)
    {
        StartWith(road, opScan, true);
        // With the advanced box checked, a scan goes on to this page instead of the directory
        // page.
        auto* page = road.On<TfrWizDupeType>("Collection type");
        QVERIFY(page);
        road.Choose(page->rgType, type);
        road.Next();
    }

    // The duplicates' one directory, the summary, the default preset and the
    // last pages of a scan.
    void DuplicatesInAndFinish(WizardRoad& road, const char* folder)
    {
        // This text page is passed with Next; the directory that follows is answered No to another
        // directory, which leads to the summary.
        QVERIFY(road.On<TfrWizTextAddDir>("Duplicates' directory"));
        road.Next();
        AskDirectory(road, folder, false);
        QVERIFY(road.On<TfrWizDirSummary>("Directory summary"));
        road.Next();
        QVERIFY(road.On<TfrWizThreshold>("Filter sensitivity"));
        road.Next();
        NameAndFinish(road, "dupe_scan");
    }

    // Directory page, then for a repeated one the yes/no page.
    void AskDirectory(WizardRoad& road, const char* folder, std::optional<bool> another = {})
    {
        // An empty another means no yes/no page follows the directory, as on a simple scan; a
        // value means one follows, opening with No chosen, and true picks item 1 (yes), false item
        // 0 (no).
        auto* page = road.On<TfrWizDirSel>("Directory selection");
        QVERIFY(page);
        QVERIFY(road.Select(page->dir, music_.Path(folder)));
        // The path field must show the same model path that the tree selection gave.
        QCOMPARE(page->edtCurrPath->text().toStdString(), music_.Path(folder));
        road.Next();
        if (!another)
            return;
        auto* yesNo = road.On<TfrWizYesNo>("Another directory?");
        QVERIFY(yesNo);
        QVERIFY(!yesNo->YesChosen());
        road.Choose(yesNo->rgYesNo, *another ? 1 : 0);
        road.Next();
    }

    // The profile name page as the operation named it, then the finish page.
    static void NameAndFinish(WizardRoad& road, const QString& name, TPostWizAction action = paRun)
    {
        auto* naming = road.On<TfrWizProfileName>("Profile Name");
        QVERIFY(naming);
        // The proposed name depends on the operation and on the names already stored: dupe_scan
        // for a scan, dupe_scan1 once dupe_scan exists.
        QCOMPARE(naming->edtProfileName->text(), name);
        road.Next();
        auto* finish = road.On<TfrWizTextFinish>("Congratulations");
        QVERIFY(finish);
        // On the finish page the Next button reads &Finish, the ampersand marking its shortcut
        // key; the Next below ends the wizard, so RunProfileWizard returns the action chosen here.
        QCOMPARE(road.wizard.bNext->text(), QString("&Finish"));
        road.Choose(finish->rgPostWizAction, action);
        road.Next();
    }

private slots:
    void init()
    {
        // Qt Test runs init before every test: deleting each stored profile keeps proposed names
        // such as dupe_scan free and lets Stored find only what this test saved, and NewProfile
        // resets the current profile.
        TBWCVProfile& profile = FreshCurrentProfile();
        for (const std::string& name : profile.GetProfileList())
            profile.DeleteProfile(name);
        profile.NewProfile();
    }

    void presetsWriteOnlyTheirOwnValues()
    {
        // Each row is a preset index and the five values expected after applying it. A 7 left in
        // MinWordCount or SimWord shows that the preset does not write that field: preset 2 writes
        // only 90 and ctTagsWithAlbum, while preset 6 writes 30, ctFileName, 2 and 1. Index -1
        // ends with the same values as preset 0.
        struct Row {
            int item;
            std::int32_t minPerc;
            TBWCompType compType;
            std::int32_t minWordCount;
            std::int32_t simWord;
            bool noFieldOrder;
        };
        // On a profile holding 7, 7 and true where no preset writes.
        const Row rows[] = {
            {0, 100, ctContent, 1, 7, true},        {1, 100, ctTagsWithAlbum, 4, 7, true},
            {2, 90, ctTagsWithAlbum, 7, 7, true},   {3, 70, ctFileNameFields, 7, 7, true},
            {4, 70, ctFileNameFields, 7, 7, true},  {5, 50, ctFileName, 7, 7, true},
            {6, 30, ctFileName, 2, 1, true},        {-1, 100, ctContent, 1, 7, true},
        };
        for (const Row& row : rows) {
            TBWCVProfile profile;
            profile.MinWordCount = 7;
            profile.SimWord = 7;
            profile.NoFieldOrder = true;
            ApplySensitivityPreset(SensitivityPreset(row.item), profile);
            const auto item = QByteArray::number(row.item);
            QVERIFY2(profile.MinPerc == row.minPerc, item);
            QVERIFY2(profile.CompType == row.compType, item);
            QVERIFY2(profile.MinWordCount == row.minWordCount, item);
            QVERIFY2(profile.SimWord == row.simWord, item);
            QVERIFY2(profile.NoFieldOrder == row.noFieldOrder, item);
        }
        // A default profile, never set to true by hand, also has NoFieldOrder true after preset 4.
        TBWCVProfile fresh;
        ApplySensitivityPreset(SensitivityPreset(4), fresh);
        QVERIFY(fresh.NoFieldOrder);
    }

    void banlistLinesBecomePatternsWithoutBlankOnes()
    {
        // Each non-blank line is wrapped in stars and ended with a semicolon, so live* becomes
        // *live**;. Empty and blank-only lines and a trailing newline add nothing, empty text
        // gives an empty string, and case is kept here.
        QCOMPARE(BanlistExclusionText("Abba\nlive*"), std::string("*Abba*;*live**;"));
        QCOMPARE(BanlistExclusionText("Abba\n\n  \nlive*\n"), std::string("*Abba*;*live**;"));
        QCOMPARE(BanlistExclusionText(""), std::string());
    }

    // The most used road: a duplicate scan of one folder with the default preset.
    void simpleScanOfOneFolderStoresTheDefaultPreset()
    {
        // The simple road has no yes/no page after the directory, and the sensitivity page opens
        // at the default preset.
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opScan);
            AskDirectory(road, "Rock");
            auto* presets = road.On<TfrWizThreshold>("Filter sensitivity");
            QVERIFY(presets);
            QCOMPARE(presets->rgThreshold->ItemIndex(), kDefaultSensitivityPreset);
            road.Next();
            NameAndFinish(road, "dupe_scan");
        });
        // Both sides are cast to int because QCOMPARE needs values of the same type.
        QCOMPARE(int(RunProfileWizard()), int(paRun));
        const TBWCVProfile& stored = Stored("dupe_scan");
        QCOMPARE(stored.ProfileComment, std::string("Scan for duplicate files in my collection"));
        QCOMPARE(stored.ResultType, rsDuplicates);
        QCOMPARE(stored.DirPath, std::vector<std::string>{music_.Path("Rock")});
        QCOMPARE(stored.GetDirPriority(music_.Path("Rock")), std::int32_t(dtPriority3));
        QCOMPARE(stored.MinPerc, 90);
        QCOMPARE(stored.CompType, ctTagsWithAlbum);
        QCOMPARE(stored.MinWordCount, 2);
        QCOMPARE(stored.SimWord, 0);
    }

    // Back over the directory page, then Next again: the page, made anew,
    // opens at the folder the profile holds.
    void theDirectoryPageOpensAtTheChosenFolderAgain()
    {
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opScan);
            AskDirectory(road, "Rock");
            QVERIFY(road.On<TfrWizThreshold>("Filter sensitivity"));
            // Back twice returns to the operation page; the Next after it builds the directory
            // page anew, and that page must open with Rock selected from the profile.
            road.Back();
            QVERIFY(road.On<TfrWizDirSel>("Directory selection"));
            road.Back();
            QVERIFY(road.On<TfrWizOperation>("Profile operation"));
            road.Next();
            auto* page = road.On<TfrWizDirSel>("Directory selection");
            QVERIFY(page);
            QCOMPARE(page->SelectedPath(), music_.Path("Rock"));
            QCOMPARE(page->edtCurrPath->text().toStdString(), music_.Path("Rock"));
            QVERIFY(page->dir->currentIndex().isValid());
            // These two Nexts pass the directory and sensitivity pages.
            road.Next();
            road.Next();
            NameAndFinish(road, "dupe_scan", paNothing);
        });
        QCOMPARE(int(RunProfileWizard()), int(paNothing));
        QCOMPARE(Stored("dupe_scan").DirPath, std::vector<std::string>{music_.Path("Rock")});
    }

    void aTakenNameGetsANumberAndBackKeepsWhatAnEarlierPresetWrote()
    {
        // A saved profile named dupe_scan makes the wizard propose dupe_scan1.
        TBWCVProfile& profile = CurrentProfile();
        profile.SetProfileName("dupe_scan");
        QVERIFY(profile.SaveProfile());
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opScan);
            AskDirectory(road, "Jazz");
            auto* presets = road.On<TfrWizThreshold>("Filter sensitivity");
            QVERIFY(presets);
            // Preset 6 writes 2 and 1 into MinWordCount and SimWord; after Back, preset 3 writes
            // only 70 and ctFileNameFields, so the stored profile keeps the 2 and 1 from preset 6.
            road.Choose(presets->rgThreshold, 6);
            road.Next();
            QVERIFY(road.On<TfrWizProfileName>("Profile Name"));
            road.Back();
            // Back returns to the same page object, not a new one.
            QCOMPARE(road.On<TfrWizThreshold>("Filter sensitivity"), presets);
            road.Choose(presets->rgThreshold, 3);
            road.Next();
            NameAndFinish(road, "dupe_scan1", paNothing);
        });
        QCOMPARE(int(RunProfileWizard()), int(paNothing));
        const TBWCVProfile& stored = Stored("dupe_scan1");
        QCOMPARE(stored.MinPerc, 70);
        QCOMPARE(stored.CompType, ctFileNameFields);
        QCOMPARE(stored.SimWord, 1);
        QCOMPARE(stored.MinWordCount, 2);
    }

    // The drive page starts with nothing chosen and never takes the
    // collection, a folder in it or one holding it; Back and Next again
    // keeps one drive.
    void copyFromACdMakesTheCollectionTheReference()
    {
        const std::string rock = music_.Path("Rock");
        // The folder holding Rock is Rock's model path without its last Rock/, e.g. /t/x/Rock/
        // gives /t/x/.
        const std::string holdingRock = rock.substr(0, rock.size() - std::string("Rock/").size());
        ScriptedPrompts prompts;
        // Each expectation is part of a warning, in the order the refusals below occur: Next with
        // nothing chosen, then Rock, Rock/Live and the folder holding Rock.
        prompts.ExpectMessage(PromptKind::Warning, "Please choose a folder.")
            .ExpectMessage(PromptKind::Warning, "\"" + QString::fromStdString(rock) + "\" is your collection.")
            .ExpectMessage(PromptKind::Warning, "Live/\" is in your collection")
            .ExpectMessage(PromptKind::Warning, "\"" + QString::fromStdString(holdingRock) + "\" holds your collection");
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            auto* operation = road.On<TfrWizOperation>("Profile operation");
            QVERIFY(operation);
            operation->cbAdvanced->click();
            road.Choose(operation->rgOp, opCopyFromCD);
            // Choosing copy from CD disables the advanced box already clicked, and Next leads
            // straight to the directory page.
            QVERIFY(!operation->cbAdvanced->isEnabled());
            road.Next();
            AskDirectory(road, "Rock");
            auto* drive = road.On<TfrWizCDSel>("CD-ROM drive selection");
            QVERIFY(drive);
            // The CD page's tree is set to show drives and has nothing chosen yet, so the first
            // Next draws the first warning.
            QCOMPARE(drive->dir->DriveOptions(), TDriveOptions(doDrives));
            QVERIFY(drive->SelectedPath().empty());
            QVERIFY(drive->edtCurrPath->text().isEmpty());
            road.Next();
            // Each refused folder draws its warning and keeps the wizard on the same page object.
            for (const std::string& collection : {rock, music_.Path("Rock/Live"), holdingRock}) {
                QVERIFY(road.Select(drive->dir, collection));
                road.Next();
                QCOMPARE(road.On<TfrWizCDSel>("CD-ROM drive selection"), drive);
            }
            QVERIFY(road.Select(drive->dir, music_.Path("Disc")));
            road.Next();
            QVERIFY(road.On<TfrWizProfileName>("Profile Name"));
            // Back and Next again over the drive page must leave the disc stored once, after Rock.
            road.Back();
            QCOMPARE(road.On<TfrWizCDSel>("CD-ROM drive selection"), drive);
            road.Next();
            NameAndFinish(road, "copy_cd", paEdit);
        });
        QCOMPARE(int(RunProfileWizard()), int(paEdit));
        QVERIFY(prompts.Done());
        const TBWCVProfile& stored = Stored("copy_cd");
        // Copying from a CD stores result type rsNegative, with the collection as reference and
        // the disc at dtPriority3.
        QCOMPARE(stored.ResultType, rsNegative);
        QCOMPARE(stored.ProfileComment, std::string("Copy songs from a CD which are not in my collection."));
        QCOMPARE(stored.DirPath, (std::vector<std::string>{music_.Path("Rock"), music_.Path("Disc")}));
        QCOMPARE(stored.GetDirPriority(music_.Path("Rock")), std::int32_t(dtReference));
        QCOMPARE(stored.GetDirPriority(music_.Path("Disc")), std::int32_t(dtPriority3));
    }

    void banlistLinesAreStoredLowerCasedWithTheTagsCompared()
    {
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opBanlist);
            AskDirectory(road, "Pop");
            auto* banlist = road.On<TfrWizBanlist>("Banlist");
            QVERIFY(banlist);
            QVERIFY(banlist->cbID3->isChecked());
            // Two Returns leave a blank line between Abba and live*, which is dropped.
            QTest::keyClicks(banlist->mmBanlist, "Abba");
            QTest::keyClick(banlist->mmBanlist, Qt::Key_Return);
            QTest::keyClick(banlist->mmBanlist, Qt::Key_Return);
            QTest::keyClicks(banlist->mmBanlist, "live*");
            road.Next();
            NameAndFinish(road, "banlist");
        });
        RunProfileWizard();
        const TBWCVProfile& stored = Stored("banlist");
        QCOMPARE(stored.ResultType, rsBanlist);
        // The stored text is lower-cased, unlike BanlistExclusionText's own output above, and
        // Exclusions splits it at the semicolons.
        QCOMPARE(stored.ExclusionText(), std::string("*abba*;*live**;"));
        QCOMPARE(stored.Exclusions(), (std::vector<std::string>{"*abba*", "*live**"}));
        QCOMPARE(stored.CompType, ctTagsWithAlbum);
    }

    void closeAndEditStoresANewProfileWithDefaultsAtOnce()
    {
        TBWCVProfile& previous = CurrentProfile();
        // The current profile holds an excluded Rock, which the new profile must not take over.
        previous.DirPath = {music_.Path("Rock")};
        previous.SetDirPriority(music_.Path("Rock"), dtExcluded);
        WhenModal([](QWidget& dialog) {
            WizardRoad road(dialog);
            // The callback stops after the operation page's Next, and RunProfileWizard returns
            // paEdit with the new profile already stored.
            StartWith(road, opEdit);
        });
        QCOMPARE(int(RunProfileWizard()), int(paEdit));
        const TBWCVProfile& stored = Stored("new_profile");
        // The profile is stored as new_profile with no directories and MinPerc 80.
        QVERIFY(stored.DirPath.empty());
        QVERIFY(stored.DirPri().empty());
        QCOMPARE(stored.MinPerc, 80);
    }

    void masterDirectoryRoadGivesReferencesThenNormalDirectories()
    {
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartAdvanced(road, ctWithMasterDirectory);
            // Road: the master text page, Rock with Yes to another, Jazz with No, the duplicates'
            // text page, Pop with No, then the summary.
            QVERIFY(road.On<TfrWizTextAddRefDir>("Master collection"));
            road.Next();
            AskDirectory(road, "Rock", true);
            AskDirectory(road, "Jazz", false);
            QVERIFY(road.On<TfrWizTextAddDir>("Duplicates' directory"));
            road.Next();
            AskDirectory(road, "Pop", false);
            auto* summary = road.On<TfrWizDirSummary>("Directory summary");
            QVERIFY(summary);
            std::vector<int> images;
            // Walks the summary tree's root directories in order and asks OnDirImage for each
            // one's image index; the two master folders show dtReference and Pop shows
            // dtPriority3.
            for (TBWChainNode* node = summary->tvAdd->Roots().SubDirs()->Head(); node; node = node->Next()) {
                int image = -1;
                summary->tvAdd->OnDirImage(dynamic_cast<TBWDirectory*>(node->Item()), itImage, image);
                images.push_back(image);
            }
            QCOMPARE(images, (std::vector<int>{dtReference, dtReference, dtPriority3}));
            road.Next();
            QVERIFY(road.On<TfrWizThreshold>("Filter sensitivity"));
            road.Next();
            NameAndFinish(road, "dupe_scan");
        });
        RunProfileWizard();
        const TBWCVProfile& stored = Stored("dupe_scan");
        // The master folders come first in DirPath, in the order they were chosen.
        QCOMPARE(stored.DirPath, (std::vector<std::string>{music_.Path("Rock"), music_.Path("Jazz"), music_.Path("Pop")}));
        QCOMPARE(stored.GetDirPriority(music_.Path("Jazz")), std::int32_t(dtReference));
        QCOMPARE(stored.GetDirPriority(music_.Path("Pop")), std::int32_t(dtPriority3));
    }

    // The name page shows its texts from their start, and after a note on
    // a taken name, Next and Back it is laid out as it was.
    void profileNamePageReadsFromTheStartAndKeepsItsLayoutAfterBack()
    {
        // A saved profile named mine makes typing that name show the stored-name note.
        TBWCVProfile taken;
        taken.NewProfile();
        taken.SetProfileName("mine");
        QVERIFY(taken.SaveProfile());
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opCopyFromCD);
            AskDirectory(road, "Rock");
            auto* drive = road.On<TfrWizCDSel>("CD-ROM drive selection");
            QVERIFY(drive);
            QVERIFY(road.Select(drive->dir, music_.Path("Disc")));
            road.Next();
            auto* naming = road.On<TfrWizProfileName>("Profile Name");
            QVERIFY(naming);
            QCOMPARE(naming->edtComment->text(), QString("Copy songs from a CD which are not in my collection."));
            // A cursor at 0 means the comment is shown from its start, not scrolled to its end.
            QCOMPARE(naming->edtComment->cursorPosition(), 0);
            // The comment's place is noted before the note appears, to compare after Next and
            // Back.
            const QRect commentAt = naming->edtComment->geometry();
            naming->edtProfileName->setFocus();
            naming->edtProfileName->selectAll();
            QTest::keyClicks(naming->edtProfileName, "mine");
            // QTRY_VERIFY keeps processing events until the note shows or it times out.
            QTRY_VERIFY(naming->lblStoredName->isVisible());
            road.Next();
            QVERIFY(road.On<TfrWizTextFinish>("Congratulations"));
            road.Back();
            QCOMPARE(road.On<TfrWizProfileName>("Profile Name"), naming);
            QTRY_COMPARE(naming->edtComment->geometry(), commentAt);
            QVERIFY(!naming->lblStoredName->isVisible());
        });
        RunProfileWizard();
    }

    // F1 opens the help page of the wizard's page at hand, over the wizard,
    // and Esc gives the keyboard back to the wizard.
    void f1OpensTheHelpOfThePageShown()
    {
        QStringList shown;
        WhenModal([this, &shown](QWidget& dialog) {
            WizardRoad road(dialog);
            // Each call waits for the wizard to be the active window, sends F1 to it, waits for
            // the help window to show and take focus, records its page relative to the program's
            // help folder, then closes it with Esc and waits until it hides.
            const auto helpOfPage = [&] {
                QTRY_COMPARE(QApplication::activeWindow(), &dialog);
                QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
                QTRY_VERIFY(HelpWindow() && HelpWindow()->isVisible());
                QTRY_COMPARE(QApplication::activeWindow(), HelpWindow());
                shown << QDir(ProgramDataFolder() + "/help").relativeFilePath(HelpWindow()->Page().source().toLocalFile());
                QTest::keyClick(HelpWindow()->windowHandle(), Qt::Key_Escape);
                QTRY_VERIFY(!HelpWindow()->isVisible());
            };
            // Help is asked for on the operation page, the directory page and the banlist page, in
            // that order.
            helpOfPage();
            StartWith(road, opBanlist);
            helpOfPage();
            QVERIFY(road.Select(road.On<TfrWizDirSel>("Directory selection")->dir, music_.Path("Pop")));
            road.Next();
            helpOfPage();
        });
        // The callback never finishes the wizard, and the action returned is paNothing.
        QCOMPARE(int(RunProfileWizard()), int(paNothing));
        QCOMPARE(shown, (QStringList{"corvella/configwizard/index.htm", "corvella/configwizard/directories.htm",
                                     "corvella/configwizard/banlist.htm"}));
    }

    // The duplicates' page starts empty and refuses a master folder; the
    // master keeps its role and the summary shows both.
    void duplicatesPageNeverTakesTheMasterDirectory()
    {
        ScriptedPrompts prompts;
        // One warning for Rock and one for Rock/Live, a folder inside it.
        prompts.ExpectMessage(PromptKind::Warning, "is in a master directory")
            .ExpectMessage(PromptKind::Warning, "is in a master directory");
        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartAdvanced(road, ctWithMasterDirectory);
            // Next passes the master text page.
            road.Next();
            AskDirectory(road, "Rock", false);
            QVERIFY(road.On<TfrWizTextAddDir>("Duplicates' directory"));
            road.Next();
            auto* page = road.On<TfrWizDirSel>("Directory selection");
            QVERIFY(page);
            // The duplicates' directory page opens with nothing chosen, not at the master folder
            // just picked.
            QVERIFY(page->SelectedPath().empty());
            QVERIFY(page->edtCurrPath->text().isEmpty());
            for (const char* master : {"Rock", "Rock/Live"}) {
                QVERIFY(road.Select(page->dir, music_.Path(master)));
                road.Next();  // refused: Rock is the master
                QCOMPARE(road.On<TfrWizDirSel>("Directory selection"), page);
            }
            AskDirectory(road, "Pop", false);
            auto* summary = road.On<TfrWizDirSummary>("Directory summary");
            QVERIFY(summary);
            // The summary shows two roots: the master Rock and Pop.
            QCOMPARE(summary->tvAdd->Roots().DirCount(), 2);
            road.Next();
            road.Next();
            NameAndFinish(road, "dupe_scan");
        });
        RunProfileWizard();
        QVERIFY(prompts.Done());
        const TBWCVProfile& stored = Stored("dupe_scan");
        QCOMPARE(stored.DirPath, (std::vector<std::string>{music_.Path("Rock"), music_.Path("Pop")}));
        QCOMPARE(stored.GetDirPriority(music_.Path("Rock")), std::int32_t(dtReference));
        QCOMPARE(stored.GetDirPriority(music_.Path("Pop")), std::int32_t(dtPriority3));
    }

    // The collection on CD: an Mp3 List built in the wizard from a disc.
    void collectionOnCdBuildsTheListAndMakesItTheReference()
    {
        TempListFolder lists;
        TempDisc disc;
        ScriptedPrompts prompts;
        // Expected in order: the name // is refused, the cleared first CD name is refused, and the
        // second CD named CD 1 is refused.
        prompts.ExpectMessage(PromptKind::Warning, "name for the Mp3 List");
        prompts.ExpectMessage(PromptKind::Warning, "name for the CD");
        prompts.ExpectMessage(PromptKind::Warning, "already holds a CD named \"CD 1\"");
        WhenModal([this, &disc](QWidget& dialog) {
            WizardRoad road(dialog);
            StartAdvanced(road, ctOnCD);
            QVERIFY(road.On<TfrWizStatusMPL>("Mp3 list status"));
            road.Next();
            QVERIFY(road.On<TfrWizTextBuildMPL>("Mp3 list creation"));
            road.Next();
            auto* naming = road.On<TfrWizMPLName>("Mp3 list name");
            QVERIFY(naming);
            QVERIFY(naming->Label1->text().startsWith("Either type a new name to create a Mp3 List or choose"));
            QTest::keyClicks(naming->edtMPLName, "//");
            road.Next();  // refused: nothing usable is left of the name
            QCOMPARE(road.On<TfrWizMPLName>("Mp3 list name"), naming);
            naming->edtMPLName->setText("My CDs");
            road.Next();
            // Both passes read the same temporary disc, found in the model by its path with a
            // trailing slash.
            const std::string discPath = FSDrive().FindDir(disc.Path() + "/", true)->Path();
            // On the pass for CD 1 the empty name is refused; on the pass for CD 2 the name CD 1
            // is refused as taken, then CD #2! is typed and kept as CD 2, which the list is
            // checked for below. Yes after the first CD loops back to a new CD page; No after the
            // second leads to the list's finish page.
            for (const char* name : {"CD 1", "CD 2"}) {
                auto* drive = road.On<TfrWizDirSelMPL>("New CD");
                QVERIFY(drive);
                // Every pass asks for a new disc: nothing of the last one is left.
                QVERIFY(drive->SelectedPath().empty());
                QVERIFY(drive->edtCurrPath->text().isEmpty());
                QVERIFY(road.Select(drive->dir, discPath));
                road.Next();
                auto* cdName = road.On<TfrWizCDName>("CD Name");
                QVERIFY(cdName);
                // The name field opens with the name ProposedVolumeName gives for the disc.
                QCOMPARE(cdName->edtCDName->text().toStdString(), ProposedVolumeName(discPath));
                cdName->edtCDName->setText("CD 1");
                if (std::string(name) == "CD 2") {
                    road.Next();  // refused: the list holds a CD of that name
                    QCOMPARE(road.On<TfrWizCDName>("CD Name"), cdName);
                }
                cdName->edtCDName->clear();
                if (std::string(name) == "CD 1") {
                    road.Next();  // refused: a CD needs a name
                    QCOMPARE(road.On<TfrWizCDName>("CD Name"), cdName);
                }
                // A volume name keeps letters, digits and blanks, as the editor's.
                QTest::keyClicks(cdName->edtCDName, std::string(name) == "CD 2" ? "CD #2!" : name);
                road.Next();
                auto* another = road.On<TfrWizYesNoCD>("Another CD?");
                QVERIFY(another);
                QCOMPARE(another->rgYesNo->title(), QString("Add another CD?"));
                QVERIFY(!another->YesChosen());
                road.Choose(another->rgYesNo, std::string(name) == "CD 1" ? 1 : 0);
                road.Next();
            }
            QVERIFY(road.On<TfrpWizTextFinishMPL>("Mp3 list completed"));
            road.Next();
            DuplicatesInAndFinish(road, "Pop");
        });
        RunProfileWizard();
        QVERIFY(prompts.Done());
        const TBWCVProfile& stored = Stored("dupe_scan");
        // The list is stored as the reference in the form @ followed by its name and a slash,
        // ahead of the duplicates' folder.
        QCOMPARE(stored.DirPath, (std::vector<std::string>{"@My CDs/", music_.Path("Pop")}));
        QCOMPARE(stored.GetDirPriority("@My CDs/"), std::int32_t(dtReference));
        QCOMPARE(stored.GetDirPriority(music_.Path("Pop")), std::int32_t(dtPriority3));
        // The list file, loaded from the temporary list folder, holds both CDs.
        const std::unique_ptr<TBWDirectory> list = LoadMplFile(lists.File("My CDs"));
        QVERIFY(list);
        QVERIFY(list->FindChild("CD 1"));
        QVERIFY(list->FindChild("CD 2"));
    }

    // Cancel keeps the CDs read into a list, saved, and says so in its
    // question; a new list that got no CD goes with the wizard.
    void cancellingKeepsTheCDsReadAndDropsANewListWithout_data()
    {
        QTest::addColumn<bool>("readACD");
        QTest::newRow("a CD read") << true;
        QTest::newRow("no CD read") << false;
    }
    void cancellingKeepsTheCDsReadAndDropsANewListWithout()
    {
        QFETCH(bool, readACD);
        TempListFolder lists;
        TempDisc disc;
        ScriptedPrompts prompts;
        // Esc asks whether to cancel, and the scripted answer is yes.
        prompts.ExpectYesNo(true, "Are you sure you want to cancel this wizard?");
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            StartAdvanced(road, ctOnCD);
            // These two Nexts pass the list status and list creation pages.
            road.Next();
            road.Next();
            auto* naming = road.On<TfrWizMPLName>("Mp3 list name");
            QVERIFY(naming);
            // The list name has a non-ASCII letter, which has to come through in the file name and
            // in the question.
            TypeKeys(naming->edtMPLName, "Été CDs");
            road.Next();
            if (readACD) {
                auto* drive = road.On<TfrWizDirSelMPL>("New CD");
                QVERIFY(drive);
                QVERIFY(road.Select(drive->dir, FSDrive().FindDir(disc.Path() + "/", true)->Path()));
                road.Next();
                QVERIFY(road.On<TfrWizCDName>("CD Name"));
                road.Next();
                QVERIFY(road.On<TfrWizYesNoCD>("Another CD?"));
            }
            // Esc comes on the another-CD page when a CD was read, otherwise right after the list
            // name page.
            QTest::keyClick(&road.wizard, Qt::Key_Escape);
        });
        QCOMPARE(int(RunProfileWizard()), int(paNothing));
        QVERIFY(prompts.Done());
        const QString kept = "The Mp3 List \"Été CDs\" keeps the CDs read into it";
        // The last question names the kept list only when a CD was read.
        QCOMPARE(prompts.Asked().back().text.contains(kept), readACD);
        // Either way nothing is left unsaved: with a CD the list is saved holding its one CD, and
        // without one it is neither on disk nor known to the manager.
        QVERIFY(!MplManager().IsModified());
        const std::unique_ptr<TBWDirectory> stored = LoadMplFile(lists.File("Été CDs"));
        QCOMPARE(bool(stored), readACD);
        QCOMPARE(MplManager().FindList("Été CDs") != nullptr, readACD);
        if (readACD)
            QCOMPARE(stored->DirCount(), 1);
    }

    void aListBuiltBeforeIsChosenInTheTreeAsTheReference()
    {
        TempListFolder lists;
        // The list is created and saved before the wizard opens, so the status page can offer it.
        TBWDirMpl* built = MplManager().NewList("Old CDs", false);
        QVERIFY(built && built->Save());
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "select your Mp3 List");
        WhenModal([this, built](QWidget& dialog) {
            WizardRoad road(dialog);
            StartAdvanced(road, ctOnCD);
            auto* status = road.On<TfrWizStatusMPL>("Mp3 list status");
            QVERIFY(status);
            // The list tree stays hidden until item 1 of the list choice is picked.
            QVERIFY(!status->dir->isVisibleTo(status));
            road.Choose(status->rgMPL, 1);
            QVERIFY(status->dir->isVisibleTo(status));
            road.Next();  // refused: no list chosen yet
            QVERIFY(road.Select(status->dir, built->Path()));
            // Choosing the saved list skips building one and goes on to the duplicates' pages.
            road.Next();
            DuplicatesInAndFinish(road, "Rock");
        });
        RunProfileWizard();
        QVERIFY(prompts.Done());
        const TBWCVProfile& stored = Stored("dupe_scan");
        // The list is stored as @Old CDs/, as the reference, ahead of Rock.
        QCOMPARE(stored.DirPath, (std::vector<std::string>{"@Old CDs/", music_.Path("Rock")}));
        QCOMPARE(stored.GetDirPriority("@Old CDs/"), std::int32_t(dtReference));
    }

    // Every directory page: Next with nothing chosen says so and stays; a
    // path typed into the field chooses its folder when the tree shows
    // it, and a path it does not show is named and refused.
    void aDirectoryPageWantsAFolderChosenOrTyped_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("the one directory") << false;
        QTest::newRow("a repeated directory") << true;
    }
    void aDirectoryPageWantsAFolderChosenOrTyped()
    {
        // advanced takes the collection-on-hard-drive road, whose directory page is followed by a
        // yes/no page; otherwise the simple scan road is taken.
        QFETCH(bool, advanced);
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "Please choose a folder.")
            .ExpectMessage(PromptKind::Warning, "There is no folder \"/no/such/folder Ёлка\" to choose here.");
        const std::string jazz = music_.Path("Jazz");
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            if (advanced)
                StartAdvanced(road, ctOnHardDrive);
            else
                StartWith(road, opScan);
            auto* page = road.On<TfrWizDirSel>("Directory selection");
            QVERIFY(page);
            QVERIFY(!page->edtCurrPath->isReadOnly());
            road.Next();
            QCOMPARE(road.On<TfrWizDirSel>("Directory selection"), page);
            page->edtCurrPath->setFocus();
            TypeKeys(page->edtCurrPath, "/no/such/folder Ёлка");
            road.Next();
            QCOMPARE(road.On<TfrWizDirSel>("Directory selection"), page);
            page->edtCurrPath->selectAll();
            // Typed as a user would: without the trailing "/".
            TypeKeys(page->edtCurrPath, QString::fromStdString(jazz.substr(0, jazz.size() - 1)));
            // Return in the field both chooses the folder and moves to the next page, as the
            // checks below expect; the selected path ends with the slash the typed one lacked,
            // e.g. /t/Jazz becomes /t/Jazz/.
            QTest::keyClick(page->edtCurrPath, Qt::Key_Return);
            QCOMPARE(page->SelectedPath(), jazz);
            if (advanced) {
                QVERIFY(road.On<TfrWizYesNo>("Another directory?"));
                // The yes/no page opens at No, so Next goes to the summary.
                road.Next();
                QVERIFY(road.On<TfrWizDirSummary>("Directory summary"));
                road.Next();
            }
            QVERIFY(road.On<TfrWizThreshold>("Filter sensitivity"));
            road.Next();
            NameAndFinish(road, "dupe_scan");
        });
        RunProfileWizard();
        QVERIFY(prompts.Done());
        QCOMPARE(Stored("dupe_scan").DirPath, std::vector<std::string>{jazz});
    }

    void cancellingLoadsThePreviousProfileAndEscOnTheLastPageFinishes()
    {
        TBWCVProfile& profile = CurrentProfile();
        profile.SetProfileName("mine");
        profile.ProfileComment = "kept";
        QVERIFY(profile.SaveProfile());
        {
            // The prompts object lives only in this block, so the second run below has no scripted
            // prompts.
            ScriptedPrompts prompts;
            prompts.ExpectYesNo(true, "Are you sure you want to cancel this wizard?");
            WhenModal([](QWidget& dialog) {
                WizardRoad road(dialog);
                StartWith(road, opBanlist);
                // Esc on the directory page asks to cancel, and yes ends the wizard with
                // paNothing.
                QTest::keyClick(&road.wizard, Qt::Key_Escape);
            });
            QCOMPARE(int(RunProfileWizard()), int(paNothing));
            QVERIFY(prompts.Done());
        }
        // Cancel loads the previous profile back, and the banlist profile is never saved.
        QCOMPARE(profile.ProfileName(), std::string("mine"));
        QCOMPARE(profile.ProfileComment, std::string("kept"));
        QCOMPARE(profile.GetProfileList(), std::vector<std::string>{"mine"});

        WhenModal([this](QWidget& dialog) {
            WizardRoad road(dialog);
            StartWith(road, opBanlist);
            AskDirectory(road, "Pop");
            // These Nexts pass the banlist page, left empty, and the name page.
            road.Next();
            road.Next();
            auto* finish = road.On<TfrWizTextFinish>("Congratulations");
            QVERIFY(finish);
            road.Choose(finish->rgPostWizAction, paEdit);
            // Esc on the finish page finishes instead of cancelling: paEdit is returned and the
            // banlist profile becomes current.
            QTest::keyClick(&road.wizard, Qt::Key_Escape);
        });
        QCOMPARE(int(RunProfileWizard()), int(paEdit));
        QCOMPARE(CurrentProfile().ProfileName(), std::string("banlist"));
    }
};

CORVELLA_UI_TEST_MAIN(TestConfigurationWizard)
#include "test_u_wizseqmain.moc"
