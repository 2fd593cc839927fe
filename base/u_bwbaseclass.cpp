/*
 * Gives each class a reference with a parent chain and a factory, so objects can be tested for
 * class and created or cloned by class. Every object joins its owner's doubly linked list at the
 * head, and destruction unlinks it and then frees what it owns from the oldest end. Comparables
 * compare on numbered keys whose kind picks text or integer comparison. A text's words are
 * gathered in a thread-local scratch and packed into one block. Similarity is twice the greedily
 * matched words over all words, per field or over the whole text, with threshold checks that stop
 * before full scoring.
 */
#include "base/u_bwbaseclass.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/u_boundededitdistance.h"
#include "base/u_bwfunc.h"
#include "base/u_bwunicode.h"

namespace {

// Atomic so objects built on different threads still get distinct serials; the first object gets
// 1.
std::atomic<std::uint64_t> nextSerial{1};

// Only a to z fold; bytes of 0x80 and above stay as they are, so UTF-8 text is compared byte by
// byte.
unsigned char FoldAsciiUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

bool TBWClass::InheritsFrom(const TBWClass& ancestor) const
{
    // Starts at this class itself and matches by address, so a class counts as inheriting from
    // itself.
    for (const TBWClass* c = this; c; c = c->parent_)
        if (c == &ancestor)
            return true;
    return false;
}

// ---------------------------------------------------------------- TBWObject

const TBWClass& TBWObject::StaticClass()
{
    static const TBWClass info("TBWObject", nullptr, &BWFactoryFor<TBWObject>);
    return info;
}

TBWObject::TBWObject(TBWObject* owner) : owner_(owner), serial_(nextSerial.fetch_add(1))
{
    if (!owner_)
        return;
    // The newest object goes at the head, so firstOwned_ is the newest and lastOwned_ the oldest.
    nextSibling_ = owner_->firstOwned_;
    // An empty list makes this object its tail as well as its head.
    if (nextSibling_)
        nextSibling_->previousSibling_ = this;
    else
        owner_->lastOwned_ = this;
    owner_->firstOwned_ = this;
}

TBWObject::~TBWObject()
{
    // Unlinking first means the owner's list never reaches an object that is being destroyed.
    Detach();
    DeleteOwned();
}

void TBWObject::Changed()
{
    // Climbs to the root unless a subclass's override stops it.
    if (owner_)
        owner_->Changed();
}

void TBWObject::Detach()
{
    if (!owner_)
        return;
    // Head and tail are moved before the neighbours are relinked, so a sole member leaves both
    // null.
    if (owner_->firstOwned_ == this)
        owner_->firstOwned_ = nextSibling_;
    if (owner_->lastOwned_ == this)
        owner_->lastOwned_ = previousSibling_;
    if (previousSibling_)
        previousSibling_->nextSibling_ = nextSibling_;
    if (nextSibling_)
        nextSibling_->previousSibling_ = previousSibling_;
    // Cleared links with a null owner_ make a second Detach return at once.
    nextSibling_ = previousSibling_ = nullptr;
    owner_ = nullptr;
}

void TBWObject::DeleteOwned()
{
    // Oldest first: the tail of the list, walking back to its head. Each
    // deleted object takes itself out of the list.
    TBWObject* object = lastOwned_;
    while (object && object->owner_ == this) {
        // Read before the delete, because the deleted object's Detach clears its own links.
        TBWObject* newer = object->previousSibling_;
        delete object;
        object = newer;
    }
    // Clears head and tail however the loop ended.
    firstOwned_ = lastOwned_ = nullptr;
}

// ------------------------------------------------------------ TBWComparable

BW_IMPLEMENT_CLASS(TBWComparable, TBWObject)

std::int32_t CompareTexts(std::string_view a, std::string_view b, bool ignoreCase)
{
    const std::size_t common = std::min(a.size(), b.size());
    // For example "abc" and "abD" with ignoreCase compare 'C' with 'D' and give -1; the result is
    // the byte difference, not only -1 or 1.
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (ignoreCase) {
            x = FoldAsciiUpper(x);
            y = FoldAsciiUpper(y);
        }
        if (x != y)
            return static_cast<std::int32_t>(x) - static_cast<std::int32_t>(y);
    }
    // A shared prefix falls back to length: "ab" against "abc" gives (2>3)-(2<3) = -1.
    return (a.size() > b.size()) - (a.size() < b.size());
}

