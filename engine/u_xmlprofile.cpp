/*
 * Stores each profile as an XML file named after it in the profile folder, whose root element
 * holds one child element per key. Load reads a file into document_, indexes the root's elements
 * by name in elements_ and then calls readValues, whose Read* calls look keys up there; Save
 * starts a fresh document, lets writeValues fill it through the Write* calls, which replace a
 * key's element, and writes it out. Names are matched without regard to letter case, so several
 * spellings of one name may exist; ProfileFiles orders them so the exact spelling comes first, and
 * SetAsideCaseTwins moves the surplus ones away. lastLoadFailure_ and lastListFailure_ tell why
 * the last load or listing failed.
 */
#include "engine/u_xmlprofile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "base/HUtils.h"
#include "base/platform/u_filemove.h"
#include "base/platform/u_wholefile.h"
#include "base/u_asciicase.h"
#include "base/u_bwfunc.h"
#include "base/u_bwtextcase.h"
#include "base/u_bwunicode.h"
#include "base/u_bwxmlwriter.h"

namespace {

constexpr const char* kRootName = "bwprofile";
constexpr const char* kItemName = "item";
constexpr const char* kNumberAttribute = "intval";
// Compared without regard to case, so "A.XML" counts as a profile file.
constexpr std::string_view kExtension = ".xml";

// XML 1.0 holds no control character but tab, line feed and carriage
// return; a text carrying one would make the whole file unreadable.
std::string XmlSafeText(const std::string& text)
{
    // Bytes of 0x80 and above pass, so UTF-8 text stays whole: "a\x01b" becomes "ab".
    std::string safe;
    safe.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= ' ' || c == '\t' || c == '\n' || c == '\r')
            safe += c;
    return safe;
}

// All text below the node, in document order. Walks without recursion, so
// a deeply nested file cannot exhaust the stack.
std::string TextBelow(const pugi::xml_node& node)
{
    // A depth-first walk: descend to a first child, else climb to the nearest ancestor that has a
    // next sibling, stopping on reaching node itself.
    std::string text;
    pugi::xml_node at = node.first_child();
    while (at) {
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata)
            text += at.value();
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        while (at != node && !at.next_sibling())
            at = at.parent();
        if (at == node)
            break;
        at = at.next_sibling();
    }
    return text;
}

// The writer puts the start and end tags of an empty entry on two lines,
// so the line break between them is the empty text.
std::string EntryText(const pugi::xml_node& item)
{
    // Only the single line break counts as empty; an entry of blanks keeps them.
    std::string text = TextBelow(item);
    return text == "\n" ? std::string() : text;
}

bool ParseInteger(const std::string& text, std::int32_t& value)
{
    // from_chars takes no leading plus, so it is skipped here; "+" alone is then empty and fails,
    // as do "12 " and values beyond int32.
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && first != last;
}

std::int32_t ClampedInteger(double value)
{
    // NaN has no integer, so it gives 0; others truncate toward zero and clamp, so -2.7 gives -2
    // and 1e12 gives 2147483647.
    if (std::isnan(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLowest, kHighest));
}

bool HasProfileExtension(const std::string& fileName)
{
    // The name must have something before the extension: ".xml" alone is not a profile.
    return fileName.size() > kExtension.size() &&
           SameTextAscii(std::string_view(fileName).substr(fileName.size() - kExtension.size()), kExtension);
}

// The parser also takes several elements in a row at the top, which no
// profile file holds.
bool HasOneProfileRoot(const pugi::xml_document& document)
{
    // Exactly one top node, and it must be the profile root element.
    const auto top = document.children();
    return std::distance(top.begin(), top.end()) == 1 && document.first_child().type() == pugi::node_element &&
           std::string_view(document.first_child().name()) == kRootName;
}

