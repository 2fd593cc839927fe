/*
 * Tests the actions on duplicate-scan results. TResultFileActions is driven directly on
 * TResultFiles fixtures, then through TResultsWindow shortcuts, menus and dialogs. The actions are
 * delete to the Trash, copy or move, replace, rename, switch, and removal from the list. Several
 * fakes stand in for the actions' collaborators: TRecordedProgress records each job as "caption
 * count", TNoDiscs refuses every disc request, TDiscFolder answers every request with one folder,
 * and TRefusingOperations fails Trash for chosen paths and can run a hook before a real Trash.
 * Shown() texts read "R" for a reference and "D" for a duplicate, with "+" when checked. The Trash
 * is found under XDG_DATA_HOME, and each test that trashes a file removes it there again.
 */
#include "tests/ui/catalogued_disc.h"
#include "tests/ui/item_clicks.h"
#include "tests/ui/modal_dialogs.h"
#include "tests/ui/result_files.h"
#include "tests/ui/results_window.h"
#include "tests/ui/scripted_prompts.h"
#include "tests/support/mounted_volume.h"
#include "tests/ui/mpl_test_folders.h"
#include "ui/common/u_cvgensettings.h"
#include "base/platform/u_temporaryfile.h"
#include "ui/results/u_fileoperations.h"
#include "ui/results/u_resultactions.h"
#include "ui/results/u_resultsmodel.h"
#include "ui/results/u_scanresults.h"
#include "ui/results/u_warningreplace.h"
#include "tests/ui/ui_test_main.h"

#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmpl.h"
#include "model/u_discrequest.h"
#include "ui/mpleditor/u_mpleditorcommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>

namespace {

using TTexts = std::vector<std::string>;

class TRecordedProgress : public TProgressSink {
public:
    void StartJob(const std::string& caption, std::uint64_t itemCount) override
    {
        // One entry per job, such as "Deleting files 3".
        jobs << QString("%1 %2").arg(QString::fromStdString(caption)).arg(itemCount);
    }
    // Steps are summed, narrowed to int.
    void Step(std::uint64_t count) override { steps += int(count); }
    void Close() override { ++closes; }
    QStringList jobs;
    int steps = 0;
    int closes = 0;
};

class TNoDiscs : public TDiscRequest {
public:
    // Every disc request is refused, no message is shown and every question gets No.
    bool AskForDisc(const std::string&, std::string&) override { return false; }
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
};

// Finds every disc in one folder and says which were asked for.
class TDiscFolder : public TDiscRequest {
public:
    explicit TDiscFolder(std::string folder) : folder_(std::move(folder)) {}
    // Records the volume name asked for and points the request at the one folder, always as if the
    // disc were there.
    bool AskForDisc(const std::string& discName, std::string& folder) override
    {
        asked.push_back(discName);
        folder = folder_;
        return true;
    }
    void ShowMessage(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
    std::vector<std::string> asked;

private:
    std::string folder_;
};

// The disk, except that the Trash and moves refuse the files named here.
class TRefusingOperations : public TDiskFileOperations {
public:
    // A refused path fails with a fixed reason before the hook runs; any other path runs the hook
    // and then the real Trash.
    bool Trash(const std::string& path, std::string& reason) override
    {
        if (refused.count(path)) {
            reason = "the trash is full";
            return false;
        }
        if (beforeTrash)
            beforeTrash();
        return TDiskFileOperations::Trash(path, reason);
    }
    std::set<std::string> refused;
    std::function<void()> beforeTrash;
};

// A group "best.mp3" (reference) with duplicates a, b, c in the folder "Rock/".
struct TGroupFixture {
    TGroupFixture()
    {
        // The reference goes first and is grouped over the three duplicates; the text of each file
        // is its relative path, as the copy tests read back.
        reference = files.Add("Rock/best.mp3", {5000});
        duplicates = {files.Add("Rock/a.mp3"), files.Add("Rock/b.mp3"), files.Add("Rock/c.mp3")};
        files.Group(reference, {duplicates.begin(), duplicates.end()});
        files.Resolve();
    }
    // A new actions object is built on each call over the fixture's members, so the fixture must
    // outlive it.
    TResultFileActions Actions() { return {files.list, files.root, operations, progress, lists, discs}; }
    // Checks duplicates by index: 0 is a.mp3, 1 is b.mp3, 2 is c.mp3.
    void Check(const std::vector<int>& which)
    {
        for (int index : which)
            files.list.SetSelected(files.EntryOf(duplicates[static_cast<std::size_t>(index)]), true);
    }
    std::string PathOf(int index) const { return duplicates[static_cast<std::size_t>(index)]->FullPath(); }

    TResultFiles files;
    TBWMp3File* reference;
    std::vector<TBWMp3File*> duplicates;
    TRefusingOperations operations;
    TRecordedProgress progress;
    TMplManager lists;
    TNoDiscs discs;
};

QString TrashFolder()
{
    // Follows the freedesktop Trash layout: the files under files/ and one .trashinfo record each
    // under info/.
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash";
}

// Puts a folder's mode back when the test ends, however it ends.
class TFolderMode {
public:
    // The mode is set at once and reset to 0755 at destruction, whatever the folder's mode was
    // before.
    TFolderMode(const std::string& path, mode_t mode) : path_(path) { chmod(path.c_str(), mode); }
    ~TFolderMode() { chmod(path_.c_str(), 0755); }

private:
    std::string path_;
};

// Reads one sample audio file from the test data as a byte string.
std::string Fixture(const char* name)
{
    return ReadWholeFile(CORVELLA_TEST_DATA "/../fixtures/audio/" + std::string(name));
}

// The record the Trash keeps of a file it holds: its original path, percent-encoded.
QString TrashRecordOf(const QString& name)
{
    return QString::fromStdString(ReadWholeFile((TrashFolder() + "/info/" + name + ".trashinfo").toStdString()));
}

} // namespace

class TestResultActions : public QObject {
    Q_OBJECT

private slots:
    void deleteAsksWithTheCountAndSendsTheCheckedFilesToTheTrash_data()
    {
        // For one checked file the question is singular; with all three gone the reference has no
        // duplicate left, so nothing is shown.
        QTest::addColumn<std::vector<int>>("checked");
        QTest::addColumn<QString>("question");
        QTest::addColumn<TTexts>("left");
        QTest::newRow("one") << std::vector<int>{1} << "delete 1 file: it goes to the Trash" << TTexts{"R best.mp3", "D a.mp3", "D c.mp3"};
        QTest::newRow("three") << std::vector<int>{0, 1, 2} << "delete 3 files: they go to the Trash" << TTexts{};
    }
    void deleteAsksWithTheCountAndSendsTheCheckedFilesToTheTrash()
    {
        QFETCH(std::vector<int>, checked);
        QFETCH(QString, question);
        QFETCH(TTexts, left);
        TGroupFixture group;
        group.Check(checked);
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, question);
        QVERIFY(group.Actions().DeleteChecked());
        QCOMPARE(group.files.Shown(), left);
        for (int index : checked) {
            // Each checked file has left its folder and lies in the Trash with a record that
            // begins with the Trash header and holds a deletion date.
            QVERIFY(!FileExists(group.PathOf(index)));
            const QString name = QString::fromStdString(group.duplicates[static_cast<std::size_t>(index)]->Name());
            QVERIFY(QFile::exists(TrashFolder() + "/files/" + name));
            const QString info = QString::fromStdString(
                ReadWholeFile((TrashFolder() + "/info/" + name + ".trashinfo").toStdString()));
            QVERIFY(info.startsWith("[Trash Info]\nPath="));
            QVERIFY(info.contains("DeletionDate="));
            // Each test empties what it put in the Trash, so later tests meet no clash there.
            QFile::remove(TrashFolder() + "/files/" + name);
            QFile::remove(TrashFolder() + "/info/" + name + ".trashinfo");
        }
        // One job counts the files to delete, and the progress is closed once.
        QCOMPARE(group.progress.jobs, QStringList{QString("Deleting files %1").arg(checked.size())});
        QCOMPARE(group.progress.closes, 1);
    }

