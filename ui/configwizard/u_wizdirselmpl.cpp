/*
 * Sets up the directory selection wizard pages for the MPL list and for CD copying. Both pages
 * limit the tree to drives and set their title, prompt and help topic. The CD page also refuses a
 * drive that is the profile's first collection folder, lies inside it or holds it.
 */
#include "ui/configwizard/u_wizdirselmpl.h"

#include <QLabel>

#include "base/u_bwfunc.h"
#include "engine/u_cvprofile.h"
#include "ui/trees/u_bwdirtv.h"

TfrWizDirSelMPL::TfrWizDirSelMPL(QWidget* parent, TBWFSDrive* modelRoot)
    : TfrWizDirSelMPL(QStringLiteral("New CD"),
                      QStringLiteral("Insert a new CD of your collection in your CD-ROM drive, and select that drive "
                                     "below."),
                      parent, modelRoot)
{
}

TfrWizDirSelMPL::TfrWizDirSelMPL(const QString& title, const QString& prompt, QWidget* parent,
                                 TBWFSDrive* modelRoot)
    : TfrWizDirSel(parent, modelRoot)
{
    setObjectName("frWizDirSelMPL");
    SetHelpTopic(QStringLiteral("mp3list.htm"));
    SetPageTitle(title);
    Label1->setText(prompt);
    Label1->setWordWrap(true);
    // Only drives are offered, with no user or MPL nodes.
    dir->SetDriveOptions(doDrives);
}

TfrWizCDSel::TfrWizCDSel(QWidget* parent, TBWFSDrive* modelRoot)
    : TfrWizDirSelMPL(QStringLiteral("CD-ROM drive selection"),
                      QStringLiteral("Select the CD-ROM drive you will insert your CD with new songs in."), parent,
                      modelRoot)
{
    setObjectName("frWizCDSel");
    SetHelpTopic(QStringLiteral("cdcopy.htm"));
}

QString TfrWizCDSel::Validate()
{
    // The base page's refusal is checked first and returned unchanged.
    if (const QString refused = TfrWizDirSelMPL::Validate(); !refused.isEmpty())
        return refused;
    const std::vector<std::string>& dirs = Profile().DirPath;
    // A profile with no collection folders accepts any drive.
    if (dirs.empty())
        return {};
    const std::string disc = SelectedPath();
    const QString collection = QString::fromStdString(dirs.front());
    // Only the first collection folder is compared. With collection "/music" and disc "/music/cd",
    // the result is prBInsideA, and the page answers that the disc is in the collection.
    switch (PathRelation(dirs.front(), disc)) {
    case prEqual:
        return QStringLiteral("\"%1\" is your collection. Please choose the drive that holds the CD.")
            .arg(collection);
    case prBInsideA:
        return QStringLiteral("\"%1\" is in your collection \"%2\". Please choose the drive that holds the CD.")
            .arg(QString::fromStdString(disc), collection);
    case prAInsideB:
        return QStringLiteral("\"%1\" holds your collection \"%2\". Please choose the drive that holds the CD.")
            .arg(QString::fromStdString(disc), collection);
    case prUnrelated: break;
    }
    return {};
}
