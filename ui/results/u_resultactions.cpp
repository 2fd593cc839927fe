/*
 * Carries out the results window's actions on the duplicate list. In batches: deleting checked
 * files to the Trash, and copying or moving them, with the files of catalogued discs copied
 * through the list manager. For one entry: switching, replacing, renaming and removing from the
 * list. The batch actions go through ForEachChecked, which resets the per-run members, collects
 * the checked entries, tests each with MayActOn and calls a member function pointer on it; the
 * action fills done_, failures_ and the placement records. RemoveDone or UncheckDone then settle
 * the check marks and the list, and Report builds the message, so both must run after a walk and
 * before the next one.
 */
#include "ui/results/u_resultactions.h"

#include "base/platform/u_replacerecord.h"
#include "base/platform/u_wholefile.h"
#include "base/HUtils.h"
#include "base/u_bwfunc.h"
#include "base/u_progresssink.h"
#include "engine/u_cvprofile.h"
#include "engine/u_dupefiles.h"
#include "model/u_bwfsmpl.h"
#include "model/u_bwfswin.h"
#include "model/u_mplcopy.h"
#include "ui/results/u_fileoperations.h"
#include "ui/common/u_counttext.h"
#include "ui/common/u_prompts.h"
#include "ui/common/u_visibletext.h"

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>

namespace {

const char* const kCaption = "Corvella";
// Deletion goes to the Trash in batches of just over this many characters of paths.
constexpr std::size_t kTrashBatchLength = 1500;
// Beyond this many lines of files a message box would not fit the screen; the rest are counted.
constexpr std::size_t kLinesNamed = 10;

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Plural(std::size_t count)
{
    return Utf8(PluralCount("file", static_cast<std::int64_t>(count)));
}

// Only files whose directory is a TBWDirWin count as on disk; a file in any other directory is
// treated as lying on a catalogued disc.
bool OnDisk(const TBWFile& file)
{
    return dynamic_cast<const TBWDirWin*>(file.Directory()) != nullptr;
}

// Every message here says what could not be done.
void ShowMessage(const QString& text)
{
    Prompts().ShowWarning(kCaption, text);
}

void ShowRenameFailed(const QString& reason)
{
    ShowMessage("Corvella couldn't rename the file: " + reason + ".");
}

// Why a name cannot be a file's name in its folder; empty when it can.
QString NameRefusal(const QString& name)
{
    // The checks run in order, so "a/b" is refused for its slash before its characters are looked
    // at.
    if (name.contains('/'))
        return "a file name cannot hold \"/\"";
    if (name.isEmpty() || name == "." || name == "..")
        return "\"" + name + "\" is not a file name";
    for (const QChar character : name)
        if (character.category() == QChar::Other_Control)
            return "a file name cannot hold control characters";
    return {};
}

// One line per file, as many as fit a message box.
QString NamedLines(const QStringList& lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.size() && i < qsizetype(kLinesNamed); ++i)
        text += "\n" + lines[i];
    // Thirteen lines show as the first ten followed by "and 3 more.".
    if (lines.size() > qsizetype(kLinesNamed))
        text += QString("\nand %1 more.").arg(lines.size() - qsizetype(kLinesNamed));
    return text;
}

} // namespace

TResultFileActions::TResultFileActions(TBWDupeFileList& results, TBWDirectory& modelRoot, TFileOperations& files,
                                       TProgressSink& progress, TMplManager& lists, TDiscRequest& discs)
    : results_(results), modelRoot_(modelRoot), files_(files), progress_(progress), lists_(lists), discs_(discs)
{
}

// ------------------------------------------------------------ the walk

