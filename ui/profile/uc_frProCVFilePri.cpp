/*
 * Edits two priorities of a profile: the order of the file priority criteria, stored as one letter
 * each, and the ordered set of preferred extensions, stored as the checked extensions each
 * followed by a semicolon. LoadFromProfile turns both strings into TChoice lists, each held by a
 * TChoiceListModel: the criteria in a list view, the extensions in a tree view. The TUpDown arrows
 * swap the current row with its neighbour. Check marks and the custom extension button also edit
 * the extension model, and every such model signal is forwarded to Changed. SaveToProfile turns
 * the rows back into the stored strings with the inverse free functions.
 */
#include "ui/profile/uc_frProCVFilePri.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "base/u_semicolonlist.h"
#include "engine/u_cvprofile.h"
#include "tags/u_musichandler.h"
#include "ui/common/u_prompts.h"

namespace {

// Each caption begins with the letter that stands for it in the stored list,
// which is how the list is read back from the captions.
struct TCriterion {
    // The letter stored for this criterion; it must equal the caption's first character, since
    // CriteriaLetters reads the letter back from there.
    char letter;
    const char* caption;
};
constexpr std::array<TCriterion, 4> kCriteria = {{
    {'B', "Bitrate"},
    {'D', "Duration"},
    {'E', "Extension"},
    {'S', "Size"},
}};

// Makes row the current and only selected row of view, so that after a move the selection follows
// the moved entry.
void SelectRow(QAbstractItemView* view, int row)
{
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

}  // namespace

// Follows the stored string letter by letter, so the row order is the priority order: "DSB" gives
// Duration, Size, Bitrate. Letters the table lacks are skipped, a repeated letter gives a repeated
// row, and criteria absent from the string are not added.
std::vector<TChoice> CriteriaChoices(const std::string& priorityList)
{
    std::vector<TChoice> criteria;
    for (const char letter : priorityList) {
        const auto found = std::find_if(kCriteria.begin(), kCriteria.end(),
                                        [letter](const TCriterion& criterion) { return criterion.letter == letter; });
        if (found != kCriteria.end())
            criteria.push_back({QString::fromLatin1(found->caption)});
    }
    return criteria;
}

// The inverse of CriteriaChoices: the first character of each caption, in row order, so Duration
// then Bitrate gives "DB". A row with an empty caption adds nothing.
std::string CriteriaLetters(const std::vector<TChoice>& criteria)
{
    std::string letters;
    for (const TChoice& criterion : criteria)
        if (!criterion.caption.isEmpty())
            letters += criterion.caption.front().toLatin1();
    return letters;
}

// Stored extensions come first, checked and in stored order. After them comes each extension the
// handler knows and the list lacks (compared without case), unchecked, in the handler's order.
// With MP3 and OGG stored and a handler knowing mp3, flac and ogg, the rows are MP3 and OGG
// checked, then flac unchecked.
std::vector<TChoice> ExtensionChoices(const std::string& extPri, const TMusicHandler& handler)
{
    std::vector<TChoice> extensions;
    for (const std::string_view extension : CutAtSemicolons(extPri))
        extensions.push_back({QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size())), true});
    for (std::int32_t index = 0; index < handler.Count(); ++index) {
        const QString known = QString::fromStdString(handler.GetExtension(index));
        if (!HasChoice(extensions, known))
            extensions.push_back({known, false});
    }
    return extensions;
}

// Only checked rows are written, each followed by a semicolon: MP3 checked, FLAC unchecked and OGG
// checked give "MP3;OGG;". An unchecked extension is therefore not stored, and on the next load it
// appears again after the stored ones.
std::string ExtPriText(const std::vector<TChoice>& extensions)
{
    std::string text;
    for (const TChoice& extension : extensions)
        if (extension.checked)
            text += extension.caption.toStdString() + ";";
    return text;
}

// Keeps only ASCII digits and letters, the letters in upper case, and drops everything else, so "
// .m4a" becomes "M4A" and any letter beyond ASCII is lost. The result may be empty.
QString CustomExtension(const QString& typed)
{
    QString extension;
    for (const QChar character : typed)
        if (character.isDigit() && character.unicode() < 128)
            extension += character;
        else if (character.isLetter() && character.unicode() < 128)
            extension += character.toUpper();
    return extension;
}

