/*
 * Tests the directory selection page: its texts and the tree's drive options, that a chosen folder
 * is shown and saved to SelectionCriteria as its model path, and that each Refresh reads the model
 * again.
 */
#include "ui/selection/u_wizselectdirectory.h"
#include "tests/ui/model_root_fixture.h"
#include "tests/ui/ui_test_main.h"

#include "ui/trees/u_bwdirtv.h"
#include "ui/selection/u_wizseqselect.h"

#include <QLabel>
#include <QLineEdit>

class TestSelectDirectory : public QObject {
    Q_OBJECT

private slots:
    void theSelectedFolderIsShownAndSavedAsItsModelPath()
    {
        TestModelRoot model;
        model.MakeFolders({"disk/Rock/Live", "disk/Pop"});
        TfrWizSelectDir page(nullptr, &model.Root());
        page.Refresh();
        QCOMPARE(page.Label1->text(), QString("Select a directory:"));
        QCOMPARE(page.pageTitle(), QString("Directory selection"));
        // The page offers user, drive and MPL nodes together, unlike the CD pages, which offer
        // drives alone.
        QVERIFY(page.dir->DriveOptions() == (doUser | doDrives | doMPL));

        page.dir->SelectNode(page.dir->FindNode({}, model.Dir("disk/Rock/Live"), false));
        QCOMPARE(page.edtCurrPath->text(), QString::fromStdString(model.PathOf("disk/Rock/Live")));
        page.SaveToProfile();
        // SaveToProfile writes to the global SelectionCriteria, so the check reads it there and
        // not from the page.
        QCOMPARE(SelectionCriteria.SelDirectory, model.PathOf("disk/Rock/Live"));

        // Loading again reads the model anew: a folder made since shows up.
        model.MakeFolders({"disk/Jazz"});
        page.Refresh();
        QVERIFY(page.dir->FindNode({}, model.Dir("disk/Jazz"), false).isValid());
    }
};

CORVELLA_UI_TEST_MAIN(TestSelectDirectory)
#include "test_u_wizselectdirectory.moc"