void TResultFileActions::ForEachChecked(TFileAction action, bool needsRemoval, bool onDiskOnly)
{
    failures_.clear();
    renamed_.clear();
    targetFolders_.clear();
    done_.clear();
    cancelled_ = false;
    // Collected first: the action changes check marks and the list.
    checked_.clear();
    // Entries without a file are never collected. With onDiskOnly, files on catalogued discs stay
    // out of the walk and keep their check marks.
    for (TBWComparable* item = results_.First(); !results_.Eof(); item = results_.Next())
        if (auto* entry = static_cast<TBWDupeFile*>(item);
            results_.IsSelected(item) && entry->File() && (!onDiskOnly || OnDisk(*entry->File())))
            checked_.push_back(entry);
    for (TBWDupeFile* entry : checked_) {
        // A refused entry still counts as a progress step, so the job's steps equal the entries
        // walked.
        if (MayActOn(*entry->File(), needsRemoval))
            (this->*action)(*entry);
        progress_.Step(1);
    }
}

bool TResultFileActions::MayActOn(TBWFile& file, bool needsRemoval)
{
    // Files of Mp3 Lists have no file on disk to test; each action decides for them.
    if (!OnDisk(file))
        return true;
    const std::string path = file.FullPath();
    std::string reason;
    // Readability is always tested; the folder's removal test runs only when the action takes the
    // file away. The first failing test sets the reason recorded.
    if (files_.CanRead(path, reason) && (!needsRemoval || files_.CanRemove(path, reason)))
        return true;
    Failed(path, reason);
    return false;
}

void TResultFileActions::Failed(const std::string& path, const std::string& reason)
{
    failures_.push_back({path, reason});
}

void TResultFileActions::RemoveDone()
{
    // Removes exactly the entries in done_ while keeping other check marks. Checked entries left
    // out of the walk are unchecked for RemoveSelected and checked again after it, and walked
    // entries that failed end up unchecked. With A, B and C walked, D left out, and A and C done:
    // A and C leave the list, B stays unchecked and D stays checked.
    const std::unordered_set<TBWDupeFile*> walked(checked_.begin(), checked_.end());
    std::vector<TBWDupeFile*> leftOut;
    for (TBWComparable* item = results_.First(); !results_.Eof(); item = results_.Next())
        if (auto* entry = static_cast<TBWDupeFile*>(item); results_.IsSelected(item) && !walked.contains(entry))
            leftOut.push_back(entry);
    for (TBWDupeFile* entry : checked_)
        results_.SetSelected(entry, false);
    for (TBWDupeFile* entry : leftOut)
        results_.SetSelected(entry, false);
    for (TBWDupeFile* entry : done_)
        results_.SetSelected(entry, true);
    results_.RemoveSelected();
    for (TBWDupeFile* entry : leftOut)
        results_.SetSelected(entry, true);
}

// A copy leaves its files in the list; only the copied entries lose their check marks.
void TResultFileActions::UncheckDone()
{
    for (TBWDupeFile* entry : done_)
        results_.SetSelected(entry, false);
}

void TResultFileActions::Report(const QString& verb, const QString& summary, const QString& kept)
{
    QStringList parts;
    if (!summary.isEmpty())
        parts << summary;
    if (!failures_.empty()) {
        QStringList lines;
        for (const TFailure& failure : failures_)
            lines << VisibleText(failure.path) + ": " + Utf8(failure.reason);
        parts << QString("%1 couldn't be %2:").arg(Plural(failures_.size())).arg(verb) + NamedLines(lines) + "\n"
                     + kept;
    }
    // With no summary and no failure nothing is shown, as after a deletion in which every file
    // went to the Trash.
    if (parts.isEmpty())
        return;
    // Shown as information only when every walked entry was done, nothing failed and no disc
    // request cancelled; otherwise shown as a warning.
    if (failures_.empty() && !cancelled_ && done_.size() == checked_.size())
        Prompts().ShowInformation(kCaption, parts.join("\n\n"));
    else
        ShowMessage(parts.join("\n\n"));
}

// Said of the files that failed, which stay in the list deselected.
QString TResultFileActions::FailedKeptText() const
{
    return ByCount(failures_.size(), "It has been deselected and kept in the duplicate list.",
                   "They have been deselected and kept in the duplicate list.");
}

