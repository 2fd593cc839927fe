/*
 * Implements the wizard: how a sequence of steps moves through its pages, and the dialog that
 * shows them. A TWizSequence holds one TStep per position, each keeping its class and a page or
 * child sequence made from that class only when first needed. Each move (First, Next, Prev, Last)
 * asks the current child sequence first and moves its own index only when the child has no page
 * that way. TfpWizard takes a sequence in Start and shows whatever page each move returns; its
 * button handlers use sequence_ unchecked, so Start must come before any of them. An
 * application-wide event filter turns Backspace into Back.
 */
#include "ui/wizard/up_wizard.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/common/u_helpwindow.h"
#include "ui/common/u_pictures.h"
#include "ui/common/u_prompts.h"

namespace {

const char* const kWindowCaption = "Configuration Wizard";
const char* const kDefaultTitle = "Configuration wizard";
const char* const kNextCaption = "&Next >>";
const char* const kFinishCaption = "&Finish";
const QColor kFramePen(19, 182, 126);
const QColor kTitleColour(102, 153, 204);

// A panel whose content sits in a frame with rounded corners.
class TRoundedFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The 4-pixel pen is centred on the path, so insetting by 3 keeps it inside the widget: an 84
    // by 84 frame gets its outline from 3 to 81, and the pen reaches from 1 to 83.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kFramePen, 4));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 10, 10);
    }
};

// Where typing goes: Backspace there deletes a character.
bool IsTextField(const QWidget* widget)
{
    if (!widget)
        return false;
    // An editable combo box takes typing, a read-only one does not, so Backspace on a read-only
    // combo goes back a page.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

}  // namespace

// ------------------------------------------------------------ step classes

TWizStepClass TWizStepClass::OfPage(TPageMaker make)
{
    // Only one maker is set, so CreateStep treats the class as a page; OfSequence sets only the
    // sequence maker in the same way.
    TWizStepClass stepClass;
    stepClass.makePage_ = std::move(make);
    return stepClass;
}

TWizStepClass TWizStepClass::OfSequence(TSequenceMaker make)
{
    TWizStepClass stepClass;
    stepClass.makeSequence_ = std::move(make);
    return stepClass;
}

// ---------------------------------------------------------------- sequence

TWizSequence::TWizSequence() : steps_(1) {}

TWizSequence::~TWizSequence() = default;

void TWizSequence::SetSteps(std::vector<TWizStepClass> classes)
{
    // Clearing before resizing drops every object the old steps held, because resize alone would
    // keep the existing elements with their pages and children.
    steps_.clear();
    // Like a new sequence, a sequence always has a step, if only of no class.
    steps_.resize(std::max<std::size_t>(classes.size(), 1));
    for (std::size_t i = 0; i < classes.size(); ++i)
        steps_[i].stepClass = std::move(classes[i]);
}

TWizSequence::TStep& TWizSequence::CurrentStepAsIs()
{
    // The clamp reads a step even when index_ is out of range, without changing index_: with 3
    // steps, index -1 reads step 0 and index 5 reads step 2.
    return steps_[static_cast<std::size_t>(std::clamp(index_, 0, StepCount() - 1))];
}

TWizSequence::TStep& TWizSequence::CurrentStepCreated()
{
    TStep& step = CurrentStepAsIs();
    if (!step.HasObject())
        CreateStep(step, step.stepClass);
    return step;
}

// A step whose class has neither maker stays empty, and StepKind then reports wkNone.
void TWizSequence::CreateStep(TStep& step, const TWizStepClass& stepClass)
{
    if (stepClass.makePage_) {
        step.page = stepClass.makePage_();
        // The page stays hidden until ShowPage gives it a parent and shows it.
        step.page->hide();
    } else if (stepClass.makeSequence_) {
        step.child = stepClass.makeSequence_();
        // A nested sequence gets the same window, so its own children inherit it too.
        step.child->SetWizard(wizard_);
    }
}

TWizStepKind TWizSequence::StepKind()
{
    // Asking for the kind creates the step's object if it has none yet.
    const TStep& step = CurrentStepCreated();
    return step.page ? wkPage : step.child ? wkSequence : wkNone;
}

QStringList TWizSequence::KeptOnCancel()
{
    // Only child sequences made so far add lines; the base sequence keeps nothing of its own.
    QStringList kept;
    for (const TStep& step : steps_)
        if (step.child)
            kept += step.child->KeptOnCancel();
    return kept;
}

