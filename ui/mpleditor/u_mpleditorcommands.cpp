/*
 * Carries out the Mp3 List editor's commands apart from its window: making, deleting, saving,
 * importing and exporting lists, and adding a folder as a volume. TMplEditorCommands keeps the
 * selected list directory and a busy flag, and IsEnabled gates the actions on both. Prompts asks
 * the user, MplManager holds the lists, and long steps report to the progress sink given at
 * construction, each step as a one-job operation. Adding a volume reads the folder's files on
 * several threads with the music handler's extension mask cleared for the read; Close settles
 * unsaved changes and delivers queued notices before retired lists are freed.
 */
#include "ui/mpleditor/u_mpleditorcommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QStringList>

#include "base/HUtils.h"
#include "base/platform/u_wholefile.h"
#include "base/u_bwfunc.h"
#include "base/u_bwtoken.h"
#include "base/u_progresssink.h"
#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmp3.h"
#include "model/u_bwfsmpl.h"
#include "model/u_bwmplv2.h"
#include "model/u_discrequest.h"
#include "model/u_volumeread.h"
#include "tags/u_musichandler.h"
#include "ui/common/u_counttext.h"
#include "ui/common/u_prompts.h"

namespace {

const QString kCaption = QStringLiteral("Mp3 List Editor");
const char* const kListExtension = ".mpl";
const QString kListFilter = QStringLiteral("Mp3 List (*.mpl)");

QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Std(const QString& text) { return text.toStdString(); }

bool HasListExtension(const std::string& path)
{
    // Only the part from the last dot is compared, lowercased: "a/b.MPL" matches, while
    // "x.mpl.bak" and a path with no dot do not.
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && QString::fromStdString(path.substr(dot)).toLower() == kListExtension;
}

// Whatever extension list the last scan left on the music handler, a disc
// is catalogued with every kind of audio file the program reads.
class TEveryAudioExtension {
public:
    // The saved mask is put back when the object leaves its scope, so every early return of the
    // read restores it.
    TEveryAudioExtension() : saved_(MusicHandler().Mask()) { MusicHandler().SetMask(""); }
    ~TEveryAudioExtension() { MusicHandler().SetMask(saved_); }
    TEveryAudioExtension(const TEveryAudioExtension&) = delete;
    TEveryAudioExtension& operator=(const TEveryAudioExtension&) = delete;

private:
    std::string saved_;
};

// Each long step of the editor is an operation of one job of its own.
void StartOperation(TProgressSink& progress, const std::string& caption, std::uint64_t itemCount, bool cancellable)
{
    progress.Begin(1, cancellable);
    progress.StartJob(caption, itemCount);
}

// Reads the files while the progress window counts them and listens for
// Cancel; false when cancelled.
bool ReadVolumeFilesShowing(const std::vector<TBWFile*>& files, unsigned threads, TProgressSink& progress)
{
    // reported holds the count already passed to Step, so each callback steps only by the new
    // files: reports of 3 and then 7 step 3 and then 4, and a count that does not grow steps
    // nothing.
    std::size_t reported = 0;
    return ReadVolumeFiles(files, threads, [&](std::size_t read) {
        if (read > reported)
            progress.Step(read - std::exchange(reported, read));
        return !progress.Cancelled();
    });
}

std::unique_ptr<TBWDirectory> LoadOlderList(const std::string& path)
{
    // The older format is read through a base folder set globally to the file's folder, together
    // with the file's bare name; null unless LoadFromFile gives mvRead.
    auto root = std::make_unique<TBWMplDirChainV2>();
    SetMplV2BaseDir(std::filesystem::path(path).parent_path().string());
    root->SetListFile(std::filesystem::path(path).filename().string());
    if (root->LoadFromFile() != mvRead)
        return nullptr;
    return root;
}

std::unique_ptr<TBWDirectory> LoadCurrentList(const std::string& path)
{
    // The current format loads from the whole path; null unless the list ends up in msLoaded.
    auto root = std::make_unique<TBWDirMpl>();
    root->SetListName(path);
    if (root->State() != msLoaded)
        return nullptr;
    return root;
}

// "/" and control characters (codes below 32 and 127) cannot be part of a
// name the model keeps.
bool IsDroppedFromName(char c)
{
    // The cast keeps bytes above 127, such as the parts of UTF-8 characters, from reading as
    // negative codes and being dropped.
    const auto code = static_cast<unsigned char>(c);
    return c == kPathDelimiter || code < 32 || code == 127;
}

}  // namespace

