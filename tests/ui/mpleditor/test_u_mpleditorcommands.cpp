/*
 * Tests the mp3 list editor's commands against the global list manager, each test in its own
 * TempListFolder. A TMplEditorCommands is bound to a RecordedProgress sink, and ScriptedPrompts is
 * loaded with chained expectations for the prompts a command raises and the answers to give. The
 * test then checks the manager's lists, the files written, the actions enabled and the progress
 * jobs recorded. The fixture's disc_ is the folder added as a volume when a test needs no fresh
 * one. AddDisc wraps the folder and name prompts that AddVolume raises. Free helpers are tested
 * directly as well: ProposedVolumeName, CleanedListName, ReadOnlyNote, AddVolumeToMpl and
 * SaveListsAtExit.
 */
#include "tests/ui/mpl_test_folders.h"
#include "tests/ui/scripted_prompts.h"
#include "ui/mpleditor/u_mpleditorcommands.h"
#include "tests/ui/ui_test_main.h"

#include <QDir>
#include <QFile>
#include <filesystem>

#include "base/platform/u_platformsources.h"
#include "base/u_bwchain.h"
#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmp3.h"
#include "model/u_bwfsmpl.h"
#include "tags/u_musichandler.h"

namespace {

using Action = TMplEditorAction;

// Looks a list up by name in the global manager; it gives null once the list is gone, as the
// delete test's !List("Rock") relies on.
TBWDirMpl* List(const std::string& name)
{
    return MplManager().FindList(name);
}

// A list file of the older format: one directory "CD1" holding one file.
std::string OlderListBytes()
{
    // The list file opens with these two bytes; every field after them is appended by the two
    // writers below.
    std::string bytes("\x5C\x02", 2);
    // Appends a 16-bit value low byte first: 4200 (0x1068) becomes 0x68 then 0x10.
    auto put16 = [&](std::uint16_t v) { bytes += char(v & 0xFF), bytes += char(v >> 8); };
    // A 32-bit value goes in as two 16-bit halves, low half first, so the whole value is
    // little-endian.
    auto put32 = [&](std::int32_t v) { put16(std::uint16_t(v & 0xFFFF)), put16(std::uint16_t(v >> 16)); };
    put32(1);
    put16(3), bytes += char(0), bytes += "CD1";
    put32(0), put32(1);
    // The 185 and 4200 come back as the imported file's duration and size, and "Old.mp3 x" is its
    // name, as importReadsBothFormatsUnderAFreeName checks.
    put16(185), put16(4200), put16(192), put16(9), bytes += "Old.mp3 x";
    bytes += std::string(32, 'a');
    return bytes;
}

}  // namespace

// One test object runs every slot below, so disc_ serves all the tests that add the same disc,
// while tests needing a folder the model has not seen make their own TempDisc.
class TestMplEditorCommands : public QObject {
    Q_OBJECT

    // Adds the disc as a volume of list, answering the folder browser and
    // the name query with name.
    TBWDirMpl* AddDisc(TMplEditorCommands& commands, TBWDirMpl* list, const QString& name)
    {
        // Uses the fixture's shared disc.
        return AddDisc(commands, list, name, disc_);
    }
    // Scripts the folder browser to return the disc's path and the name query (whose text must
    // hold "volume name") to return name, selects list and runs AddVolume; the new volume is then
    // looked up under list, so a refused or cancelled add yields null. The prompts object ends
    // with the call, so its expectations cover this one add only.
    static TBWDirMpl* AddDisc(TMplEditorCommands& commands, TBWDirMpl* list, const QString& name,
                              const TempDisc& disc)
    {
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(disc.Path()))
            .ExpectChoice(PromptKind::Text, name, "volume name");
        commands.SetSelectedDir(list);
        commands.AddVolume();
        return static_cast<TBWDirMpl*>(list->FindChild(name.toStdString()));
    }

    TempDisc disc_;