void TWizSequence::Cancelled()
{
    for (const TStep& step : steps_)
        if (step.child)
            step.child->Cancelled();
}

TfrpProfile* TWizSequence::CurrentPage()
{
    // An empty step asks ClassForStep; if that also answers none, CreateStep makes nothing and the
    // null page below makes moves skip the step.
    if (StepKind() == wkNone) {
        const int asked = index_;
        const TWizStepClass stepClass = ClassForStep();
        // ClassForStep may have jumped elsewhere (Last): the class belongs
        // to the step it was asked for.
        CreateStep(steps_[static_cast<std::size_t>(std::clamp(asked, 0, StepCount() - 1))], stepClass);
        // If ClassForStep moved index_ (for example by calling Last), the page to show is the one
        // at the new index, so the lookup starts again there.
        if (index_ != asked)
            return CurrentPage();
    }
    TStep& step = CurrentStepAsIs();
    // A child step answers its child's current page, so an earlier sub-sequence reached by Back
    // shows the page it was left on.
    return step.child ? step.child->CurrentPage() : step.page.get();
}

bool TWizSequence::IsFirst()
{
    // Creating the current step's object, as CurrentChild does, is a side effect of this check.
    if (index_ > 0)
        return false;
    TWizSequence* child = CurrentChild();
    return !child || child->IsFirst();
}

bool TWizSequence::IsLast()
{
    if (index_ != StepCount() - 1)
        return false;
    TWizSequence* child = CurrentChild();
    return !child || child->IsLast();
}

void TWizSequence::CommitCurrent()
{
    TStep& step = CurrentStepCreated();
    // Only page steps are written here; a child step writes its pages as it moves through them.
    if (step.page && index_ >= 0) {
        step.page->SaveToProfile();
        AfterSave();
    }
}

void TWizSequence::LoadCurrent()
{
    TStep& step = CurrentStepCreated();
    if (step.child) {
        step.child->LoadCurrent();
    } else if (step.page && index_ >= 0) {
        step.page->Refresh();
        AfterLoad();
    }
}

// Order of a forward move: the child moves first; once it has no page left, it is told Leave and
// the parent ChildLeft. Only then is this sequence's own page committed and the index advanced.
// With steps [page A, step whose ClassForStep gives none, page B] and index 0, A is committed,
// step 1 gives no page and is passed, and step 2 shows a fresh B, which LoadCurrent fills.
TfrpProfile* TWizSequence::Next()
{
    TfrpProfile* page = nullptr;
    if (TWizSequence* child = CurrentChild()) {
        page = child->Next();
        if (!page) {
            child->Leave();
            ChildLeft(*child);
        }
    }
    if (!page) {
        CommitCurrent();
        // When already on the last step no step is entered, so the page just committed is not
        // filled again.
        const bool wasAtLastStep = index_ >= StepCount() - 1;
        while (index_ < StepCount() - 1 && !page) {
            ++index_;
            // Every step is entered with a fresh object.
            TStep& step = CurrentStepAsIs();
            step.page.reset();
            step.child.reset();
            page = CurrentPage();
            if (TWizSequence* child = CurrentStepAsIs().child.get()) {
                ChildEntered(*child);
                child->Enter();
            }
        }
        if (!wasAtLastStep)
            LoadCurrent();
    }
    // A null answer tells the parent sequence or the window that this sequence is done; Repeat
    // turns that into a restart wrapped in Leave and Enter.
    if (page || !Repeat())
        return page;
    Leave();
    page = First();
    Enter();
    return page;
}

TfrpProfile* TWizSequence::First()
{
    // Steps are not reset here: a step that already has an object keeps it, and its page is filled
    // again by LoadCurrent.
    index_ = 0;
    TfrpProfile* page = nullptr;
    if (TWizSequence* child = CurrentChild()) {
        page = child->First();
    } else {
        page = CurrentPage();
        LoadCurrent();
    }
    // When step 0 shows no page, Next commits nothing (there is no page) and walks forward to the
    // first step that has one.
    return page ? page : Next();
}

TfrpProfile* TWizSequence::Prev()
{
    TfrpProfile* page = nullptr;
    if (TWizSequence* child = CurrentChild())
        page = child->Prev();
    // Going back writes and reloads nothing: earlier pages show what the
    // user left in them.
    const int from = index_;
    // Steps whose CurrentPage is null are skipped backwards just as they are forwards.
    while (!page && !IsFirst()) {
        --index_;
        page = CurrentPage();
    }
    // Without an earlier page the sequence stays on the page still shown,
    // which moving forward must not free as if it were a step ahead.
    if (!page)
        index_ = from;
    return page;
}

