// The main window: the profile list (quick_scan, unreadable profiles, the
// sort rule and its clicks), which actions may run in each state and during
// a scan, New Profile's three endings, Delete's question, Help, the request
// to come forward, and the one-time conversion of the settings store.
#include "ui/main/Main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "base/HUtils.h"
#include "base/platform/u_registrystore.h"
#include "ui/main/u_loadproblems.h"
#include "engine/u_cvprofile.h"
#include "engine/u_dupefiles.h"
#include "engine/u_registryconversion.h"
#include "model/u_bwfs.h"
#include "model/u_bwfsmpl.h"
#include "model/u_bwfsdrive.h"
#include "tests/ui/item_clicks.h"
#include "tests/ui/modal_dialogs.h"
#include "tests/ui/mpl_test_folders.h"
#include "tests/ui/scripted_prompts.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/mounted_volume.h"
#include "ui/common/u_cvgensettings.h"
#include "ui/common/u_helpwindow.h"
#include "ui/common/u_prompts.h"
#include "ui/progress/u_progress.h"
#include "ui/progress/u_scanmailbox.h"
#include "ui/results/u_scanresults.h"
#include "ui/profile/uc_fProfileCV.h"
#include "ui/profile/uc_frProCVActions.h"
#include "ui/profile/uc_frProCVCompParam.h"
#include "ui/profile/uc_frProCVDirectories.h"
#include "ui/profile/uc_frProCVFilePri.h"
#include "ui/profile/uc_frProCVGeneral.h"
#include "ui/profile/uc_frProCVPoolExclusions.h"
#include "ui/profile/uc_frProCVSummary.h"
#include "ui/wizard/u_wizdirsel.h"
#include "ui/configwizard/u_wizdirselmpl.h"
#include "ui/configwizard/u_wizoperation.h"
#include "ui/configwizard/u_wiztextpages.h"
#include "tests/ui/ui_test_main.h"
#include "tests/ui/wizard_road.h"

namespace {

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so comparing
// it with the expected text fails that check and the test goes on to report the rest.
QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The data folder from the paths set in initTestCase. The tests join names to it directly, as in
// DataFolder() + "profiles", so the string is expected to end with a separator.
QString DataFolder()
{
    return QString::fromStdString(AppPaths().dataFolder);
}

// A profile of the given folders, with what a test sets beyond the defaults.
void StoreScanProfile(const std::string& name, const std::vector<std::string>& folders,
                      const std::function<void(TBWCVProfile&)>& adjust = {})
{
    // NewProfile sets the defaults first. The name and folders then replace them, and adjust runs
    // last, so it can change any field, the folders included.
    TBWCVProfile profile;
    profile.NewProfile();
    profile.SetProfileName(name);
    profile.DirPath = folders;
    // adjust is empty by default; the stored profile then differs from the defaults only in its
    // name and folders.
    if (adjust)
        adjust(profile);
    // QVERIFY inside a helper returns from the helper only, so a failed save marks the test failed
    // while the calling test goes on.
    QVERIFY(profile.SaveProfile());
}

// Stores a profile whose list columns the test sets. Both times count days, as TimeTakenText and
// LastRunText read them: one hour is 1/24 and 40000 is a day number.
void StoreProfile(const std::string& name, double lastRun = 0, double lastTime = 0, const std::string& comment = {})
{
    TBWCVProfile profile;
    profile.NewProfile();
    profile.SetProfileName(name);
    profile.LastRun = lastRun;
    profile.LastTime = lastTime;
    profile.ProfileComment = comment;
    // A folder that is there: a missing one is asked about before a scan.
    profile.DirPath = {QDir::homePath().toStdString()};
    QVERIFY(profile.SaveProfile());
}

// The profile names in the model's current row order, which is the order after any sort the test
// applied.
QStringList Names(TProfileListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << QString::fromStdString(model.Row(row).name);
    return names;
}

// Finds the action by object name among all children, so a dialog's actions are reached the same
// way as the main window's.
QAction* Action(QWidget& window, const char* name)
{
    return window.findChild<QAction*>(name);
}

// The paths of the rows the results window shows, with R for a reference.
QStringList ShownResults(QWidget& dialog)
{
    // Any other dialog gives a single marker row instead of a crash, and the failed comparison
    // then shows which window opened.
    auto* window = qobject_cast<TfScanResults*>(&dialog);
    QStringList rows;
    if (!window)
        return {"not the results window"};
    // Rows are read in the order the results model holds them, which is the order the window
    // shows.
    for (int row = 0; row < window->Model().RowCount(); ++row) {
        const TBWDupeFile* entry = window->Model().EntryAt(row);
        // The prefix is always two characters, so callers can take the file name back with mid(2).
        rows << QString(entry->State() == dsReference ? "R " : "D ") + QString::fromStdString(entry->File()->Name());
    }
    return rows;
}

// Every cell of every row the results window shows, a row's cells parted by "|".
QStringList ShownCells(QWidget& dialog)
{
    auto* window = qobject_cast<TfScanResults*>(&dialog);
    if (!window)
        return {"not the results window"};
    // Read through the generic model interface, so each cell is the display text the user sees
    // rather than the entry's stored values.
    const QAbstractItemModel& model = window->Model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        rows << cells.join(" | ");
    }
    return rows;
}

// A scan that finds nothing: it runs until it is asked to stop, or, when
// not endless, has ended as soon as it started.
class TIdleWorker : public TScanWorker {
public:
    // With endless false, stopped_ starts true, so the first Finished poll reports the scan done
    // and the run ends at once with an empty result list.
    explicit TIdleWorker(bool endless = true) : stopped_(!endless) {}
    // Ignores the folders and the mailbox: nothing is scanned and no progress is posted.
    void Start(const std::vector<std::string>&, TScanMailbox&) override {}
    bool Finished() const override { return stopped_; }
    // Only sets the flag; the next Finished poll then reports true, which is how Cancel ends an
    // endless run.
    void RequestStop() override { stopped_ = true; }
    std::string Error() const override { return {}; }
    std::uint64_t StepCount() const override { return 0; }
    // The same empty list is returned on every call.
    TBWDupeFileList& Results() override { return results_; }

private:
    bool stopped_ = false;
    TBWDupeFileList results_;
};

// The program's engine, run as the user "nobody" while it scans when the
// test runs as root, who may read every folder: a folder closed to its
// user is met as a user meets it. The road's own files are written as
// root again, once the scan has ended.
class TScanAsUser : public TScanWorker {
public:
    // The real engine over FSDrive and the given profile; this wrapper only changes the effective
    // user around the engine's run.
    explicit TScanAsUser(const TBWCVProfile& profile) : engine_(MakeEngineWorker(FSDrive(), profile)) {}
    // Also switches back when the worker is destroyed before any poll saw the scan finished, as
    // when a test stops early.
    ~TScanAsUser() override { BackToRoot(); }

    void Start(const std::vector<std::string>& directories, TScanMailbox& mailbox) override
    {
        constexpr uid_t kNobody = 65534;
        // Switches only when the effective uid is 0. When the test is not root, or seteuid fails,
        // asNobody_ stays false and the engine runs as the current user.
        asNobody_ = ::geteuid() == 0 && ::seteuid(kNobody) == 0;
        // The engine starts after the switch, so its folder and file opens are checked against the
        // permissions of that user.
        engine_->Start(directories, mailbox);
    }
    // Polled until it reports true; the first poll that finds the engine done switches back before
    // answering, so whatever the caller does after the scan runs as root.
    bool Finished() const override
    {
        if (!engine_->Finished())
            return false;
        BackToRoot();
        return true;
    }
    void RequestStop() override { engine_->RequestStop(); }
    std::string Error() const override { return engine_->Error(); }
    std::uint64_t StepCount() const override { return engine_->StepCount(); }
    TBWDupeFileList& Results() override { return engine_->Results(); }
    TBWUnreadFiles UncomparedFiles() const override { return engine_->UncomparedFiles(); }
    TBWUnreadFiles UnreadFolders() const override { return engine_->UnreadFolders(); }

private:
    // The flag is cleared only when seteuid(0) succeeds, so a failed switch back is tried again at
    // the next poll or in the destructor.
    void BackToRoot() const
    {
        if (asNobody_ && ::seteuid(0) == 0)
            asNobody_ = false;
    }

    // Owned here and destroyed with the wrapper; every query is passed straight to it.
    std::unique_ptr<TScanWorker> engine_;
    // Mutable so the const Finished poll can switch back and record it.
    mutable bool asNobody_ = false;
};