    void deleteAnsweredNoTouchesNothing()
    {
        TGroupFixture group;
        group.Check({0});
        ScriptedPrompts prompts;
        prompts.ExpectDestructive(false, "delete 1 file");
        // Answering No returns false, and the file and every check mark stay.
        QVERIFY(!group.Actions().DeleteChecked());
        QVERIFY(FileExists(group.PathOf(0)));
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D+ a.mp3", "D b.mp3", "D c.mp3"}));
    }

    // One file's folder is closed, one is refused by the Trash and one goes: the summary must
    // count the failures and give each its reason.
    void filesThatCannotGoStayOnDiskAndInTheListUncheckedAndAreNamedWithTheirReasons()
    {
        TResultFiles files;
        TBWMp3File* reference = files.Add("keep/best.mp3", {5000});
        TBWMp3File* closed = files.Add("closed/a.mp3");
        TBWMp3File* refused = files.Add("keep/b.mp3");
        TBWMp3File* going = files.Add("keep/c.mp3");
        files.Group(reference, {closed, refused, going});
        files.Resolve();
        files.list.SelectAll();
        TRefusingOperations operations;
        operations.refused.insert(refused->FullPath());
        TRecordedProgress progress;
        TMplManager lists;
        TNoDiscs discs;
        TResultFileActions actions(files.list, files.root, operations, progress, lists, discs);
        // The closed folder is opened again when the test ends, also after a failing check.
        const TFolderMode closedFolder(files.Path("closed"), 0555);
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, "delete 3 files")
            .ExpectMessage(PromptKind::Warning, "1 of 3 files was deleted.\n\n2 files couldn't be deleted:");
        QVERIFY(actions.DeleteChecked());
        const QString told = prompts.Asked().back().text;
        QVERIFY2(told.contains(QString::fromStdString(closed->FullPath()) + ": its folder is read-only"), qPrintable(told));
        QVERIFY(told.contains(QString::fromStdString(refused->FullPath()) + ": the trash is full"));
        // Since every failure has a known reason, the generic hint about another program is not
        // shown.
        QVERIFY(!told.contains("opened by some other program"));
        // The two failed files stay in the group but are no longer checked; the trashed one is
        // gone.
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D a.mp3", "D b.mp3"}));
        QVERIFY(FileExists(closed->FullPath()));
        QVERIFY(FileExists(refused->FullPath()));
        QVERIFY(!FileExists(going->FullPath()));
    }

    void aVanishedFileIsReportedAsNoLongerThere()
    {
        TGroupFixture group;
        group.Check({0, 1});
        // The file is removed behind the list's back before the delete.
        QVERIFY(QFile::remove(QString::fromStdString(group.PathOf(0))));
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, "delete 2 files")
            .ExpectMessage(PromptKind::Warning,
                           QString::fromStdString("1 file couldn't be deleted:\n" + group.PathOf(0) +
                                                  ": it is no longer there"));
        QVERIFY(group.Actions().DeleteChecked());
        QVERIFY(!prompts.Asked().back().text.contains("opened by some other program"));
        // A failed file is unchecked but stays in the list.
        QVERIFY(prompts.Asked().back().text.endsWith("\nIt has been deselected and kept in the duplicate list."));
        QVERIFY(!FileExists(group.PathOf(1)));
    }

    void copyKeepsTheFolderStructureOrCopiesFlat_data()
    {
        QTest::addColumn<bool>("structure");
        QTest::newRow("structure kept") << true;
        QTest::newRow("flat") << false;
    }
    void copyKeepsTheFolderStructureOrCopiesFlat()
    {
        QFETCH(bool, structure);
        TGroupFixture group;
        group.Check({0, 2});
        // With the structure kept, the copy goes into Backup/Rock/, the folder below what source
        // and destination share; flat, it goes into Backup/ itself.
        const std::string destination = group.files.Path("Backup");
        // The folders below what source and destination share keep their letter case.
        const std::string target = group.files.Path(structure ? "Backup/Rock/" : "Backup/");
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(structure, "recreate the directory structure")
            .ExpectMessage(PromptKind::Information, QString::fromStdString("2 files were copied to " + target + "."));
        // CopyChecked(false) copies; CopyChecked(true) moves, as the move tests show.
        QVERIFY(group.Actions().CopyChecked(false));
        QCOMPARE(prompts.Asked().front().caption, QString("Copy files to..."));
        QCOMPARE(ReadWholeFile(target + "a.mp3"), std::string("Rock/a.mp3"));
        QCOMPARE(ReadWholeFile(target + "c.mp3"), std::string("Rock/c.mp3"));
        QVERIFY(!FileExists(target + "b.mp3"));
        QVERIFY(FileExists(group.PathOf(0)));
        // After a copy that did not fail anywhere, the check marks stay as they were.
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D+ a.mp3", "D b.mp3", "D+ c.mp3"}));
        QCOMPARE(group.progress.jobs, QStringList{"Copying files 2"});
    }

    void copyAndMoveNeverReplaceAFileButTakeAFreeNumberedName_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("copy") << false;
        QTest::newRow("move") << true;
    }
    void copyAndMoveNeverReplaceAFileButTakeAFreeNumberedName()
    {
        QFETCH(bool, move);
        TGroupFixture group;
        group.Check({0, 1});
        const std::string destination = group.files.Path("Flat/");
        // a.mp3, b.mp3 and b (2).mp3 already exist, so a.mp3 takes "a (2)" and b.mp3 skips to "b
        // (3)".
        for (const char* name : {"a.mp3", "b.mp3", "b (2).mp3"})
            WriteWholeFile(destination + name, "older");
        // A read-only file is not replaced either.
        chmod((destination + "b.mp3").c_str(), 0444);
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(false, "recreate")
            .ExpectMessage(PromptKind::Information,
                           QString::fromStdString("2 files were " + std::string(move ? "moved" : "copied") + " to "
                                                  + destination + ".\n\n2 files took a new name, as their names "
                                                  "were taken there:\na.mp3 \u2192 " + destination + "a (2).mp3\nb.mp3 \u2192 "
                                                  + destination + "b (3).mp3"));
        QVERIFY(group.Actions().CopyChecked(move));
        for (const char* name : {"a.mp3", "b.mp3", "b (2).mp3"})
            QCOMPARE(ReadWholeFile(destination + name), std::string("older"));
        QCOMPARE(ReadWholeFile(destination + "a (2).mp3"), std::string("Rock/a.mp3"));
        QCOMPARE(ReadWholeFile(destination + "b (3).mp3"), std::string("Rock/b.mp3"));
        // A move removes the sources, and the moved files leave the list; a copy keeps both the
        // files and their checks.
        QCOMPARE(FileExists(group.PathOf(0)), !move);
        const TTexts left = move ? TTexts{"R best.mp3", "D c.mp3"}
                                 : TTexts{"R best.mp3", "D+ a.mp3", "D+ b.mp3", "D c.mp3"};
        QCOMPARE(group.files.Shown(), left);
    }

    void aCopyThatFailsForSomeSaysHowManyOfHowManyAndUnchecksOnlyThoseCopied()
    {
        TGroupFixture group;
        group.Check({0, 1, 2});
        // b.mp3 vanishes before the copy, so only two of three can go.
        QVERIFY(QFile::remove(QString::fromStdString(group.PathOf(1))));
        const std::string destination = group.files.Path("Out/");
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(false, "recreate")
            .ExpectMessage(PromptKind::Warning,
                           QString::fromStdString("2 of 3 files were copied to " + destination + ".\n\n"
                                                  "1 file couldn't be copied:\n" + group.PathOf(1)
                                                  + ": it is no longer there\nThe files copied have been unchecked; "
                                                  "the others stay checked."));
        QVERIFY(group.Actions().CopyChecked(false));
        // The two copied are unchecked; the one that failed stays checked for another try.
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D a.mp3", "D+ b.mp3", "D c.mp3"}));
    }

    void aReadOnlyDestinationStopsTheCopyBeforeAnything()
    {
        TGroupFixture group;
        group.Check({0});
        // Root writes into any folder of a writable file system, but not into the kernel's settings.
        const std::string own = group.files.Path("closed");
        QDir().mkpath(QString::fromStdString(own));
        const TFolderMode closed(own, 0555);
        // Root can write into the closed folder, so as root the destination is /proc/sys, which
        // root cannot write either.
        const std::string destination = geteuid() == 0 ? std::string("/proc/sys") : own;
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectMessage(PromptKind::Warning, "The destination directory is read-only");
        // The copy is refused before any job starts, and the source stays.
        QVERIFY(!group.Actions().CopyChecked(true));
        QVERIFY(FileExists(group.PathOf(0)));
        QVERIFY(group.progress.jobs.isEmpty());
    }

    void aFolderOfSomeoneElseIsNotWritableThoughItsOwnerMayWrite()
    {
        // "/" belongs to root with its owner's write bit set; any other user is refused.
        const pid_t child = fork();
        if (child == 0) {
            // As root, the child drops to group and user 65534 before checking; exit status 2
            // means it could not.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(2);
            TDiskFileOperations files;
            // _exit skips the test framework's exit handlers in the child; status 1 means "/" was
            // judged writable, which the parent treats as a failure.
            _exit(files.IsWritableFolder("/") ? 1 : 0);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const QTemporaryDir own;
        // A folder the test user owns is writable.
        QVERIFY(TDiskFileOperations().IsWritableFolder(own.path().toStdString()));
    }

    void aMoveAcrossFileSystemsCopiesThenRemoves()
    {
        const QString other = "/dev/shm";
        struct stat here {}, there {};
        TGroupFixture group;
        // /dev/shm serves as the second file system only when it lies on another device than the
        // fixture and is writable.
        if (stat(other.toLocal8Bit().constData(), &there) != 0 || stat(group.files.Path().c_str(), &here) != 0
            || here.st_dev == there.st_dev || !QFileInfo(other).isWritable())
            QSKIP("no second file system to move to");
        QTemporaryDir target(other + "/corvella-XXXXXX");
        TDiskFileOperations operations;
        std::string reason;
        const std::string to = target.path().toStdString() + "/a.mp3";
        // A move across devices reports Renamed; the file's bytes arrive and the source is
        // removed.
        QCOMPARE(operations.Move(group.PathOf(0), to, reason), TRenameOutcome::Renamed);
        QCOMPARE(ReadWholeFile(to), std::string("Rock/a.mp3"));
        QVERIFY(!FileExists(group.PathOf(0)));
        QCOMPARE(operations.Move(group.PathOf(1), to, reason), TRenameOutcome::NameTaken);
        QVERIFY(FileExists(group.PathOf(1)));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
    }

    void failuresAreToldInTheUsersWords_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("told");
        // EACCES and EPERM share one wording, as ENOSPC and EDQUOT do; any other errno, such as
        // EIO, falls back to strerror's own text.
        QTest::newRow("permission") << EACCES << "you have no permission for it";
        QTest::newRow("not allowed") << EPERM << "you have no permission for it";
        QTest::newRow("read-only mount") << EROFS << "it lies on a read-only file system";
        QTest::newRow("gone") << ENOENT << "it is no longer there";
        QTest::newRow("disk full") << ENOSPC << "there is no space left on the disk";
        QTest::newRow("quota") << EDQUOT << "there is no space left on the disk";
        QTest::newRow("other") << EIO << QString::fromLocal8Bit(std::strerror(EIO));
    }
    void failuresAreToldInTheUsersWords()
    {
        QFETCH(int, error);
        QFETCH(QString, told);
        QCOMPARE(QString::fromStdString(FailureReason(error)), told);
        // InUserWords maps strerror's text to the same wording as the errno.
        QCOMPARE(QString::fromStdString(InUserWords(std::strerror(error))), told);
    }

    void switchIsRefusedForAReferenceFromAReferenceFolder()
    {
        TResultFiles files;
        // The "ref" folder has reference priority, so its file may not become a duplicate.
        files.profile.SetDirPriority(files.Path("ref"), dtReference);
        TBWMp3File* reference = files.Add("ref/best.mp3");
        TBWMp3File* duplicate = files.Add("new/a.mp3", {9000});
        files.Group(reference, {duplicate});
        files.Resolve();
        TGroupFixture other;
        // The actions run over this test's list, borrowing only operations, progress, lists and
        // discs from a spare fixture.
        TResultFileActions actions(files.list, files.root, other.operations, other.progress, other.lists,
                                   other.discs);
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "comes from a reference directory");
        QVERIFY(!actions.Switch(files.EntryOf(duplicate)));
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D a.mp3"}));
        // Switching the reference itself fails too, with no prompt scripted.
        QVERIFY(!actions.Switch(files.EntryOf(reference)));
    }

    void replaceAsksAboutAReadOnlyReferenceAndCopiesOnlyOnYes_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("No keeps the reference") << false;
        QTest::newRow("Yes replaces it") << true;
    }
    void replaceAsksAboutAReadOnlyReferenceAndCopiesOnlyOnYes()
    {
        QFETCH(bool, overwrite);
        TGroupFixture group;
        const std::string referencePath = group.reference->FullPath();
        // The reference is made read-only so that Replace must ask before writing over it.
        chmod(referencePath.c_str(), 0444);
        TResultFileActions actions = group.Actions();
        int warnings = 0;
        std::string named;
        // The hook records the file and the reference it names and counts its calls; it always
        // answers yes, which leaves the read-only question to decide.
        actions.ConfirmReplace = [&](const std::string& file, const std::string& reference) {
            named = file + " over " + reference;
            return ++warnings > 0;
        };
        ScriptedPrompts prompts;
        prompts.ExpectDestructive(overwrite, "The reference file is marked as read-only.");
        QCOMPARE(actions.Replace(group.files.EntryOf(group.duplicates[1])), overwrite);
        QCOMPARE(warnings, 1);
        QCOMPARE(named, group.duplicates[1]->FullPath() + " over " + referencePath);
        // On Yes the reference holds the duplicate's bytes and is writable again; on No it keeps
        // its bytes and stays read-only. The list is the same either way.
        QCOMPARE(ReadWholeFile(referencePath), std::string(overwrite ? "Rock/b.mp3" : "Rock/best.mp3"));
        struct stat info {};
        stat(referencePath.c_str(), &info);
        QCOMPARE(bool(info.st_mode & S_IWUSR), overwrite);
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D a.mp3", "D b.mp3", "D c.mp3"}));
    }

    // Replace's copy waits hidden beside the reference while the reference
    // goes to the Trash; a crash there left it hidden for ever. It is
    // recorded until the Replace ends, so a start after a crash finds it.
    void theReplacementCopyIsRecordedWhileTheReferenceGoes()
    {
        TGroupFixture group;
        QTemporaryDir data;
        const QString records = data.path() + "/temporaries";
        RecordTemporariesIn(records.toStdString());
        QByteArray recorded;
        // Just before the real Trash call, every "replace-*" record is read, showing what a start
        // after a crash at that point would find.
        group.operations.beforeTrash = [&] {
            for (const QString& name : QDir(records).entryList({"replace-*"}, QDir::Files)) {
                QFile record(records + "/" + name);
                QVERIFY(record.open(QIODevice::ReadOnly));
                recorded += record.readAll();
            }
        };
        TResultFileActions actions = group.Actions();
        actions.ConfirmReplace = [](const std::string&, const std::string&) { return true; };
        const std::string referencePath = group.reference->FullPath();
        QVERIFY(actions.Replace(group.files.EntryOf(group.duplicates[0])));
        RecordTemporariesIn("");
        const std::string folder = referencePath.substr(0, referencePath.rfind('/') + 1);
        // The record holds three NUL-separated paths: the hidden copy ".best.mp3.replacing", the
        // reference's path, and the path the copy will take.
        QCOMPARE(recorded.split('\0'), QList<QByteArray>({QByteArray::fromStdString(folder + ".best.mp3.replacing"),
                                                          QByteArray::fromStdString(referencePath),
                                                          QByteArray::fromStdString(folder + "best.mp3")}));
        // When Replace ends, its record is gone.
        QCOMPARE(QDir(records).entryList(QDir::Files), QStringList());
        QCOMPARE(ReadWholeFile(referencePath), std::string("Rock/a.mp3"));
        QFile::remove(TrashFolder() + "/files/best.mp3");
        QFile::remove(TrashFolder() + "/info/best.mp3.trashinfo");
    }

    void replaceDoesNothingOnCancelOrOnAReference()
    {
        TGroupFixture group;
        TResultFileActions actions = group.Actions();
        // A No from the confirmation cancels the replace, and replacing the reference with itself
        // does nothing either.
        actions.ConfirmReplace = [](const std::string&, const std::string&) { return false; };
        QVERIFY(!actions.Replace(group.files.EntryOf(group.duplicates[0])));
        QVERIFY(!actions.Replace(group.files.EntryOf(group.reference)));
        QCOMPARE(ReadWholeFile(group.reference->FullPath()), std::string("Rock/best.mp3"));
    }

    // A rename that cannot be done says why, and nothing changes.
    void renameRefusesNamesAFolderCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "" << "\"\" is not a file name";
        QTest::newRow("with a folder") << "AC/DC - Shadow.mp3" << "a file name cannot hold \"/\"";
        QTest::newRow("control character") << "a\x01.mp3" << "a file name cannot hold control characters";
        QTest::newRow("dot") << "." << "\".\" is not a file name";
        QTest::newRow("dot dot") << ".." << "\"..\" is not a file name";
        // "b.mp3" is the name of a sibling duplicate in the same folder.
        QTest::newRow("taken") << "b.mp3" << "a file of that name is there already";
    }
    void renameRefusesNamesAFolderCannotHold()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TGroupFixture group;
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Text, name, "New filename:")
            .ExpectMessage(PromptKind::Warning, "Corvella couldn't rename the file: " + reason + ".");
        // After any refusal the name in the list and both files' bytes are unchanged.
        QVERIFY(!group.Actions().Rename(group.files.EntryOf(group.duplicates[0])));
        QCOMPARE(group.duplicates[0]->Name(), std::string("a.mp3"));
        QCOMPARE(ReadWholeFile(group.PathOf(0)), std::string("Rock/a.mp3"));
        QCOMPARE(ReadWholeFile(group.PathOf(1)), std::string("Rock/b.mp3"));
    }

    // F2 in the window: the reason comes with the refusal, also where the
    // folder is closed to changes (for root too, as for a delete).
    void renameFromTheWindowSaysWhyItFailed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a slash") << "AC/DC - Shadow.mp3" << false << "a file name cannot hold \"/\"";
        QTest::newRow("a name taken") << "b.mp3" << false << "a file of that name is there already";
        QTest::newRow("a closed folder") << "Ёлка 東京.mp3" << true << "its folder is read-only";
    }
    void renameFromTheWindowSaysWhyItFailed()
    {
        QFETCH(QString, name);
        QFETCH(bool, closed);
        QFETCH(QString, reason);
        TGroupFixture group;
        TResultsWindow shown(group.files.list);
        // The folder is closed only in the row that needs it, and reopened when the optional is
        // destroyed.
        std::optional<TFolderMode> closedFolder;
        if (closed)
            closedFolder.emplace(group.files.Path("Rock"), 0555);
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "Corvella couldn't rename the file: " + reason + ".");
        // Answers the rename dialog: select the old text in edtName, type the new name and press
        // Return.
        WhenModal([&name](QWidget& dialog) {
            auto* field = dialog.findChild<QLineEdit*>("edtName");
            field->selectAll();
            TypeKeys(field, name);
            QTest::keyClick(field, Qt::Key_Return);
        });
        shown.Click(group.files.EntryOf(group.duplicates[0]));
        // F2 renames the row just clicked.
        shown.Press(Qt::Key_F2);
        QVERIFY(prompts.Done());
        QCOMPARE(group.duplicates[0]->Name(), std::string("a.mp3"));
        QCOMPARE(ReadWholeFile(group.PathOf(0)), std::string("Rock/a.mp3"));
        QCOMPARE(ReadWholeFile(group.PathOf(1)), std::string("Rock/b.mp3"));
    }

    void renameRenamesOnDiskAndInTheList()
    {
        TGroupFixture group;
        const std::string old = group.PathOf(0);
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Text, QString("Better Name.mp3"), "New filename:");
        QVERIFY(group.Actions().Rename(group.files.EntryOf(group.duplicates[0])));
        QCOMPARE(group.duplicates[0]->Name(), std::string("Better Name.mp3"));
        // The file moved on disk, and PathOf now gives the new path with the old bytes.
        QVERIFY(!FileExists(old));
        QCOMPARE(ReadWholeFile(group.PathOf(0)), std::string("Rock/a.mp3"));
    }

    // A move of files some of which lie on catalogued discs says so before
    // any other question; those files keep their check marks.
    void filesOfCataloguedDiscsAreLeftOutOfAMoveBeforeAnyQuestionAndNeverDeleted()
    {
        TResultFiles files;
        TBWMp3File* onDisk = files.Add("Rock/best.mp3", {5000});
        TBWMp3File* copy = files.Add("New/best copy.mp3", {5000});
        files.Add("disc/Live/song.mp3");
        TMplManager lists;
        lists.SetFolder(files.Path("lists"));
        // The list "Shelf" gets a volume "CD1" built from the disc folder, and its song is grouped
        // with two files on disk.
        TBWDirectory* volume = lists.NewList("Shelf", false)->AddVolume("CD1", files.root.FindDir(files.Path("disc"), true));
        TBWFile* onDisc = volume->FindFileByPath(volume->Path() + "Live/song.mp3");
        files.Group(onDisk, {copy, onDisc});
        files.Resolve();
        files.list.SelectAll();
        TDiskFileOperations operations;
        TRecordedProgress progress;
        // Every disc request is answered with the disc folder, and the names asked for are
        // recorded.
        TDiscFolder discs(files.Path("disc/"));
        TResultFileActions actions(files.list, files.root, operations, progress, lists, discs);
        const std::string destination = files.Path("out/");
        ScriptedPrompts prompts;
        // First attempt: the question about the catalogued file is answered No, so nothing moves
        // and both checks stay.
        prompts.ExpectYesNo(false, "1 of the 2 files checked lies on a catalogued disc, which can only be copied");
        QVERIFY(!actions.CopyChecked(true));
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D+ best copy.mp3", "D+ song.mp3"}));

        // Answered Yes, only the file on disk moves, and no disc is asked for.
        prompts.ExpectYesNo(true, "it stays checked. Move the other 1 file?")
            .ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(false, "recreate")
            .ExpectMessage(PromptKind::Information, "1 file was moved to " + QString::fromStdString(destination));
        QVERIFY(actions.CopyChecked(true));
        QVERIFY2(discs.asked.empty(), "no disc is asked for a move");
        QCOMPARE(progress.jobs, (QStringList{"Moving files 1"}));
        QVERIFY(FileExists(destination + "best copy.mp3"));
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D+ song.mp3"}));

        // With only the disc file checked, the move is refused with a warning and no question.
        prompts.ExpectMessage(PromptKind::Warning, "The file checked lies on a catalogued disc, which can only be copied.");
        QVERIFY(!actions.CopyChecked(true));
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D+ song.mp3"}));

        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(true, "recreate")
            .ExpectMessage(PromptKind::Information, "1 file was copied to " + QString::fromStdString(destination));
        // A copy may take disc files: CD1 is asked for and the song keeps its Live/ folder.
        QVERIFY(actions.CopyChecked(false));
        QCOMPARE(discs.asked, TTexts{"CD1"});
        QCOMPARE(ReadWholeFile(destination + "Live/song.mp3"), std::string("disc/Live/song.mp3"));
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D+ song.mp3"}));

        // A delete counts the disc file but never touches it: it is unchecked and stays on the
        // disc.
        prompts.ExpectYesNo(true, "delete 1 file")
            .ExpectMessage(PromptKind::Warning, "it lies on a catalogued disc");
        QVERIFY(actions.DeleteChecked());
        QCOMPARE(files.Shown(), (TTexts{"R best.mp3", "D song.mp3"}));
        QVERIFY(FileExists(files.Path("disc/Live/song.mp3")));
    }

    void removeSelectedTakesTheHighlightedRowsAndGivesOtherChecksBack()
    {
        TGroupFixture group;
        group.Check({0, 2});
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, "remove 2 files from the list");
        // Removes the highlighted rows a and b; c keeps its check and no file is touched.
        QVERIFY(group.Actions().RemoveSelected(
            {group.files.EntryOf(group.duplicates[0]), group.files.EntryOf(group.duplicates[1])}));
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D+ c.mp3"}));
        QVERIFY(FileExists(group.PathOf(0)));
    }

    void removeCheckedTouchesNoFile()
    {
        TGroupFixture group;
        group.Check({0, 1, 2});
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, "remove 3 files from the list");
        // Removing every duplicate leaves no group to show, and the files stay on disk.
        QVERIFY(group.Actions().RemoveChecked());
        QVERIFY(group.files.Shown().empty());
        QVERIFY(FileExists(group.PathOf(2)));
    }

    // ---------------------------------------------------------------- through the window

    void aCopyClashFromTheWindowKeepsEveryFileUnderAFreeName_data()
    {
        QTest::addColumn<bool>("structure");
        QTest::newRow("flat") << false;
        QTest::newRow("structure kept") << true;
    }
    void aCopyClashFromTheWindowKeepsEveryFileUnderAFreeName()
    {
        QFETCH(bool, structure);
        TResultFiles files;
        // Four files of the same name in Keep, A, B and C make one group, each holding its own
        // text.
        TBWMp3File* reference = files.Add("Keep/01 - Intro.mp3", {9000}, "the reference");
        std::vector<TBWMp3File*> songs;
        for (const char* folder : {"A", "B", "C"})
            songs.push_back(files.Add(folder + std::string("/01 - Intro.mp3"), {}, "song of " + std::string(folder)));
        files.Group(reference, {songs.begin(), songs.end()});
        files.Resolve();
        const std::string destination = files.Path("dest/");
        // The user's own file where the first song would go.
        const std::string own = destination + (structure ? "A/" : "") + "01 - Intro.mp3";
        // Flat, every copy meets the same name: the user's file takes the plain name, so the three
        // copies take (2), (3) and (4). Kept in folders, only A's copy clashes.
        WriteWholeFile(own, "the user's own");
        TResultsWindow shown(files.list);
        for (TBWMp3File* song : songs)
            shown.Check(files.EntryOf(song));
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(structure, "recreate the directory structure")
            .ExpectMessage(PromptKind::Information, structure ? "3 files were copied to 3 folders under" : "3 files were copied to");
        // Ctrl+C runs the copy from the window.
        shown.Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        const QString told = prompts.Asked().back().text;
        QVERIFY2(told.contains(structure ? "1 file took a new name, as its name was taken there:"
                                         : "3 files took a new name, as their names were taken there:"),
                 qPrintable(told));
        // The user's own file is never overwritten.
        QCOMPARE(ReadWholeFile(own), std::string("the user's own"));
        const std::vector<std::string> copies =
            structure ? std::vector<std::string>{"A/01 - Intro (2).mp3", "B/01 - Intro.mp3", "C/01 - Intro.mp3"}
                      : std::vector<std::string>{"01 - Intro (2).mp3", "01 - Intro (3).mp3", "01 - Intro (4).mp3"};
        for (std::size_t i = 0; i < songs.size(); ++i)
            QCOMPARE(ReadWholeFile(destination + copies[i]), ReadWholeFile(songs[i]->FullPath()));
        QVERIFY(told.contains(QString::fromStdString(destination + copies[0])));
    }

    void replaceFromTheWindowTrashesTheReferenceAndKeepsTheNewFilesFormat()
    {
        TResultFiles files;
        const std::string mp3 = Fixture("cbr128_stereo_44k_id3v23.mp3");
        const std::string wma = Fixture("wmav2_stereo_44k_mutagen.wma");
        TBWMp3File* reference = files.Add("Albums/Song.mp3", {9000, 100, 128}, mp3);
        TBWMp3File* duplicate = files.Add("Downloads/Song.wma", {100, 100, 192}, wma);
        files.Group(reference, {duplicate});
        files.Resolve();
        const std::string old = reference->FullPath();
        TResultsWindow shown(files.list);
        WhenModal([](QWidget& warning) { ClickButton(warning, "bReplace"); });
        // The Replace button is clicked in the warning that the row menu's aReplace opens.
        shown.ChooseFromRowMenu(files.EntryOf(duplicate), "aReplace");

        // The new reference keeps the old stem and folder but takes the duplicate's .wma
        // extension, and the old .mp3 path is gone.
        const std::string placed = files.Path("Albums/Song.wma");
        QCOMPARE(reference->FullPath(), placed);
        QCOMPARE(ReadWholeFile(placed), wma);
        QVERIFY2(!FileExists(old), "never WMA bytes under .mp3");
        QCOMPARE(ReadWholeFile(duplicate->FullPath()), wma);
        QCOMPARE(ReadWholeFile((TrashFolder() + "/files/Song.mp3").toStdString()), mp3);
        const QString record = TrashRecordOf("Song.mp3");
        // The Trash record gives the original path percent-encoded, with "/" left as it is.
        QVERIFY2(record.contains("Path=" + QUrl::toPercentEncoding(QString::fromStdString(old), "/")), qPrintable(record));
        QStringList hidden = QDir(QString::fromStdString(files.Path("Albums"))).entryList(QDir::Files | QDir::Hidden);
        // No hidden temporary is left beside the new file.
        QCOMPARE(hidden, QStringList{"Song.wma"});
        // The list shows what the new file holds, read from it.
        const TBWMp3File::TReadInfo real = TBWMp3File::ReadInfo(placed, ikBasic);
        QVERIFY(real.bitrate > 0 && real.sizeKB > 0 && real.duration > 0);
        QCOMPARE(shown.Cell(files.EntryOf(reference), rcBitrate), QString::number(real.bitrate));
        QCOMPARE(shown.Cell(files.EntryOf(reference), rcSize), QString::number(real.sizeKB / 1024.0, 'f', 2));
        QCOMPARE(shown.Cell(files.EntryOf(reference), rcFileName), QString("Song.wma"));
        QFile::remove(TrashFolder() + "/files/Song.mp3");
        QFile::remove(TrashFolder() + "/info/Song.mp3.trashinfo");
    }

    // A scan by tags or content gave the files the words of their tags or
    // bytes: the new reference holds the duplicate's bytes and takes its
    // words, whatever its name; "%" stays, also after the result file is
    // read back.
    void replaceKeepsTheWordsTheScanGave_data()
    {
        QTest::addColumn<int>("compType");
        QTest::addColumn<QString>("scanText");
        QTest::newRow("by tags") << int(ctTags) << "Ünïcode WMA 日本 - Ørjan & Co";
        QTest::newRow("by content") << int(ctContent) << "9e107d9d372bb6826bd81d3542a419d61024";
    }
    void replaceKeepsTheWordsTheScanGave()
    {
        QFETCH(int, compType);
        QFETCH(QString, scanText);
        // The result list is built as from a scan by tags or by content, so the files' text comes
        // from the scan, not their names.
        TResultFiles files(rsDuplicates, TBWCompType(compType));
        TBWMp3File* reference = files.Add("Albums/Песня.mp3", {9000, 100, 128}, Fixture("cbr128_stereo_44k_id3v23.mp3"));
        TBWMp3File* duplicate = files.Add("Downloads/Track 07.wma", {100, 100, 192}, Fixture("wmav2_stereo_44k_mutagen.wma"));
        for (TBWMp3File* file : {reference, duplicate})
            file->SetText(scanText.toStdString());
        files.Group(reference, {duplicate});
        files.Resolve();
        TResultsWindow shown(files.list);
        // Shows the relevance and words columns, which start hidden.
        for (const char* column : {"miRelevance", "miWords"})
            shown.window->findChild<QAction*>(column)->trigger();
        const QString words = shown.Cell(files.EntryOf(duplicate), rcWords);
        QCOMPARE(shown.Cell(files.EntryOf(duplicate), rcRelevance), QString("100 %"));
        WhenModal([](QWidget& warning) { ClickButton(warning, "bReplace"); });
        shown.ChooseFromRowMenu(files.EntryOf(duplicate), "aReplace");
        // The reference keeps its Cyrillic stem, takes .wma, and keeps the words shown for the
        // duplicate.
        QCOMPARE(reference->Name(), std::string("Песня.wma"));
        QCOMPARE(shown.Cell(files.EntryOf(reference), rcWords), words);
        QCOMPARE(shown.Cell(files.EntryOf(duplicate), rcRelevance), QString("100 %"));

        const std::string resultFile = files.Path("last_results.txt");
        // The results are saved and loaded back into a new list, which must report that it holds
        // scan results and still show relevance "100 %".
        QVERIFY(files.list.SaveToFile(resultFile));
        TBWCVProfile scanProfile;
        TBWDupeFileList loaded;
        loaded.SetProfile(files.profile);
        bool asScanned = false;
        QVERIFY(loaded.LoadFromFile(resultFile, &files.root, &scanProfile, &asScanned));
        QVERIFY(asScanned);
        TResultsWindow reloaded(loaded);
        for (const char* column : {"miRelevance", "miWords"})
            reloaded.window->findChild<QAction*>(column)->trigger();
        QCOMPARE(reloaded.Rows(), (QStringList{"R Песня.wma", "D Track 07.wma"}));
        QCOMPARE(reloaded.Cell(reloaded.window->Model().EntryAt(1), rcRelevance),
                 QString("100 %"));
        QFile::remove(TrashFolder() + "/files/Песня.mp3");
        QFile::remove(TrashFolder() + "/info/Песня.mp3.trashinfo");
    }

    void enterOnTheReplaceWarningCancels_data()
    {
        QTest::addColumn<bool>("focusOnReplace");
        QTest::newRow("as it opens") << false;
        QTest::newRow("with the focus on Replace file") << true;
    }
    void enterOnTheReplaceWarningCancels()
    {
        QFETCH(bool, focusOnReplace);
        TGroupFixture group;
        TResultsWindow shown(group.files.list);
        bool rejected = false;
        WhenModal([&](QWidget& warning) {
            if (focusOnReplace)
                warning.findChild<QPushButton*>("bReplace")->setFocus();
            // Return goes to the focused button, or to the dialog when no widget has the focus;
            // either way the dialog must close as rejected.
            QWidget* focused = warning.focusWidget() ? warning.focusWidget() : &warning;
            QTest::keyClick(focused, Qt::Key_Return);
            rejected = static_cast<QDialog&>(warning).result() == QDialog::Rejected && !warning.isVisible();
        });
        shown.ChooseFromRowMenu(group.files.EntryOf(group.duplicates[0]), "aReplace");
        QVERIFY(rejected);
        // The reference is untouched.
        QCOMPARE(ReadWholeFile(group.reference->FullPath()), std::string("Rock/best.mp3"));
    }

    // A disc catalogued from its label ("JAZZ_CD3" names the volume
    // "JAZZCD3") and mounted later: the request opens on it, and OK copies.
    void theDiscRequestOpensOnTheMountedDiscItsLabelNamed_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("volumeName");
        QTest::newRow("JAZZ_CD3") << "JAZZ_CD3" << "JAZZCD3";
        QTest::newRow("Été_CD4") << "Été_CD4" << "ÉtéCD4";
    }
    void theDiscRequestOpensOnTheMountedDiscItsLabelNamed()
    {
        QFETCH(QString, label);
        QFETCH(QString, volumeName);
        // The volume is mounted with the label; when that cannot be done here, the test is skipped
        // with the reason.
        const TMountedVolume disc(label.toStdString());
        if (!disc.Mounted())
            QSKIP(disc.Why().c_str());
        const QString mounted = QString::fromStdString(disc.Path());
        QVERIFY(QFile::copy(CORVELLA_TEST_DATA "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3",
                            mounted + "/Nirvana - Lithium.mp3"));
        TempListFolder lists;
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath("music") && QDir(work.path()).mkpath("dest"));
        RecordedProgress reading;
        TMplEditorCommands editor(reading);
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Text, "Jazz");
        editor.NewList();
        // The name proposed is the label; the user takes it.
        QCOMPARE(QString::fromStdString(ProposedVolumeName(disc.Path())), label);
        // The user takes the proposed label as the volume's name.
        prompts.ExpectChoice(PromptKind::Folder, mounted).ExpectChoice(PromptKind::Text, label);
        editor.SetSelectedDir(MplManager().FindList("Jazz"));
        QVERIFY(editor.AddVolume());
        editor.Save();

        TBWCVProfile profile;
        profile.ResultType = rsNegative;
        const std::string music = FSDrive().FindDir(work.filePath("music/").toStdString(), true)->Path();
        // A negative-result scan compares the list against an empty reference folder, so the
        // disc's song is the one row shown.
        profile.DirPath = {"@Jazz/", music};
        profile.SetDirPriority(music, dtReference);
        TBWDupeEngine engine(FSDrive(), profile);
        engine.AddDirectories(profile.DirPath);
        engine.Execute();
        TResultsWindow shown(engine.Results());
        QCOMPARE(shown.Rows(), QStringList{"D Nirvana - Lithium.mp3"});
        shown.CheckRow(0);
        prompts.ExpectChoice(PromptKind::Folder, work.filePath("dest"))
            .ExpectYesNo(false, "recreate the directory structure")
            .ExpectMessage(PromptKind::Information, "1 file was copied to " + work.filePath("dest/") + ".");
        // The disc request is answered OK once, keeping the path it proposed.
        TDiscRequestAnswers asProposed({true});
        asProposed.changePath = false;
        shown.Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        // The request names the volume name, not the label, together with the mount path it opened
        // on.
        QCOMPARE(asProposed.asked,
                 QStringList{"Please, insert a CD labeled \"" + volumeName + "\" in drive\n" + mounted + "/"});
        QVERIFY(FileExists(work.filePath("dest/Nirvana - Lithium.mp3").toStdString()));
    }

    void aDiscCopyCancelledAtTheFirstRequestSaysNoneWasCopiedAndKeepsTheChecks()
    {
        TCataloguedDisc disc;
        disc.Scan();
        TResultsWindow shown(disc.engine->Results());
        QCOMPARE(shown.view->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            ClickItem(*shown.view, shown.view->model()->index(row, 0));
            shown.Press(Qt::Key_Space);
        }
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, disc.Folder("dest"))
            .ExpectYesNo(false, "recreate the directory structure")
            .ExpectMessage(PromptKind::Warning, "0 of 2 files were copied. The copy was cancelled at a disc request.");
        // With no answers given, the first disc request is cancelled.
        TDiscRequestAnswers cancelling;
        shown.Press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(cancelling.asked.size(), 1);
        QVERIFY(QDir(disc.Folder("dest")).isEmpty());
        // Nothing was copied and both rows stay checked.
        QCOMPARE(disc.engine->Results().SelectedCount(), 2);
    }

    void aDiscCopyCancelledAtALaterRequestSaysHowManyOfHowManyAndUnchecksThoseCopied()
    {
        TCataloguedDisc disc(2);
        disc.Scan();
        TResultsWindow shown(disc.engine->Results());
        QCOMPARE(shown.view->model()->rowCount(), 3);
        TBWDupeFile* lithium = disc.EntryNamed("Nirvana - Lithium.mp3");
        TBWDupeFile* debaser = disc.EntryNamed("Pixies - Debaser.mp3");
        TBWDupeFile* onTheSecondDisc = disc.EntryNamed("Weezer - Buddy Holly.mp3");
        for (TBWDupeFile* entry : {lithium, debaser, onTheSecondDisc})
            shown.Check(entry);
        const QString destination = disc.Folder("dest/");
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, disc.Folder("dest"))
            .ExpectYesNo(false, "recreate the directory structure")
            .ExpectChoice(PromptKind::Folder, disc.Disc(""))
            .ExpectMessage(PromptKind::Warning, "2 of 3 files were copied to " + destination
                                                    + ". The copy was cancelled at a disc request.");
        // The first disc request is answered OK and the second cancelled.
        TDiscRequestAnswers answers({true, false});
        shown.Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        QCOMPARE(answers.asked.size(), 2);
        // The second request asks for the second disc by its name.
        QVERIFY2(answers.asked[1].contains("\"Summer CD 2\""), qPrintable(answers.asked[1]));
        QCOMPARE(QDir(destination).entryList(QDir::Files), (QStringList{"Nirvana - Lithium.mp3", "Pixies - Debaser.mp3"}));
        // What was copied is unchecked; what was not stays checked for another try.
        TBWDupeFileList& results = disc.engine->Results();
        QVERIFY(!results.IsSelected(lithium));
        QVERIFY(!results.IsSelected(debaser));
        QVERIFY(results.IsSelected(onTheSecondDisc));
    }

    void aCopyFromADiscNeverReplacesAFileAndNamesTheNewNames_data()
    {
        QTest::addColumn<bool>("structure");
        QTest::newRow("flat") << false;
        QTest::newRow("structure kept") << true;
    }
    void aCopyFromADiscNeverReplacesAFileAndNamesTheNewNames()
    {
        QFETCH(bool, structure);
        TCataloguedDisc disc;
        disc.Scan();
        const QString destination = disc.Folder("dest/");
        const QString lithium = structure ? "CD1/Nirvana - Lithium" : "Nirvana - Lithium";
        // The user's own files already hold both target names, in the folder or flat.
        const QStringList own = {lithium + ".mp3", "Pixies - Debaser.mp3"};
        for (const QString& name : own)
            WriteWholeFile((destination + name).toStdString(), "the user's own");
        TResultsWindow shown(disc.engine->Results());
        for (const char* name : {"Nirvana - Lithium.mp3", "Pixies - Debaser.mp3"})
            shown.Check(disc.EntryNamed(name));
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, disc.Folder("dest"))
            .ExpectYesNo(structure, "recreate the directory structure")
            .ExpectChoice(PromptKind::Folder, disc.Disc(""))
            .ExpectMessage(PromptKind::Information,
                           QString("2 files were copied to %1.\n\n2 files took a new name, as their names were taken there:")
                               .arg(structure ? "2 folders under " + destination : destination));
        TDiscRequestAnswers answers({true});
        shown.Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        const QString told = prompts.Asked().back().text;
        // The summary names each file with the numbered name it took.
        QVERIFY2(told.contains("Nirvana - Lithium.mp3 \u2192 " + destination + lithium + " (2).mp3"), qPrintable(told));
        QVERIFY(told.contains("Pixies - Debaser.mp3 \u2192 " + destination + "Pixies - Debaser (2).mp3"));
        for (const QString& name : own)
            QCOMPARE(ReadWholeFile((destination + name).toStdString()), std::string("the user's own"));
        QCOMPARE(ReadWholeFile((destination + lithium + " (2).mp3").toStdString()),
                 ReadWholeFile(disc.Disc("CD1/Nirvana - Lithium.mp3").toStdString()));
        QCOMPARE(ReadWholeFile((destination + "Pixies - Debaser (2).mp3").toStdString()),
                 ReadWholeFile(disc.Disc("Pixies - Debaser.mp3").toStdString()));
    }

    // A link to a song and a link to a folder outside the one chosen, on
    // real files: neither takes part, so the only copy of a song is never
    // offered for deletion as the duplicate of its own link.
    void aLinkTakesNoPartInAScanSoDeletingADuplicateNeverLosesASong()
    {
        QTemporaryDir work;
        const auto path = [&](const char* relative) { return work.filePath(relative); };
        for (const char* folder : {"music", "outside"})
            QVERIFY(QDir().mkpath(path(folder)));
        const std::string song = Fixture("cbr128_stereo_44k_id3v23.mp3");
        const std::string tune = Fixture("vbr_stereo_44k_picture.mp3");
        for (const char* name : {"music/Song.mp3", "outside/Song.mp3"})
            WriteWholeFile(path(name).toStdString(), song);
        for (const char* name : {"music/Tune.mp3", "music/Tune copy.mp3"})
            WriteWholeFile(path(name).toStdString(), tune);
        // A link to a song inside the scanned folder, and a link from it to the outside folder.
        QVERIFY(QFile::link(path("music/Song.mp3"), path("music/Song (alias).mp3")));
        QVERIFY(QFile::link(path("outside"), path("music/elsewhere")));
        TBWCVProfile profile;
        profile.NewProfile();
        // Comparing by content would group the song with its alias and its outside copy if links
        // were followed.
        profile.CompType = ctContent;
        profile.DirPath = {FSDrive().FindDir(path("music/").toStdString(), true)->Path()};
        TBWDupeEngine engine(FSDrive(), profile);
        engine.AddDirectories(profile.DirPath);
        engine.Execute();

        TResultsWindow shown(engine.Results());
        QStringList rows = shown.Rows();
        // Only the two Tune files form a group.
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows.filter("Tune").size() == 2, qPrintable(rows.join(", ")));
        TBWDupeFile* duplicate = shown.window->Model().EntryAt(rows.indexOf(QRegularExpression("D .*")));
        shown.Check(duplicate);
        const QString deleted = QString::fromStdString(duplicate->File()->Name());
        ScriptedPrompts prompts;
        prompts.ExpectDestructive(true, "delete 1 file");
        // Ctrl+D deletes the checked duplicate after the confirmation.
        shown.Press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        // The song, its alias and its outside copy keep their bytes; only the checked Tune file
        // went to the Trash.
        QCOMPARE(ReadWholeFile(path("music/Song.mp3").toStdString()), song);
        QCOMPARE(ReadWholeFile(path("music/Song (alias).mp3").toStdString()), song);
        QCOMPARE(ReadWholeFile(path("outside/Song.mp3").toStdString()), song);
        QVERIFY(!QFile::exists(path("music/") + deleted));
        QCOMPARE(ReadWholeFile((TrashFolder() + "/files/" + deleted).toStdString()), tune);
        QFile::remove(TrashFolder() + "/files/" + deleted);
        QFile::remove(TrashFolder() + "/info/" + deleted + ".trashinfo");
    }

    // Files of catalogued discs are only copied: Move refuses them before
    // it asks anything, and leaves their ticks as they were.
    void moveFromTheWindowRefusesDiscFilesBeforeAnyQuestion()
    {
        TCataloguedDisc disc;
        disc.Scan();
        TResultsWindow shown(disc.engine->Results());
        for (int row = 0; row < 2; ++row) {
            ClickItem(*shown.view, shown.view->model()->index(row, 0));
            shown.Press(Qt::Key_Space);
        }
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "The 2 files checked lie on catalogued discs, which can only be copied.");
        TDiscRequestAnswers noRequest;
        // Ctrl+X asks to move the checked rows.
        shown.Press(Qt::Key_X, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        // Pending events run first, so any disc request queued by the move would show up before
        // the check.
        QCoreApplication::processEvents();
        QVERIFY(noRequest.asked.isEmpty());
        QVERIFY(QDir(disc.Folder("dest")).isEmpty());
        QCOMPARE(shown.view->model()->rowCount(), 2);
        // Both rows stay, still checked, and the move action stays available.
        QCOMPARE(disc.engine->Results().SelectedCount(), 2);
        QVERIFY(shown.Action("aMove")->isEnabled());
    }

    void deleteFromTheWindowInAReadOnlyFolderGivesThatReason()
    {
        TGroupFixture group;
        TResultsWindow shown(group.files.list);
        shown.Check(group.files.EntryOf(group.duplicates[0]));
        const TFolderMode closed(group.files.Path("Rock"), 0555);
        ScriptedPrompts prompts;
        prompts.ExpectDestructive(true, "delete 1 file")
            .ExpectMessage(PromptKind::Warning,
                           QString::fromStdString("0 of 1 file were deleted.\n\n1 file couldn't be deleted:\n"
                                                  + group.PathOf(0) + ": its folder is read-only"));
        shown.Press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        QVERIFY(FileExists(group.PathOf(0)));
        QCOMPARE(group.files.Shown(), (TTexts{"R best.mp3", "D a.mp3", "D b.mp3", "D c.mp3"}));
    }

    void moveFromTheWindowWithTheStructureKeptNamesTheFolderTheFilesWentTo()
    {
        TGroupFixture group;
        TResultsWindow shown(group.files.list);
        shown.Check(group.files.EntryOf(group.duplicates[0]));
        shown.Check(group.files.EntryOf(group.duplicates[2]));
        const std::string destination = group.files.Path("dest");
        ScriptedPrompts prompts;
        prompts.ExpectChoice(PromptKind::Folder, QString::fromStdString(destination))
            .ExpectYesNo(true, "recreate the directory structure")
            .ExpectMessage(PromptKind::Information,
                           QString::fromStdString("2 files were moved to " + destination + "/Rock/."));
        shown.Press(Qt::Key_X, Qt::ControlModifier);
        QVERIFY(prompts.Done());
        QCOMPARE(ReadWholeFile(destination + "/Rock/a.mp3"), std::string("Rock/a.mp3"));
        QCOMPARE(ReadWholeFile(destination + "/Rock/c.mp3"), std::string("Rock/c.mp3"));
    }

    void playingARowWithoutALauncherSaysSo()
    {
        TGroupFixture group;
        TResultsWindow shown(group.files.list);
        ScriptedPrompts prompts;
        // The opener is scripted to fail for b.mp3's path, which brings the warning that no player
        // is set up.
        prompts.ExpectOpen(false, QString::fromStdString(group.PathOf(1)))
            .ExpectMessage(PromptKind::Warning, "No program is set up on this desktop to play");
        const QModelIndex row = shown.Index(group.files.EntryOf(group.duplicates[1]));
        // A double-click is a press, a release and then the second press of the pair.
        QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.view->visualRect(row).center());
        QTest::mouseDClick(shown.view->viewport(), Qt::LeftButton, {}, shown.view->visualRect(row).center());
        QVERIFY(prompts.Done());
    }
};

CORVELLA_UI_TEST_MAIN(TestResultActions)
#include "test_u_resultactions.moc"