std::string ProposedVolumeName(const std::string& folder)
{
    return GetDriveVolumeName(folder);
}

std::string CleanedListName(const std::string& typed)
{
    // For " My\tList/1 " the tab and the "/" are removed, giving " MyList1 ", which is trimmed to
    // "MyList1"; a name IsValidListName refuses comes back empty.
    std::string name = typed;
    name.erase(std::remove_if(name.begin(), name.end(), IsDroppedFromName), name.end());
    name = TrimBlanksAndControls(name);
    return IsValidListName(name) ? name : std::string();
}

TBWDirMpl* AddVolumeToMpl(TBWDirMpl* list, TBWDirectory* dir, const std::string& name, TProgressSink& progress,
                          unsigned threads)
{
    // A null list or directory returns null before anything is asked or read.
    if (!list || !dir)
        return nullptr;
    // A volume always goes under the list's root, whichever directory of the list was passed.
    list = list->ListRoot();
    // A name the list refuses is refused before the disc is read, not after.
    if (!IsValidListName(name) || list->FindChild(name))
        return nullptr;
    const TEveryAudioExtension everyExtension;
    // The closing guard sits after the mask guard, so the progress window closes before the mask
    // is restored, on every return.
    const TProgressClosing closing(progress);
    dir->Refresh();
    StartOperation(progress, "Initializing", 0, false);
    const std::vector<TBWFile*> files = FilesBelow(*dir);
    // An empty folder is added only with the user's consent; a refusal returns null and adds
    // nothing.
    if (files.empty()
        && !Prompts().ConfirmDestructive(kCaption, QStringLiteral("The folder \"%1\" holds no audio files. "
                                                                  "Add it as an empty volume anyway?")
                                                       .arg(Text(dir->RealPath()))))
        return nullptr;
    StartOperation(progress, "Adding files", files.size(), true);
    // A cancelled read returns before AddVolume, so the list keeps no part of the disc.
    if (!ReadVolumeFilesShowing(files, threads, progress))
        return nullptr;
    return list->AddVolume(name, dir);
}

std::unique_ptr<TBWDirectory> LoadMplFile(const std::string& path)
{
    // The older format is tried first, and a file it refuses is tried as the current one; null
    // when both refuse.
    if (auto older = LoadOlderList(path))
        return older;
    return LoadCurrentList(path);
}

bool ExportMplFile(TBWDirMpl* list, const std::string& path, std::string& reason)
{
    // The list's file is copied as it is on disk, so changes not yet saved are not exported; on
    // failure CopyWholeFile fills reason.
    return list && CopyWholeFile(list->ListRoot()->FileName(), path, reason);
}

QStringList UnsavedLists()
{
    // One line for each modified list, with the reason its save failed.
    QStringList lines;
    for (TBWDirMpl* list : MplManager().Lists())
        if (list->State() == msModified)
            lines << QStringLiteral("\"%1\": %2").arg(Text(list->DisplayName()), Text(list->SaveFailure()));
    return lines;
}

void SaveListsAtExit()
{
    // The loop ends once nothing is modified or SaveAll succeeds; each failure asks again, and No
    // ends it with the unsaved lists written to stderr.
    while (MplManager().IsModified() && !MplManager().SaveAll()) {
        const QStringList lists = UnsavedLists();
        const QString unsaved = lists.join('\n');
        const QString question = ByCount(lists.size(), QStringLiteral("The changes to this Mp3 List cannot be saved:"),
                                         QStringLiteral("The changes to these Mp3 Lists cannot be saved:")) +
                                 QStringLiteral("\n\n%1\n\nTry again? With No, these changes are lost.").arg(unsaved);
        if (!Prompts().AskYesNo(kCaption, question)) {
            // Also where no window could be shown: the program ends on a request.
            std::fprintf(stderr, "Corvella: changes to Mp3 Lists were not saved:\n%s\n", unsaved.toLocal8Bit().constData());
            return;
        }
    }
}

// ------------------------------------------------------- TMplEditorCommands

TMplEditorCommands::TMplEditorCommands(TProgressSink& progress) : progress_(progress) {}

void TMplEditorCommands::SetSelectedDir(TBWDirectory* dir)
{
    // A selection that is not a list directory counts as nothing selected.
    selected_ = dynamic_cast<TBWDirMpl*>(dir);
}