private slots:
    // Checks which actions depend on a selected directory, and that a disc read disables
    // everything for its whole length.
    void actionsNeedASelectionOrChangesAndNoneRunsWhileADiscIsRead()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        // These four need neither a selection nor any change.
        for (Action always : {Action::NewList, Action::Close, Action::Import, Action::Help})
            QVERIFY(commands.IsEnabled(always));
        // With nothing selected these stay off.
        for (Action needsDir : {Action::AddVolume, Action::Delete, Action::Export, Action::Save})
            QVERIFY(!commands.IsEnabled(needsDir));

        TBWDirMpl* list = MplManager().NewList("Rock", false);
        commands.SetSelectedDir(list);
        for (Action needsDir : {Action::AddVolume, Action::Delete, Action::Export, Action::Save})
            QVERIFY(commands.IsEnabled(needsDir));

        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(disc_.Path()))
            .ExpectChoice(PromptKind::Text, "CD1");
        std::vector<bool> brackets;
        // AddVolume's callback is called with true as the disc read begins and false when it ends;
        // inside it Busy must equal the flag, every action must be off while reading, and Close
        // must refuse rather than end the editor mid-read.
        commands.AddVolume([&](bool reading) {
            brackets.push_back(reading);
            QCOMPARE(commands.Busy(), reading);
            for (Action any : {Action::NewList, Action::AddVolume, Action::Delete, Action::Save, Action::Close,
                               Action::Import, Action::Export, Action::Help})
                QCOMPARE(commands.IsEnabled(any), !reading);
            if (reading)
                QVERIFY(!commands.Close());
        });
        // Exactly one start and one end, in that order.
        QCOMPARE(brackets, (std::vector<bool>{true, false}));
    }

    // The first call takes "  Rock  " trimmed to "Rock". Later calls meet "ROCK", which clashes
    // with "Rock" because names are compared without case, then " / ", which cleans to nothing,
    // then a cancel (nullopt); none of these adds a list.
    void aNewListIsModifiedAndATakenOrEmptyNameMakesNone()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Text, "  Rock  ", "new mp3 list's name")
            .ExpectChoice(PromptKind::Text, "ROCK")
            .ExpectMessage(PromptKind::Warning, "The chosen name already exists")
            .ExpectChoice(PromptKind::Text, " / ")
            .ExpectMessage(PromptKind::Warning, "Wrong list name")
            .ExpectChoice(PromptKind::Text, std::nullopt);
        commands.NewList();
        QVERIFY(List("Rock"));
        // A list just made has never been written, so it is modified and Save becomes available.
        QCOMPARE(List("Rock")->State(), msModified);
        QVERIFY(commands.IsEnabled(Action::Save));
        commands.NewList();
        commands.NewList();
        QCOMPARE(MplManager().Lists().size(), std::size_t(1));
    }

    void theProposedNameIsTheMediumsLabelAtItsRootElseTheLastPart()
    {
        // Below any medium the proposal is the last path part, with a trailing slash ignored.
        QCOMPARE(ProposedVolumeName("/home/ann/Music/Disc 7"), std::string("Disc 7"));
        QCOMPARE(ProposedVolumeName("/home/ann/Music/Disc 7/"), std::string("Disc 7"));

        QTemporaryDir system;
        // The sources are copied so they can be put back before the comparisons: a failing
        // QCOMPARE returns from the slot and would leave them redirected for later tests.
        const TPlatformSources saved = PlatformSources();
        const std::string root = system.path().toStdString();
        const std::string medium = root + "/media/ann/SUMMER";
        QDir().mkpath(QString::fromStdString(medium));
        // A fake mount table line mounts /dev/sr7 read-only at medium.
        WriteBytes(root + "/mountinfo", "36 1 11:0 / " + medium + " ro shared:1 - iso9660 /dev/sr7 ro\n");
        QDir().mkpath(QString::fromStdString(root + "/by-label"));
        // The label link points at the device by a relative path, and its name writes the space as
        // the escape \x20; the proposal turns it back into a space, as the expected "Summer Hits!"
        // shows.
        std::filesystem::create_symlink("../../sr7", root + "/by-label/Summer\\x20Hits!");
        PlatformSources().mountInfoFile = root + "/mountinfo";
        PlatformSources().labelFolder = root + "/by-label";
        const std::string atRoot = ProposedVolumeName(medium);
        const std::string below = ProposedVolumeName(medium + "/Rock");
        PlatformSources() = saved;
        QCOMPARE(atRoot, std::string("Summer Hits!"));
        QCOMPARE(below, std::string("Rock"));
    }

    void namesLoseOnlyWhatTheModelCannotKeep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        // "/" is dropped while other punctuation stays: "AC/DC: Live!" becomes "ACDC: Live!".
        QTest::newRow("punctuation stays") << "AC/DC: Live!" << "ACDC: Live!";
        QTest::newRow("blanks trimmed") << "  CD 1 " << "CD 1";
        QTest::newRow("control characters") << "CD\t1\n" << "CD1";
        // A name left empty, or left as "." or "..", cleans to "", which the commands treat as an
        // unusable name; dots inside a name are kept.
        QTest::newRow("empty") << " / " << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("dots inside") << "Best..Of" << "Best..Of";
    }
    void namesLoseOnlyWhatTheModelCannotKeep()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QCOMPARE(QString::fromStdString(CleanedListName(typed.toStdString())), cleaned);
    }

    // Checks that a volume add reads every audio file, whatever mask the handler holds, and that
    // the volume name is checked against the list root before any read.
    void addingADiscReadsEveryFileAndTheNameIsCheckedAgainstTheListRoot()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        // A folder the model did not know when it read its parent.
        TempDisc fresh;
        MusicHandler().SetMask("MP3");  // as a scan of MP3 files leaves it
        TBWDirMpl* list = MplManager().NewList("Rock", false);
        TBWDirMpl* volume = AddDisc(commands, list, "CD1", fresh);
        QCOMPARE(QString::fromStdString(MusicHandler().Mask()), QString("*.MP3;"));
        MusicHandler().SetMask("");
        QVERIFY(volume);
        const auto added = static_cast<std::uint64_t>(fresh.FileCount());
        // Two jobs are expected: "Initializing" with no item count, then "Adding files" with one
        // item per file on the disc, stepped once per file and closed once.
        const std::vector<RecordedProgress::Job> jobs = {{"Initializing", 0, false}, {"Adding files", added, true}};
        QCOMPARE(progress.jobs, jobs);
        QCOMPARE(progress.steps, std::int64_t(fresh.FileCount()));
        QCOMPARE(progress.closes, 1);
        // Every kind of audio file, whatever the last scan's extensions.
        QCOMPARE(volume->Files()->Count(), 2);
        auto* gamma = static_cast<TBWMp3File*>(volume->FindChild("Live")->Files()->FindByName("03 Gamma.mp3"));
        QCOMPARE(volume->FindChild("Live")->Files()->Count(), 3);
        QVERIFY(gamma->Size() > 0 && gamma->Duration() > 0 && gamma->Bitrate() > 0);
        // The file's digest was computed, so it differs from an empty one.
        QVERIFY(gamma->GetDigest() != TBWDigest{});

        // With the volume selected, its sibling's name is still taken, and
        // nothing is read before a usable name is given.
        progress.jobs.clear();
        ScriptedPrompts prompts;
        // "cd1" clashes with the sibling CD1 even though the selection is CD1 itself, because the
        // check is made against the list's root. Blanks and "#!?" are refused too, and nullopt
        // cancels.
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(disc_.Path()))
            .ExpectChoice(PromptKind::Text, "cd1")
            .ExpectMessage(PromptKind::Warning, "Wrong volume name, please try again.")
            .ExpectChoice(PromptKind::Text, "  ")
            .ExpectMessage(PromptKind::Warning, "Wrong volume name, please try again.")
            .ExpectChoice(PromptKind::Text, "#!?")
            .ExpectMessage(PromptKind::Warning, "Wrong volume name, please try again.")
            .ExpectChoice(PromptKind::Text, std::nullopt);
        commands.SetSelectedDir(volume);
        commands.AddVolume();
        // No job was started, so the folder was not read before a usable name was given.
        QVERIFY(progress.jobs.empty());
        QCOMPARE(list->DirCount(), 1);
    }

    void cancelWhileAddingFilesAddsNothing()
    {
        TempListFolder lists;
        RecordedProgress progress;
        progress.cancelDuring = "Adding files";
        TMplEditorCommands commands(progress);
        TBWDirMpl* list = MplManager().NewList("Rock", false);
        QVERIFY(!AddDisc(commands, list, "CD1"));
        QCOMPARE(list->DirCount(), 0);
        QCOMPARE(progress.closes, 1);
        QVERIFY(!commands.Busy());
    }

    // Adds the same disc with 1, 3 and 0 threads and requires the saved file to be byte-identical
    // each time.
    void theListWrittenIsTheSameWhateverTheNumberOfThreads()
    {
        TempListFolder lists;
        RecordedProgress progress;
        std::string firstBytes;
        for (unsigned threads : {1u, 3u, 0u}) {
            TBWDirMpl* list = MplManager().NewList("Rock", false);
            // The second argument asks the drive model to find the disc folder; the folder is
            // passed to AddVolumeToMpl with the thread count.
            TBWDirectory* disc = FSDrive().FindDir(disc_.Path() + "/", true);
            QVERIFY(AddVolumeToMpl(list, disc, "CD1", progress, threads));
            QVERIFY(list->Save());
            const std::string bytes = ReadBytes(lists.File("Rock"));
            if (firstBytes.empty())
                firstBytes = bytes;
            QCOMPARE(bytes == firstBytes, true);
            // Deleting the list lets the next round create "Rock" again under the same file name.
            MplManager().DeleteList(list);
        }
        // Guards against every round agreeing only because each wrote a near-empty file.
        QVERIFY(firstBytes.size() > 32 + 5 * 56);
    }

    // Puts a link to a song and a link to an outside folder into the shared disc and checks that
    // the read takes neither.
    void aDiscReadIntoAListTakesNoLinkedFileOrFolder()
    {
        TempListFolder lists;
        RecordedProgress progress;
        QTemporaryDir outside;
        QVERIFY(QFile::copy(QString::fromStdString(disc_.Path() + "/01 Alpha.mp3"), outside.filePath("Elsewhere.mp3")));
        const QString disc = QString::fromStdString(disc_.Path());
        QVERIFY(QFile::link(disc + "/01 Alpha.mp3", disc + "/01 Alpha (alias).mp3"));
        QVERIFY(QFile::link(outside.path(), disc + "/Outside"));
        TBWDirMpl* list = MplManager().NewList("Rock", false);
        TBWDirectory* read = AddVolumeToMpl(list, FSDrive().FindDir(disc_.Path() + "/", true), "CD1", progress);
        // The links are removed before any check can return from the slot, so a failure cannot
        // leave them in disc_ for other tests.
        QFile::remove(disc + "/01 Alpha (alias).mp3");
        QFile::remove(disc + "/Outside");
        QVERIFY(read);
        TBWChain files;
        read->CollectFiles(&files, false);
        // Only the disc's real files are counted, so the alias was not taken as a second file.
        QCOMPARE(files.Count(), disc_.FileCount());
        QVERIFY(!read->FindChild("Outside"));
    }

    // Deletes a volume without a question, but asks before deleting a whole list and its file.
    void aVolumeGoesAtOnceAndAListOnlyAfterItsQuestion()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        TBWDirMpl* list = MplManager().NewList("Rock", false);
        QVERIFY(AddDisc(commands, list, "CD1"));
        QVERIFY(MplManager().SaveAll());
        list = List("Rock");
        QVERIFY(!commands.IsEnabled(Action::Save));

        // No expectations are set here, so the volume delete must raise no prompt.
        ScriptedPrompts prompts;
        commands.SetSelectedDir(list->FindChild("CD1"));
        commands.Delete();
        QCOMPARE(list->DirCount(), 0);
        QVERIFY(commands.IsEnabled(Action::Save));

        // The first list delete is answered No, which keeps the list and the selection; the second
        // is answered Yes, which removes the list, its file and the selection.
        prompts.ExpectDestructive(false, "The Mp3 List \"Rock\" will be permanently deleted. Proceed?")
            .ExpectYesNo(true, "Rock");
        commands.SetSelectedDir(list);
        commands.Delete();
        QCOMPARE(List("Rock"), list);
        QCOMPARE(commands.SelectedDir(), list);
        commands.Delete();
        QVERIFY(!List("Rock"));
        QVERIFY(!QFile::exists(QString::fromStdString(lists.File("Rock"))));
        QVERIFY(!commands.SelectedDir());
    }

    // Checks the close prompt: Yes saves, No drops the changes and reloads the lists, and without
    // changes nothing is asked.
    void closingAsksAboutChanges_YesSavesThem_NoDropsThem()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        QVERIFY(AddDisc(commands, MplManager().NewList("Rock", false), "CD1"));
        {
            ScriptedPrompts prompts;
            prompts.ExpectYesNoCancel(true, "Changes has been made to your lists. Save?");
            QVERIFY(commands.Close());
        }
        QVERIFY(!MplManager().IsModified());
        QVERIFY(List("Rock")->FindChild("CD1"));

        commands.SetSelectedDir(List("Rock")->FindChild("CD1"));
        commands.Delete();
        QCOMPARE(List("Rock")->DirCount(), 0);
        {
            ScriptedPrompts prompts;
            // After the volume's delete, No discards it: the list is read back from its file
            // (msLoaded) and CD1 is there again.
            prompts.ExpectYesNoCancel(false, "Save?");
            QVERIFY(commands.Close());
        }
        QVERIFY(!MplManager().IsModified());
        QCOMPARE(List("Rock")->State(), msLoaded);
        QVERIFY(List("Rock")->FindChild("CD1"));

        // No changes remain, so Close must succeed without any prompt.
        ScriptedPrompts nothingAsked;
        QVERIFY(commands.Close());
    }

    // A list whose file could not be read takes no volume, and says why; a
    // change that cannot be saved is named with its reason in the editor
    // and at exit, where the user may try again before it is dropped.
    void aListThatCannotBeReadTakesNoVolumeAndUnsavedChangesAreNamedWithTheirReasons()
    {
        TempListFolder lists;
        // The list file holds bytes the reader cannot take, so the list loads but is marked
        // unreadable.
        WriteBytes(lists.File("Ærø"), "\x5C\x03 cut short");
        // Reload reads the folder again so that the new file shows up as a list.
        MplManager().Reload();
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        commands.SetSelectedDir(List("Ærø"));
        // Adding a volume is off for the unreadable list, but it can still be deleted.
        QVERIFY(!commands.IsEnabled(Action::AddVolume));
        QVERIFY(commands.IsEnabled(Action::Delete));
        QCOMPARE(ReadOnlyNote(commands.SelectedDir()),
                 QString("The Mp3 List \"Ærø\" cannot be read (the file is damaged or cut short); it is kept as "
                         "it is, so no volume can be added to it."));
        {
            ScriptedPrompts nothingAsked;
            // Called anyway, AddVolume returns null without asking anything.
            QCOMPARE(commands.AddVolume(), nullptr);
        }
        QCOMPARE(List("Ærø")->DirCount(), 0);

        // A folder in the list file's place: no write gets through.
        QVERIFY(AddDisc(commands, MplManager().NewList("Blocked", false), "CD1"));
        // A folder now stands at the list file's path, so every save fails with "Is a directory".
        QVERIFY(QDir().mkpath(QString::fromStdString(lists.File("Blocked") + "/in-the-way")));
        // The selection is now the Blocked list, which was read fine; a failing save does not turn
        // it read-only.
        QCOMPARE(ReadOnlyNote(commands.SelectedDir()), QString());
        {
            ScriptedPrompts prompts;
            prompts.ExpectMessage(PromptKind::Error, "This list could not be saved; its changes are kept:\n\n"
                                                     "\"Blocked\": Is a directory");
            commands.Save();
        }
        QVERIFY(List("Blocked")->FindChild("CD1"));
        {
            ScriptedPrompts prompts;
            const QString named = "The changes to this Mp3 List cannot be saved:\n\n\"Blocked\": Is a directory";
            // At exit the user is asked twice: Yes retries and fails again, then No drops the
            // changes.
            prompts.ExpectYesNo(true, named).ExpectYesNo(false, named);
            SaveListsAtExit();
        }
        QVERIFY(MplManager().IsModified());
        // With the blocking folder gone, the next exit saves without a question.
        QVERIFY(QDir(QString::fromStdString(lists.File("Blocked"))).removeRecursively());
        {
            ScriptedPrompts nothingAsked;
            SaveListsAtExit();
        }
        QVERIFY(!MplManager().IsModified());
        QVERIFY(List("Blocked")->FindChild("CD1"));
        // The unreadable list's file is left exactly as it was found.
        QCOMPARE(ReadBytes(lists.File("Ærø")), std::string("\x5C\x03 cut short"));
    }

    // Imports an older-format file and a copy of a current one; each is saved at once under a name
    // not yet taken.
    void importReadsBothFormatsUnderAFreeName()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        QVERIFY(AddDisc(commands, MplManager().NewList("Jazz", false), "CD1"));
        QVERIFY(MplManager().SaveAll());
        QTemporaryDir elsewhere;
        const std::string older = elsewhere.path().toStdString() + "/Old.mpl";
        // The upper-case ".MPL" extension is accepted as well.
        const std::string current = elsewhere.path().toStdString() + "/Jazz.MPL";
        WriteBytes(older, OlderListBytes());
        QVERIFY(std::filesystem::copy_file(lists.File("Jazz"), current));

        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::OpenFile, QString::fromStdString(older))
            .ExpectMessage(PromptKind::Information, "Import complete.")
            .ExpectChoice(PromptKind::OpenFile, QString::fromStdString(current))
            .ExpectMessage(PromptKind::Information, "Import complete.");
        commands.Import();
        commands.Import();
        // The last import ran under the job "Importing files".
        QCOMPARE(progress.jobs.back().caption, std::string("Importing files"));

        // Both saved and read back from their new files.
        QVERIFY(!MplManager().IsModified());
        QCOMPARE(List("Old")->State(), msLoaded);
        auto* file = static_cast<TBWMp3File*>(List("Old")->FindChild("CD1")->Files()->FindByName("Old.mp3 x"));
        QVERIFY(file && file->Duration() == 185 && file->Size() == 4200);
        // "Jazz" was already taken, so the import was stored as "Jazz0", with its path rebuilt
        // under the new name.
        QCOMPARE(List("Jazz0")->State(), msLoaded);
        QCOMPARE(List("Jazz0")->FindDir("@Jazz0/CD1/Live", false)->Files()->Count(), 3);
    }

    // Checks that a file with .mpl bytes that neither reader takes, or a readable list under
    // another extension, is refused, and that a cancel does nothing.
    void importOfAFileNeitherReaderTakesChangesNothing()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        QTemporaryDir elsewhere;
        const std::string junk = elsewhere.path().toStdString() + "/Junk.mpl";
        const std::string text = elsewhere.path().toStdString() + "/Notes.txt";
        WriteBytes(junk, "\x5C\x07 not a list");
        WriteBytes(text, OlderListBytes());
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::OpenFile, QString::fromStdString(junk))
            .ExpectMessage(PromptKind::Warning, "The file could not be imported.")
            .ExpectChoice(PromptKind::OpenFile, QString::fromStdString(text))
            .ExpectMessage(PromptKind::Warning, "The file could not be imported.")
            .ExpectChoice(PromptKind::OpenFile, std::nullopt);
        commands.Import();
        commands.Import();
        commands.Import();
        // No list was added and no progress job was started in any of the three calls.
        QVERIFY(MplManager().Lists().empty());
        QVERIFY(progress.jobs.empty());
    }

    // Export copies the list's file as stored on disk, and it warns when there is no selection or
    // no stored file.
    void exportCopiesTheStoredFileAndSaysWhenThereIsNone()
    {
        TempListFolder lists;
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        QTemporaryDir elsewhere;
        const std::string target = elsewhere.path().toStdString() + "/Backup";

        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "You must select a list to export first.");
        commands.Export();

        TBWDirMpl* list = MplManager().NewList("Rock", false);
        QVERIFY(AddDisc(commands, list, "CD1"));
        // A list never saved has no file to copy.
        prompts.ExpectMessage(PromptKind::Warning, "\"Rock\" has not been saved yet");
        commands.SetSelectedDir(list);
        commands.Export();

        QVERIFY(MplManager().SaveAll());
        const std::string saved = ReadBytes(lists.File("Rock"));
        // Unsaved changes are not in the copy: it is the stored file.
        commands.SetSelectedDir(List("Rock")->FindChild("CD1"));
        commands.Delete();
        // The save dialog proposes "Rock.mpl"; the answer without an extension is written as
        // target + ".mpl". A ".txt" target is refused and a path into a missing folder fails, so
        // only one file results from the three exports.
        prompts.ExpectChoice(PromptKind::SaveFile, QString::fromStdString(target), "Rock.mpl")
            .ExpectChoice(PromptKind::SaveFile, QString::fromStdString(target + ".txt"))
            .ExpectMessage(PromptKind::Warning, "only to files ending in \".mpl\"")
            .ExpectChoice(PromptKind::SaveFile, QString::fromStdString(target + "/missing/x.mpl"))
            .ExpectMessage(PromptKind::Error, "could not be exported");
        for (int i = 0; i < 3; ++i) {
            commands.SetSelectedDir(List("Rock"));
            commands.Export();
        }
        // The export holds the saved bytes, still with CD1, not the in-memory list from which CD1
        // was deleted.
        QCOMPARE(ReadBytes(target + ".mpl") == saved, true);
        QVERIFY(!QFile::exists(QString::fromStdString(target + ".txt")));
    }

    void helpShowsTheEditorsTopic()
    {
        RecordedProgress progress;
        TMplEditorCommands commands(progress);
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::HelpTopic, "corvella/mpleditor.htm");
        commands.Help();
    }
};

CORVELLA_UI_TEST_MAIN(TestMplEditorCommands)
#include "test_u_mpleditorcommands.moc"
