/*
 * Wizard steps for a new profile, held as sequences nested in one another. TWSMain asks for the
 * operation, then a directory sequence, the operation's own page, the profile name and the finish
 * page. Each sequence's AfterSave writes the answers of the page just left into CurrentProfile.
 * ClassForStep fills the empty ({}) slots of a step list when the wizard reaches them, from
 * answers given earlier. ChildEntered and ChildLeft carry values into a nested sequence and back
 * out of it.
 */
#include "ui/configwizard/u_wizseqmain.h"

#include <QLineEdit>
#include <QString>
#include <algorithm>

#include "engine/u_cvprofile.h"
#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmpl.h"
#include "ui/mpleditor/u_mpleditor.h"
#include "ui/mpleditor/u_mpleditorcommands.h"
#include "ui/common/u_prompts.h"
#include "ui/configwizard/u_wizbanlist.h"
#include "ui/wizard/u_wizdirsel.h"
#include "ui/configwizard/u_wizdirselmpl.h"
#include "ui/configwizard/u_wizdirsummary.h"
#include "ui/configwizard/u_wizmplpages.h"
#include "ui/configwizard/u_wizprofilename.h"
#include "ui/configwizard/u_wizroledirsel.h"
#include "ui/configwizard/u_wizthreshold.h"

namespace {

// Null when the current page is of another type, so each AfterSave tries the page types in turn
// and acts only on the one that matches.
template <class Page>
Page* CurrentAs(TWizSequence& sequence)
{
    return dynamic_cast<Page*>(sequence.CurrentPage());
}

// Paths are compared without regard to case: "C:/Music" and "c:/music" are the same directory.
bool SamePath(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The profile scans path alone, with that role.
void OnlyDirectory(const std::string& path, std::int32_t role)
{
    // The whole directory list is replaced, so any directory chosen before is dropped.
    CurrentProfile().DirPath = {path};
    CurrentProfile().SetDirPriority(path, role);
}

struct TOperationProfile {
    const char* name;
    const char* comment;
    TBWResultType resultType;
};

// Called while ClassForStep resolves step 2, so the name, comment and result type are set once the
// wizard reaches that step; TfrWizProfileName comes after it.
void NameProfile(const TOperationProfile& operation)
{
    TBWCVProfile& profile = CurrentProfile();
    profile.SetProfileName(operation.name);
    profile.ProfileComment = operation.comment;
    profile.ResultType = operation.resultType;
}

}  // namespace

std::uint8_t RunProfileWizard(QWidget* parent)
{
    TBWCVProfile& profile = CurrentProfile();
    // The name of the profile loaded before is kept, because NewProfile replaces it and a cancel
    // has to load it again.
    const std::string previous = profile.LoadedName();
    profile.NewProfile();
    TfpWizard wizard(parent);
    // Any result other than mrOk counts as a cancel.
    if (wizard.Execute<TWSMain>() != TfpWizard::mrOk) {
        profile.LoadProfile(previous);
        return paNothing;
    }
    if (!profile.SaveProfile()) {
        Prompts().ShowError(wizard.windowTitle(), QStringLiteral("The new profile \"%1\" could not be stored.")
                                                      .arg(QString::fromStdString(profile.ProfileName())));
        return paNothing;
    }
    // FinishChoice was set in TWSMain::AfterSave: paEdit for the edit operation, otherwise the
    // finish page's action.
    return static_cast<const TWSMain*>(wizard.Sequence())->FinishChoice;
}

TWSMain::TWSMain()
{
    // Slot 1 becomes the directory sequence and slot 2 the operation's page; ClassForStep picks
    // both.
    SetSteps({TWizStepClass::Page<TfrWizOperation>(), {}, {}, TWizStepClass::Page<TfrWizProfileName>(),
              TWizStepClass::Page<TfrWizTextFinish>()});
}

void TWSMain::AfterSave()
{
    if (auto* page = CurrentAs<TfrWizOperation>(*this)) {
        Operation = page->Operation();
        Advanced = page->Advanced();
        if (Operation == opEdit) {
            // The next Next finds no page: the wizard ends with the new
            // profile as it is, for the editor.
            FinishChoice = paEdit;
            Last();
        }
    } else if (auto* page = CurrentAs<TfrWizCDSel>(*this)) {
        // The collection and this drive: a drive chosen before, when the
        // user came Back to this page, is replaced.
        std::vector<std::string>& dirs = CurrentProfile().DirPath;
        // At most the first entry, the collection, is kept: {collection, oldDrive} becomes
        // {collection, newDrive}, and an empty list gets the drive as its only entry.
        dirs.resize(std::min<std::size_t>(dirs.size(), 1));
        dirs.push_back(page->SelectedPath());
    } else if (auto* page = CurrentAs<TfrWizTextFinish>(*this); page && Operation != opEdit) {
        FinishChoice = page->Action();
    }
}

TWizStepClass TWSMain::ClassForStep()
{
    // Slot 1 is the simple one-directory sequence, or the advanced one when the operation page
    // asked for the advanced setup.
    if (Index() == 1)
        return Advanced ? TWizStepClass::Sequence<TWSAdvAskDir>() : TWizStepClass::Sequence<TWSSimpleAskDir>();
    if (Index() != 2)
        return {};
    // opEdit never reaches step 2, because AfterSave jumps to the last step; it gives {} like any
    // unlisted value.
    switch (Operation) {
    case opScan:
        NameProfile({"dupe_scan", "Scan for duplicate files in my collection", rsDuplicates});
        return TWizStepClass::Page<TfrWizThreshold>();
    case opCopyFromCD:
        NameProfile({"copy_cd", "Copy songs from a CD which are not in my collection.", rsNegative});
        return TWizStepClass::Page<TfrWizCDSel>();
    case opBanlist:
        NameProfile({"banlist", "Find all songs matching with my banlist.", rsBanlist});
        return TWizStepClass::Page<TfrWizBanlist>();
    case opEdit: break;
    }
    return {};
}

void TWSMain::ChildLeft(TWizSequence& child)
{
    // The collection is the reference; the CD's drive, asked next, keeps the
    // normal role.
    TBWCVProfile& profile = CurrentProfile();
    // Only after the simple directory sequence and only for copy-from-CD is the first directory
    // made the reference; the advanced sequences give roles themselves.
    if (dynamic_cast<TWSSimpleAskDir*>(&child) && Operation == opCopyFromCD && !profile.DirPath.empty())
        profile.SetDirPriority(profile.DirPath.front(), dtReference);
}

TWSSimpleAskDir::TWSSimpleAskDir()
{
    SetSteps({TWizStepClass::Page<TfrWizDirSel>()});
}

void TWSSimpleAskDir::AfterSave()
{
    if (auto* page = CurrentAs<TfrWizDirSel>(*this)) {
        const std::string path = page->SelectedPath();
        // An empty selection leaves the profile with no directory at all.
        CurrentProfile().DirPath = path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
    }
}

TWSAdvAskDir::TWSAdvAskDir()
{
    SetSteps({TWizStepClass::Page<TfrWizDupeType>(), {}, TWizStepClass::Page<TfrWizDirSummary>()});
}

void TWSAdvAskDir::AfterSave()
{
    if (auto* page = CurrentAs<TfrWizDupeType>(*this))
        CollectionType = page->CollectionType();
}

TWizStepClass TWSAdvAskDir::ClassForStep()
{
    if (Index() != 1)
        return {};
    // A collection on the hard drive, or any other value, asks for directories with the default
    // role.
    switch (CollectionType) {
    case ctWithMasterDirectory: return TWizStepClass::Sequence<TWSColRef>();
    case ctOnCD: return TWizStepClass::Sequence<TWSColCD>();
    case ctOnHardDrive: break;
    }
    return TWizStepClass::Sequence<TWSAskForDirectory>();
}

TWSAskForDirectory::TWSAskForDirectory()
{
    SetSteps({TWizStepClass::Page<TfrWizRoleDirSel>(), TWizStepClass::Page<TfrWizYesNo>()});
}

void TWSAskForDirectory::AfterLoad()
{
    if (auto* page = CurrentAs<TfrWizRoleDirSel>(*this))
        page->AskFor(DirRole, passesDone_ == 0);
}

void TWSAskForDirectory::AfterSave()
{
    if (auto* page = CurrentAs<TfrWizYesNo>(*this)) {
        // The return keeps the yes/no page out of the directory handling below.
        AddAnother = page->YesChosen();
        return;
    }
    auto* page = CurrentAs<TfrWizDirSel>(*this);
    const std::string path = page ? page->SelectedPath() : std::string();
    if (path.empty())
        return;
    std::vector<std::string>& dirs = CurrentProfile().DirPath;
    // A directory already listed, in any case, is not added again; its role is set either way, so
    // choosing it again gives it this pass's role.
    if (std::none_of(dirs.begin(), dirs.end(), [&](const std::string& dir) { return SamePath(dir, path); }))
        dirs.push_back(path);
    CurrentProfile().SetDirPriority(path, DirRole);
}

TWSColRef::TWSColRef()
{
    // Both directory slots use the same sequence; ChildEntered makes the one at index 1 ask for
    // references, while the one at index 3 keeps the default role.
    SetSteps({TWizStepClass::Page<TfrWizTextAddRefDir>(), TWizStepClass::Sequence<TWSAskForDirectory>(),
              TWizStepClass::Page<TfrWizTextAddDir>(), TWizStepClass::Sequence<TWSAskForDirectory>()});
}

void TWSColRef::ChildEntered(TWizSequence& child)
{
    if (auto* directories = dynamic_cast<TWSAskForDirectory*>(&child); directories && Index() == 1)
        directories->DirRole = dtReference;
}

TWSColCD::TWSColCD()
{
    // Slot 1 is filled by ClassForStep: the list building sequence when no list was chosen,
    // otherwise nothing.
    SetSteps({TWizStepClass::Page<TfrWizStatusMPL>(), {}, TWizStepClass::Page<TfrWizTextAddDir>(),
              TWizStepClass::Sequence<TWSAskForDirectory>()});
}

void TWSColCD::AfterSave()
{
    auto* page = CurrentAs<TfrWizStatusMPL>(*this);
    if (!page)
        return;
    // A built list becomes the profile's only directory, as the reference. Otherwise the list is
    // cleared, so ClassForStep inserts the building sequence.
    if (page->ListBuilt())
        OnlyDirectory(page->SelectedPath(), dtReference);
    else
        CurrentProfile().DirPath.clear();
}

TWizStepClass TWSColCD::ClassForStep()
{
    // DirPath is empty only when the status page said no list is built yet.
    if (Index() == 1 && CurrentProfile().DirPath.empty())
        return TWizStepClass::Sequence<TWSBuildMPL>();
    return {};
}

void TWSColCD::ChildLeft(TWizSequence& child)
{
    // List is null when no list was named, or after Cancelled dropped it; the profile is then left
    // without a directory.
    if (auto* building = dynamic_cast<TWSBuildMPL*>(&child); building && building->List && Index() == 1)
        OnlyDirectory(building->List->Path(), dtReference);
}

TWSBuildMPL::TWSBuildMPL()
{
    SetSteps({TWizStepClass::Page<TfrWizTextBuildMPL>(), TWizStepClass::Page<TfrWizMPLName>(),
              TWizStepClass::Sequence<TWSAddCDToMPL>(), TWizStepClass::Page<TfrpWizTextFinishMPL>()});
}

void TWSBuildMPL::AfterSave()
{
    auto* page = CurrentAs<TfrWizMPLName>(*this);
    if (!page)
        return;
    TBWDirMpl* named = MplManager().FindList(page->ListName());
    // Back to this page with the same name: the list and its starting CD count stay as they were.
    if (List && named == List)
        return;
    // Back on this page, another name: a list made here for the first name
    // and still without CDs goes.
    Cancelled();
    // A list found by the name is never deleted by Cancelled; only one NewList made here can be.
    madeHere_ = !named;
    List = named ? named : MplManager().NewList(page->ListName(), false);
    // The CD count at the start, so CDsAdded sees only CDs read during this run: a list of 3 CDs
    // with one added has 4, and 4 > 3.
    volumesBefore_ = List ? List->DirCount() : 0;
}

void TWSBuildMPL::ChildEntered(TWizSequence& child)
{
    // The CD sequence reads into the list named on the page before it, which may be null.
    if (auto* discs = dynamic_cast<TWSAddCDToMPL*>(&child))
        discs->SetList(List);
}

void TWSBuildMPL::Leave()
{
    SaveList();
}

bool TWSBuildMPL::CDsAdded()
{
    return List && List->DirCount() > volumesBefore_;
}

QStringList TWSBuildMPL::KeptOnCancel()
{
    if (!CDsAdded())
        return {};
    return {QStringLiteral("The Mp3 List \"%1\" keeps the CDs read into it: you find it in the Mp3 List editor.")
                .arg(QString::fromStdString(List->ListName()))};
}

void TWSBuildMPL::Cancelled()
{
    // A list with new CDs is saved and kept, a list made here that got none is deleted, and an
    // existing list without new CDs is left alone; List is then null in each case.
    if (CDsAdded())
        SaveList();
    else if (List && madeHere_)
        MplManager().DeleteList(List);
    List = nullptr;
}

void TWSBuildMPL::SaveList()
{
    // A failed save only warns; the list is not dropped.
    if (List && !List->Save())
        Prompts().ShowError(Wizard()->windowTitle(),
                            QStringLiteral("The Mp3 List \"%1\" could not be saved; it is saved with the other "
                                           "modified lists when the program ends.")
                                .arg(QString::fromStdString(List->ListName())));
}

TWSAddCDToMPL::TWSAddCDToMPL()
{
    // Each pass asks for the drive, then the CD's name, then whether another CD follows.
    SetSteps({TWizStepClass::Page<TfrWizDirSelMPL>(), TWizStepClass::Page<TfrWizCDName>(),
              TWizStepClass::Page<TfrWizYesNoCD>()});
}

void TWSAddCDToMPL::AfterLoad()
{
    if (auto* page = CurrentAs<TfrWizCDName>(*this)) {
        // The name page is given the list, so Validate refuses a name it already holds, and the
        // name proposed from the drive is filled in.
        page->SetList(List);
        page->edtCDName->setText(QString::fromStdString(VolumeName));
    }
}

void TWSAddCDToMPL::AfterSave()
{
    if (auto* page = CurrentAs<TfrWizDirSelMPL>(*this)) {
        // The proposed name is made afresh each time a drive is chosen, and the name page shows it
        // when it is filled.
        DiscPath = page->SelectedPath();
        VolumeName = ProposedVolumeName(DiscPath);
    } else if (auto* page = CurrentAs<TfrWizCDName>(*this)) {
        VolumeName = page->VolumeName();
        TBWDirectory* disc = FSDrive().FindDir(DiscPath, false);
        // A CD that was not added is reported only when the list is read-only; any other failure
        // of AddVolumeToMpl passes without a message.
        if (disc && !AddVolumeToMpl(List, disc, VolumeName) && List && List->ReadOnly())
            Prompts().ShowWarning(Wizard()->windowTitle(), ReadOnlyNote(List));
    } else if (auto* page = CurrentAs<TfrWizYesNoCD>(*this)) {
        AddAnother = page->YesChosen();
    }
}