std::int32_t TBWComparable::Compare(const TBWComparable* other, TBWKey key) const
{
    // kDefaultKey is replaced by the subclass's DefaultKey before anything else.
    if (key == kDefaultKey)
        key = DefaultKey();
    // Asymmetric: a base object compares with a derived one, but the derived object's Compare with
    // the base one returns 0.
    if (!other || !other->InheritsFrom(ClassType()))
        return 0;
    switch (KeyKind(key)) {
    case kkTextCase:
        return CompareTexts(KeyText(key), other->KeyText(key), false);
    case kkTextNoCase:
        return CompareTexts(KeyText(key), other->KeyText(key), true);
    case kkInteger: {
        const std::int64_t mine = KeyInt(key), theirs = other->KeyInt(key);
        // Subtracting the bools gives -1, 0 or 1 without the overflow a 64-bit subtraction could
        // cause.
        return (mine > theirs) - (mine < theirs);
    }
    }
    // A key kind outside the three gives 0.
    return 0;
}

void TBWComparable::Assign(const TBWComparable&)
{
    // The base refuses to copy; a class that can copy overrides Assign.
    throw EBWClassError(std::string("Abstract method called: ") + ClassName() + " cannot be assigned");
}

TBWComparable* TBWComparable::Clone(TBWObject* newOwner) const
{
    // The dynamic class's factory builds the copy; an abstract class has no factory, so Create
    // returns null and the next line throws.
    TBWObject* created = ClassType().Create(newOwner ? newOwner : Owner());
    if (!created)
        throw EBWClassError(std::string("An instance of ") + ClassName() +
                            " should have been created but hasn't");
    // A factory may return an object of another class; it is deleted before the throw so it does
    // not stay in its owner's list.
    if (!created->InheritsFrom(ClassType())) {
        const std::string message = std::string("The classtype ") + created->ClassName() +
                                    " is not in base class type " + ClassName();
        delete created;
        throw EBWClassError(message);
    }
    auto* copy = static_cast<TBWComparable*>(created);
    // If Assign throws, the copy is deleted, which also takes it out of its owner's list, and the
    // error goes on to the caller.
    try {
        copy->Assign(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

std::int32_t CompareItems(const TBWComparable* a, const TBWComparable* b, TBWKey key)
{
    // A null a gives 0; a null b is left to Compare, which also gives 0.
    return a ? a->Compare(b, key) : 0;
}

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordByte(char c)
{
    // Checked after lowering, so upper-case ASCII letters count as word bytes.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The words of one text while they are gathered, reused from text to text
// so that a file's words cost the one allocation of their block.
struct TWordScratch {
    // The words back to back; offsets begins with 0 and gains each word's end, so Count is its
    // size less one.
    std::string chars;
    std::vector<std::int32_t> offsets;
    // Each entry is the index of a field's last word, -1 when no word came before it.
    std::vector<std::int32_t> ends;

    void Clear()
    {
        chars.clear();
        offsets.assign(1, 0);
        ends.clear();
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(offsets.size()) - 1; }
    void Add(std::string_view word)
    {
        chars += word;
        offsets.push_back(static_cast<std::int32_t>(chars.size()));
    }
    // Count() - 1 is the index of the word just added.
    void EndField() { ends.push_back(Count() - 1); }
    TBWWords Words() const { return TBWWords(chars, offsets, ends); }
};

// A word just gathered at the end of the scratch's characters: taken, or,
// when it is "-" alone, the end of a field.
void TakeWord(TWordScratch& scratch, std::size_t start)
{
    // The word's bytes are already in chars from start; only its offset is still missing.
    const std::string_view word = std::string_view(scratch.chars).substr(start);
    if (word != "-") {
        scratch.offsets.push_back(static_cast<std::int32_t>(scratch.chars.size()));
        return;
    }
    // A "-" alone is dropped from chars and closes a field, but only once some word exists: "a -
    // b" gives words a, b and, after WordsOf closes the last field, ends {0, 1}.
    scratch.chars.resize(start);
    if (scratch.Count() > 0)
        scratch.EndField();
}

// The words of a text of ASCII alone; false at the first byte beyond ASCII,
// which the words of every script must read. Checked only where a word
// ends, so that ASCII names pay for no pass of their own.
bool AddAsciiWords(std::string_view part, TWordScratch& scratch)
{
    std::size_t i = 0;
    while (i < part.size()) {
        if (!IsWordByte(AsciiLower(part[i]))) {
            // The scratch is left partly filled; WordsOf clears it before the full pass.
            if (static_cast<unsigned char>(part[i]) >= 0x80)
                return false;
            ++i;
            continue;
        }
        // at is where this word begins in chars, so only its own bytes are lowered in place.
        const std::size_t start = i, at = scratch.chars.size();
        while (i < part.size() && IsWordByte(AsciiLower(part[i])))
            ++i;
        scratch.chars.append(part.substr(start, i - start));
        std::transform(scratch.chars.begin() + static_cast<std::ptrdiff_t>(at), scratch.chars.end(),
                       scratch.chars.begin() + static_cast<std::ptrdiff_t>(at), AsciiLower);
        TakeWord(scratch, at);
    }
    return true;
}

void AddWordsOfEveryScript(std::string_view part, TWordScratch& scratch)
{
    // Thread-local so the buffer's capacity is reused across calls.
    thread_local std::string composed;
    std::size_t start = scratch.chars.size();
    bool inWord = false, composes = false;
    auto endWord = [&] {
        if (!inWord)
            return;
        // Only a word that had some character needing composition goes through ComposeWord; its
        // bytes from start are replaced with the composed form.
        if (composes) {
            composed.assign(scratch.chars, start);
            ComposeWord(composed);
            scratch.chars.replace(start, std::string::npos, composed);
        }
        TakeWord(scratch, start);
        inWord = composes = false;
    };
    // The first callback appends each folded piece to the current word, starting one if none is
    // open; the second ends the open word.
    WalkWordChars(
        part,
        [&](std::string_view folded, bool needsComposing) {
            if (!inWord)
                start = scratch.chars.size();
            inWord = true;
            composes = composes || needsComposing;
            scratch.chars.append(folded);
        },
        [&](char32_t) { endWord(); });
    // The text's last word has no separator after it, so it is closed here.
    endWord();
}

TWordScratch& Scratch()
{
    // Cleared on each call: a caller must finish with the scratch before anything else calls
    // Scratch on the same thread.
    thread_local TWordScratch scratch;
    scratch.Clear();
    return scratch;
}

// A field that lost all its words goes, but the last one stays, so that a
// text of short words alone still has its one field.
void DropEmptyFields(std::vector<std::int32_t>& ends)
{
    if (ends.size() < 2)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i)
        if (ends[i] >= 0 && ends[i] < ends[i + 1])
            ends[kept++] = ends[i];
    // The last end always stays, so a text whose every word was dropped keeps one field, its end
    // -1.
    ends[kept++] = ends.back();
    ends.resize(kept);
}

}  // namespace

// ----------------------------------------------------------------- TBWWords

TBWWords::TBWWords(std::string_view chars, std::span<const std::int32_t> offsets,
                   std::span<const std::int32_t> fieldEnds)
{
    const auto count = static_cast<std::int32_t>(offsets.size()) - 1;
    // No words and no fields leave block_ null, which every reader takes as empty.
    if (count <= 0 && fieldEnds.empty())
        return;
    // Offsets hold one more entry than the words; the bytes are rounded up to whole ints, 10 bytes
    // taking 3.
    const std::size_t numbers = kHeader + fieldEnds.size() + offsets.size();
    block_.reset(new std::int32_t[numbers + (chars.size() + 3) / 4]);
    block_[kCount] = count;
    block_[kFieldCount] = static_cast<std::int32_t>(fieldEnds.size());
    // Found once here so that CountMatches can pick the ASCII distance without scanning words.
    block_[kAscii] = IsAsciiText(chars) ? 1 : 0;
    std::copy(fieldEnds.begin(), fieldEnds.end(), block_.get() + kHeader);
    std::copy(offsets.begin(), offsets.end(), block_.get() + kHeader + fieldEnds.size());
    std::memcpy(block_.get() + numbers, chars.data(), chars.size());
}

// block_ starts null, so assignment can build the copy.
TBWWords::TBWWords(const TBWWords& other)
{
    *this = other;
}

TBWWords& TBWWords::operator=(const TBWWords& other)
{
    if (this == &other)
        return *this;
    if (!other.block_) {
        block_.reset();
        return *this;
    }
    // The length is derived from the stored counts, not kept in the block.
    const std::size_t length = other.BlockLength();
    block_.reset(new std::int32_t[length]);
    std::memcpy(block_.get(), other.block_.get(), length * sizeof(std::int32_t));
    return *this;
}

std::size_t TBWWords::BlockLength() const
{
    // The last offset is the total byte count: 2 fields, 3 words and 11 bytes give 3+2+4 = 9 ints
    // plus 3 for the bytes, 12 in all.
    const std::size_t numbers = kHeader + block_[kFieldCount] + block_[kCount] + 1;
    const auto chars = static_cast<std::size_t>(block_[numbers - 1]);
    return numbers + (chars + 3) / 4;
}

// ------------------------------------------------------ TBWWordedComparable

BW_IMPLEMENT_CLASS(TBWWordedComparable, TBWComparable)

TBWKeyKind TBWWordedComparable::KeyKind(TBWKey key) const
{
    // Word keys compare case-sensitively, since the words are already folded.
    return key >= kFirstWordKey ? kkTextCase : TBWComparable::KeyKind(key);
}

std::string TBWWordedComparable::KeyText(TBWKey key) const
{
    if (key < kFirstWordKey)
        return TBWComparable::KeyText(key);
    const std::int32_t index = key - kFirstWordKey;
    // A word index past the last gives an empty text, which sorts before any word.
    return index < words_.Count() ? std::string(words_[index]) : std::string();
}

void TBWWordedComparable::Assign(const TBWComparable& source)
{
    // A source that is not worded leaves the words as they were, without the base's error.
    if (const auto* worded = dynamic_cast<const TBWWordedComparable*>(&source))
        words_ = worded->words_;
}

void TBWWordedComparable::SetText(const std::string& text)
{
    words_ = WordsOf(WordedPart(text));
}

TBWWords TBWWordedComparable::WordsOf(std::string_view part)
{
    // One pass straight into the words: every file name added to the model
    // comes through here, so no normalised copy of the text is made.
    TWordScratch& scratch = Scratch();
    // ASCII first; at the first byte beyond ASCII the scratch is emptied and the whole text is
    // read again by the slower pass.
    if (!AddAsciiWords(part, scratch)) {
        scratch.Clear();
        AddWordsOfEveryScript(part, scratch);
    }
    // The last field closes here; a text without words gets no field at all.
    if (scratch.Count() > 0)
        scratch.EndField();
    return scratch.Words();
}

void TBWWordedComparable::DropShortWords(std::int32_t minimumLength)
{
    if (minimumLength <= 0)
        return;
    // Each field end follows its last word kept, -1 when none before it is.
    TWordScratch& scratch = Scratch();
    const std::span<const std::int32_t> ends = words_.FieldEnds();
    // Copies the old ends, which the loop rewrites as new indices.
    scratch.ends.assign(ends.begin(), ends.end());
    std::size_t nextEnd = 0;
    for (std::int32_t i = 0; i < words_.Count(); ++i) {
        if (WordLength(words_[i]) >= minimumLength)
            scratch.Add(words_[i]);
        // A loop, since several fields may end at the same word; keeping a and ccc of a, bb, ccc
        // with ends {1, 2} gives ends {0, 1}.
        for (; nextEnd < scratch.ends.size() && scratch.ends[nextEnd] == i; ++nextEnd)
            scratch.ends[nextEnd] = scratch.Count() - 1;
    }
    // Fields left empty by the dropped words go before the block is rebuilt.
    DropEmptyFields(scratch.ends);
    words_ = scratch.Words();
}

std::string TBWWordedComparable::GetWord(std::int32_t index, std::int32_t field) const
{
    // A negative field passes both checks and counts index from the first word of the whole list.
    if (field >= FieldCount())
        return {};
    // Widened so that a large index cannot overflow the addition.
    const std::int64_t position = static_cast<std::int64_t>(FieldStart(field)) + index;
    if (position < 0 || position >= words_.Count())
        return {};
    return std::string(words_[static_cast<std::int32_t>(position)]);
}

std::int32_t TBWWordedComparable::CountMatches(const TBWWordedComparable& other,
                                               std::int32_t field, std::int32_t otherField,
                                               std::int32_t tolerance) const
{
    const std::int32_t mine = WordCount(field), otherCount = other.WordCount(otherField);
    if (mine == 0 || otherCount == 0)
        return 0;
    const std::int32_t start = field < 0 ? 0 : FieldStart(field);
    const std::int32_t otherStart = otherField < 0 ? 0 : other.FieldStart(otherField);

    const TBWWords::TView words = words_.View(), otherWords = other.words_.View();
    // The ASCII distance is used only when both word lists are ASCII.
    const bool ascii = words_.IsAscii() && other.words_.IsAscii();
    auto matches = [&](std::string_view word, std::string_view candidate) {
        if (tolerance <= 0)
            return word == candidate;
        return ascii ? WithinAsciiDistance(word, candidate, tolerance) : WithinEditDistance(word, candidate, tolerance);
    };
    std::int32_t count = 0;
    // Up to 64 of the other's words fit one bitmask, bit j marking word j as taken.
    if (otherCount <= 64) {
        // The scan's innermost loop: used flags in one word, nothing allocated.
        std::uint64_t used = 0;
        for (std::int32_t i = 0; i < mine; ++i) {
            const std::string_view word = words[start + i];
            for (std::int32_t j = 0; j < otherCount; ++j)
                if (!(used >> j & 1) && matches(word, otherWords[otherStart + j])) {
                    used |= std::uint64_t{1} << j;
                    ++count;
                    break;
                }
        }
        return count;
    }
    // Beyond 64 words the flags go in a vector with the same greedy rule.
    std::vector<char> used(static_cast<std::size_t>(otherCount), 0);
    for (std::int32_t i = 0; i < mine; ++i)
        for (std::int32_t j = 0; j < otherCount; ++j)
            if (!used[j] && matches(words[start + i], otherWords[otherStart + j])) {
                used[j] = 1;
                ++count;
                break;
            }
    return count;
}

double TBWWordedComparable::FieldScore(const TBWWordedComparable& other, std::int32_t field,
                                       std::int32_t otherField, std::int32_t tolerance) const
{
    const std::int32_t total = WordCount(field) + other.WordCount(otherField);
    // Two empty fields count as identical; otherwise 3 and 2 words with 2 matches score 4/5 = 0.8.
    if (total == 0)
        return 1.0;
    return 2.0 * CountMatches(other, field, otherField, tolerance) / total;
}

double TBWWordedComparable::SimilarityInOrder(const TBWWordedComparable& other,
                                              std::int32_t tolerance) const
{
    // A different number of fields scores 0, and no fields at all scores 1.0.
    if (FieldCount() != other.FieldCount())
        return 0.0;
    double result = 1.0;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        result = std::min(result, FieldScore(other, i, i, tolerance));
    return result;
}

double TBWWordedComparable::SimilarityAnyOrder(const TBWWordedComparable& other,
                                               std::int32_t tolerance) const
{
    // The side with fewer fields goes outside; each of its fields takes its best match among the
    // other's, which may serve several.
    if (FieldCount() > other.FieldCount())
        return other.SimilarityAnyOrder(*this, tolerance);
    double result = 1.0;
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        double best = 0.0;
        for (std::int32_t j = 0; j < other.FieldCount(); ++j)
            best = std::max(best, FieldScore(other, i, j, tolerance));
        result = std::min(result, best);
    }
    return result;
}

double TBWWordedComparable::Similarity(const TBWWordedComparable* other, bool byField,
                                       bool anyFieldOrder, std::int32_t tolerance) const
{
    if (!other)
        return 0.0;
    if (!byField) {
        const std::int32_t total = WordCount() + other->WordCount();
        // Unlike an empty field's 1.0, two texts without words score 0 here.
        return total == 0 ? 0.0 : 2.0 * CountMatches(*other, -1, -1, tolerance) / total;
    }
    return anyFieldOrder ? SimilarityAnyOrder(*other, tolerance)
                         : SimilarityInOrder(*other, tolerance);
}

bool TBWWordedComparable::FieldScoreAtLeast(const TBWWordedComparable& other, std::int32_t field,
                                            std::int32_t otherField, std::int32_t tolerance,
                                            double threshold) const
{
    const std::int32_t mine = WordCount(field), theirs = other.WordCount(otherField);
    // Matches never exceed the smaller count, so 1 word against 4 is capped at 0.4 and fails 0.5
    // without any matching.
    if (mine + theirs > 0 && 2.0 * std::min(mine, theirs) / (mine + theirs) < threshold)
        return false;
    return FieldScore(other, field, otherField, tolerance) >= threshold;
}

bool TBWWordedComparable::AnyOrderAtLeast(const TBWWordedComparable& other, std::int32_t tolerance,
                                          double threshold) const
{
    // Swapped as SimilarityAnyOrder does, so both answer alike.
    if (FieldCount() > other.FieldCount())
        return other.AnyOrderAtLeast(*this, tolerance, threshold);
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        bool found = false;
        for (std::int32_t j = 0; j < other.FieldCount() && !found; ++j)
            found = FieldScoreAtLeast(other, i, j, tolerance, threshold);
        if (!found)
            return false;
    }
    // With no fields the score would be 1.0, so the result follows the threshold.
    return FieldCount() > 0 || 1.0 >= threshold;
}

bool TBWWordedComparable::SimilarAtLeast(const TBWWordedComparable& other, bool byField,
                                         bool anyFieldOrder, std::int32_t tolerance,
                                         double threshold) const
{
    if (!byField)
        return WordCount() + other.WordCount() == 0
                   ? 0.0 >= threshold
                   : FieldScoreAtLeast(other, -1, -1, tolerance, threshold);
    if (anyFieldOrder)
        return AnyOrderAtLeast(other, tolerance, threshold);
    if (FieldCount() != other.FieldCount())
        return 0.0 >= threshold;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!FieldScoreAtLeast(other, i, i, tolerance, threshold))
            return false;
    return FieldCount() > 0 || 1.0 >= threshold;
}

std::vector<std::string> TBWWordedComparable::Words() const
{
    std::vector<std::string> words;
    words.reserve(static_cast<std::size_t>(words_.Count()));
    for (std::int32_t i = 0; i < words_.Count(); ++i)
        words.emplace_back(words_[i]);
    return words;
}

std::string TBWWordedComparable::WordsText() const
{
    return JoinBracketed(Words());
}