QString TResultFileActions::CopySummary() const
{
    const QString verb = moveMode_ ? "moved" : "copied";
    QString where = VisibleText(destination_);
    // The destination is named as chosen, or as the single folder every file went to, or as a
    // count of folders under it when the recreated structure spread the files out.
    if (targetFolders_.size() == 1)
        where = VisibleText(targetFolders_.front());
    else if (targetFolders_.size() > 1)
        where = QString("%1 folders under %2").arg(targetFolders_.size()).arg(VisibleText(destination_));
    const std::size_t done = done_.size(), total = checked_.size();
    // With 3 of 5 files done into one folder the text says 3 of 5 files were copied to that
    // folder; with none done it ends after the verb.
    QString text = done == total
                       ? ByCount(done, "%1 file was %2 to %3.", "%1 files were %2 to %3.").arg(verb, where)
                       : ByCount(done, "%1 of %2 was %3", "%1 of %2 were %3").arg(Plural(total), verb);
    if (done != total)
        text += done == 0 ? "." : " to " + where + ".";
    if (cancelled_)
        text += " The copy was cancelled at a disc request.";
    // Each file that could not keep its name is listed with the path it took.
    if (!renamed_.empty()) {
        QStringList lines;
        for (const TRenamed& renamed : renamed_)
            lines << VisibleText(renamed.name) + " \u2192 " + VisibleText(renamed.path);
        text += "\n\n" +
                ByCount(renamed_.size(), "%1 file took a new name, as its name was taken there:",
                        "%1 files took a new name, as their names were taken there:") +
                NamedLines(lines);
    }
    return text;
}

// The question takes the counted files as its %1.
bool TResultFileActions::ConfirmRemoval(const char* question, std::size_t count)
{
    return Prompts().ConfirmDestructive(kCaption, QString(question).arg(Plural(count)));
}

// ------------------------------------------------------------ delete

bool TResultFileActions::DeleteChecked()
{
    const std::int32_t count = results_.SelectedCount();
    // With nothing selected, or the question declined, no progress job starts and nothing changes.
    if (count <= 0
        || !Prompts().ConfirmDestructive(
            kCaption, ByCount(static_cast<std::uint64_t>(count),
                              "You are about to delete 1 file: it goes to the Trash, from where it can be restored. "
                              "Proceed?",
                              "You are about to delete %1 files: they go to the Trash, from where they can be "
                              "restored. Proceed?")))
        return false;
    {
        // The progress window closes at the end of this block, before the list is changed and the
        // report is shown.
        const TProgressClosing closing(progress_);
        progress_.StartJob("Deleting files", count);
        pathBuffer_.clear();
        pathBufferLength_ = 0;
        ForEachChecked(&TResultFileActions::DeleteFileAction, true);
        // The paths still buffered below the batch length go to the Trash here.
        TrashBatch();
    }
    RemoveDone();
    // A count of what was deleted appears only when something failed.
    const QString summary = failures_.empty() ? QString()
                                              : ByCount(done_.size(), "%1 of %2 was deleted.", "%1 of %2 were deleted.")
                                                    .arg(Plural(checked_.size()));
    Report("deleted", summary, FailedKeptText());
    return true;
}

void TResultFileActions::DeleteFileAction(TBWDupeFile& entry)
{
    // A catalogued disc cannot be written to: its files are only ever copied.
    if (!OnDisk(*entry.File())) {
        Failed(entry.File()->FullPath(), "it lies on a catalogued disc");
        return;
    }
    // On-disk files are only queued here; they go to the Trash once the buffered length passes
    // kTrashBatchLength or the walk ends.
    pathBuffer_.push_back(&entry);
    // Each path counts its length plus one. Three 600-character paths bring the total to 601, 1202
    // and 1803; only the third passes 1500, so all three go to the Trash together.
    pathBufferLength_ += entry.File()->FullPath().size() + 1;
    if (pathBufferLength_ > kTrashBatchLength)
        TrashBatch();
}