bool TMplEditorCommands::IsEnabled(TMplEditorAction action) const
{
    // While a disc is being added, every action is off, New and Help included.
    if (busy_)
        return false;
    switch (action) {
    case TMplEditorAction::AddVolume:
        return selected_ != nullptr && !selected_->ListRoot()->ReadOnly();
    case TMplEditorAction::Delete:
    case TMplEditorAction::Export:
        return selected_ != nullptr;
    case TMplEditorAction::Save:
        return MplManager().IsModified();
    default:
        return true;
    }
}

// Empty unless the selected directory's list is read-only.
QString ReadOnlyNote(TBWDirMpl* dir)
{
    TBWDirMpl* list = dir ? dir->ListRoot() : nullptr;
    if (!list || !list->ReadOnly())
        return {};
    return QStringLiteral("The Mp3 List \"%1\" cannot be read (%2); it is kept as it is, so no volume can be added to it.")
        .arg(Text(list->DisplayName()), Text(list->ReadProblem()));
}

void TMplEditorCommands::NewList()
{
    // What was typed is offered again after a refused name; a name already taken ends the command
    // after its warning rather than asking again.
    QString typed = QStringLiteral("Default");
    for (;;) {
        const auto answer = Prompts().AskText(QStringLiteral("New Mp3 List name"),
                                              QStringLiteral("Write the new mp3 list's name:"), typed);
        if (!answer)
            return;
        typed = *answer;
        const std::string name = CleanedListName(Std(typed));
        if (name.empty()) {
            Prompts().ShowWarning(kCaption, QStringLiteral("Wrong list name, please try again."));
            continue;
        }
        if (!MplManager().NewList(name, false))
            Prompts().ShowWarning(kCaption, QStringLiteral("The chosen name already exists"));
        return;
    }
}

// name comes in as the proposal and goes out cleaned; a name that is empty after cleaning or
// already in the list is asked for again, and Cancel returns false.
bool TMplEditorCommands::AskVolumeName(TBWDirMpl* list, std::string& name)
{
    QString typed = Text(name);
    for (;;) {
        const auto answer =
            Prompts().AskText(QStringLiteral("Volume Name"), QStringLiteral("Please enter a volume name:"), typed);
        if (!answer)
            return false;
        typed = *answer;
        name = CleanedVolumeName(Std(typed));
        if (!name.empty() && !list->FindChild(name))
            return true;
        Prompts().ShowWarning(kCaption, QStringLiteral("Wrong volume name, please try again."));
    }
}

TBWDirMpl* TMplEditorCommands::AddVolume(const std::function<void(bool reading)>& onReading)
{
    if (!IsEnabled(TMplEditorAction::AddVolume))
        return nullptr;
    TBWDirMpl* list = selected_->ListRoot();
    const auto folder = Prompts().BrowseFolder(QStringLiteral("Select a directory to add as a volume"), QString());
    // Cancel, or a path that is not a directory, ends the command with nothing said.
    if (!folder)
        return nullptr;
    const std::string path = Std(*folder);
    std::error_code ignored;
    if (!std::filesystem::is_directory(path, ignored))
        return nullptr;
    std::string name = ProposedVolumeName(path);
    // The model may have read the folder's parent before the disc went in:
    // the missing levels are made, and the read fills them from the disk.
    TBWDirectory* source = FSDrive().FindDir(AddTrailingBackslash(path), true);
    if (!source || !AskVolumeName(list, name))
        return nullptr;
    // busy_ holds through the read, so IsEnabled and Close refuse everything while the progress
    // window's events run; onReading tells the window when the read starts and ends.
    busy_ = true;
    if (onReading)
        onReading(true);
    TBWDirMpl* volume = AddVolumeToMpl(list, source, name, progress_, ReadThreads);
    busy_ = false;
    if (onReading)
        onReading(false);
    return volume;
}

void TMplEditorCommands::Delete()
{
    if (!IsEnabled(TMplEditorAction::Delete))
        return;
    // The selection is cleared before anything is deleted; a volume goes without a question, a
    // whole list only after confirmation, and a refusal puts the selection back.
    TBWDirMpl* dir = std::exchange(selected_, nullptr);
    if (dir != dir->ListRoot()) {
        dir->Delete();
        return;
    }
    const QString question = QStringLiteral("The Mp3 List \"%1\" will be permanently deleted. Proceed?")
                                 .arg(Text(dir->DisplayName()));
    if (Prompts().ConfirmDestructive(kCaption, question))
        MplManager().DeleteList(dir);
    else
        selected_ = dir;
}

