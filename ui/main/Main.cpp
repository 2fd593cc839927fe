/*
 * Main window: the stored profiles in a list, a summary of the selected one below it, and actions
 * that make, run, edit and delete profiles, load the last results and open the Mp3 List editor.
 * Selecting a row loads that profile into CurrentProfile, which the summary, the editor and the
 * scan all read. RefreshProfileList reads every stored profile into that same object, so each
 * caller selects a row afterwards to load the wanted profile again. Problems found while reading
 * are collected in LoadProblems and shown once startup has ended. UpdateActions enables the
 * actions for the state, and scanning_ keeps the window open while a scan runs.
 */
#include "ui/main/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/HUtils.h"
#include "engine/u_cvprofile.h"
#include "engine/u_dupefiles.h"
#include "engine/u_registryconversion.h"
#include "engine/u_xmlprofile.h"
#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmpl.h"
#include "ui/common/u_about.h"
#include "ui/common/u_cvgensettings.h"
#include "ui/common/u_menubarkeys.h"
#include "ui/main/u_loadproblems.h"
#include "ui/mpleditor/u_mpleditor.h"
#include "ui/common/u_pictures.h"
#include "ui/common/u_screenplace.h"
#include "ui/progress/u_progress.h"
#include "ui/common/u_prompts.h"
#include "ui/common/u_reportcolumns.h"
#include "ui/results/u_scanresults.h"
#include "ui/common/u_tooltips.h"
#include "ui/configwizard/u_wizseqmain.h"
#include "ui/profile/uc_fProfileCV.h"
#include "ui/profile/uc_frProCVActions.h"
#include "ui/profile/uc_frProCVCompParam.h"
#include "ui/profile/uc_frProCVDirectories.h"
#include "ui/profile/uc_frProCVFilePri.h"
#include "ui/profile/uc_frProCVGeneral.h"
#include "ui/profile/uc_frProCVPoolExclusions.h"
#include "ui/profile/uc_frProCVSummary.h"