// Names are of every script, so their letter case is too.
bool NameOrderIgnoringCase(const std::string& a, const std::string& b)
{
    // Ties after folding are broken by bytes, so the order is total and spellings of one name stay
    // together: "ABC" sorts before "abc".
    const std::u32string foldedA = FoldedCodePoints(a), foldedB = FoldedCodePoints(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

// Sets aside all but one of the files of one name in several spellings:
// the damaged ones first; of the others, the first stays.
void SetAsideTwins(const std::vector<std::string>& twins, const std::string& folder,
                   const std::function<bool(const std::string& spelling)>& isDamaged, std::vector<TBWSetAside>& setAside)
{
    // isDamaged receives the file name without its extension; each set-aside entry records its
    // original path, where SetAsideFile put it, and whether it was damaged.
    std::vector<std::string> sound;
    for (const std::string& file : twins) {
        if (isDamaged(file.substr(0, file.size() - kExtension.size())))
            setAside.push_back({folder + file, SetAsideFile(folder + file), true});
        else
            sound.push_back(file);
    }
    // If every spelling is damaged all are set aside; otherwise the first sound one stays.
    for (std::size_t i = 1; i < sound.size(); ++i)
        setAside.push_back({folder + sound[i], SetAsideFile(folder + sound[i]), false});
}

}  // namespace

bool IsStorableProfileName(const std::string& name)
{
    // A name with a slash would reach another folder and a NUL would cut the path short.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

TXMLProfileInterface::TXMLProfileInterface(std::string folder, std::string dataFolder)
    : TBWProfileInterface(std::move(folder)), dataFolder_(std::move(dataFolder))
{
}

std::string TXMLProfileInterface::FolderPath() const
{
    // A data folder given at construction takes the place of the application's; with neither the
    // result is empty, which every caller treats as no profile folder.
    const std::string dataFolder = dataFolder_.empty() ? AppPaths().dataFolder : dataFolder_;
    if (dataFolder.empty())
        return {};
    const std::string base = AddTrailingBackslash(dataFolder);
    // Always ends with a delimiter, so callers append file names directly.
    return Folder().empty() ? base : base + Folder() + kPathDelimiter;
}

pugi::xml_node TXMLProfileInterface::Element(const std::string& key) const
{
    const auto found = elements_.find(key);
    // Absent keys give a null node, which reads as false and has no children.
    return found == elements_.end() ? pugi::xml_node() : found->second;
}

pugi::xml_node TXMLProfileInterface::ClearedElement(const std::string& key)
{
    pugi::xml_node element = Element(key);
    if (!element) {
        // A new key is appended to the root and indexed; an existing one keeps its place and is
        // only emptied.
        element = root_.append_child(key.c_str());
        elements_.emplace(key, element);
    }
    element.remove_children();
    return element;
}

void TXMLProfileInterface::ResetDocument(bool withRoot)
{
    // elements_ holds nodes of document_, so it is emptied along with it.
    elements_.clear();
    document_.reset();
    // Load passes false, leaving root_ null until a file parses; Save passes true so writes have a
    // root to append to.
    root_ = withRoot ? document_.append_child(kRootName) : pugi::xml_node();
}

std::string TXMLProfileInterface::ReadString(const std::string& key, const std::string& defaultValue) const
{
    const pugi::xml_node element = Element(key);
    // Blanks and control characters at either end are dropped, so " 42 " reads as "42".
    return element ? TrimBlanksAndControls(TextBelow(element)) : defaultValue;
}

std::int32_t TXMLProfileInterface::ReadInteger(const std::string& key, std::int32_t defaultValue) const
{
    std::int32_t value = 0;
    // An absent key reads as "", which fails to parse and gives defaultValue, as does "4.5".
    return ParseInteger(ReadString(key, ""), value) ? value : defaultValue;
}

double TXMLProfileInterface::ReadFloat(const std::string& key, double defaultValue) const
{
    // Floats are stored as whole numbers (WriteFloat truncates); a stored 0 and an unreadable
    // value both give defaultValue.
    const std::int32_t whole = ReadInteger(key, 0);
    return whole == 0 ? defaultValue : whole;
}

// Lists of this layout hold their entries and no count, so they cannot be
// damaged.
bool TXMLProfileInterface::ReadStrings(const std::string& key, std::vector<std::string>& list) const
{
    list.clear();
    // An absent key yields a null node with no children, hence an empty list.
    for (const pugi::xml_node& item : Element(key).children(kItemName))
        list.push_back(EntryText(item));
    return true;
}

bool TXMLProfileInterface::ReadStrings(const std::string& key, std::vector<TBWNumberedText>& list) const
{
    list.clear();
    for (const pugi::xml_node& item : Element(key).children(kItemName)) {
        std::int32_t number = 0;
        // An entry with a missing or unparsable number attribute takes 0.
        if (!ParseInteger(TrimBlanksAndControls(item.attribute(kNumberAttribute).value()), number))
            number = 0;
        list.push_back({EntryText(item), number});
    }
    return true;
}

bool TXMLProfileInterface::ValueExists(const std::string& key) const
{
    return static_cast<bool>(Element(key));
}

void TXMLProfileInterface::WriteInteger(const std::string& key, std::int32_t value)
{
    WriteString(key, std::to_string(value));
}

void TXMLProfileInterface::WriteFloat(const std::string& key, double value)
{
    WriteInteger(key, ClampedInteger(value));
}

void TXMLProfileInterface::WriteString(const std::string& key, const std::string& value)
{
    ClearedElement(key).append_child(pugi::node_pcdata).set_value(XmlSafeText(value).c_str());
}

void TXMLProfileInterface::WriteStrings(const std::string& key, const std::vector<std::string>& list)
{
    pugi::xml_node element = ClearedElement(key);
    for (const std::string& entry : list)
        element.append_child(kItemName).append_child(pugi::node_pcdata).set_value(XmlSafeText(entry).c_str());
}

void TXMLProfileInterface::WriteStrings(const std::string& key, const std::vector<TBWNumberedText>& list)
{
    pugi::xml_node element = ClearedElement(key);
    for (const TBWNumberedText& entry : list) {
        pugi::xml_node item = element.append_child(kItemName);
        item.append_attribute(kNumberAttribute).set_value(entry.number);
        item.append_child(pugi::node_pcdata).set_value(XmlSafeText(entry.text).c_str());
    }
}

std::vector<std::string> TXMLProfileInterface::FileNames(const std::string& folder) const
{
    // Cleared on each listing so it tells only of the last one.
    lastListFailure_.clear();
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error), end;
    // Stops at the first error, returning the names listed before it.
    for (; !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as a file.
        if (!entries->is_directory(typeError))
            names.push_back(entries->path().filename().string());
    }
    // A folder not made yet holds no profile; one that cannot be read may.
    if (error && error != std::errc::no_such_file_or_directory)
        lastListFailure_ = folder + ": " + error.message();
    return names;
}

std::vector<std::string> TXMLProfileInterface::ProfileFileNames(const std::string& folder) const
{
    std::vector<std::string> names = FileNames(folder);
    std::erase_if(names, [](const std::string& name) { return !HasProfileExtension(name); });
    return names;
}

std::vector<std::string> TXMLProfileInterface::ListProfiles() const
{
    const std::string folder = FolderPath();
    if (folder.empty())
        return {};
    std::vector<std::string> names;
    for (const std::string& fileName : ProfileFileNames(folder))
        names.push_back(fileName.substr(0, fileName.size() - kExtension.size()));
    // Sorting with folding puts a name's spellings next to each other, so unique keeps one per
    // name, the first in byte order.
    std::sort(names.begin(), names.end(), NameOrderIgnoringCase);
    names.erase(std::unique(names.begin(), names.end(), SameTextNoCase), names.end());
    return names;
}

// The files of the folder named name + ".xml" in any letter case, the one
// in exactly that case first.
std::vector<std::string> TXMLProfileInterface::ProfileFiles(const std::string& name) const
{
    const std::string folder = FolderPath();
    if (folder.empty() || !IsStorableProfileName(name))
        return {};
    // Compared without regard to case, so "music.xml" and "Music.XML" both match "Music".
    const std::string wanted = name + std::string(kExtension);
    std::vector<std::string> files;
    for (const std::string& fileName : FileNames(folder))
        if (SameTextNoCase(fileName, wanted))
            files.push_back(folder + fileName);
    // Then the spelling of the name itself with its extension in another case.
    std::stable_partition(files.begin(), files.end(), [&](const std::string& file) {
        return file.compare(0, folder.size() + name.size(), folder + name) == 0;
    });
    // Run after the first partition, so the final order is the exact file, then the name's own
    // spelling with another extension case, then the rest: for "Music", files "music.xml",
    // "Music.XML" and "Music.xml" end as "Music.xml", "Music.XML", "music.xml".
    std::stable_partition(files.begin(), files.end(),
                          [&](const std::string& file) { return file == folder + wanted; });
    return files;
}

bool TXMLProfileInterface::Load(const std::string& name, const std::function<void()>& readValues)
{
    // Emptied first, so a failed load leaves no values of an earlier profile.
    ResetDocument(false);
    const std::vector<std::string> files = ProfileFiles(name);
    std::string contents;
    // Set before each step can fail, so each early return leaves the reason of that step.
    lastLoadFailure_ = TProfileLoadFailure::Missing;
    if (files.empty())
        return false;
    lastLoadFailure_ = TProfileLoadFailure::Unreadable;
    if (!ReadWholeFile(files.front(), contents))
        return false;
    lastLoadFailure_ = TProfileLoadFailure::Malformed;
    // Blank text between tags is layout, except where it is all an element
    // holds: a list entry of blanks keeps them, and the line break of an
    // empty entry's two tag lines is seen (and read as the empty text).
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!document_.load_buffer(contents.data(), contents.size(), kOptions) || !HasOneProfileRoot(document_)) {
        // A parse that yields a wrong root leaves no partial document behind.
        document_.reset();
        return false;
    }
    root_ = document_.first_child();
    for (const pugi::xml_node& element : root_.children())
        if (element.type() == pugi::node_element)
            elements_.emplace(element.name(), element);
    // Marked as a success before readValues runs, since it reads from the document just loaded.
    lastLoadFailure_ = TProfileLoadFailure::None;
    readValues();
    return true;
}