void TResultFileActions::TrashBatch()
{
    // Each path is trashed on its own. A success takes the file out of its list and marks the
    // entry done; a failure is recorded with its reason.
    for (TBWDupeFile* entry : pathBuffer_) {
        std::string reason;
        if (files_.Trash(entry->File()->FullPath(), reason)) {
            entry->File()->RemoveFromList();
            done_.push_back(entry);
        } else {
            Failed(entry->File()->FullPath(), reason);
        }
    }
    pathBuffer_.clear();
    pathBufferLength_ = 0;
}

// ------------------------------------------------------------ copy and move

std::size_t TResultFileActions::CheckedOnDiscs()
{
    // Counts the checked entries whose file lies on a catalogued disc, which are the ones a move
    // leaves out.
    std::size_t onDiscs = 0;
    for (TBWComparable* item = results_.First(); !results_.Eof(); item = results_.Next())
        if (auto* entry = static_cast<TBWDupeFile*>(item);
            results_.IsSelected(item) && entry->File() && !OnDisk(*entry->File()))
            ++onDiscs;
    return onDiscs;
}

bool TResultFileActions::MayMoveChecked(std::size_t onDiscs)
{
    const auto checked = static_cast<std::size_t>(results_.SelectedCount());
    // With no disc files, a move goes ahead without asking; with all of them on discs, it is
    // refused. With 5 checked and 2 on discs, the user is asked whether to move the other 3 files.
    if (onDiscs == 0)
        return true;
    if (onDiscs == checked) {
        ShowMessage(ByCount(checked, "The file checked lies on a catalogued disc, which can only be copied.",
                            "The %1 files checked lie on catalogued discs, which can only be copied."));
        return false;
    }
    return Prompts().AskYesNo(kCaption, ByCount(onDiscs,
                                                "1 of the %2 files checked lies on a catalogued disc, which can "
                                                "only be copied: it stays checked. Move the other %3?",
                                                "%1 of the %2 files checked lie on catalogued discs, which can "
                                                "only be copied: they stay checked. Move the other %3?")
                                            .arg(checked)
                                            .arg(Plural(checked - onDiscs)));
}

bool TResultFileActions::CopyChecked(bool move)
{
    // Only a move cares about disc files; a copy takes them through the list manager.
    const std::size_t onDiscs = move ? CheckedOnDiscs() : 0;
    if (!MayMoveChecked(onDiscs))
        return false;
    const std::optional<QString> chosen =
        Prompts().BrowseFolder(move ? "Move files to..." : "Copy files to...", QString());
    if (!chosen)
        return false;
    // destination_ ends with a separator so that folder and file names can be joined to it. The
    // folder is created before the write test, so a destination that does not exist yet is made
    // before it is judged.
    destination_ = AddTrailingBackslash(chosen->toStdString());
    files_.CreateFolderPath(destination_);
    if (!files_.IsWritableFolder(destination_)) {
        ShowMessage("The destination directory is read-only");
        return false;
    }
    // The list selections and listEntries_ are emptied because CopyMoveFileAction fills them with
    // the disc files this copy meets, and CopyListFiles copies exactly those.
    lists_.ClearSelections();
    listEntries_.clear();
    moveMode_ = move;
    recreateStructure_ = Prompts().AskYesNo(kCaption, "Do you want to recreate the directory structure in destination?");
    {
        const TProgressClosing closing(progress_);
        // The job counts the entries to be walked: every checked one for a copy, only the on-disk
        // ones for a move.
        progress_.StartJob(move ? "Moving files" : "Copying files",
                           results_.SelectedCount() - static_cast<std::int32_t>(onDiscs));
        // A move needs the removal test and walks on-disk files only; a copy needs neither.
        ForEachChecked(&TResultFileActions::CopyMoveFileAction, move, move);
    }
    // Disc files are copied after the progress block has closed, under a job of their own.
    CopyListFiles();
    // A move takes the moved entries out of the list. A copy unchecks what it copied, but only
    // when not everything was copied.
    if (moveMode_) {
        RemoveDone();
    } else if (done_.size() < checked_.size()) {
        UncheckDone();
    }
    Report(move ? "moved" : "copied", CopySummary(),
           move ? FailedKeptText() : QString("The files copied have been unchecked; the others stay checked."));
    return true;
}