namespace {

// The profile made when the list would otherwise be empty.
constexpr const char* kQuickScanName = "quick_scan";
// How often a close asked for by a signal looks again whether the scan and
// the modal windows have ended.
constexpr int kCloseRetryMs = 50;
// The summary panel's height in the fonts the window was laid out for.
constexpr int kSummaryHeight = 186;

// The list allows a single selection, so the first selected row is the only one; with none the
// index is invalid.
QModelIndex SelectedRow(const QTreeView& view)
{
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.empty() ? QModelIndex() : rows.front();
}

// Why the last results are shown without the settings of their scan.
QString WithoutScanSettingsText(const TBWSetAside& damagedRecord)
{
    // Three cases: no record named (results saved without settings), a damaged record left in
    // place, or one moved aside to movedTo.
    if (damagedRecord.file.empty())
        return QStringLiteral("The last results were saved without the settings of their scan, so");
    const QString record = QString::fromStdString(damagedRecord.file);
    if (damagedRecord.movedTo.empty())
        return QStringLiteral("The settings of the last results' scan in %1 are damaged and were left where they "
                              "are, so").arg(record);
    return QStringLiteral("The settings of the last results' scan in %1 are damaged; they were moved to %2, so")
        .arg(record, QString::fromStdString(damagedRecord.movedTo));
}

// ClearAndSelect with Rows selects the whole row, and the selection change calls lvProfilesChange,
// which loads that profile.
void SelectRow(QTreeView& view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// Each name is loaded into the given profile to read its row, so afterwards it holds the last
// profile that loaded. A name that fails to load gives no row and is reported to LoadProblems.
std::vector<TProfileRow> ReadStoredProfiles(TBWCVProfile& profile)
{
    for (const TBWSetAside& twin : profile.SetAsideCaseTwins())
        LoadProblems().CaseTwinSetAside(twin);
    const std::vector<std::string> names = profile.GetProfileList();
    if (const std::string failure = profile.Storage().LastListFailure(); !failure.empty())
        LoadProblems().ProfilesNotListed(failure);
    std::vector<TProfileRow> rows;
    for (const std::string& name : names) {
        if (profile.LoadProfile(name))
            rows.push_back({profile.ProfileName(), profile.ProfileComment, profile.LastRun, profile.LastTime});
        else
            LoadProblems().ProfileNotLoaded(profile, name);
    }
    return rows;
}

// ------------------------------------------------------------------ decisions

TMainActionStates MainActionStates(TMainState state, bool hasSelection)
{
    switch (state) {
    // The three flags feed newProfile, profileActions and idleOnly in UpdateActions; after a
    // selection change the profile actions need a selected row.
    case msSelectionChanged: return {true, hasSelection, true};
    case msAfterRun: return {true, true, true};
    case msScanning: return {false, false, false};
    }
    // A value outside the three states gets {}, with every flag off.
    return {};
}

// Summary rows 0 to 9 open the editor page for their group; any other row, -1 included, opens the
// summary page.
const QMetaObject& SummaryRowPage(int row)
{
    switch (row) {
    case 0: return TfrcProCVDirectories::staticMetaObject;
    case 1: case 2: case 3: return TfrcProCVCompParam::staticMetaObject;
    case 4: case 5: case 6: return TfrcProCVPoolExclusions::staticMetaObject;
    case 7: case 8: return TfrcProCVFilePri::staticMetaObject;
    case 9: return TfrcProCVActions::staticMetaObject;
    default: return TfrcPCVSummary::staticMetaObject;
    }
}

// ---------------------------------------------------------------- TfCorvella4

TfCorvella4::TfCorvella4(TScanRoad::WorkerFactory makeWorker, QWidget* parent)
    : QMainWindow(parent), makeWorker_(std::move(makeWorker)), profiles_(this)
{
    // Without a factory, scans use the engine worker on FSDrive.
    if (!makeWorker_)
        makeWorker_ = [](const TBWCVProfile& profile) { return MakeEngineWorker(FSDrive(), profile); };
    setObjectName("TfCorvella4");
    setWindowTitle(QStringLiteral("Corvella"));
    setWindowIcon(QIcon(ProgramIcon(64)));
    resize(548, 400);
    // RestorePlace runs before the widgets are built, so the saved place replaces the default size
    // just set.
    RestorePlace();
    BuildActions();
    BuildMenus();
    BuildToolBar();
    BuildProfileList();
    BuildSummary();
    FormCreate();
    // The zero timer runs once the event loop runs, after the constructor; problems found while it
    // built the window are shown then, and from then on RefreshProfileList shows them itself.
    QTimer::singleShot(0, this, [this] {
        startedUp_ = true;
        TellLoadProblems();
    });
}

TfCorvella4::~TfCorvella4() = default;

QAction* TfCorvella4::MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut, int image,
                                 void (TfCorvella4::*handler)())
{
    auto* action = new QAction(dmCentral->BigIL.Icon(image), caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    // Added to the window as well as to the menus and toolbar, so its shortcut works while the
    // window has focus.
    addAction(action);
    return action;
}

void TfCorvella4::BuildActions()
{
    aNewProfile = MakeAction("aNewProfile", "&New Profile", QKeySequence("Ctrl+N"), biNewProfile,
                             &TfCorvella4::aNewProfileExecute);
    aRunProfile = MakeAction("aRunProfile", "&Run Profile", QKeySequence("Ctrl+R"), biRunProfile,
                             &TfCorvella4::aRunProfileExecute);
    aEditProfile = MakeAction("aEditProfile", "&Edit Profile", QKeySequence("Ctrl+E"), biEditProfile,
                              &TfCorvella4::aEditProfileExecute);
    aDeleteProfile = MakeAction("aDeleteProfile", "&Delete Profile", QKeySequence(Qt::Key_Delete), biDeleteProfile,
                                &TfCorvella4::aDeleteProfileExecute);
    aLoadResults = MakeAction("aLoadResults", "&Load last results", QKeySequence("Ctrl+L"), biLoadResults,
                              &TfCorvella4::aLoadResultsExecute);
    aExit = MakeAction("aExit", "E&xit", QKeySequence("Ctrl+Q"), biExit, &TfCorvella4::aExitExecute);
    aEditMpl = MakeAction("aEditMpl", "&Mp3 List Editor", QKeySequence("Ctrl+M"), biEditMpl,
                          &TfCorvella4::aEditMplExecute);
    aHelp = MakeAction("aHelp", "&Help", QKeySequence(Qt::Key_F1), biHelp, &TfCorvella4::aHelpExecute);
    aShowTips = MakeAction("aShowTips", "&Tip of the day", {}, biShowTips, &TfCorvella4::aShowTipsExecute);
    aAbout = MakeAction("aAbout", "&About Corvella", {}, biAbout, &TfCorvella4::aAboutExecute);
}

void TfCorvella4::BuildMenus()
{
    QMenuBar* mm = menuBar();
    mm->setObjectName("mm");
    mm->addMenu("&File")->addActions({aRunProfile, aNewProfile, aEditProfile, aDeleteProfile, aLoadResults, aExit});
    mm->addMenu("&Tools")->addAction(aEditMpl);
    mm->addMenu("&Help")->addActions({aHelp, aShowTips, aAbout});
    OpenFirstMenuOnF10(*mm);
}

void TfCorvella4::BuildToolBar()
{
    QToolBar* tbMain = addToolBar("tbMain");
    tbMain->setObjectName("tbMain");
    tbMain->setMovable(false);
    tbMain->setIconSize(dmCentral->BigIL.Size());
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbMain->addActions({aRunProfile, aEditProfile, aNewProfile});
    tbMain->addSeparator();
    tbMain->addActions({aHelp, aExit});
}

void TfCorvella4::BuildProfileList()
{
    lvProfiles = new QTreeView(this);
    lvProfiles->setObjectName("lvProfiles");
    lvProfiles->setRootIsDecorated(false);
    lvProfiles->setUniformRowHeights(true);
    lvProfiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProfiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProfiles->setIconSize(dmCentral->IL.Size());
    lvProfiles->setModel(&profiles_);
    QHeaderView* header = lvProfiles->header();
    header->setSectionsClickable(true);
    new TReportColumns(*lvProfiles, *header, TProfileListModel::colComment, true);
    connect(header, &QHeaderView::sectionClicked, this, &TfCorvella4::lvProfilesColumnClick);
    connect(lvProfiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfCorvella4::lvProfilesChange);
    // A double click runs the profile, like the Run action.
    connect(lvProfiles, &QTreeView::doubleClicked, aRunProfile, &QAction::trigger);
    // The filter turns Return and Enter in the list into Run.
    lvProfiles->installEventFilter(this);
}

void TfCorvella4::BuildSummary()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlSummary = new QWidget(client);
    pnlSummary->setObjectName("pnlSummary");
    pnlSummary->setFixedHeight(kSummaryHeight);
    auto* summaryLayout = new QVBoxLayout(pnlSummary);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    frSummary = new TfrcPCVSummary(pnlSummary);
    frSummary->setObjectName("frSummary");
    summaryLayout->addWidget(frSummary);
    connect(frSummary, &TfrcPCVSummary::summaryDblClick, this, &TfCorvella4::frSummaryDblClick);
    layout->addWidget(lvProfiles, 1);
    layout->addWidget(pnlSummary);
    setCentralWidget(client);
}

void TfCorvella4::FormCreate()
{
    // The old registry store is read and its profiles converted into profile files. General
    // settings are loaded again only when the conversion reports success.
    TRegistryStore store(AppPaths().registryFile);
    std::vector<std::string> notConverted;
    std::string conversionFailure;
    // The settings were loaded before this window existed; the converted ones take their place.
    if (!store.Load())
        LoadProblems().RegistryNotRead(AppPaths().registryFile, store.LoadFailure());
    else if (ConvertRegistryProfiles(store, AppPaths().registryKey, AppPaths().dataFolder, &notConverted,
                                     &conversionFailure))
        GenSettings().LoadOrCreate();
    // Profiles that could not be converted, and a failed conversion, are recorded here and shown
    // later with the other load problems.
    for (const std::string& name : notConverted)
        LoadProblems().ProfileNotConverted(name);
    if (!conversionFailure.empty())
        LoadProblems().RegistryNotConverted(conversionFailure);
    RefreshProfileList();
}

void TfCorvella4::RestorePlace()
{
    const TBWCVGenSettings& settings = GenSettings();
    // With no stored size the window keeps its default 548 by 400.
    if (settings.MainWidth <= 0 || settings.MainHeight <= 0)
        return;
    // A screen that has gone since must not leave the window out of reach.
    setGeometry(WithinScreen({settings.MainLeft, settings.MainTop, settings.MainWidth, settings.MainHeight}));
    if (settings.MainMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfCorvella4::KeepPlace()
{
    TBWCVGenSettings& settings = GenSettings();
    // When maximized, the normal geometry is stored, so a later restore does not come back at
    // screen size.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    settings.MainLeft = normal.left();
    settings.MainTop = normal.top();
    settings.MainWidth = normal.width();
    settings.MainHeight = normal.height();
    settings.MainMaximized = isMaximized();
}

void TfCorvella4::RefreshProfileList()
{
    const QModelIndex selected = SelectedRow(*lvProfiles);
    // The row number is kept, not the name: after a delete, the row below moves into its place and
    // is selected.
    const int remembered = selected.isValid() ? selected.row() : 0;
    FillProfileList();
    // Done once: a quick_scan that cannot be stored or read back leaves the
    // list empty. Profiles that cannot be listed are no empty list.
    if (profiles_.rowCount() == 0 && CurrentProfile().Storage().LastListFailure().empty()) {
        CreateQuickScanProfile();
        FillProfileList();
    }
    // With 5 rows and the last one deleted, row 4 no longer exists, so no row is selected and
    // lvProfilesChange clears the selection state.
    if (remembered < profiles_.rowCount())
        SelectRow(*lvProfiles, remembered);
    else
        lvProfilesChange();
    if (startedUp_)
        TellLoadProblems();
}

void TfCorvella4::TellLoadProblems()
{
    // Only a non-empty message is shown.
    const std::string message = LoadProblems().TakeMessage();
    if (!message.empty())
        Prompts().ShowWarning(QStringLiteral("Corvella"), QString::fromStdString(message));
}

void TfCorvella4::FillProfileList()
{
    profiles_.SetRows(ReadStoredProfiles(CurrentProfile()));
}

void TfCorvella4::CreateQuickScanProfile()
{
    TBWCVProfile& profile = CurrentProfile();
    profile.NewProfile();
    profile.SetProfileName(kQuickScanName);
    profile.ProfileComment = "Quickly give Corvella a try!";
    // The result of the save is not checked; RefreshProfileList tries only once, and an empty list
    // shows that it failed.
    profile.SaveProfile();
}

void TfCorvella4::UpdateActions(TMainState state)
{
    // scanning_ follows the state, and closeEvent, the summary and lvProfilesChange read it.
    scanning_ = state == msScanning;
    const TMainActionStates states = MainActionStates(state, !selectedProfile_.empty());
    aNewProfile->setEnabled(states.newProfile);
    // Exit and Help are disabled during a scan along with New Profile.
    aExit->setEnabled(states.newProfile);
    aHelp->setEnabled(states.newProfile);
    aRunProfile->setEnabled(states.profileActions);
    aEditProfile->setEnabled(states.profileActions);
    aDeleteProfile->setEnabled(states.profileActions);
    aLoadResults->setEnabled(states.idleOnly);
    aEditMpl->setEnabled(states.idleOnly);
    lvProfiles->setEnabled(states.idleOnly);
    pnlSummary->setEnabled(states.idleOnly);
}

void TfCorvella4::lvProfilesChange()
{
    const QModelIndex selected = SelectedRow(*lvProfiles);
    if (selected.isValid()) {
        selectedProfile_ = profiles_.Row(selected.row()).name;
        // Loading here makes the selected profile the current one for the summary, Edit and Run.
        CurrentProfile().LoadProfile(selectedProfile_);
        RefreshSummary();
    } else {
        selectedProfile_.clear();
    }
    // The list a finishing scan refreshes keeps everything waiting until the run has ended.
    UpdateActions(scanning_ ? msScanning : msSelectionChanged);
}

void TfCorvella4::lvProfilesColumnClick(int column)
{
    // Sorting moves the rows, so the selection is found again by name.
    const std::string selected = selectedProfile_;
    profiles_.ColumnClick(column);
    SelectProfileRow(selected);
}

bool TfCorvella4::SelectProfileRow(const std::string& name)
{
    for (int row = 0; row < profiles_.rowCount(); ++row)
        if (profiles_.Row(row).name == name) {
            SelectRow(*lvProfiles, row);
            return true;
        }
    return false;
}

void TfCorvella4::frSummaryDblClick()
{
    // Ignored during a scan, because the editor would change the profile the scan is using.
    if (!scanning_)
        EditCurrentProfile(SummaryRowPage(frSummary->SelectedRow()));
}

void TfCorvella4::EditCurrentProfile(const QMetaObject& page)
{
    const std::string before = selectedProfile_;
    {
        // The editor lives in its own block, so it is destroyed before the list is read again.
        TfcProfileCV editor(this);
        editor.ShowAtPage(&page);
    }
    // The edited profile stays selected, under its new name when it was
    // stored with one; the list reads every profile into the current one.
    const std::string edited = CurrentProfile().ProfileName();
    RefreshProfileList();
    // A profile stored under a new name is selected by that name; otherwise the name it had
    // before.
    if (!SelectProfileRow(edited))
        SelectProfileRow(before);
    RefreshSummary();
}

// The panel keeps its height as the profile list grows and shrinks, yet
// holds every row of the summary in the fonts of the desktop at hand.
void TfCorvella4::RefreshSummary()
{
    frSummary->Refresh();
    // The panel is never shorter than kSummaryHeight, and grows when larger fonts need more room
    // for the summary.
    pnlSummary->setFixedHeight(std::max(kSummaryHeight, frSummary->WholeHeight()));
}

bool TfCorvella4::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter in the list run the selected profile and are not passed on to the view.
    if (watched == lvProfiles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            aRunProfile->trigger();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfCorvella4::aNewProfileExecute()
{
    const std::uint8_t next = RunProfileWizard(this);
    // The name is read before RefreshProfileList, which loads every profile into CurrentProfile;
    // after a cancel it is the name of the profile loaded again.
    const std::string created = CurrentProfile().ProfileName();
    RefreshProfileList();
    // The new profile is the row shown, and the one that Run and Edit work on.
    SelectProfileRow(created);
    // EditCurrentProfile and aRunProfileExecute work on the profile that SelectProfileRow has just
    // loaded.
    if (next == paEdit)
        EditCurrentProfile(TfrcProCVGeneral::staticMetaObject);
    else if (next == paRun)
        aRunProfileExecute();
}

void TfCorvella4::aRunProfileExecute()
{
    // The actions stay disabled until Run returns, and are then enabled for the state after a run.
    UpdateActions(msScanning);
    TScanRoad road({CurrentProfile(), MplManager(), FSDrive(), AppPaths().dataFolder}, *this, makeWorker_);
    road.Run(selectedProfile_);
    UpdateActions(msAfterRun);
}

void TfCorvella4::aEditProfileExecute()
{
    // The selected profile is loaded again before editing; the editor is not opened when it fails
    // to load.
    if (selectedProfile_.empty() || !CurrentProfile().LoadProfile(selectedProfile_))
        return;
    EditCurrentProfile(TfrcProCVGeneral::staticMetaObject);
}

void TfCorvella4::aDeleteProfileExecute()
{
    if (selectedProfile_.empty())
        return;
    const QString question =
        QStringLiteral("Do you really want to delete the profile \"%1\"?").arg(QString::fromStdString(selectedProfile_));
    if (!Prompts().ConfirmDestructive(QStringLiteral("Confirm"), question))
        return;
    CurrentProfile().DeleteProfile(selectedProfile_);
    RefreshProfileList();
}

void TfCorvella4::aLoadResultsExecute()
{
    const std::string fileName = AppPaths().dataFolder + TScanRoad::ResultFileName;
    if (!QFileInfo::exists(QString::fromStdString(fileName))) {
        Prompts().ShowWarning(QStringLiteral("Corvella"), QStringLiteral("There are no previous results to load."));
        return;
    }
    TfProgress& progress = ShowProgress();
    // One step only, so the window shows that loading has started.
    progress.Reset(1, 0, false);
    progress.StartJob(QStringLiteral("Loading results"), 0);
    progress.Step(1);
    // The settings of the scan that wrote the results, when they were kept; the list reads them.
    TBWCVProfile scanProfile;
    TBWDupeFileList results;
    bool asScanned = false;
    TBWSetAside damagedRecord;
    if (!results.LoadFromFile(fileName, &FSDrive(), &scanProfile, &asScanned, &damagedRecord)) {
        // errno is read at once, before CloseProgress and the message box run more code.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        CloseProgress();
        Prompts().ShowWarning(QStringLiteral("Corvella"), QStringLiteral("The last results could not be read from %1 (%2).")
                                                              .arg(QString::fromStdString(fileName), reason));
        return;
    }
    TfScanResults window(GenSettings());
    window.SetResults(&results);
    window.RefreshList();
    CloseProgress();
    // The note appears when results with entries came without the settings of their scan, or when
    // a damaged record was found.
    if ((!asScanned && results.Count() > 0) || !damagedRecord.file.empty())
        Prompts().ShowInformation(
            QStringLiteral("Corvella"),
            WithoutScanSettingsText(damagedRecord) +
                QStringLiteral(" their references and relevances are chosen again with the profile \"%1\" and may "
                               "differ from what the scan showed.")
                    .arg(QString::fromStdString(CurrentProfile().ProfileName())));
    window.exec();
}

void TfCorvella4::aExitExecute()
{
    // The close goes through closeEvent, which refuses it while a scan runs.
    close();
}

void TfCorvella4::aEditMplExecute()
{
    TfMPLEditor editor;
    editor.exec();
}

void TfCorvella4::aHelpExecute()
{
    Prompts().ShowHelpTopic(QStringLiteral("corvella/index.htm"));
}

void TfCorvella4::aShowTipsExecute()
{
    ShowTips(GenSettings(), true);
}

void TfCorvella4::aAboutExecute()
{
    TfAbout about(this);
    about.exec();
}

void TfCorvella4::MinimiseMain()
{
    showMinimized();
}

void TfCorvella4::ShowResults(TBWDupeFileList& results)
{
    TfScanResults window(GenSettings());
    window.SetResults(&results);
    window.RefreshList();
    window.exec();
}

void TfCorvella4::RestoreMain()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TfCorvella4::WMUser()
{
    // The window is restored, raised and activated, and any modal window is put back on top of it.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void TfCorvella4::CloseRequested()
{
    // Modal windows are closed first, then the progress window, which cancels the scan. The check
    // is repeated every kCloseRetryMs until neither remains, and the window then closes.
    SetEndingOnRequest(true);
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    else if (scanning_ && ProgressActive())
        ShowProgress().close();  // which cancels the scan
    if (QApplication::activeModalWidget() || scanning_)
        QTimer::singleShot(kCloseRetryMs, this, &TfCorvella4::CloseRequested);
    else
        close();
}

void TfCorvella4::closeEvent(QCloseEvent* event)
{
    // The scan's finish still writes the profile and the result file.
    if (scanning_) {
        // The close is ignored, and the window stays open until the scan has ended.
        event->ignore();
        return;
    }
    event->accept();
    KeepPlace();
    // Closing this window ends the program: no window it opened stays behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
}

void TfCorvella4::changeEvent(QEvent* event)
{
    // When the main window is activated during a scan, the progress window is raised above it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ProgressActive())
        ShowProgress().raise();
    QMainWindow::changeEvent(event);
}