bool TXMLProfileInterface::Save(const std::string& name, const std::function<void()>& writeValues,
                                const std::string& previousName)
{
    const std::string folder = FolderPath();
    if (folder.empty() || !IsStorableProfileName(name))
        return false;
    const std::string fileName = folder + name + std::string(kExtension);
    // Listed before writing, so the list shows the folder as it was before the new file existed.
    const std::vector<std::string> previous = previousName.empty() ? std::vector<std::string>() : ProfileFiles(previousName);
    ResetDocument(true);
    writeValues();
    // The folder may not exist yet, as FileNames allows.
    CreateDirectoryPath(folder);
    if (!SaveXmlFile(document_, fileName))
        return false;
    // The old file is removed only when the name changed in letter case alone, so that spelling
    // does not remain as a twin beside the new file.
    if (!previous.empty() && previous.front() != fileName && SameTextNoCase(previous.front(), fileName)) {
        std::error_code ignored;
        std::filesystem::remove(previous.front(), ignored);
    }
    return true;
}

void TXMLProfileInterface::Delete(const std::string& name)
{
    // Only the first spelling, the one Load reads, is removed; errors are ignored.
    const std::vector<std::string> files = ProfileFiles(name);
    std::error_code ignored;
    if (!files.empty())
        std::filesystem::remove(files.front(), ignored);
}

std::vector<TBWSetAside> TXMLProfileInterface::SetAsideCaseTwins(
    const std::function<bool(const std::string& spelling)>& isDamaged)
{
    const std::string folder = FolderPath();
    if (folder.empty())
        return {};
    std::vector<std::string> files = ProfileFileNames(folder);
    // In the listing's order, so the first of a name's spellings is the one
    // listed, and the one Load reads for it.
    std::sort(files.begin(), files.end(), NameOrderIgnoringCase);
    std::vector<TBWSetAside> setAside;
    for (auto twins = files.begin(); twins != files.end();) {
        // Each run of spellings equal ignoring case forms one group; the loop moves on to the
        // run's end.
        const auto end = std::find_if(twins, files.end(), [&](const std::string& file) {
            return !SameTextNoCase(file, *twins);
        });
        if (end - twins > 1)
            SetAsideTwins({twins, end}, folder, isDamaged, setAside);
        twins = end;
    }
    return setAside;
}

std::string TXMLProfileInterface::SetAside(const std::string& name)
{
    const std::vector<std::string> files = ProfileFiles(name);
    // An empty string when no file of that name exists.
    return files.empty() ? std::string() : SetAsideFile(files.front());
}
