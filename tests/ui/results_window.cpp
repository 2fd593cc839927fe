/*
 * Builds the scan results window over a given list, shows it and waits until it is active, then
 * looks up its results tree view by object name. The helpers map entries to rows and column tags
 * to columns through the window's model, and drive the view with clicks, Space, key presses or a
 * right-click context menu. TDiscRequestAnswers polls for a modal disc request, answers it from
 * its list of booleans and records each request's label text.
 */
#include "tests/ui/results_window.h"

#include "tests/ui/item_clicks.h"
#include "tests/ui/modal_dialogs.h"
#include "model/u_bwfs.h"
#include "ui/results/u_discneeded.h"
#include "ui/results/u_resultsmodel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

TResultsWindow::TResultsWindow(TBWDupeFileList& list, bool details)
{
    // The profile is reset first so that the two fields set after it keep their values; the
    // settings must be filled before the window is made from them.
    settings.NewProfile();
    settings.ScanResMaximized = false;
    settings.ScanResDetails = details;
    window = std::make_unique<TfScanResults>(settings);
    window->SetResults(&list);
    window->RefreshList();
    window->show();
    window->activateWindow();
    // qFail only records the failure, so the constructor still goes on and looks up the view.
    if (!QTest::qWaitForWindowActive(window.get()))
        QTest::qFail("the results window never became active", __FILE__, __LINE__);
    view = window->findChild<QTreeView*>("lvResults");
}

QAction* TResultsWindow::Action(const char* name) const
{
    return window->findChild<QAction*>(name);
}

QString TResultsWindow::Status() const
{
    return window->findChild<QStatusBar*>("sb")->currentMessage();
}

int TResultsWindow::ColumnOf(int tag) const
{
    // Scans every column of the view's model in order and answers the first one whose tag matches.
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (window->Model().ColumnTag(column) == tag)
            return column;
    return -1;
}

int TResultsWindow::RowOf(const TBWDupeFile* entry) const
{
    return window->Model().RowOf(entry);
}

QModelIndex TResultsWindow::Index(const TBWDupeFile* entry, int column) const
{
    return view->model()->index(RowOf(entry), column);
}

QString TResultsWindow::Cell(int row, int column) const
{
    return view->model()->index(row, column).data().toString();
}

QString TResultsWindow::Cell(const TBWDupeFile* entry, int tag) const
{
    return Cell(RowOf(entry), ColumnOf(tag));
}

void TResultsWindow::Click(const TBWDupeFile* entry) const
{
    ClickItem(*view, Index(entry));
}

void TResultsWindow::CheckRow(int row) const
{
    // The click on column 0 makes the row current, so the Space that follows toggles the check
    // mark of that row and not of another.
    ClickItem(*view, view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Space);
}

void TResultsWindow::Check(const TBWDupeFile* entry) const
{
    CheckRow(RowOf(entry));
}

void TResultsWindow::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(view, key, modifiers);
}

void TResultsWindow::ChooseFromRowMenu(const TBWDupeFile* entry, const char* actionName) const
{
    Click(entry);
    // The event carries the cell's centre in viewport coordinates, plus the same point mapped to
    // the screen as its global position.
    const QPoint at = view->visualRect(Index(entry)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rightClick);
    auto* menu = window->findChild<QMenu*>("pmFiles");
    // A missing or unexposed menu ends the helper after the failure is recorded, so no click lands
    // on a null menu.
    if (!menu || !QTest::qWaitForWindowExposed(menu)) {
        QTest::qFail("the row's menu did not open", __FILE__, __LINE__);
        return;
    }
    // Clicks the middle of the named action's area within the open menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Action(actionName)).center());
}

QStringList TResultsWindow::Rows() const
{
    QStringList rows;
    for (int row = 0; row < window->Model().rowCount(); ++row) {
        const TBWDupeFile* entry = window->Model().EntryAt(row);
        // A reference entry whose file is named "a.mp3" gives "R a.mp3"; every other state gives
        // "D a.mp3".
        rows << QString(entry->State() == dsReference ? "R " : "D ") + QString::fromStdString(entry->File()->Name());
    }
    return rows;
}

std::vector<std::string> TResultsWindow::Names() const
{
    std::vector<std::string> names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names.push_back(Cell(row, 0).toStdString());
    return names;
}

TDiscRequestAnswers::TDiscRequestAnswers(std::vector<bool> answers) : answers_(std::move(answers))
{
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        // Runs on each tick and does nothing until a disc request is the active modal widget;
        // clicking a button closes it, so each request is answered once.
        auto* request = dynamic_cast<TfDiscNeeded*>(QApplication::activeModalWidget());
        if (!request)
            return;
        asked << request->findChild<QLabel*>("lblDisc")->text();
        // asked already holds the request just seen, so request n reads answers_[n-1]. With
        // answers {true, false}, the first request gets OK, the second is cancelled, and a third
        // is cancelled because it lies beyond the answers. With no answers, every request is
        // cancelled.
        if (std::size_t(asked.size()) > answers_.size() || !answers_[std::size_t(asked.size()) - 1]) {
            ClickButton(*request, "bCancel");
            return;
        }
        // Change Path is clicked before OK, so the folder it sets is the one that OK accepts.
        if (changePath)
            ClickButton(*request, "bChangePath");
        ClickButton(*request, "bOK");
    });
    // Polls every 5 ms for as long as the object lives.
    poll_.start(5);
}