// The class name of the page the profile editor shows. Any other dialog, or an editor with no
// current page, gives an empty string, which matches no expected class name.
QString ShownEditorPage(QWidget& dialog)
{
    auto* editor = qobject_cast<TfcProfileCV*>(&dialog);
    return editor && editor->CurrentPage() ? editor->CurrentPage()->metaObject()->className() : QString();
}

} // namespace

// Each private slot is one Qt Test case; init runs before every case, and a slot ending in _data
// supplies the rows of the case of the same name.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all cases. The paths must be set before GenSettings or DataFolder is used;
    // the settings loaded here are shared by every case, so the cases that change them put them
    // back.
    void initTestCase()
    {
        InitAppPaths("Brindlewick", "Corvella", "corvella_help.chm");
        GenSettings().LoadOrCreate();
    }
    // Each case starts without the profiles, results files, settings store or settings.xml of an
    // earlier case.
    void init()
    {
        QDir(DataFolder()).removeRecursively();
        // An empty profiles folder rather than a missing one, so a window started with no further
        // setup meets the case that creates quick_scan.
        QDir().mkpath(DataFolder() + "profiles");
    }

    void timesAndDaysAreShownAsTheUserReadsThem()
    {
        QCOMPARE(TimeTakenText(0), QString("00:00:00"));
        // (25*3600+3)/86400 days is 25 hours and 3 seconds; the hours go past 24 instead of
        // becoming days.
        QCOMPARE(TimeTakenText((25 * 3600 + 3) / 86400.0), QString("25:00:03"));
        QCOMPARE(LastRunText(0), QString("Never"));
        // Day 2.75 falls on 1 January 1900, and only the date is shown, in the locale's short
        // form, without the fraction of a day.
        QCOMPARE(LastRunText(2.75), QLocale().toString(QDate(1900, 1, 1), QLocale::ShortFormat));
    }

    void anEmptyFolderGetsQuickScan()
    {
        // No profile files at all: the window writes quick_scan to disk, lists it with its comment
        // and zero times, and selects it.
        TfCorvella4 window;
        auto* list = window.findChild<QTreeView*>("lvProfiles");
        QCOMPARE(list->model()->rowCount(), 1);
        const QStringList row = {list->model()->index(0, 0).data().toString(), list->model()->index(0, 1).data().toString(),
                                 list->model()->index(0, 2).data().toString(), list->model()->index(0, 3).data().toString()};
        QCOMPARE(row, QStringList({"quick_scan", "Quickly give Corvella a try!", "Never", "00:00:00"}));
        QVERIFY(QFile::exists(DataFolder() + "profiles/quick_scan.xml"));
        QCOMPARE(window.SelectedProfile(), std::string("quick_scan"));
    }

    // A damaged profile is moved aside (beside an older copy, never over it),
    // one that cannot be read is left; the window says so once after start-up.
    void profilesThatDoNotLoadAreKeptAndToldOnce()
    {
        StoreProfile("good");
        const QString profiles = DataFolder() + "profiles/";
        // The older copy already holds bad.xml.bad, so the damaged file must go to the next free
        // name, bad.xml.bad2.
        for (const auto& [name, contents] : {std::pair{"bad.xml", "<bwprofile><unclosed>"},
                                             std::pair{"bad.xml.bad", "an older copy"}}) {
            QFile file(profiles + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // A symbolic link to a name that does not exist: a profile file that cannot be opened at
        // all.
        QVERIFY(QFile::link(profiles + "nowhere", profiles + "gone.xml"));
        // Prompts are answered by script in the order they are expected; Asked keeps every prompt
        // shown, so a later one can still be checked by its text.
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "The profile \"bad\" is damaged; it was moved to " +
                                                       profiles + "bad.xml.bad2.");
        TfCorvella4 window;
        QCOMPARE(Names(window.Profiles()), QStringList({"good"}));
        // The warnings come after the constructor returns, so the check waits in the event loop
        // until every expected prompt has been shown.
        QTRY_VERIFY(prompts.Done());
        // The last prompt shown must also name the link that could not be read.
        QVERIFY(prompts.Asked().back().text.contains("The profile \"gone\" cannot be read; its file was left"));
        QVERIFY(!QFile::exists(profiles + "bad.xml"));
        QCOMPARE(ReadText(profiles + "bad.xml.bad"), QString("an older copy"));
        QCOMPARE(ReadText(profiles + "bad.xml.bad2"), QString("<bwprofile><unclosed>"));

        // The profile left behind is met again by every refresh, and not told again.
        prompts.ExpectYesNo(true, "delete the profile \"good\"");
        // Deleting the only loadable profile refreshes the list, which then makes quick_scan; the
        // link is met again and no further prompt is scripted for it.
        Action(window, "aDeleteProfile")->trigger();
        QCOMPARE(Names(window.Profiles()), QStringList({"quick_scan"}));
        // The unreadable file is still a link, not removed and not replaced.
        QVERIFY(QFileInfo(profiles + "gone.xml").isSymLink());
    }

    // Rock.xml, rock.xml and ROCK.xml are one profile: one is listed, the
    // twins are moved aside and told, not deleted by a later save.
    void profileFilesDifferingInCaseOnlyAreSetAsideAndTold()
    {
        const QString profiles = DataFolder() + "profiles/";
        StoreProfile("Rock", 0, 0, "one of three");
        // Both twins are byte-for-byte copies of Rock.xml, so only the case of the name differs.
        for (const char* twin : {"rock.xml", "ROCK.xml"})
            QVERIFY(QFile::copy(profiles + "Rock.xml", profiles + twin));
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "The profile file " + profiles +
                                                       "Rock.xml differs from another profile's file in letter case "
                                                       "only, which names the same profile; it was moved to " +
                                                       profiles + "Rock.xml.bad.");
        TfCorvella4 window;
        // ROCK is the one kept; both other spellings end as .bad files, as the listing below
        // confirms.
        QCOMPARE(Names(window.Profiles()), QStringList({"ROCK"}));
        QTRY_VERIFY(prompts.Done());
        // The second twin is told as well; it is the last prompt shown.
        QVERIFY(prompts.Asked().back().text.contains(profiles + "rock.xml differs"));
        // The Name sort of the listing is case-sensitive, so the upper-case name comes first.
        QCOMPARE(QDir(profiles).entryList(QDir::Files, QDir::Name),
                 QStringList({"ROCK.xml", "Rock.xml.bad", "rock.xml.bad"}));
        // A load and save of the kept profile, after which the folder listing must be unchanged.
        QVERIFY(CurrentProfile().LoadProfile("ROCK"));
        QVERIFY(CurrentProfile().SaveProfile());
        QCOMPARE(QDir(profiles).entryList(QDir::Files, QDir::Name),
                 QStringList({"ROCK.xml", "Rock.xml.bad", "rock.xml.bad"}));
    }

    // A damaged Rock.xml beside a good rock.xml: both went as twins, so the
    // good profile left the list with the damaged one.
    void aDamagedTwinGoesAsDamagedAndTheGoodOneStaysListed()
    {
        const QString profiles = DataFolder() + "profiles/";
        StoreProfile("rock", 0, 0, "the good one");
        // A copy of the good profile under the other spelling.
        QVERIFY(QFile::copy(profiles + "rock.xml", profiles + "Rock.xml"));
        // Cut or padded to 200 bytes; the warning expected below shows this copy no longer loads.
        QVERIFY(QFile::resize(profiles + "Rock.xml", 200));
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "The profile file " + profiles + "Rock.xml is damaged; it was "
                                                   "moved to " + profiles + "Rock.xml.bad.");
        TfCorvella4 window;
        QCOMPARE(Names(window.Profiles()), QStringList({"rock"}));
        // The comment proves that the listed profile is the good rock.xml and not the damaged
        // copy.
        QCOMPARE(window.Profiles().Row(0).comment, std::string("the good one"));
        QTRY_VERIFY(prompts.Done());
        // The damaged file is told only as damaged, not also as a case twin.
        QVERIFY(!prompts.Asked().back().text.contains("letter case"));
        // The damaged file is set aside and the good twin stays in place under its own name.
        QCOMPARE(QDir(profiles).entryList(QDir::Files, QDir::Name), QStringList({"Rock.xml.bad", "rock.xml"}));
    }

    // Files that hold no profile: a count of two billion in the older flat
    // layout, in a profile or in one line of the settings store, kept the
    // window from ever appearing while the memory ran out; another
    // program's XML was written over with a profile of defaults. Each is
    // set aside, kept as it was and named.
    void filesThatHoldNoProfileAreSetAsideAndTheWindowStarts()
    {
        const QString profiles = DataFolder() + "profiles/";
        StoreProfile("good");
        // 300000 opening tags, then as many closing ones: a well-nested document 300000 elements
        // deep that holds no profile.
        QByteArray deep;
        for (int i = 0; i < 300000; ++i)
            deep += "<a>";
        for (int i = 0; i < 300000; ++i)
            deep += "</a>";
        // Three inputs: an old-layout profile, the deep document, and one line of the settings
        // store that the start-up converts into a profile named stored.
        const std::pair<QString, QByteArray> files[] = {
            {profiles + "old.xml",
             "<bwprofile><DirPathCount>2000000000</DirPathCount><DirPath0>/music</DirPath0></bwprofile>"},
            {profiles + "deep.xml", deep},
            {DataFolder() + "registry.txt",
             QByteArray::fromStdString(AppPaths().registryKey) + "\\profiles\\stored\tDirPathCount\t4\t%00%00%00%70\n"},
        };
        for (const auto& [name, contents] : files) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // Clears any message left by an earlier case, so the message taken after start-up holds
        // only this start's problems.
        LoadProblems().TakeMessage();
        TfCorvella4 window;
        QCOMPARE(Names(window.Profiles()), QStringList({"good"}));
        // These problems are read from LoadProblems as one text instead of being answered as
        // prompts.
        const QString message = QString::fromStdString(LoadProblems().TakeMessage());
        // Each of the three is named, the store's entry as the profile stored, since it became
        // stored.xml before it was set aside.
        for (const char* name : {"old", "deep", "stored"})
            QVERIFY2(message.contains(QString("The profile \"%1\" is damaged; it was moved to %2%1.xml.bad.")
                                          .arg(name, profiles)),
                     qPrintable(message));
        // The old-layout file is kept byte for byte under its .bad name.
        QCOMPARE(ReadText(profiles + "old.xml.bad"), QString::fromLatin1(files[0].second));
        // The deep file is compared by size only, since its full text is large.
        QCOMPARE(QFileInfo(profiles + "deep.xml.bad").size(), deep.size());
        // Only the good profile stays loadable; no quick_scan is made because a profile was
        // listed.
        QCOMPARE(QDir(profiles).entryList(QDir::Files, QDir::Name),
                 QStringList({"deep.xml.bad", "good.xml", "old.xml.bad", "stored.xml.bad"}));
    }

    // A profiles folder that cannot be read is no empty list: it is told,
    // and no quick_scan is made in its place.
    void aProfilesFolderThatCannotBeReadIsTold()
    {
        const QString profiles = DataFolder() + "profiles";
        QVERIFY(QDir(profiles).removeRecursively());
        // A link to itself: unreadable even to root.
        QVERIFY(QFile::link("profiles", profiles));
        ScriptedPrompts prompts;
        // The expected text stops at the colon; the system's reason that follows is not matched.
        prompts.ExpectMessage(PromptKind::Warning, "The profiles cannot be listed (" + profiles + "/: ");
        TfCorvella4 window;
        QTRY_VERIFY(prompts.Done());
        // Nothing is listed, and no quick_scan was written in place of the folder.
        QCOMPARE(window.Profiles().rowCount(), 0);
        // The unreadable entry is left as it was found.
        QVERIFY(QFileInfo(profiles).isSymLink());
    }

    void resultsThatCannotBeReadAreToldNotShownEmpty()
    {
        // A folder made where the results file belongs: the name exists but cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(DataFolder() + "last_results.txt"));
        TfCorvella4 window;
        // The script starts after the window is built, so it answers only the prompt of the load.
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning, "The last results could not be read from " + DataFolder() +
                                                       "last_results.txt");
        Action(window, "aLoadResults")->trigger();
        // The failed load leaves no progress window active.
        QVERIFY(!ProgressActive());
    }

    void sortRuleOfEachColumn_data()
    {
        // Each row lists the header clicks, by column number, and the order of names after them.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("order");
        // With no click the rows keep the order SetRows gave, while Tag's low half already names
        // column 0.
        QTest::newRow("name ascending at first") << QList<int>{} << QStringList{"b_new", "a_old", "never", "c_mid"};
        // The name rule is already ascending, so name needs a click elsewhere first: a click on
        // another column starts ascending, and a click on the current column turns the order
        // round.
        QTest::newRow("name") << QList<int>{1, 0} << QStringList{"a_old", "b_new", "c_mid", "never"};
        QTest::newRow("name descending") << QList<int>{0} << QStringList{"never", "c_mid", "b_new", "a_old"};
        // Comments "", apple, Banana and BERRY compared without case give never, a_old, b_new,
        // c_mid.
        QTest::newRow("comment ignores case") << QList<int>{1} << QStringList{"never", "a_old", "b_new", "c_mid"};
        // Last runs 40000.9, 42000 and 45000.5 ascend, and the never-run row, day 0, goes last
        // although its number is the smallest.
        QTest::newRow("last run, never-run last") << QList<int>{2} << QStringList{"a_old", "c_mid", "b_new", "never"};
        // The second click turns the whole order round, so the never-run row comes first.
        QTest::newRow("last run descending") << QList<int>{2, 2} << QStringList{"never", "b_new", "c_mid", "a_old"};
        QTest::newRow("last run ascending again") << QList<int>{2, 2, 2} << QStringList{"a_old", "c_mid", "b_new", "never"};
        // The texts 00:00:00, 00:00:03, 01:00:00 and 100:00:00 are compared as strings; a_old's
        // 100 hours sorts last.
        QTest::newRow("time taken as text") << QList<int>{3} << QStringList{"never", "b_new", "c_mid", "a_old"};
    }
    void sortRuleOfEachColumn()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, order);
        TProfileListModel model;
        // Rows are name, comment, last run and time taken, both times in days.
        model.SetRows({{"b_new", "Banana", 45000.5, 3 / 86400.0},
                       {"a_old", "apple", 40000.9, 100.0 / 24},
                       {"never", "", 0, 0},
                       {"c_mid", "BERRY", 42000, 1 / 24.0}});
        for (int column : clicks)
            model.ColumnClick(column);
        QCOMPARE(Names(model), order);
        const int last = clicks.isEmpty() ? 0 : clicks.back();
        // The low 16 bits of Tag hold the column of the last click, or 0 with none; higher bits
        // are not compared here.
        QCOMPARE(model.Tag() & 0xFFFF, last);
    }

    void aHeaderClickSortsAndKeepsTheSelection()
    {
        StoreProfile("old", 40000);
        StoreProfile("never");
        StoreProfile("recent", 45000);
        TfCorvella4 window;
        auto* list = window.findChild<QTreeView*>("lvProfiles");
        // Selects the recent profile by its current row, which depends on the initial name order.
        list->selectionModel()->setCurrentIndex(list->model()->index(Names(window.Profiles()).indexOf("recent"), 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Emitting the header's signal does what a click on it does, without the window being
        // shown.
        emit list->header()->sectionClicked(TProfileListModel::colLastRun);
        // Last run ascending: 40000, then 45000, then the never-run profile.
        QCOMPARE(Names(window.Profiles()), QStringList({"old", "recent", "never"}));
        QCOMPARE(window.SelectedProfile(), std::string("recent"));
        // The selection moved with the profile to its new row.
        QCOMPARE(list->selectionModel()->selectedRows().front().row(), 1);
        // Only the sorted column's header shows a sort picture.
        QCOMPARE(list->model()->headerData(TProfileListModel::colLastRun, Qt::Horizontal, Qt::DecorationRole).isNull(),
                 false);
        QVERIFY(list->model()->headerData(TProfileListModel::colName, Qt::Horizontal, Qt::DecorationRole).isNull());
    }

    void theCommentTakesTheRoomLeftAndWidensWithTheWindow()
    {
        StoreProfile("a_rather_long_profile_name", 40000, 0.5, "A comment");
        TfCorvella4 window;
        // A narrow window, so the long name and the comment compete for width.
        window.resize(548, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* list = window.findChild<QTreeView*>("lvProfiles");
        QHeaderView* header = list->header();
        // The right end of the last column in viewport coordinates; equal to the viewport's width
        // means the columns fill it with no gap and no horizontal scrolling.
        auto rightEdge = [&] {
            const int last = TProfileListModel::colTimeTaken;
            return header->sectionViewportPosition(last) + header->sectionSize(last);
        };
        // The columns are laid out from the event loop after show and resize, so the check waits
        // for them.
        QTRY_COMPARE(rightEdge(), list->viewport()->width());
        const int comment = header->sectionSize(TProfileListModel::colComment);
        window.resize(900, 400);
        QTRY_COMPARE(rightEdge(), list->viewport()->width());
        // The added width went to the comment column.
        QVERIFY(header->sectionSize(TProfileListModel::colComment) > comment);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.decorationSize = list->iconSize();
        const QModelIndex name = list->model()->index(0, TProfileListModel::colName);
        // The name column is at least as wide as the delegate asks for the long name, so the name
        // is not cut.
        QVERIFY(list->itemDelegate()->sizeHint(option, name).width() <= header->sectionSize(TProfileListModel::colName));
    }

    void actionStatesByState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("newProfile");
        QTest::addColumn<bool>("profileActions");
        QTest::addColumn<bool>("idleOnly");
        // Each row gives the main state, whether a profile is selected, and the three expected
        // groups of actions.
        QTest::newRow("selection") << int(msSelectionChanged) << true << true << true << true;
        QTest::newRow("no selection") << int(msSelectionChanged) << false << true << false << true;
        // After a run, the profile actions stay on even with no selection.
        QTest::newRow("after a run, even without selection") << int(msAfterRun) << false << true << true << true;
        // While scanning every group is off, even with a selection.
        QTest::newRow("scanning") << int(msScanning) << true << false << false << false;
    }
    void actionStatesByState()
    {
        QFETCH(int, state);
        QFETCH(bool, selected);
        // The state is passed as an int in the data rows and cast back here.
        const TMainActionStates states = MainActionStates(static_cast<TMainState>(state), selected);
        QTEST(states.newProfile, "newProfile");
        QTEST(states.profileActions, "profileActions");
        QTEST(states.idleOnly, "idleOnly");
    }

    void whileAScanRunsOnlyTheHarmlessActionsWork()
    {
        StoreProfile("p");
        // The window takes a factory of scan workers; this one returns a worker that runs until it
        // is asked to stop.
        TfCorvella4 window([](const TBWCVProfile&) { return std::make_unique<TIdleWorker>(); });
        window.show();
        QStringList enabledDuringScan;
        bool closed = true;
        bool listEnabled = true;
        // trigger below returns only once the scan has ended, so the checks run from the event
        // loop during the scan: they read the actions, try to close the window, then cancel.
        QTimer::singleShot(0, [&] {
            for (const char* name : {"aNewProfile", "aRunProfile", "aEditProfile", "aDeleteProfile", "aLoadResults",
                                     "aExit", "aEditMpl", "aHelp", "aShowTips", "aAbout"})
                if (Action(window, name)->isEnabled())
                    enabledDuringScan << name;
            listEnabled = window.findChild<QTreeView*>("lvProfiles")->isEnabled();
            // close returns false when the window refuses to close.
            closed = window.close();
            // Cancel asks the worker to stop; its next Finished poll then ends the scan.
            ShowProgress().findChild<QPushButton*>("bCancel")->click();
        });
        Action(window, "aRunProfile")->trigger();
        // Only the tips and about actions stay on during a scan.
        QCOMPARE(enabledDuringScan, QStringList({"aShowTips", "aAbout"}));
        QVERIFY(!listEnabled);
        QVERIFY(!closed);
        // After the scan the run action is on again and no progress window is left.
        QVERIFY(Action(window, "aRunProfile")->isEnabled());
        QVERIFY(!window.Scanning());
        QVERIFY(!ProgressActive());
    }

    // New Profile: the wizard's last page decides whether the new profile
    // is scanned at once, opened in the editor, or only listed.
    void aNewProfileGoesOnAsTheWizardEnds()
    {
        QTemporaryDir music;
        // The folder's path in the drive model's form, the form the wizard's folder tree must be
        // matched with.
        const std::string folder = FSDrive().FindDir(music.path().toStdString() + "/", true)->Path();
        std::vector<std::string> scanned;
        // The factory records each profile it is asked to scan and returns a worker that has
        // already finished, so every run ends at once with no duplicates.
        TfCorvella4 window([&](const TBWCVProfile& profile) {
            scanned.push_back(profile.ProfileName());
            return std::make_unique<TIdleWorker>(false);
        });
        // The handler runs on the next modal dialog, here the wizard, and drives it page by page.
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            road.Choose(road.On<TfrWizOperation>("Profile operation")->rgOp, opScan);
            road.Next();
            QVERIFY(road.Select(road.On<TfrWizDirSel>("Directory selection")->dir, folder));
            road.Next();
            // The two further Next calls pass the pages after the folder choice with their
            // defaults.
            road.Next();
            road.Next();
            road.Choose(road.On<TfrWizTextFinish>("Congratulations")->rgPostWizAction, paRun);
            // Set before the last Next, because finishing with a run opens the results window
            // before Next returns.
            WhenModal([](QWidget&) {});  // the results window
            road.Next();
        });
        Action(window, "aNewProfile")->trigger();
        // Exactly one scan, of the new profile named dupe_scan.
        QCOMPARE(scanned, std::vector<std::string>{"dupe_scan"});
        QCOMPARE(window.SelectedProfile(), std::string("dupe_scan"));
        // dupe_scan sorts before quick_scan by name, so row 0 is the scanned profile and its last
        // run is now set.
        QVERIFY(window.Profiles().Row(0).lastRun > 0);

        QString shown;
        // The edit ending opens the new profile in the editor on its general page.
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            road.Choose(road.On<TfrWizOperation>("Profile operation")->rgOp, opEdit);
            // The editor opens while the wizard's Next is still running, so its handler is set
            // inside the wizard's.
            WhenModal([&](QWidget& editor) { shown = ShownEditorPage(editor); });
            road.Next();
        });
        Action(window, "aNewProfile")->trigger();
        QCOMPARE(shown, QString(TfrcProCVGeneral::staticMetaObject.className()));
        QCOMPARE(window.SelectedProfile(), std::string("new_profile"));

        // Escape asks whether to cancel the wizard, and the scripted Yes ends it.
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(true, "Are you sure you want to cancel this wizard?");
        WhenModal([](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        Action(window, "aNewProfile")->trigger();
        QVERIFY(prompts.Done());
        // The canceled wizard adds no profile: the list holds the two earlier ones and quick_scan.
        QCOMPARE(Names(window.Profiles()), QStringList({"dupe_scan", "new_profile", "quick_scan"}));
        QCOMPARE(window.SelectedProfile(), std::string("new_profile"));
        // The edit and the cancel ran no scan.
        QCOMPARE(scanned.size(), std::size_t(1));
    }

    void deleteAsksFirst()
    {
        StoreProfile("keep_me");
        TfCorvella4 window;
        ScriptedPrompts prompts;
        // The destructive question is answered No first, and the profile stays.
        prompts.ExpectDestructive(false, "Do you really want to delete the profile \"keep_me\"?");
        Action(window, "aDeleteProfile")->trigger();
        QCOMPARE(Names(window.Profiles()), QStringList({"keep_me"}));
        // No text given: any Yes/No question is answered Yes.
        prompts.ExpectYesNo(true);
        Action(window, "aDeleteProfile")->trigger();
        QVERIFY(!QFile::exists(DataFolder() + "profiles/keep_me.xml"));
        // Deleting the last profile brings quick_scan back.
        QCOMPARE(Names(window.Profiles()), QStringList({"quick_scan"}));
    }

    void ctrlEOpensTheEditorOnItsFirstSection()
    {
        StoreProfile("p");
        TfCorvella4 window;
        window.show();
        // The shortcut reaches the window only when it is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString shown;
        WhenModal([&](QWidget& editor) { shown = ShownEditorPage(editor); });
        // Ctrl+E opens the editor for the selected profile, the only one.
        QTest::keyClick(window.windowHandle(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(shown, QString(TfrcProCVGeneral::staticMetaObject.className()));
    }

    // The real help window: it neither keeps the program running nor stays.
    void closingTheWindowWithHelpOpenEndsTheProgram()
    {
        TfCorvella4 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The help window is opened and becomes the active window.
        Action(window, "aHelp")->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), HelpWindow());
        // Exit from the toolbar: the help stays up, above the main window.
        QTimer::singleShot(0, &window, [&] {
            auto* exit = window.findChild<QToolBar*>("tbMain")->widgetForAction(Action(window, "aExit"));
            QTest::mouseClick(exit, Qt::LeftButton);
        });
        // Only so that a broken close cannot hang the test run.
        QTimer safety;
        safety.setSingleShot(true);
        // The safety timer ends the loop with 1, which the check below tells apart from a normal
        // end.
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        safety.start(10000);
        // 0 means the loop ended because the program's last window closed.
        QCOMPARE(QApplication::exec(), 0);
        // The help window is gone or hidden after the end.
        QVERIFY(!HelpWindow() || !HelpWindow()->isVisible());
    }

    // A close request (SIGTERM, the end of the session) over windows that
    // would ask asks nothing and ends: the unsaved Mp3 List stays for the
    // save at exit instead of waiting on a question nobody answers.
    void aCloseRequestOverTheListEditorEndsWithoutAskingAndKeepsTheLists()
    {
        // Its destructor runs at the end of the case whether the checks pass or not, turning off
        // the ending on request and reloading the lists from disk so the unsaved list does not
        // reach later cases.
        struct TEndsHere {
            ~TEndsHere()
            {
                SetEndingOnRequest(false);
                MplManager().Reload();
            }
        } restore;
        TfCorvella4 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ScriptedPrompts prompts;
        // Inside the list editor: makes an unsaved new list, then sends the close request while
        // the editor is still open.
        WhenModal([&](QWidget&) {
            QVERIFY(MplManager().NewList("Unsaved", false));
            QVERIFY(MplManager().IsModified());
            window.CloseRequested();
        });
        // Opens the list editor as a modal dialog, where the handler above runs.
        Action(window, "aEditMpl")->trigger();
        // The window goes without any question, and the unsaved list is still held in memory,
        // still marked modified.
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(prompts.Asked().empty());
        QVERIFY(MplManager().FindList("Unsaved"));
        QVERIFY(MplManager().IsModified());
    }

    void theWindowOpensWhereItWasClosed()
    {
        const QRect place(60, 40, 700, 500);
        {
            TfCorvella4 window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The window manager applies the geometry after the event loop runs, so the check
            // waits for it.
            window.setGeometry(place);
            QTRY_COMPARE(window.geometry(), place);
            // Ctrl+Q quits, which stores the window's geometry in the settings.
            QTest::keyClick(window.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            QTRY_VERIFY(!window.isVisible());
        }
        // A save and reload, so the geometry the next window reads comes back from the settings
        // file.
        QVERIFY(GenSettings().SaveIfLoaded());
        GenSettings().LoadOrCreate();
        TfCorvella4 again;
        // The new window takes the stored place before it is shown.
        QCOMPARE(again.geometry(), place);
        // The settings are shared by every case, so the stored size is cleared here.
        GenSettings().MainWidth = 0;  // the other tests' windows open at their own size
    }

    void anEditedProfileStaysSelectedUnderItsNewName()
    {
        for (const char* name : {"aaa", "mmm", "zzz"})
            StoreProfile(name);
        TfCorvella4 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* list = window.findChild<QTreeView*>("lvProfiles");
        const QModelIndex mmm = list->model()->index(Names(window.Profiles()).indexOf("mmm"), 0);
        // A real click on the middle profile, so the selection changes as a user's click changes
        // it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(mmm).center());
        QCOMPARE(window.SelectedProfile(), std::string("mmm"));
        // In the editor, renames the profile to zzzz and confirms with OK.
        WhenModal([](QWidget& dialog) {
            auto& editor = static_cast<TfcProfileCV&>(dialog);
            auto* name = editor.findChild<QLineEdit*>("edtProfileName");
            name->selectAll();
            QTest::keyClicks(name, "zzzz");
            QTest::mouseClick(editor.bOK, Qt::LeftButton);
        });
        QTest::keyClick(window.windowHandle(), Qt::Key_E, Qt::ControlModifier);
        // The renamed profile is still selected; zzzz now sorts after zzz, so its row changed.
        QCOMPARE(window.SelectedProfile(), std::string("zzzz"));
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        // Exactly one row is selected, and it is the renamed profile's.
        QCOMPARE(selected.size(), qsizetype(1));
        QCOMPARE(window.Profiles().Row(selected.front().row()).name, std::string("zzzz"));
    }

    void helpOpensTheProgramsPage()
    {
        TfCorvella4 window;
        ScriptedPrompts prompts;
        // The help request goes through the prompts as a HelpTopic, so the script sees the page
        // asked for.
        prompts.ExpectMessage(PromptKind::HelpTopic, "corvella/index.htm");
        Action(window, "aHelp")->trigger();
    }

    void aSecondStartBringsTheWindowForward()
    {
        TfCorvella4 window;
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());
        // WMUser brings back a minimized window and leaves it visible.
        window.WMUser();
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }

    void summaryRowsOpenTheirPages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("page");
        // Summary rows map to editor pages in runs: 1 and 3 to comparison parameters, 4 and 6 to
        // pool exclusions, 7 and 8 to file priorities, 9 to actions; -1 and 10 go to the summary
        // page itself.
        const std::pair<int, const QMetaObject*> pages[] = {
            {-1, &TfrcPCVSummary::staticMetaObject},         {0, &TfrcProCVDirectories::staticMetaObject},
            {1, &TfrcProCVCompParam::staticMetaObject},      {3, &TfrcProCVCompParam::staticMetaObject},
            {4, &TfrcProCVPoolExclusions::staticMetaObject}, {6, &TfrcProCVPoolExclusions::staticMetaObject},
            {7, &TfrcProCVFilePri::staticMetaObject},        {8, &TfrcProCVFilePri::staticMetaObject},
            {9, &TfrcProCVActions::staticMetaObject},        {10, &TfrcPCVSummary::staticMetaObject}};
        for (const auto& [row, page] : pages)
            QTest::newRow(qPrintable(QString::number(row))) << row << QString(page->className());
    }
    void summaryRowsOpenTheirPages()
    {
        QFETCH(int, row);
        QTEST(QString(SummaryRowPage(row).className()), "page");
    }

    void aSummaryDoubleClickOpensTheEditorAtThatPage()
    {
        StoreProfile("p");
        TfCorvella4 window;
        auto* summary = window.findChild<TfrcPCVSummary*>("frSummary");
        // Makes summary row 4 current, which the table above maps to pool exclusions.
        summary->lv->setCurrentIndex(summary->lv->model()->index(4, 0));
        QString shownPage;
        WhenModal([&](QWidget& dialog) {
            if (auto* editor = qobject_cast<TfcProfileCV*>(&dialog); editor && editor->CurrentPage())
                shownPage = editor->CurrentPage()->metaObject()->className();
        });
        // The double-click signal is emitted directly; the editor must open on the page of the
        // current row.
        emit summary->summaryDblClick(summary);
        QCOMPARE(shownPage, QString(TfrcProCVPoolExclusions::staticMetaObject.className()));
    }

    // A panel of a fixed height held the summary only in small fonts: in a
    // desktop's larger ones its last row sat on a sliver of scroll bar at
    // the window's bottom edge.
    void theSummaryShowsEveryRowInTheFontsAtHand()
    {
        StoreProfile("p");
        // Its destructor puts back the application font at the end of the case, even when a check
        // fails, since the font is shared by later cases.
        const struct TFontKept {
            QFont font = QApplication::font();
            ~TFontKept() { QApplication::setFont(font); }
        } kept;
        QFont larger = kept.font;
        // A 16-pixel font, larger than the one the panel's old fixed height suited.
        larger.setPixelSize(16);
        QApplication::setFont(larger);
        TfCorvella4 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QTreeView& summary = *window.findChild<TfrcPCVSummary*>("frSummary")->lv;
        const int rows = summary.model()->rowCount();
        QVERIFY(rows > 0);
        // The last row's second cell lies wholly inside the viewport.
        QVERIFY(summary.viewport()->rect().contains(summary.visualRect(summary.model()->index(rows - 1, 1))));
        // No scroll bar is needed to reach any row.
        QVERIFY(!summary.verticalScrollBar()->isVisible());
    }

    void loadLastResultsWithoutAFileSaysSo()
    {
        TfCorvella4 window;
        ScriptedPrompts prompts;
        // No last_results.txt exists, since init removed the data folder.
        prompts.ExpectMessage(PromptKind::Warning, "There are no previous results to load.");
        Action(window, "aLoadResults")->trigger();
        // The load shows no progress window when there is nothing to load.
        QVERIFY(!ProgressActive());
    }

    // The real windows and engine: a scan of fixture files, the duplicates
    // deleted to the Trash from the results window, the rest loaded again.
    void aScanEndToEnd()
    {
        QTemporaryDir music;
        const QString fixtures = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/";
        // Two fixtures under three names each; compared by name, charlie beat and its copy form a
        // group although their contents differ.
        for (const auto& [fixture, names] :
             {std::pair{"cbr128_stereo_44k_id3v23.mp3", QStringList{"alpha song.mp3", "alpha song copy.mp3", "charlie beat.mp3"}},
              std::pair{"vbr_stereo_44k_picture.mp3", QStringList{"bravo tune.mp3", "bravo tune copy.mp3", "charlie beat copy.mp3"}}})
            for (const QString& name : names)
                QVERIFY(QFile::copy(fixtures + fixture, music.path() + "/" + name));
        StoreScanProfile("by_name", {music.path().toStdString()}, [](TBWCVProfile& profile) {
            // Comparison by file name only, so the tags and contents of the files do not decide
            // the groups.
            profile.CompType = ctFileName;
        });
        TfCorvella4 window;
        window.show();
        // The only profile, selected at start.
        QCOMPARE(window.SelectedProfile(), std::string("by_name"));

        ScriptedPrompts prompts;
        // Three duplicates are found and one is kept, so two are deleted.
        prompts.ExpectYesNo(true, "delete 2 files");
        QStringList found;
        QStringList left;
        WhenModal([&](QWidget& dialog) {
            found = ShownResults(dialog);
            // Checks every row of the results.
            Action(dialog, "aSelectAll")->trigger();
            // One duplicate is kept: Space on its row takes its check mark off.
            auto* list = dialog.findChild<QAbstractItemView*>("lvResults");
            // The first duplicate row, the one kept.
            const int kept = found.indexOf(QRegularExpression("D .*"));
            list->setFocus();
            // The row is selected first, so the Space key acts on it.
            list->selectionModel()->select(list->model()->index(kept, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QTest::keyClick(list, Qt::Key_Space);
            Action(dialog, "aDelete")->trigger();
            // The rows left after the delete; two are expected, the kept duplicate and its
            // reference.
            left = ShownResults(dialog);
            Action(dialog, "aClose")->trigger();
        });
        Action(window, "aRunProfile")->trigger();
        // Which copy of a group stays is the engine's choice; each group keeps one.
        QStringList names;
        QStringList duplicates;
        for (const QString& row : found) {
            names << row.mid(2);
            if (row.startsWith("D "))
                duplicates << row.mid(2);
        }
        names.sort();
        QCOMPARE(names, QStringList({"alpha song copy.mp3", "alpha song.mp3", "bravo tune copy.mp3", "bravo tune.mp3",
                                     "charlie beat copy.mp3", "charlie beat.mp3"}));
        QCOMPARE(duplicates.size(), 3);
        QCOMPARE(left.size(), 2);
        // Deleted files go to the Trash under XDG_DATA_HOME, which the test run sets.
        const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/";
        // The kept duplicate is the first D row, the one unchecked, and it is still in the folder.
        QVERIFY(QFile::exists(music.path() + "/" + duplicates.takeFirst()));
        for (const QString& name : duplicates) {
            QVERIFY(!QFile::exists(music.path() + "/" + name));
            QVERIFY(QFile::exists(trash + name));
        }
        // The scan saved its results, and the profile's last run was set.
        QVERIFY(QFile::exists(DataFolder() + "last_results.txt"));
        QVERIFY(window.Profiles().Row(0).lastRun > 0);

        QStringList loaded;
        WhenModal([&](QWidget& dialog) { loaded = ShownResults(dialog); });
        Action(window, "aLoadResults")->trigger();
        // The loaded results are the rows that were left after the delete, in the same order.
        QCOMPARE(loaded, left);
        QVERIFY(!loaded.isEmpty());
    }

    // "Copy new songs from a CD" with the disc not mounted, and a list deleted
    // since: what cannot be found is named, and the empty result never says
    // every file is in the collection already.
    void aMissingDiscOrListIsNeverReadAsAnAnswer()
    {
        QTemporaryDir collection;
        QVERIFY(QFile::copy(QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3",
                            collection.path() + "/kept song.mp3"));
        // A disc path with Cyrillic and CJK letters that does not exist.
        const std::string disc = "/media/no such cd/Ёлка 東京";
        const std::string collectionPath = collection.path().toStdString();
        // The collection, the missing disc, and a list entry; the @ form names a folder within a
        // list.
        StoreScanProfile("new_from_cd", {collectionPath, disc, "@deleted_list/CD 1"}, [&](TBWCVProfile& profile) {
            // Negative results with the collection as reference: the scan reports files not
            // already in the collection.
            profile.ResultType = rsNegative;
            profile.SetDirPriority(collectionPath, dtReference);
        });
        TfCorvella4 window;
        window.show();
        ScriptedPrompts prompts;
        // The first run's question names the missing disc and is answered No, so nothing is
        // scanned.
        prompts.ExpectYesNo(false, QString::fromStdString(disc) + " (no such folder)");
        Action(window, "aRunProfile")->trigger();
        // The same question names the list entry too.
        QVERIFY(prompts.Asked().back().text.contains("@deleted_list/CD 1 (no Mp3 List holds it)"));
        // A run refused at the question does not set the last run.
        QCOMPARE(window.Profiles().Row(0).lastRun, 0.0);

        // Answered Yes, the scan runs without them, and what was left out is counted.
        prompts.ExpectYesNo(true, "Scan without them?");
        prompts.ExpectMessage(PromptKind::Information,
                              "2 folders and lists of the profile could not be found and were left out");
        Action(window, "aRunProfile")->trigger();
        QVERIFY(prompts.Done());
        // An empty result with missing sources must not read as all songs owned.
        QVERIFY(!prompts.Asked().back().text.contains("every file is in the collection already"));
    }

    // A folder the user may not list and a file the user may not read, in a
    // scan by tags: both are named after the scan, not passed over.
    void unreadableFoldersAndFilesAreNamedAfterTheScan()
    {
        QTemporaryDir music;
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        // The closed folder, with a song inside it.
        QVERIFY(QDir(music.path()).mkpath("Closed Ёлка"));
        for (const char* name : {"Alpha Beta Gamma.mp3", "Closed Ёлка/Song.mp3", "Locked 東京.mp3"})
            QVERIFY(QFile::copy(fixture, music.filePath(name)));
        // Comparison by tags, so the locked file would have to be opened to be compared.
        StoreScanProfile("by_tags", {music.path().toStdString()}, [](TBWCVProfile& profile) {
            profile.CompType = ctTags;
        });
        ::chmod(QFile::encodeName(music.path()).constData(), 0755);
        ::chmod(QFile::encodeName(music.filePath("Closed Ёлка")).constData(), 0);
        ::chmod(QFile::encodeName(music.filePath("Locked 東京.mp3")).constData(), 0);
        // Scans as the user nobody when the test runs as root.
        TfCorvella4 window([](const TBWCVProfile& profile) { return std::make_unique<TScanAsUser>(profile); });
        ScriptedPrompts prompts;
        // Both the closed folder and the locked file are named in one message, before the scan's
        // own result.
        prompts.ExpectMessage(PromptKind::Information,
                              "1 folder could not be read, so its files were not scanned:\n" + music.path() +
                                  "/Closed Ёлка/\n\n1 file could not be read, so its tags were not compared:\n" +
                                  music.path() + "/Locked 東京.mp3")
            .ExpectMessage(PromptKind::Information, "No duplicates were found.");
        Action(window, "aRunProfile")->trigger();
        QVERIFY(prompts.Done());
        ::chmod(QFile::encodeName(music.filePath("Closed Ёлка")).constData(), 0755);
    }

    // A music disk formatted ext has a lost+found only root may list: it is
    // the file system's, not the user's, and is not named after every scan;
    // another closed folder on the same disk still is.
    void theFileSystemsRecoveryFolderIsNotNamedAsUnread()
    {
        // A mounted volume with this label; when it cannot be mounted the case is skipped with the
        // reason.
        TMountedVolume volume("MUSIC_DISK");
        if (!volume.Mounted())
            QSKIP(volume.Why().c_str());
        const QString disk = QString::fromStdString(volume.Path());
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        // The freshly made file system has its lost+found, which only root may list.
        QVERIFY(QDir(disk).exists("lost+found"));
        QVERIFY(QDir(disk).mkpath("Closed"));
        QVERIFY(QFile::copy(fixture, disk + "/Alpha Beta Gamma.mp3"));
        // Opens the mount point and its parent, so the user nobody can reach the disk.
        for (const QString& open : {QFileInfo(disk).path(), disk})
            ::chmod(QFile::encodeName(open).constData(), 0755);
        ::chmod(QFile::encodeName(disk + "/Closed").constData(), 0);
        // A scan of the whole disk, lost+found included.
        StoreScanProfile("music_disk", {disk.toStdString()});
        TfCorvella4 window([](const TBWCVProfile& profile) { return std::make_unique<TScanAsUser>(profile); });
        ScriptedPrompts prompts;
        // Only the closed folder is named; lost+found is not.
        prompts.ExpectMessage(PromptKind::Information,
                              "1 folder could not be read, so its files were not scanned:\n" + disk + "/Closed/")
            .ExpectMessage(PromptKind::Information, "No duplicates were found.");
        Action(window, "aRunProfile")->trigger();
        QVERIFY(prompts.Done());
    }

    // "Copy new songs from a CD" with the disc's folder empty (a fixed mount
    // point without its disc, or an empty folder chosen): the folder is
    // named, never read as "every file is in the collection".
    void anEmptyDiscFolderIsNamedNotTakenForAnAnswer_data()
    {
        QTest::addColumn<QStringList>("onDisc");
        QTest::addColumn<QString>("told");
        // %1 is replaced by the disc folder's path before the text is expected.
        QTest::newRow("an empty folder") << QStringList{} << "The disc's folder holds no audio files, so nothing was "
                                                           "compared with the collection:\n%1\n\nIs the disc in the drive?";
        // A text file and an empty subfolder are still no audio files; only the start of the
        // message is matched.
        QTest::newRow("no audio files, an empty folder in it")
            << QStringList{"notes.txt", "Ёлка/"} << "The disc's folder holds no audio files";
        // With one song that is also in the collection, the usual result of nothing new is right.
        QTest::newRow("songs all in the collection")
            << QStringList{"Alpha Beta Gamma.mp3"} << "No new files were found: every file is in the collection already.";
    }
    void anEmptyDiscFolderIsNamedNotTakenForAnAnswer()
    {
        QFETCH(QStringList, onDisc);
        QFETCH(QString, told);
        QTemporaryDir collection;
        QTemporaryDir disc;
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        QVERIFY(QFile::copy(fixture, collection.path() + "/Alpha Beta Gamma.mp3"));
        for (const QString& name : onDisc)
            QVERIFY(name.endsWith('/') ? QDir(disc.path()).mkpath(name) : QFile::copy(fixture, disc.filePath(name)));
        const std::string collectionPath = collection.path().toStdString();
        // The disc's folder has no priority of its own and is the side whose new files are
        // reported.
        StoreScanProfile("copy_cd", {collectionPath, disc.path().toStdString()}, [&](TBWCVProfile& profile) {
            profile.ResultType = rsNegative;
            profile.SetDirPriority(collectionPath, dtReference);
        });
        TfCorvella4 window;
        window.show();
        ScriptedPrompts prompts;
        // replace changes told in place and returns it.
        prompts.ExpectMessage(PromptKind::Information, told.replace("%1", disc.path()));
        Action(window, "aRunProfile")->trigger();
        QVERIFY(prompts.Done());
    }

    // New Profile, "Copy new songs from a CD": the drive page starts empty,
    // the disc is chosen there, and the run shows the disc's new song only.
    void theCdRoadFromTheWizardFindsTheNewSongs()
    {
        QTemporaryDir collection;
        QTemporaryDir disc;
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        QVERIFY(QFile::copy(fixture, collection.path() + "/Alpha Beta Gamma.mp3"));
        QVERIFY(QFile::copy(fixture, disc.path() + "/Alpha Beta Gamma.mp3"));
        QVERIFY(QFile::copy(fixture, disc.path() + "/Délta Эпсилон 東京.mp3"));
        // Paths in the drive model's form, as the wizard's folder trees show them.
        const std::string collectionPath = FSDrive().FindDir(collection.path().toStdString() + "/", true)->Path();
        const std::string discPath = FSDrive().FindDir(disc.path().toStdString() + "/", true)->Path();
        TfCorvella4 window;
        QStringList found;
        WhenModal([&](QWidget& dialog) {
            WizardRoad road(dialog);
            road.Choose(road.On<TfrWizOperation>("Profile operation")->rgOp, opCopyFromCD);
            road.Next();
            QVERIFY(road.Select(road.On<TfrWizDirSel>("Directory selection")->dir, collectionPath));
            road.Next();
            auto* drive = road.On<TfrWizCDSel>("CD-ROM drive selection");
            QVERIFY(drive);
            // The drive page starts with no path chosen.
            QVERIFY(drive->SelectedPath().empty());
            QVERIFY(road.Select(drive->dir, discPath));
            road.Next();
            // The page after the drive choice is passed with its defaults.
            road.Next();
            road.Choose(road.On<TfrWizTextFinish>("Congratulations")->rgPostWizAction, paRun);
            WhenModal([&](QWidget& results) { found = ShownResults(results); });
            road.Next();
        });
        Action(window, "aNewProfile")->trigger();
        // Only the disc song that is not in the collection is shown, as a duplicate row.
        QCOMPARE(found, QStringList{"D Délta Эпсилон 東京.mp3"});
    }

    // What "Load last results" shows after a restart with another profile
    // selected is what the scan showed: the rows, their relevances and
    // words; a result file without its scan record says it is recomputed.
    void lastResultsShowWhatTheScanShowed()
    {
        QTemporaryDir music;
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        // Two pairs of names that share words, two of them in Cyrillic and CJK letters with a
        // different case of the first letter.
        for (const char* name : {"alpha song.mp3", "alpha song 12.mp3", "Ёлка 東京 live tour.mp3", "ёлка 東京 live tour 07.mp3"})
            QVERIFY(QFile::copy(fixture, music.path() + "/" + name));
        // Two profiles over the same folder: a_by_name ignores words shorter than 3 letters,
        // b_plain has no minimum; both need 50 percent.
        for (const auto& [name, minWordLength] : {std::pair{"a_by_name", 3}, std::pair{"b_plain", 0}})
            StoreScanProfile(name, {music.path().toStdString()}, [length = minWordLength](TBWCVProfile& profile) {
                profile.CompType = ctFileName;
                profile.MinWordLength = length;
                profile.MinPerc = 50;
            });
        // The shown columns are shared settings, kept here and put back at the end.
        const auto shownColumns = GenSettings().ColShow;
        GenSettings().ColShow.fill(false);
        // Only the two columns of the relevance and the words are shown, so ShownCells compares
        // those.
        GenSettings().ColShow[9] = GenSettings().ColShow[10] = true;  // "%" and "Words"
        QStringList scanned;
        {
            TfCorvella4 window;
            window.show();
            // a_by_name sorts first by name and is selected at start.
            QCOMPARE(window.SelectedProfile(), std::string("a_by_name"));
            WhenModal([&](QWidget& dialog) {
                scanned = ShownCells(dialog);
                Action(dialog, "aClose")->trigger();
            });
            Action(window, "aRunProfile")->trigger();
        }
        // Four rows, two in each group, two of them at 100 percent.
        QCOMPARE(scanned.size(), 4);
        QVERIFY2(scanned.filter("100 %").size() == 2, qPrintable(scanned.join(" | ")));

        // A restart: new file objects, the other profile chosen with a click.
        FSDrive().Refresh();
        TfCorvella4 window;
        window.show();
        auto* list = window.findChild<QTreeView*>("lvProfiles");
        // Row 1 is b_plain in name order, chosen by a real click.
        ClickItem(*list, list->model()->index(1, 0));
        QCOMPARE(window.SelectedProfile(), std::string("b_plain"));
        QStringList loaded;
        WhenModal([&](QWidget& dialog) {
            loaded = ShownCells(dialog);
            Action(dialog, "aClose")->trigger();
        });
        Action(window, "aLoadResults")->trigger();
        // The loaded rows equal the scanned ones although another profile is selected: the scan's
        // own settings are kept with the results.
        QCOMPARE(loaded, scanned);

        const QString record = DataFolder() + "last_results.scan";
        const QByteArray recordText = ReadText(record).toUtf8();
        // Without the record, references and relevances are chosen again with the selected
        // profile, which the message names.
        QVERIFY(QFile::remove(record));
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Information, "chosen again with the profile \"b_plain\"");
        WhenModal([&](QWidget& dialog) {
            loaded = ShownCells(dialog);
            Action(dialog, "aClose")->trigger();
        });
        Action(window, "aLoadResults")->trigger();
        // Only the count is compared, since the relevances now come from b_plain's settings.
        QCOMPARE(loaded.size(), 4);

        // A record whose count of files is beyond its lines is damaged: set aside and told.
        const QByteArray damaged = recordText.left(recordText.indexOf("files ")) + "files 2000000000\n";
        QFile spoiled(record);
        QVERIFY(spoiled.open(QIODevice::WriteOnly));
        spoiled.write(damaged);
        spoiled.close();
        prompts.ExpectMessage(PromptKind::Information, "The settings of the last results' scan in " + record +
                                                           " are damaged; they were moved to " + record +
                                                           ".bad, so their references and relevances are chosen "
                                                           "again with the profile \"b_plain\"");
        WhenModal([&](QWidget& dialog) {
            loaded = ShownCells(dialog);
            Action(dialog, "aClose")->trigger();
        });
        Action(window, "aLoadResults")->trigger();
        QVERIFY(prompts.Done());
        QCOMPARE(loaded.size(), 4);
        // The damaged record is moved aside, not left in place, and its text is kept unchanged.
        QVERIFY(!QFile::exists(record));
        QCOMPARE(ReadText(record + ".bad").toUtf8(), damaged);
        GenSettings().ColShow = shownColumns;
    }

    // "Load last results" shows every row with the role and picture the
    // scan gave it: references of a master folder, of a catalogued disc and
    // of the highest priority, and duplicates of each priority.
    void lastResultsShowTheRolesTheScanShowed()
    {
        QTemporaryDir music;
        const QString fixture = QString(CORVELLA_TEST_DATA) + "/../fixtures/audio/cbr128_stereo_44k_id3v23.mp3";
        // Eight songs in three name groups across the master, low, high, mid and cd folders, made
        // with their subfolders.
        for (const char* name : {"master/alpha song.mp3", "low/alpha song 12.mp3", "high/alpha song 7.mp3",
                                 "high/Ёлка 東京 tour.mp3", "low/ёлка 東京 tour 2.mp3", "mid/ёлка 東京 tour 3.mp3",
                                 "cd/gamma tune.mp3", "mid/gamma tune 2.mp3"}) {
            QVERIFY(QDir().mkpath(QFileInfo(music.path() + "/" + name).path()));
            QVERIFY(QFile::copy(fixture, music.path() + "/" + name));
        }
        const std::string root = music.path().toStdString();
        // A disc catalogued in an Mp3 List is the reference of its songs.
        TempListFolder lists;
        // The drive model must know the new files before the cd folder can be found.
        FSDrive().Refresh();
        TBWDirMpl* discs = MplManager().NewList("Discs", false);
        QVERIFY(discs);
        // The cd folder becomes the volume CD1 of the list Discs, saved so the scan can read it.
        QVERIFY(discs->AddVolume("CD1", FSDrive().FindDir(root + "/cd/", false)));
        QVERIFY(MplManager().SaveAll());
        const std::vector<std::string> folders = {root + "/master", root + "/low", root + "/high", root + "/mid",
                                                  "@Discs/CD1/"};
        // The disc and master folders are references, low and high have priorities, and mid keeps
        // the default.
        StoreScanProfile("roles", folders, [&](TBWCVProfile& profile) {
            profile.CompType = ctFileName;
            profile.MinPerc = 50;
            profile.SetDirPriority("@Discs/CD1/", dtReference);
            profile.SetDirPriority(root + "/master", dtReference);
            profile.SetDirPriority(root + "/low", dtPriority1);
            profile.SetDirPriority(root + "/high", dtPriority5);
        });
        // Each row as role, folder type and name, with the picture of its first cell; Escape then
        // closes the results.
        const auto shownRoles = [](QWidget& dialog, QStringList& rows, QList<QImage>& pictures) {
            auto* window = qobject_cast<TfScanResults*>(&dialog);
            QVERIFY(window);
            for (int row = 0; row < window->Model().RowCount(); ++row) {
                const TBWDupeFile* entry = window->Model().EntryAt(row);
                rows << QString("%1 %2 %3")
                            .arg(entry->State() == dsReference ? "R" : "D")
                            .arg(entry->DirType())
                            .arg(QString::fromStdString(entry->File()->Name()));
                pictures << window->Model().index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        };
        QStringList scanned, loaded;
        QList<QImage> scannedPictures, loadedPictures;
        TfCorvella4 window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WhenModal([&](QWidget& dialog) { shownRoles(dialog, scanned, scannedPictures); });
        // Ctrl+R runs the selected profile, the only one.
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(scanned.size(), 8);
        // The master folder's song and the song of the highest-priority folder are references,
        // each with its folder type.
        QVERIFY2(scanned.contains("R 5 alpha song.mp3") && scanned.contains("R 4 Ёлка 東京 tour.mp3"),
                 qPrintable(scanned.join(" | ")));

        // New file objects before the load, so the roles must come from the saved results.
        FSDrive().Refresh();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        WhenModal([&](QWidget& dialog) { shownRoles(dialog, loaded, loadedPictures); });
        // Ctrl+L loads the last results.
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(loaded, scanned);
        // The same pictures, so the kind of each row is also drawn as the scan drew it.
        QVERIFY(loadedPictures == scannedPictures);
    }

    void theSettingsStoreIsConvertedOnce()
    {
        const std::string key = AppPaths().registryKey;
        {
            // An old store with one profile and one setting; the store is saved and closed before
            // the window starts.
            TRegistryStore store(AppPaths().registryFile);
            store.WriteValue(key + "\\profiles\\from_store", RegistryString("ProfileComment", "old days"));
            store.WriteValue(key + "\\profiles\\from_store", RegistryDword("MinPerc", 70));
            store.WriteValue(key + "\\settings", RegistryDword("ShowTips", 0));
            QVERIFY(store.Save());
        }
        // The opposite of the stored ShowTips value, so the check below shows the converted value
        // replaced the loaded one.
        GenSettings().TipsAtStartup = true;
        {
            TfCorvella4 window;
            QCOMPARE(Names(window.Profiles()), QStringList({"from_store"}));
            QCOMPARE(window.Profiles().Row(0).comment, std::string("old days"));
        }
        // The converted settings replace those loaded before, so the end of the run keeps them.
        QVERIFY(!GenSettings().TipsAtStartup);
        TRegistryStore store(AppPaths().registryFile);
        QVERIFY(store.Load());
        // The store is marked as converted, and the settings are written to settings.xml.
        QVERIFY(store.FindValue(key, "ConvertedToXML"));
        QVERIFY(QFile::exists(DataFolder() + "settings.xml"));

        // Done once: the profile deleted since stays deleted.
        QFile::remove(DataFolder() + "profiles/from_store.xml");
        TfCorvella4 again;
        // The deleted profile does not come back, and the empty folder gets quick_scan.
        QCOMPARE(Names(again.Profiles()), QStringList({"quick_scan"}));
    }

    // A stored name is never a path out of the data folder, whatever the older settings hold.
    void aConvertedProfileNameWithAPathIsRefusedAndTold()
    {
        const std::string key = AppPaths().registryKey;
        // Two names with slashes and one with letters of several scripts; only the last may become
        // a profile file.
        for (const char* name : {"../../../../escaped_profile", "sub/inner", "Révolte_Ёлка_東京"}) {
            TRegistryStore store(AppPaths().registryFile);
            // Loaded before each write, so the earlier names stay in the saved store.
            store.Load();
            store.WriteValue(key + "\\profiles\\" + name, RegistryString("ProfileComment", name));
            QVERIFY(store.Save());
        }
        ScriptedPrompts prompts;
        prompts.ExpectMessage(PromptKind::Warning,
                              "The profile \"../../../../escaped_profile\" of the older settings was not converted");
        TfCorvella4 window;
        QTRY_VERIFY(prompts.Done());
        QVERIFY(prompts.Asked().back().text.contains("The profile \"sub/inner\" of the older settings was not converted"));
        // Only the name without a slash was converted.
        QCOMPARE(Names(window.Profiles()), QStringList({"Révolte_Ёлка_東京"}));
        const QString profiles = DataFolder() + "profiles/";
        QVERIFY(!QFile::exists(profiles + "../../../../escaped_profile.xml"));
        QVERIFY(!QFile::exists(profiles + "sub/inner.xml"));
        // The profiles folder holds that one file and no subfolder.
        QCOMPARE(QDir(profiles).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"Révolte_Ёлка_東京.xml"}));
    }

    // A FIFO there hung the start-up in open(), before any window.
    void aStoreThatIsNoFileIsNamedAndLeftAlone()
    {
        // A FIFO made at the store's path for this case.
        const TFifoInPlace fifo(AppPaths().registryFile);
        QVERIFY(fifo.Made());
        // Clears any message left by an earlier case.
        LoadProblems().TakeMessage();
        TfCorvella4 window;
        const QString message = QString::fromStdString(LoadProblems().TakeMessage());
        QVERIFY2(message.contains(QString::fromStdString(AppPaths().registryFile) +
                                  " cannot be read (it is a pipe, not a file)"),
                 qPrintable(message));
        // The start goes on as with no store and makes quick_scan.
        QCOMPARE(Names(window.Profiles()), QStringList({"quick_scan"}));
    }

    void aStoreWithoutTheKeyIsLeftAlone()
    {
        // A store that was never loaded or written; its file does not exist.
        TRegistryStore store(AppPaths().registryFile);
        // Without the key there is nothing to convert, and the call reports false.
        QVERIFY(!ConvertRegistryProfiles(store, AppPaths().registryKey, AppPaths().dataFolder));
        // The check for the key does not create the store's file.
        QVERIFY(!QFile::exists(QString::fromStdString(AppPaths().registryFile)));
    }
};

CORVELLA_UI_TEST_MAIN(TestMain)
#include "test_Main.moc"
