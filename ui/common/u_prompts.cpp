/*
 * Implements the user prompts with Qt dialogs. Each dialog is parented to the active modal widget
 * or, failing that, to the active window, and message boxes are widened so that their title fits.
 * Prompts() answers the silent prompts while the program ends on request, and otherwise the
 * current prompts. ReplacePrompts swaps the current prompts, restores the Qt ones when given null,
 * and hands back the prompts it replaced so that a caller can put them back.
 */
#include "ui/common/u_prompts.h"

#include "ui/common/u_helpwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace {

// A box without the modal window as parent would sit behind it, unclickable.
QWidget* DialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // With no active window either, the parent is null and the box becomes a top-level window.
    return QApplication::activeWindow();
}

// Room for the caption in a title bar, beside the window's own buttons.
int TitleWidth(const QString& caption)
{
    constexpr int kTitleButtonsWidth = 160;
    // Integer arithmetic: a caption 200 px wide gives 200 * 3 / 2 + 160 = 460 px.
    return QFontMetrics(QApplication::font()).horizontalAdvance(caption) * 3 / 2 + kTitleButtonsWidth;
}

// A message box as wide as its title needs: window managers cut a title
// wider than its window in the middle, and a short text ("Import complete.")
// makes a narrow box. Answers the button clicked.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                    const QString& details = {})
{
    QMessageBox box(icon, caption, text, buttons, DialogParent());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!details.isEmpty())
        box.setDetailedText(details);
    // The spacer gets a new row below the others, spanning every column, with zero fixed height,
    // so it widens the box without adding height; a box whose layout is not a grid keeps its own
    // width.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // exec answers the value of the standard button clicked.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> Chosen(const QString& answer)
{
    // The file dialogs answer an empty string when cancelled, so an empty answer becomes no
    // answer.
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

class TQtPrompts final : public TUserPrompts {
public:
    bool AskYesNo(const QString& caption, const QString& question) override
    {
        return ShowBox(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    }
    bool ConfirmDestructive(const QString& caption, const QString& question) override
    {
        // No is the default button, so Enter does not confirm the destructive action.
        return ShowBox(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No)
               == QMessageBox::Yes;
    }
    std::optional<bool> AskYesNoCancel(const QString& caption, const QString& question) override
    {
        switch (ShowBox(QMessageBox::Question, caption, question,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes: return true;
        case QMessageBox::No: return false;
        // Cancel, or any other way of closing the box, answers no choice.
        default: return std::nullopt;
        }
    }
    void ShowInformation(const QString& caption, const QString& text) override
    {
        ShowBox(QMessageBox::Information, caption, text, QMessageBox::Ok);
    }
    void ShowInformationWithDetails(const QString& caption, const QString& text, const QString& details) override
    {
        ShowBox(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::NoButton, details);
    }
    void ShowWarning(const QString& caption, const QString& text) override
    {
        ShowBox(QMessageBox::Warning, caption, text, QMessageBox::Ok);
    }
    void ShowError(const QString& caption, const QString& text) override
    {
        ShowBox(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    }
    std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                   const QString& defaultText) override
    {
        QInputDialog dialog(DialogParent());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultText);
        // Window managers cut a title wider than its window in the middle.
        // The dialog's layout sets its size from its fields, so the field
        // gets the width.
        if (auto* field = dialog.findChild<QLineEdit*>())
            field->setMinimumWidth(TitleWidth(caption));
        // An accepted dialog with an empty field answers an empty string, unlike the file dialogs,
        // whose empty answers become no answer.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
    std::optional<QString> BrowseFolder(const QString& caption, const QString& startFolder) override
    {
        return Chosen(QFileDialog::getExistingDirectory(DialogParent(), caption, startFolder));
    }
    std::optional<QString> AskOpenFile(const QString& caption, const QString& filter,
                                       const QString& startName) override
    {
        return Chosen(QFileDialog::getOpenFileName(DialogParent(), caption, startName, filter));
    }
    std::optional<QString> AskSaveFile(const QString& caption, const QString& filter,
                                       const QString& defaultName) override
    {
        return Chosen(QFileDialog::getSaveFileName(DialogParent(), caption, defaultName, filter));
    }
    bool OpenWithDesktop(const QString& fileFolderOrUrl) override
    {
        // An existing file or folder opens as a local file URL; any other text is parsed as a URL
        // as it stands.
        const QUrl url = QFileInfo::exists(fileFolderOrUrl) ? QUrl::fromLocalFile(fileFolderOrUrl)
                                                            : QUrl(fileFolderOrUrl);
        return QDesktopServices::openUrl(url);
    }
    void ShowHelpTopic(const QString& topic) override
    {
        if (!::ShowHelpTopic(topic))
            Prompts().ShowError(QCoreApplication::translate("THelpWindow", "Corvella Help"), MissingHelpMessage(topic));
    }
};

TQtPrompts qtPrompts;
// While the program ends on a request nobody may be there to answer, and a
// box would hold the end up.
TSilentPrompts endingPrompts;
// Never null: ReplacePrompts puts the Qt prompts back when it is given null.
TUserPrompts* current = &qtPrompts;
bool endingOnRequest = false;

} // namespace

TUserPrompts& Prompts()
{
    // The ending flag takes precedence over any replaced prompts.
    return endingOnRequest ? endingPrompts : *current;
}

void SetEndingOnRequest(bool ending)
{
    endingOnRequest = ending;
}

bool EndingOnRequest()
{
    return endingOnRequest;
}

TUserPrompts* ReplacePrompts(TUserPrompts* prompts)
{
    TUserPrompts* replaced = current;
    current = prompts ? prompts : &qtPrompts;
    return replaced;
}
