/*
 * A wizard page where the user picks a music folder from a drive tree or types its path in the
 * line below it. Each selection change in the tree writes the selected path into that line.
 * Validating first looks up any typed path that differs from the selection in the tree and selects
 * it, or refuses it with a message. Loading refreshes and rebuilds the tree, then selects the last
 * folder stored in the profile.
 */
#include "ui/wizard/u_wizdirsel.h"

#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "engine/u_cvprofile.h"
#include "model/u_bwfsdrive.h"
#include "ui/trees/u_bwdirtv.h"
#include "ui/common/u_pictures.h"

TfrWizDirSel::TfrWizDirSel(QWidget* parent, TBWFSDrive* modelRoot)
    : TfrpProfile(parent), Label1(new QLabel(QStringLiteral("Where are your music files located?"), this)),
      dir(new TBWDriveTV(this, modelRoot)), edtCurrPath(new QLineEdit(this))
{
    setObjectName("frWizDirSel");
    SetPageTitle(QStringLiteral("Directory selection"));
    SetHelpTopic(QStringLiteral("directories.htm"));
    Label1->setObjectName("Label1");
    dir->setObjectName("dir");
    dir->SetImages(&dmCommonPics->dirIL);
    dir->SetDriveOptions(doUser | doDrives | doMPL);
    edtCurrPath->setObjectName("edtCurrPath");
    edtCurrPath->setPlaceholderText(QStringLiteral("Choose a folder above, or type its path"));
    connect(dir, &TBWDirTV::selectionChange, this, &TfrWizDirSel::dirChange);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 8, 16, 8);
    page->addWidget(Label1);
    page->addWidget(dir, 1);
    page->addWidget(edtCurrPath);
}

void TfrWizDirSel::LoadFromProfile()
{
    dir->ModelRoot().Refresh();
    dir->Rebuild();
    SelectPath(ChosenBefore());
}

QModelIndex TfrWizDirSel::NodeOf(const std::string& path)
{
    // An empty path, or one the model cannot find, gives an invalid index.
    TBWDirectory* folder = path.empty() ? nullptr : dir->ModelRoot().FindDir(path, false);
    return folder ? dir->FindNode({}, folder, false) : QModelIndex();
}

void TfrWizDirSel::SelectPath(const std::string& path)
{
    const QModelIndex node = NodeOf(path);
    if (node.isValid())
        dir->SelectNode(node);
    else
        // The current row too: a highlighted row would look chosen.
        dir->selectionModel()->clear();
    // A rebuilt tree may say nothing of the selection it lost.
    dirChange();
}

QString TfrWizDirSel::Validate()
{
    // The typed path goes first, so a folder typed but not yet picked in the tree still counts,
    // and its refusal message comes before the one asking for a folder.
    if (const QString refused = TakeTypedPath(); !refused.isEmpty())
        return refused;
    if (SelectedPath().empty())
        return QStringLiteral("Please choose a folder.");
    return {};
}

QString TfrWizDirSel::TakeTypedPath()
{
    const std::string typed = edtCurrPath->text().trimmed().toStdString();
    // Text equal to the selection has nothing new to take, as after dirChange has just written it.
    if (typed.empty() || typed == SelectedPath())
        return {};
    const QModelIndex node = NodeOf(typed);
    if (!node.isValid())
        return QStringLiteral("There is no folder \"%1\" to choose here.").arg(QString::fromStdString(typed));
    dir->SelectNode(node);
    return {};
}

std::string TfrWizDirSel::ChosenBefore() const
{
    const std::vector<std::string>& chosen = Profile().DirPath;
    // Only the last stored path is selected again; with none stored, nothing is selected.
    return chosen.empty() ? std::string() : chosen.back();
}

std::string TfrWizDirSel::SelectedPath() const
{
    return dir->SelectedPath();
}

void TfrWizDirSel::dirChange()
{
    edtCurrPath->setText(QString::fromStdString(dir->SelectedPath()));
}
