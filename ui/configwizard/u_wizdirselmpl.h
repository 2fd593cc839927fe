#pragma once
// The configuration wizard's drive pages: the drive of a CD to add to an
// Mp3 List, and the drive of a CD with new songs. They show the mounted
// volumes and optical media only, and start with none chosen: the disc is
// a new one each time, never a folder the profile holds already.
#include "ui/wizard/u_wizdirsel.h"

class TfrWizDirSelMPL : public TfrWizDirSel {
    Q_OBJECT
public:
    explicit TfrWizDirSelMPL(QWidget* parent = nullptr, TBWFSDrive* modelRoot = nullptr);

protected:
    TfrWizDirSelMPL(const QString& title, const QString& prompt, QWidget* parent, TBWFSDrive* modelRoot);
    std::string ChosenBefore() const override { return {}; }
};

// The drive of a CD whose new songs are compared with the collection, the
// profile's first directory: a folder in the collection, or one holding
// it, would compare the collection with itself.
class TfrWizCDSel : public TfrWizDirSelMPL {
    Q_OBJECT
public:
    explicit TfrWizCDSel(QWidget* parent = nullptr, TBWFSDrive* modelRoot = nullptr);

    QString Validate() override;
};
