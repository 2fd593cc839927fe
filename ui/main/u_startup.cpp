/*
 * Starts the program and keeps it until its main window closes. RunCorvella makes the Qt
 * application, claims the single instance unless several copies are allowed, tidies the data
 * folder, creates the global objects, loads the settings and shows the tips, and only then loads
 * the Mp3 Lists and runs the main window's event loop. SIGTERM and SIGINT reach the window thread
 * through a socket pair: the handler writes one byte, and a QSocketNotifier reads it and calls
 * whichever close handler is current, first the one for the tips, then the main window's.
 * SaveAtExit runs on both returns that follow the creation of the global objects.
 */
#include "ui/main/u_startup.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "base/HUtils.h"
#include "base/platform/u_replacerecord.h"
#include "base/platform/u_temporaryfile.h"
#include "base/u_bwfunc.h"
#include "engine/u_cvprofile.h"
#include "model/u_bwfsdrive.h"
#include "model/u_bwfsmpl.h"
#include "tags/u_musichandler.h"
#include "ui/main/Main.h"
#include "ui/main/u_loadproblems.h"
#include "ui/common/u_cvgensettings.h"
#include "ui/common/u_pictures.h"
#include "ui/common/u_prompts.h"
#include "ui/main/u_singleinstance.h"
#include "ui/mpleditor/u_mpleditorcommands.h"
#include "ui/common/u_tooltips.h"

namespace {

// Where the hidden files the program writes anywhere are recorded while they exist.
constexpr const char* kTemporaryRecords = "temporaries";

// Global because the signal handler can reach nothing else; the handler writes to index 0, the
// notifier reads index 1, and -1 marks a descriptor that is not open.
int gSignalSockets[2] = {-1, -1};

void OnCloseSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the window thread does the rest.
    [[maybe_unused]] const auto written = ::write(gSignalSockets[0], &byte, 1);
}

// Turns SIGTERM and SIGINT into a close request on the window thread,
// handled by whatever the program is showing at that moment.
class TCloseSignals {
public:
    TCloseSignals()
    {
        // Without a pair no handler is installed, so both signals keep their default action and
        // end the process.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalSockets) != 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(gSignalSockets[1], QSocketNotifier::Read);
        // The notifier is also the connection's context, so the connection goes with it; each byte
        // is read so that one signal fires the notifier once, and an empty handler makes it do
        // nothing.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
            char byte = 0;
            [[maybe_unused]] const auto read = ::read(gSignalSockets[1], &byte, 1);
            if (onClose_)
                onClose_();
        });
        struct sigaction action {};
        action.sa_handler = OnCloseSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    ~TCloseSignals()
    {
        // The default actions come back before the sockets are closed, so no handler can write to
        // a closed descriptor.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        notifier_.reset();
        for (int& socket : gSignalSockets) {
            if (socket >= 0)
                ::close(socket);
            socket = -1;
        }
    }
    TCloseSignals(const TCloseSignals&) = delete;
    TCloseSignals& operator=(const TCloseSignals&) = delete;

    void HandleWith(std::function<void()> onClose) { onClose_ = std::move(onClose); }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onClose_;
};

// The program's global objects, made in this order and so freed in the
// reverse one when the program ends; the model root needs the list manager.
void MakeGlobalObjects()
{
    MusicHandler();
    MplManager();
    FSDrive();
    CurrentProfile();
    GenSettings();
}

void LoadMp3Lists()
{
    // A trailing "/" is taken off before the folder goes to the list manager; an empty folder is
    // passed as it is.
    std::string folder = AppPaths().dataFolder;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    MplManager().SetFolder(folder);
    MplManager().Reload();
}

} // namespace

