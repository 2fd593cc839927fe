#pragma once
// The results window over a result list, shown and active, driven as a user
// does: rows clicked, check marks toggled with Space, keys pressed, the
// row's menu opened with a right click; and the disc requests it opens,
// answered as a user does. For the tests of the window and of its file
// actions.
#include "engine/u_dupefiles.h"
#include "ui/common/u_cvgensettings.h"
#include "ui/results/u_scanresults.h"

#include <QModelIndex>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

struct TResultsWindow {
    // With details, the details pane shows too.
    explicit TResultsWindow(TBWDupeFileList& list, bool details = false);

    QAction* Action(const char* name) const;
    QString Status() const;
    // The column that shows tag, -1 when none does.
    int ColumnOf(int tag) const;
    int RowOf(const TBWDupeFile* entry) const;
    QModelIndex Index(const TBWDupeFile* entry, int column = 0) const;
    QString Cell(int row, int column) const;
    QString Cell(const TBWDupeFile* entry, int tag) const;
    void Click(const TBWDupeFile* entry) const;
    void CheckRow(int row) const;
    void Check(const TBWDupeFile* entry) const;
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Right-clicks the row and clicks the action in the menu that opens there.
    void ChooseFromRowMenu(const TBWDupeFile* entry, const char* actionName) const;
    // The rows shown, "R name" for a reference and "D name" for the others, in their order.
    QStringList Rows() const;
    // The names of the rows, in their order.
    std::vector<std::string> Names() const;

    TBWCVGenSettings settings;
    std::unique_ptr<TfScanResults> window;
    QTreeView* view = nullptr;
};

// Answers the disc requests as a user does: OK after choosing the disc's
// folder with Change Path (the folder is the scripted prompts' answer), or
// OK on the folder proposed when changePath is off, or Cancel Copy; a
// request beyond the answers given is cancelled. Records the requests'
// texts.
class TDiscRequestAnswers {
public:
    explicit TDiscRequestAnswers(std::vector<bool> answers = {});

    QStringList asked;
    bool changePath = true;

private:
    std::vector<bool> answers_;
    QTimer poll_;
};