void TResultFileActions::CopyMoveFileAction(TBWDupeFile& entry)
{
    TBWFile& file = *entry.File();
    if (!OnDisk(file)) {
        // Only a copy comes here: a move leaves files on discs out.
        file.SetSelected(true);
        listEntries_.push_back(&entry);
        return;
    }
    // When the structure is recreated, the file's folder is rebased under the destination;
    // otherwise every file goes straight into the destination.
    const std::string targetPath = recreateStructure_ ? RebasePath(file.DirPath(), destination_) : destination_;
    TBWDirectory* target = modelRoot_.FindDir(targetPath, true);
    if (!target) {
        Failed(file.FullPath(), "the destination folder cannot be found");
        return;
    }
    const std::string folder = target->RealPath();
    files_.CreateFolderPath(folder);
    std::string reason;
    std::string placed;
    // PlaceUnderFreeName places the file in folder through the lambda, which moves or copies it to
    // the path it is given, and returns in placed the path it ended under. A remaining NameTaken
    // outcome is reported with the taken-name reason.
    const TRenameOutcome outcome = PlaceUnderFreeName(
        folder, file.Name(),
        [&](const std::string& path) {
            return moveMode_ ? files_.Move(file.FullPath(), path, reason) : files_.Copy(file.FullPath(), path, reason);
        },
        placed);
    if (outcome != TRenameOutcome::Renamed) {
        Failed(file.FullPath(), outcome == TRenameOutcome::NameTaken ? kNameTakenReason : reason);
        return;
    }
    // A path other than folder plus name is listed as a rename in the summary.
    Placed(file.Name(), placed);
    done_.push_back(&entry);
    // A moved file no longer lies where its list entry says, so it leaves that list.
    if (moveMode_)
        file.RemoveFromList();
    // The target's files are read again when next looked at.
    target->Touch();
}

void TResultFileActions::CopyListFiles()
{
    // Only disc files met by a copy were selected in lists_; when there are none, there is nothing
    // to do.
    const std::int32_t count = lists_.SelectedCount();
    if (count <= 0)
        return;
    TDiscCopyResult copied;
    {
        const TProgressClosing closing(progress_);
        progress_.StartJob("Copying MPL files", count);
        // Path macros in the destination are expanded for the list manager, which may ask for
        // discs through discs_ and can be cancelled there.
        copied = lists_.CopySelectedFromDiscs(ExpandPathMacros(destination_), recreateStructure_, discs_,
                                              &progress_);
    }
    // A copied file counts as done only if it belongs to an entry of this walk; every copy is
    // recorded for the summary.
    for (const TDiscCopied& copy : copied.copied) {
        const auto entry = std::find_if(listEntries_.begin(), listEntries_.end(),
                                         [&](TBWDupeFile* listed) { return listed->File() == copy.file; });
        if (entry != listEntries_.end())
            done_.push_back(*entry);
        Placed(copy.file->Name(), copy.path);
    }
    for (const TDiscCopyFailure& failure : copied.failed)
        Failed(failure.path, failure.reason);
    // Sets cancelled_, which is reset at the start of each walk.
    cancelled_ = copied.cancelled;
}

void TResultFileActions::Placed(const std::string& name, const std::string& path)
{
    // The folder is everything up to and including the last kPathDelimiter, or empty when there is
    // none. A path that differs from folder plus the original name means the file took another
    // name.
    const std::string folder = path.substr(0, path.rfind(kPathDelimiter) + 1);
    if (path != folder + name)
        renamed_.push_back({name, path});
    // Each folder is recorded once, in the order first seen, for CopySummary.
    if (std::find(targetFolders_.begin(), targetFolders_.end(), folder) == targetFolders_.end())
        targetFolders_.push_back(folder);
}

// ------------------------------------------------------------ one entry