TfrpProfile* TWizSequence::Last()
{
    // If the final step shows no page, Prev walks back to the nearest earlier step that does.
    index_ = StepCount() - 1;
    TfrpProfile* page = nullptr;
    if (TWizSequence* child = CurrentChild())
        page = child->Last();
    else
        page = CurrentPage();
    return page ? page : Prev();
}

// ------------------------------------------------------------------ window

TfpWizard::TfpWizard(QWidget* parent)
    : QDialog(parent), pnlClient(new QWidget(this)), lblTitle(new QLabel(QString::fromLatin1(kDefaultTitle), this)),
      bBack(new QPushButton(QStringLiteral("<< &Back"), this)),
      bNext(new QPushButton(QString::fromLatin1(kNextCaption), this)),
      bCancel(new QPushButton(QStringLiteral("&Cancel"), this)), bHelp(new QPushButton(QStringLiteral("&Help"), this))
{
    setObjectName("fpWizard");
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(534, 363);

    pnlClient->setObjectName("pnlClient");
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(TitlePanel());

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(LeftPanel());
    body->addWidget(pnlClient, 1);
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(body, 1);
    window->addWidget(ButtonPanel());

    connect(bNext, &QPushButton::clicked, this, &TfpWizard::bNextClick);
    connect(bBack, &QPushButton::clicked, this, &TfpWizard::bBackClick);
    connect(bCancel, &QPushButton::clicked, this, &TfpWizard::bCancelClick);
    connect(bHelp, &QPushButton::clicked, this, &TfpWizard::ShowHelp);
    auto* aHelp = new QAction(this);
    aHelp->setObjectName("aHelp");
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(aHelp, &QAction::triggered, this, &TfpWizard::ShowHelp);
    addAction(aHelp);
    // Key presses go to the focused control, not the dialog, so the filter is installed on the
    // whole application; the destructor removes it.
    qApp->installEventFilter(this);
}

TfpWizard::~TfpWizard()
{
    qApp->removeEventFilter(this);
    // The pages go with their sequence, before the window's own children.
    currentPage_ = nullptr;
    sequence_.reset();
}

QWidget* TfpWizard::LeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("pnlLeft");
    panel->setFixedWidth(97);
    auto* frame = new TRoundedFrame(panel);
    // The 64-pixel picture placed at 10,10 leaves a 10-pixel margin on each side of the 84-pixel
    // frame.
    frame->setFixedSize(84, 84);
    auto* picture = new QLabel(frame);
    picture->setObjectName("imgLeft");
    picture->setPixmap(ProgramIcon(64));
    picture->setGeometry(10, 10, 64, 64);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

QWidget* TfpWizard::TitlePanel()
{
    // The title panel is the first widget in pnlClient's layout, so pages added by ShowPage sit
    // below it.
    auto* panel = new TRoundedFrame(pnlClient);
    panel->setObjectName("pnlTitle");
    panel->setFixedHeight(49);
    lblTitle->setObjectName("lblTitle");
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(19);
    lblTitle->setFont(font);
    QPalette palette = lblTitle->palette();
    palette.setColor(QPalette::WindowText, kTitleColour);
    lblTitle->setPalette(palette);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(14, 4, 14, 4);
    layout->addWidget(lblTitle);
    return panel;
}

QWidget* TfpWizard::ButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("pnlButtons");
    panel->setFixedHeight(46);
    bBack->setObjectName("bBack");
    bBack->setEnabled(false);
    bNext->setObjectName("bNext");
    bNext->setDefault(true);
    bCancel->setObjectName("bCancel");
    bHelp->setObjectName("bHelp");
    bHelp->setToolTip(QStringLiteral("F1"));
    // Enter goes on to the next page even while Help has the focus.
    bHelp->setAutoDefault(false);
    auto* layout = new QHBoxLayout(panel);
    layout->addWidget(bHelp);
    layout->addStretch();
    layout->addWidget(bBack);
    layout->addWidget(bNext);
    layout->addSpacing(12);
    layout->addWidget(bCancel);
    return panel;
}

void TfpWizard::Start(std::unique_ptr<TWizSequence> sequence)
{
    sequence_ = std::move(sequence);
    sequence_->SetWizard(this);
    ShowPage(sequence_->First());
}

int TfpWizard::Execute(std::unique_ptr<TWizSequence> sequence)
{
    Start(std::move(sequence));
    return exec();
}