// The comparison ignores case, so a typed "mp3" counts as present when "MP3" is listed.
bool HasChoice(const std::vector<TChoice>& choices, const QString& caption)
{
    return std::any_of(choices.begin(), choices.end(), [&caption](const TChoice& choice) {
        return choice.caption.compare(caption, Qt::CaseInsensitive) == 0;
    });
}

// Swaps the entry at index with its neighbour above or below and returns its new index. An index
// out of range, or a move past either end, changes nothing and returns index as it was: index 0
// moved up stays 0.
int MoveChoice(std::vector<TChoice>& choices, int index, bool up)
{
    const int target = up ? index - 1 : index + 1;
    const int count = static_cast<int>(choices.size());
    if (index < 0 || index >= count || target < 0 || target >= count)
        return index;
    std::swap(choices[static_cast<std::size_t>(index)], choices[static_cast<std::size_t>(target)]);
    return target;
}

// checkable decides whether rows carry a check box; header is the only column title the model
// reports.
TChoiceListModel::TChoiceListModel(bool checkable, QString header, QObject* parent)
    : QAbstractListModel(parent), checkable_(checkable), header_(std::move(header))
{
}

// A model reset rather than a row change: views drop their rows and selection, and no dataChanged
// is emitted, so loading the profile does not count as a change.
void TChoiceListModel::SetChoices(std::vector<TChoice> choices)
{
    beginResetModel();
    choices_ = std::move(choices);
    endResetModel();
}

// Only an actual swap signals dataChanged, over the two adjacent rows involved, and the page
// forwards that as a change; a refused move stays silent.
int TChoiceListModel::Move(int row, bool up)
{
    const int moved = MoveChoice(choices_, row, up);
    if (moved != row)
        emit dataChanged(index(std::min(row, moved)), index(std::max(row, moved)));
    return moved;
}

// The insertion is announced around the push_back so that attached views add the row; the page
// hears it through rowsInserted.
void TChoiceListModel::Append(const TChoice& choice)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    choices_.push_back(choice);
    endInsertRows();
}

// A flat list: only the invisible root has rows.
int TChoiceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(choices_.size());
}

// checkIndex rejects indexes that are out of range, belong to another model or have a parent,
// before choices_ is indexed. Only a checkable model reports a check state.
QVariant TChoiceListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TChoice& choice = choices_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return choice.caption;
    if (role == Qt::CheckStateRole && checkable_)
        return choice.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

// Only the check state of a checkable model may change, so captions stay as built. Any state other
// than Checked, partial included, clears the mark.
bool TChoiceListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkable_ || role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    choices_[static_cast<std::size_t>(index.row())].checked = value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// Every valid row is enabled and selectable; only a checkable model lets the user toggle it.
Qt::ItemFlags TChoiceListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return checkable_ ? flags | Qt::ItemIsUserCheckable : flags;
}

// Only the first horizontal section has a title; the criteria model is built with an empty one.
QVariant TChoiceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header_;
    return {};
}

// Two stacked arrow buttons with the stretch below them; each click emits changingEx, true for up
// and false for down.
TUpDown::TUpDown(QWidget* parent) : QWidget(parent), btnUp(new QToolButton(this)), btnDown(new QToolButton(this))
{
    btnUp->setObjectName("btnUp");
    btnUp->setArrowType(Qt::UpArrow);
    btnDown->setObjectName("btnDown");
    btnDown->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(btnUp);
    layout->addWidget(btnDown);
    layout->addStretch();
    connect(btnUp, &QToolButton::clicked, this, [this] { emit changingEx(true); });
    connect(btnDown, &QToolButton::clicked, this, [this] { emit changingEx(false); });
}