bool TResultFileActions::Switch(TBWDupeFile* entry)
{
    // With no entry, or an entry without a reference, there is nothing to switch with.
    if (!entry || !entry->Reference())
        return false;
    if (entry->Reference()->DirType() == dtReference) {
        ShowMessage("The reference file comes from a reference directory, and cannot be switched.");
        return false;
    }
    return entry->SwitchWithReference();
}

bool TResultFileActions::Replace(TBWDupeFile* entry)
{
    // Only a duplicate with a file of its own and a reference file in a directory can replace that
    // reference.
    if (!entry || entry->State() != dsDuplicate || !entry->Reference() || !entry->File()
        || !entry->Reference()->File() || !entry->Reference()->File()->Directory())
        return false;
    TBWFile& reference = *entry->Reference()->File();
    if (!OnDisk(reference) || !OnDisk(*entry->File())) {
        ShowMessage("A file on a catalogued disc can neither replace a file nor be replaced.");
        return false;
    }
    const std::string referencePath = reference.FullPath();
    // ConfirmReplace, when set, may refuse; when unset, no question is asked.
    if (ConfirmReplace && !ConfirmReplace(entry->File()->FullPath(), referencePath))
        return false;
    if (files_.IsReadOnly(referencePath)
        && !Prompts().ConfirmDestructive(kCaption, "The reference file is marked as read-only. "
                                                   "Do you want to overwrite the file anyway?"))
        return false;
    TBWFile& duplicate = *entry->File();
    const std::string placed = PlaceReplacement(duplicate, reference);
    // An empty path means PlaceReplacement failed and has already told the user.
    if (placed.empty())
        return false;
    // The words stay those the scan gave: by tags or content the
    // duplicate's, whose bytes the reference holds now; by name the
    // reference's own, as the new name keeps its stem.
    const TBWCompType compType = results_.Profile().CompType;
    // The words are captured before SetName and assigned after it, so the reference ends with the
    // chosen words whatever the rename does to them.
    TBWWordedComparable words;
    words.Assign(ComparesByTags(compType) || ComparesByContent(compType) ? duplicate : reference);
    // The new name is the placed path after the reference's folder: placing song.wma in /m/ gives
    // song.wma.
    reference.SetName(placed.substr(reference.Directory()->RealPath().size()));
    reference.TBWWordedComparable::Assign(words);
    // The reference's file now holds other bytes: it reads its information again when asked.
    reference.SetLoadedInfo({});
    return true;
}

std::string TResultFileActions::PlaceReplacement(TBWFile& duplicate, TBWFile& reference)
{
    // For a reference song.mp3 and a duplicate x.wma, the name sought is song.wma.
    const std::string folder = reference.Directory()->RealPath();
    const std::filesystem::path referenceName(reference.Name());
    // The extension tells every program the format: WMA bytes never go under ".mp3".
    const std::string name =
        referenceName.stem().string() + std::filesystem::path(duplicate.Name()).extension().string();
    // The copy is whole beside the reference before the reference goes, under a hidden name no scan lists,
    // and recorded before it is made, so that a start after a crash ends the Replace.
    std::string reason;
    std::string copy;
    std::unique_ptr<TReplaceRecord> record;
    // A record is made before each copy attempt, naming the copy's path, the reference and the
    // final path; the unique_ptr holds the record of the last attempt.
    const auto copyTo = [&](const std::string& path) {
        record = std::make_unique<TReplaceRecord>(path, reference.FullPath(), folder + name);
        return files_.Copy(duplicate.FullPath(), path, reason);
    };
    if (PlaceUnderFreeName(folder, ReplacementCopyName(name), copyTo, copy) != TRenameOutcome::Renamed) {
        Prompts().ShowError(kCaption, "The copy process failed: " + Utf8(reason) + ".");
        return {};
    }
    // The reference goes to the Trash only once the whole copy exists. If that fails, the copy is
    // removed and the reference stays as it was.
    if (!files_.Trash(reference.FullPath(), reason)) {
        files_.Remove(copy);
        Prompts().ShowError(kCaption, "The reference file could not be put in the Trash, so it was not replaced: "
                                          + Utf8(reason) + ".");
        return {};
    }
    std::string placed;
    // The copy then takes the wanted name, or a free one if that name is taken in the folder. If
    // this fails, the reference stays in the Trash and the user is told where the copy lies.
    if (PlaceUnderFreeName(folder, name, [&](const std::string& path) { return files_.Move(copy, path, reason); },
                           placed)
        != TRenameOutcome::Renamed) {
        Prompts().ShowError(kCaption, QString("The reference file is in the Trash, but its replacement could not take "
                                              "its name: %1. The replacement is %2.")
                                          .arg(Utf8(reason), VisibleText(copy)));
        return {};
    }
    return placed;
}