void TfpWizard::ShowPage(TfrpProfile* page)
{
    // Pages are detached and hidden rather than deleted, because the sequence owns them and may
    // show them again after Back.
    if (page == currentPage_)
        return;
    if (currentPage_) {
        currentPage_->hide();
        currentPage_->setParent(nullptr);
    }
    currentPage_ = page;
    // A null page leaves the client area empty; GoNext then finishes the wizard.
    if (!page)
        return;
    page->setParent(pnlClient);
    pnlClient->layout()->addWidget(page);
    page->show();
    FocusFirstControl(*page);
    lblTitle->setText(page->pageTitle().isEmpty() ? QString::fromLatin1(kDefaultTitle) : page->pageTitle());
}

void TfpWizard::FocusFirstControl(TfrpProfile& page)
{
    // Walks the focus chain from the page until it comes back round to the page, skipping widgets
    // outside the page, those that do not take Tab focus and disabled ones.
    for (QWidget* widget = page.nextInFocusChain(); widget && widget != &page; widget = widget->nextInFocusChain()) {
        if (!page.isAncestorOf(widget) || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled())
            continue;
        // On a radio group the choice made takes the focus.
        if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && radio->group() && radio->group()->checkedButton())
            widget = radio->group()->checkedButton();
        widget->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TfpWizard::UpdateButtons()
{
    // On the last page Next reads Finish, and bNextClick finishes instead of moving.
    bNext->setText(QString::fromLatin1(sequence_->IsLast() ? kFinishCaption : kNextCaption));
    bBack->setEnabled(!sequence_->IsFirst());
}

void TfpWizard::GoNext()
{
    if (currentPage_) {
        const QString message = currentPage_->Validate();
        // A non-empty message from Validate keeps the user on the page.
        if (!message.isEmpty()) {
            Prompts().ShowWarning(windowTitle(), message);
            return;
        }
    }
    ShowPage(sequence_->Next());
    if (currentPage_)
        UpdateButtons();
    else
        Finish();
}

void TfpWizard::GoBack()
{
    // Without an earlier page the current one stays until the user has
    // answered: a No leaves the wizard as it was.
    if (TfrpProfile* page = sequence_->Prev()) {
        ShowPage(page);
        UpdateButtons();
    } else {
        Cancel(true);
    }
}

void TfpWizard::Finish()
{
    // Next commits a page only when it moves on, so the page being left at Finish is written here.
    sequence_->CommitCurrent();
    done(mrOk);
}

void TfpWizard::Cancel(bool ask)
{
    // On the last page a cancel finishes the wizard instead, keeping what was entered, without
    // asking.
    if (sequence_->IsLast()) {
        Finish();
        return;
    }
    QString question = QStringLiteral("Are you sure you want to cancel this wizard?");
    if (const QStringList kept = sequence_->KeptOnCancel(); !kept.isEmpty())
        question += "\n\n" + kept.join('\n');
    if (ask && !Prompts().ConfirmDestructive(windowTitle(), question))
        return;
    // Only the page on screen is asked to undo its changes; pages written earlier are left to each
    // sequence's Cancelled.
    if (currentPage_)
        currentPage_->CancelChanges();
    sequence_->Cancelled();
    done(mrCancel);
}

void TfpWizard::ShowHelp()
{
    const QString folder = sequence_ ? sequence_->HelpFolder() : QString();
    QString topic = folder + (currentPage_ ? currentPage_->helpTopic() : QString());
    // A page without a help page of its own falls back to the folder's index.htm.
    if (HelpPagePath(topic).isEmpty())
        topic = folder + QStringLiteral("index.htm");
    Prompts().ShowHelpTopic(topic);
}

void TfpWizard::bNextClick()
{
    // On the last page Finish runs directly, without the page's Validate.
    if (sequence_->IsLast())
        Finish();
    else
        GoNext();
}

void TfpWizard::bBackClick()
{
    GoBack();
}

void TfpWizard::bCancelClick()
{
    Cancel(true);
}

void TfpWizard::reject()
{
    // Ending on a request, nobody is asked.
    Cancel(!EndingOnRequest());
}

bool TfpWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Backspace)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only Backspace presses in this window's widgets count; other windows of the application keep
    // their keys.
    if (!widget || widget->window() != this)
        return false;
    // The test is on the dialog's focused widget, not on the watched object, so Backspace in a
    // text field always stays there.
    if (!bBack->isEnabled() || IsTextField(focusWidget()))
        return false;
    bBack->click();
    return true;
}