void TMplEditorCommands::ReportUnsaved(bool saved)
{
    // A successful save shows nothing.
    if (!saved) {
        const QStringList lists = UnsavedLists();
        Prompts().ShowError(kCaption,
                            ByCount(lists.size(), QStringLiteral("This list could not be saved; its changes are kept:"),
                                    QStringLiteral("These lists could not be saved; their changes are kept:")) +
                                "\n\n" + lists.join('\n'));
    }
}

void TMplEditorCommands::Save()
{
    if (!IsEnabled(TMplEditorAction::Save))
        return;
    // The selection is dropped first because saving may rebuild the lists it points into.
    selected_ = nullptr;
    ReportUnsaved(MplManager().SaveAll());
}

void TMplEditorCommands::Import()
{
    if (busy_)
        return;
    const auto chosen = Prompts().AskOpenFile(QStringLiteral("Import Mp3 List"), kListFilter, QString());
    if (!chosen)
        return;
    const std::string path = Std(*chosen);
    // A file without the list extension, one that neither format loads, and a name MplManager
    // refuses all end in the same warning.
    const std::unique_ptr<TBWDirectory> tree = HasListExtension(path) ? LoadMplFile(path) : nullptr;
    TBWDirMpl* list = tree ? MplManager().NewList(FileNameWithoutExt(path), true) : nullptr;
    if (!list) {
        Prompts().ShowWarning(kCaption, QStringLiteral("The file could not be imported."));
        return;
    }
    bool saved = false;
    {
        // The loaded tree is copied into the new list, which is saved and then read back from its
        // own file; if the save fails, the list keeps its changes and ReportUnsaved names it.
        const TProgressClosing closing(progress_);
        StartOperation(progress_, "Importing files", 0, false);
        list->CopyTree(tree.get());
        saved = list->Save();
        if (saved)
            list->Load();
    }
    ReportUnsaved(saved);
    if (saved)
        Prompts().ShowInformation(kCaption, QStringLiteral("Import complete."));
}

void TMplEditorCommands::Export()
{
    if (busy_)
        return;
    if (!selected_) {
        Prompts().ShowWarning(kCaption, QStringLiteral("You must select a list to export first."));
        return;
    }
    TBWDirMpl* list = selected_->ListRoot();
    std::error_code ignored;
    // Only a list that has a file on disk can be exported.
    if (!std::filesystem::is_regular_file(list->FileName(), ignored)) {
        Prompts().ShowWarning(
            kCaption, QStringLiteral("The Mp3 List \"%1\" has not been saved yet, so it has no file to export.")
                          .arg(Text(list->DisplayName())));
        return;
    }
    const auto chosen =
        Prompts().AskSaveFile(QStringLiteral("Export Mp3 List"), kListFilter, Text(list->DisplayName() + kListExtension));
    if (!chosen)
        return;
    std::string path = Std(*chosen);
    // A name typed without an extension gets the list's, as save dialogs do.
    if (std::filesystem::path(path).extension().empty())
        path += kListExtension;
    if (!HasListExtension(path)) {
        Prompts().ShowWarning(kCaption, QStringLiteral("Mp3 Lists are exported only to files ending in \"%1\"; "
                                                       "nothing was written to %2.")
                                            .arg(Text(kListExtension), Text(path)));
        return;
    }
    std::string reason;
    if (!ExportMplFile(list, path, reason))
        Prompts().ShowError(kCaption, QStringLiteral("The list could not be exported to %1: %2").arg(Text(path), Text(reason)));
}

void TMplEditorCommands::Help()
{
    Prompts().ShowHelpTopic(QStringLiteral("corvella/mpleditor.htm"));
}

bool TMplEditorCommands::Close()
{
    // False keeps the window open: while a disc is being added, or on Cancel.
    if (busy_)
        return false;
    // Ending on a request, the changes stay for the save at exit.
    if (MplManager().IsModified() && !EndingOnRequest()) {
        const std::optional<bool> save =
            Prompts().AskYesNoCancel(kCaption, QStringLiteral("Changes has been made to your lists. Save?"));
        // Cancel (Esc) keeps the window and the changes, as in every program that asks on closing.
        if (!save)
            return false;
        selected_ = nullptr;  // the lists it points into are saved or read again
        if (*save)
            ReportUnsaved(MplManager().SaveAll());
        else
            MplManager().Reload();
    }
    selected_ = nullptr;
    // The trees hear of lists that went through queued notices, which
    // point at the lists: they must be delivered before the lists are freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    MplManager().FreeRetiredLists();
    return true;
}