// Lays out the criteria list and its arrows in the first two grid columns and the extensions and
// theirs in the next two. The custom extension button goes below the extensions and the note spans
// all four columns. Rows cannot be edited in either view, so the captions, which carry the stored
// letters, stay intact.
TfrcProCVFilePri::TfrcProCVFilePri(QWidget* parent)
    : TfrpProfile(parent),
      Label6(new QLabel(tr("File priority criteria:"), this)),
      lbPriority(new QListView(this)),
      udPriority(new TUpDown(this)),
      Label1(new QLabel(tr("File extensions priority:"), this)),
      lvExt(new QTreeView(this)),
      udExt(new TUpDown(this)),
      Button1(new QPushButton(tr("Add Custom E&xtension"), this)),
      Label2(new QLabel(tr("NOTE: Custom extensions have a limited support. Corvella cannot read metadata associated "
                           "with those extensions. Thus, tag based scans will ignore those files. Besides, the result "
                           "window will not display tags, bitrate and duration for these files."),
                        this)),
      criteria_(new TChoiceListModel(false, {}, this)),
      extensions_(new TChoiceListModel(true, tr("Ext"), this))
{
    Label6->setObjectName("Label6");
    lbPriority->setObjectName("lbPriority");
    lbPriority->setModel(criteria_);
    lbPriority->setEditTriggers(QAbstractItemView::NoEditTriggers);
    udPriority->setObjectName("udPriority");
    Label1->setObjectName("Label1");
    lvExt->setObjectName("lvExt");
    lvExt->setModel(extensions_);
    lvExt->setRootIsDecorated(false);
    lvExt->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvExt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    udExt->setObjectName("udExt");
    Button1->setObjectName("Button1");
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label6, 0, 0, 1, 2);
    layout->addWidget(lbPriority, 1, 0);
    layout->addWidget(udPriority, 1, 1);
    layout->addWidget(Label1, 0, 2, 1, 2);
    layout->addWidget(lvExt, 1, 2);
    layout->addWidget(udExt, 1, 3);
    layout->addWidget(Button1, 2, 2, 1, 2);
    layout->addWidget(Label2, 3, 0, 1, 4);
    layout->setRowStretch(1, 1);

    connect(udPriority, &TUpDown::changingEx, this, &TfrcProCVFilePri::udPriorityChangingEx);
    connect(udExt, &TUpDown::changingEx, this, &TfrcProCVFilePri::udExtChangingEx);
    connect(Button1, &QPushButton::clicked, this, &TfrcProCVFilePri::Button1Click);
    // Moves, check marks and added extensions all reach the host as changes.
    connect(criteria_, &QAbstractItemModel::dataChanged, this, &TfrcProCVFilePri::Changed);
    connect(extensions_, &QAbstractItemModel::dataChanged, this, &TfrcProCVFilePri::lvExtChange);
    connect(extensions_, &QAbstractItemModel::rowsInserted, this, &TfrcProCVFilePri::lvExtChange);
    SetHelpTopic("file_priority.htm");
}

void TfrcProCVFilePri::LoadFromProfile()
{
    // Both models are reset from the profile's strings; extensions the handler knows but the
    // profile does not store appear unchecked.
    criteria_->SetChoices(CriteriaChoices(Profile().PriorityList()));
    extensions_->SetChoices(ExtensionChoices(Profile().ExtPri, MusicHandler()));
}

void TfrcProCVFilePri::SaveToProfile()
{
    // For both lists, row order becomes the stored priority order.
    Profile().SetPriorityList(CriteriaLetters(criteria_->Choices()));
    Profile().ExtPri = ExtPriText(extensions_->Choices());
}

void TfrcProCVFilePri::udPriorityChangingEx(bool up)
{
    // Without a current row the arrows do nothing.
    const QModelIndex selected = lbPriority->currentIndex();
    if (selected.isValid())
        SelectRow(lbPriority, criteria_->Move(selected.row(), up));
}

void TfrcProCVFilePri::udExtChangingEx(bool up)
{
    const QModelIndex selected = lvExt->currentIndex();
    if (!selected.isValid())
        return;
    // The moved row stays current, and focus returns to the tree after the click on an arrow.
    SelectRow(lvExt, extensions_->Move(selected.row(), up));
    lvExt->setFocus();
}

void TfrcProCVFilePri::Button1Click()
{
    // A cancelled prompt yields no value and so an empty extension, which adds nothing; a name
    // already listed, in any case, adds nothing either. A new extension is appended checked, which
    // the rowsInserted connection reports as a change.
    const std::optional<QString> typed =
        Prompts().AskText(tr("Custom extension"), tr("Type the extension (without dot):"), {});
    const QString extension = CustomExtension(typed.value_or(QString()));
    if (!extension.isEmpty() && !HasChoice(extensions_->Choices(), extension))
        extensions_->Append({extension, true});
}

void TfrcProCVFilePri::lvExtChange()
{
    Changed();
}