bool TResultFileActions::Rename(TBWDupeFile* entry)
{
    if (!entry || !entry->File() || !entry->File()->Directory())
        return false;
    TBWFile& file = *entry->File();
    // AskNewName, when set, is asked instead of the prompt; a cancelled answer or the same name
    // does nothing.
    const std::optional<QString> answer = AskNewName ? AskNewName(Utf8(file.Name()))
                                                     : Prompts().AskText("File rename", "New filename:", Utf8(file.Name()));
    if (!answer || answer->toStdString() == file.Name())
        return false;
    if (const QString refused = NameRefusal(*answer); !refused.isEmpty()) {
        ShowRenameFailed(refused);
        return false;
    }
    const std::string folder = file.Directory()->RealPath();
    std::string reason;
    // The rename is refused by the folder's removal test as well as when the new name is taken.
    if (!files_.Rename(folder + file.Name(), folder + answer->toStdString(), reason)) {
        ShowRenameFailed(Utf8(reason));
        return false;
    }
    // The model takes the new name only after the file on disk has it.
    file.SetName(answer->toStdString());
    return true;
}

// ------------------------------------------------------------ the list only

bool TResultFileActions::RemoveChecked()
{
    const std::int32_t count = results_.SelectedCount();
    if (count <= 0
        || !ConfirmRemoval("You are about to remove %1 from the list. Proceed?", static_cast<std::size_t>(count)))
        return false;
    // Only the list changes; no file on disk is touched.
    results_.RemoveSelected();
    return true;
}

bool TResultFileActions::RemoveSelected(const std::vector<TBWDupeFile*>& selected)
{
    // A reference cannot be checked, so only the other rows go; it leaves
    // with the last of its duplicates.
    const auto removable = static_cast<std::size_t>(std::count_if(
        selected.begin(), selected.end(), [this](TBWDupeFile* entry) { return results_.IsSelectable(entry); }));
    // When every selected row is a reference, the user gets an explanation; otherwise the
    // confirmation counts only the removable rows.
    if (removable == 0 && !selected.empty())
        ShowMessage(ByCount(selected.size(),
                            "The file selected is a reference, which leaves the list only with the last of its "
                            "duplicates.",
                            "The files selected are references, which leave the list only with the last of their "
                            "duplicates."));
    if (removable == 0 || !ConfirmRemoval("You are about to remove %1 from the list. Proceed?", removable))
        return false;
    // The check marks are borrowed to name the entries to remove, then given back.
    std::vector<TBWDupeFile*> checked;
    // The current check marks are saved and cleared, and the selected rows are checked so that
    // RemoveSelected takes just them; the saved marks are restored afterwards.
    for (TBWComparable* item = results_.First(); !results_.Eof(); item = results_.Next())
        if (results_.IsSelected(item))
            checked.push_back(static_cast<TBWDupeFile*>(item));
    results_.SelectNone();
    for (TBWDupeFile* entry : selected)
        results_.SetSelected(entry, true);
    results_.RemoveSelected();
    results_.SelectNone();
    // A removed entry is undecided again and cannot be checked.
    for (TBWDupeFile* entry : checked)
        results_.SetSelected(entry, true);
    return true;
}