void SaveAtExit()
{
    TBWCVGenSettings& settings = GenSettings();
    // Only settings that were loaded are saved; errno is read right after the failed save so that
    // it gives that save's reason.
    if (settings.Loaded() && !settings.SaveIfLoaded()) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Prompts().ShowWarning(QStringLiteral("Corvella"),
                              QStringLiteral("The settings could not be saved to %1 (%2), so the changes made to them "
                                             "in this run are lost.")
                                  .arg(QString::fromStdString(settings.FileName()), reason));
    }
    // The lists are saved after the settings; this call may ask the user more than once.
    SaveListsAtExit();
}

void BringModalForward()
{
    // Used while only the tips are showing: a second copy asking this one to come forward gets the
    // modal window restored from minimised and activated, and nothing happens when no modal window
    // is open.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    modal->show();
    modal->raise();
    modal->activateWindow();
}

bool TakeOverOrTell(TSingleInstance& instance)
{
    bool answered = false;
    // True when this process became the one instance; otherwise a window warning is shown only
    // when the running copy did not answer.
    if (instance.TakeOver(answered))
        return true;
    if (answered) {
        std::fputs("Corvella is running already: its window was brought to the front.\n", stderr);
    } else {
        std::fputs("Corvella is running already, but did not answer.\n", stderr);
        Prompts().ShowWarning(QStringLiteral("Corvella"), instance.NoAnswerText());
    }
    return false;
}

std::string ExpectedDataFolder()
{
    // Built without AppPaths, so the single-instance check can use the data folder before
    // InitAppPaths has run.
    return AddTrailingBackslash(GetSpecialFolder(sfAppData, sffUseFallback)) + kMakerName + "/" + kProductName + "/";
}

int RunCorvella(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setOrganizationName(kMakerName);

    // From the moment the program owns the data folder, a close request
    // lets it end the way Exit does.
    TCloseSignals closeSignals;
    // Set by a close request that arrives while the tips are showing; the tips window is closed,
    // and the program then saves and ends without loading the lists.
    bool closedBeforeTheWindow = false;
    closeSignals.HandleWith([&closedBeforeTheWindow] {
        closedBeforeTheWindow = true;
        if (QWidget* tip = QApplication::activeModalWidget())
            tip->close();
    });
    // The instance is claimed before the data folder is touched, so a second copy never cleans
    // temporaries the first one owns.
    TSingleInstance instance(QString::fromStdString(ExpectedDataFolder()));
    if (!MultipleCopiesAllowed() && !TakeOverOrTell(instance))
        return 0;

    InitAppPaths(kMakerName, kProductName, kHelpFileName);
    RemoveStaleTemporaries(AppPaths().dataFolder);
    RemoveStaleTemporaries(AppPaths().dataFolder + "profiles");
    RecordTemporariesIn(AppPaths().dataFolder + kTemporaryRecords);
    RemoveRecordedTemporaries(AppPaths().dataFolder + kTemporaryRecords);
    FinishRecordedReplaces(AppPaths().dataFolder + kTemporaryRecords);
    MakeGlobalObjects();
    GenSettings().LoadOrCreate();
    LoadProblems().SettingsLoaded(GenSettings());
    // Connected only while the tips show, so later come-forward requests go to the main window
    // alone.
    const QMetaObject::Connection tipForward =
        QObject::connect(&instance, &TSingleInstance::comeForward, &BringModalForward);
    ShowTips(GenSettings(), false);
    QObject::disconnect(tipForward);
    if (closedBeforeTheWindow) {
        SaveAtExit();
        return 0;
    }
    LoadMp3Lists();
    LoadProblems().ListsLoaded(MplManager());

    TPictureModules pictures;
    int status = 0;
    {
        TfCorvella4 window;
        QObject::connect(&instance, &TSingleInstance::comeForward, &window, &TfCorvella4::WMUser);
        // The handler is emptied again before the window is destroyed, so a signal that arrives
        // later calls nothing.
        closeSignals.HandleWith([&window] { window.CloseRequested(); });
        window.show();
        status = QApplication::exec();
        closeSignals.HandleWith({});
    }
    SaveAtExit();
    return status;
}
