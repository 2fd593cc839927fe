/*
 * Checks the owner list of TBWObject, key comparison and cloning of TBWComparable, and the word
 * matcher TBWWordedComparable. Objects made with an owner join its list newest first and are freed
 * with it oldest first. Compare reads keys through KeyKind, KeyText and KeyInt, so the small
 * classes here choose what each compares. The matcher turns text into lower-case words grouped
 * into fields split by lone dashes, keeping each field's last word index, and its scores are
 * checked against worked cases and a step-by-step reference.
 */
#include "base/u_bwbaseclass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/u_bwfunc.h"
#include "base/u_bwtoken.h"

namespace {

// Records the order in which objects are freed.
std::vector<std::string>* freedLog = nullptr;

// Logs its name in its destructor body, which runs before the TBWObject part frees what it owns,
// so an owner appears in the log ahead of its owned objects.
class TLoggedObject : public TBWObject {
public:
    TLoggedObject(TBWObject* owner, std::string name) : TBWObject(owner), name_(std::move(name)) {}
    ~TLoggedObject() override
    {
        if (freedLog)
            freedLog->push_back(name_);
    }

private:
    std::string name_;
};

class TKeyed : public TBWComparable {
    BW_CLASS(TKeyed)
public:
    using TBWComparable::TBWComparable;
    // The key passed to Compare is read back as its kind, so each call picks text with case, text
    // without case or integer comparison; text and number are returned whatever the key.
    TBWKeyKind KeyKind(TBWKey key) const override { return static_cast<TBWKeyKind>(key); }
    std::string KeyText(TBWKey) const override { return text; }
    std::int64_t KeyInt(TBWKey) const override { return number; }
    // Compare without a key therefore compares number, as CompareItems does with kDefaultKey
    // below.
    TBWKey DefaultKey() const override { return kkInteger; }
    void Assign(const TBWComparable& source) override
    {
        const auto& keyed = dynamic_cast<const TKeyed&>(source);
        text = keyed.text;
        number = keyed.number;
    }

    std::string text;
    std::int64_t number = 0;
};
BW_IMPLEMENT_CLASS(TKeyed, TBWComparable)

class TDerivedKeyed : public TKeyed {
    BW_CLASS(TDerivedKeyed)
public:
    using TKeyed::TKeyed;
};
// Declared as derived from TKeyed, which lets a TKeyed compare against it but not the other way
// round.
BW_IMPLEMENT_CLASS(TDerivedKeyed, TKeyed)

class TPlain : public TBWComparable {
    // Overrides no key and no Assign, so it compares equal to anything and cannot be cloned.
    BW_CLASS(TPlain)
public:
    using TBWComparable::TBWComparable;
};
BW_IMPLEMENT_CLASS(TPlain, TBWComparable)

std::vector<const TBWObject*> OwnedList(const TBWObject& owner)
{
    std::vector<const TBWObject*> list;
    // Walks FirstOwned then NextSibling until null, in the order the owner keeps: newest first.
    for (const TBWObject* o = owner.FirstOwned(); o; o = o->NextSibling())
        list.push_back(o);
    return list;
}

}  // namespace

TEST(OwnerList, NewestIsFirstAndFreeingGoesOldestFirst)
{
    std::vector<std::string> log;
    freedLog = &log;
    auto* owner = new TLoggedObject(nullptr, "owner");
    auto* a = new TLoggedObject(owner, "a");
    auto* b = new TLoggedObject(owner, "b");
    auto* c = new TLoggedObject(owner, "c");
    // b1 is owned by b, not by owner, so it is absent from owner's list but freed with b.
    new TLoggedObject(b, "b1");
    EXPECT_EQ(OwnedList(*owner), (std::vector<const TBWObject*>{c, b, a}));
    delete owner;
    freedLog = nullptr;
    // owner logs first from its destructor body, then its list is freed a, b, c; b1 comes straight
    // after b because b frees its own before c is reached.
    EXPECT_EQ(log, (std::vector<std::string>{"owner", "a", "b", "b1", "c"}));
}

TEST(OwnerList, FreeingAMiddleObjectJoinsItsNeighbours)
{
    TBWObject owner;
    auto* a = new TBWObject(&owner);
    auto* b = new TBWObject(&owner);
    auto* c = new TBWObject(&owner);
    delete b;
    EXPECT_EQ(OwnedList(owner), (std::vector<const TBWObject*>{c, a}));
    // Once b is unlinked, a and c point at each other in both directions.
    EXPECT_EQ(a->PreviousSibling(), c);
    delete c;
    delete a;
    EXPECT_EQ(owner.FirstOwned(), nullptr);
    auto* d = new TBWObject(&owner);  // the emptied list still takes new objects
    EXPECT_EQ(OwnedList(owner), (std::vector<const TBWObject*>{d}));
}

TEST(OwnerList, SerialsFollowConstructionOrder)
{
    TBWObject first, second;
    EXPECT_LT(first.Serial(), second.Serial());
}

TEST(Compare, OrdersByKeyKind)
{
    struct Case {
        TBWKeyKind kind;
        std::string a, b;
        std::int64_t x, y;
        int sign;
    };
    // With case, bytes compare as they are, so abc sorts after ABC and a prefix first; without
    // case only A to Z fold, so 0xC9 stays below 0xE9; INT64_MAX against INT64_MIN must come out
    // positive, which a plain subtraction would overflow.
    const Case cases[] = {
        {kkTextCase, "abc", "abd", 0, 0, -1},
        {kkTextCase, "abc", "ABC", 0, 0, 1},
        {kkTextCase, "ab", "abc", 0, 0, -1},
        {kkTextNoCase, "abc", "ABC", 0, 0, 0},
        {kkTextNoCase, "\xC9", "\xE9", 0, 0, -1},  // only a to z fold
        {kkInteger, "", "", 5, 7, -1},
        {kkInteger, "", "", INT64_MAX, INT64_MIN, 1},  // no overflow
        {kkInteger, "", "", 3, 3, 0},
    };
    for (const Case& c : cases) {
        TKeyed a, b;
        a.text = c.a;
        b.text = c.b;
        a.number = c.x;
        b.number = c.y;
        const int result = a.Compare(&b, c.kind);
        // Only the sign of Compare is fixed, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b << " kind " << int(c.kind);
    }
}

TEST(Compare, UnrelatedOrMissingOthersCompareEqual)
{
    TKeyed keyed;
    keyed.number = 5;
    TDerivedKeyed derived;
    derived.number = 9;
    TPlain plain;
    EXPECT_EQ(keyed.Compare(nullptr), 0);
    EXPECT_EQ(keyed.Compare(&plain), 0);
    EXPECT_LT(keyed.Compare(&derived), 0);      // a subclass of mine compares
    EXPECT_EQ(derived.Compare(&keyed), 0);      // my base class does not
    // With kDefaultKey both use TKeyed's integer key: 5 against 9.
    EXPECT_LT(CompareItems(&keyed, &derived, kDefaultKey), 0);
    TPlain other;
    EXPECT_EQ(plain.Compare(&other), 0);        // no keys overridden: equal
}

TEST(Clone, CopiesIntoTheSameClassAndOwner)
{
    TBWObject owner;
    auto* original = new TDerivedKeyed(&owner);
    original->text = "x";
    // The copy joins owner's list, so it is freed with owner along with original.
    TBWComparable* copy = original->Clone();
    EXPECT_STREQ(copy->ClassName(), "TDerivedKeyed");
    EXPECT_EQ(copy->Owner(), &owner);
    EXPECT_EQ(static_cast<TKeyed*>(copy)->text, "x");
}

TEST(Clone, ClassesThatCannotCopyRaiseNamedErrors)
{
    TPlain plain;
    try {
        // Clone throws before delete runs; the error text must name the class that cannot copy.
        delete plain.Clone();
        FAIL() << "expected an error";
    } catch (const EBWClassError& error) {
        EXPECT_NE(std::string(error.what()).find("TPlain"), std::string::npos);
    }
    TBWComparable abstractBase;
    EXPECT_THROW(abstractBase.Assign(plain), EBWClassError);
}

// ------------------------------------------------------------ the matcher

namespace {

struct Worded : TBWWordedComparable {
    explicit Worded(const std::string& text) { SetText(text); }
};

std::vector<std::int32_t> EndsOf(const TBWWordedComparable& worded)
{
    return {worded.FieldEnds().begin(), worded.FieldEnds().end()};
}

}  // namespace

TEST(WordedComparable, NormalisesAndSplitsIntoFields)
{
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::vector<std::int32_t> ends;
    };
    // Each ends entry is the index of a field's last word over all words. Underscores and
    // punctuation split words, a dash inside a word does not; a lone dash closes a field, so a - -
    // b repeats end 0 for its empty field, a trailing dash repeats the last end, a leading one
    // adds none, and wordless text has no ends.
    const Case cases[] = {
        {"Track's Name (Live)", {"track", "s", "name", "live"}, {3}},
        {"Caf\xC3\xA9", {"cafe"}, {0}},
        {"rock_n_roll", {"rock", "n", "roll"}, {2}},
        {"Artist_-_Title", {"artist", "title"}, {0, 1}},
        {"A.B.C.", {"a", "b", "c"}, {2}},
        {"Artist - Title", {"artist", "title"}, {0, 1}},
        {"Artist-Title", {"artist-title"}, {0}},
        {"a - - b", {"a", "b"}, {0, 0, 1}},
        {"a b -", {"a", "b"}, {1, 1}},
        {"- a", {"a"}, {0}},
        {"!!!", {}, {}},
        {"AC/DC - Back In Black", {"ac", "dc", "back", "in", "black"}, {1, 4}},
    };
    for (const Case& c : cases) {
        Worded w(c.text);
        EXPECT_EQ(w.Words(), c.words) << c.text;
        EXPECT_EQ(EndsOf(w), c.ends) << c.text;
    }
}

namespace {

// The words as the matcher first defined them, step by step: lower case,
// every other byte a blank, then the blank-separated tokens.
void ReferenceWords(const std::string& text, std::vector<std::string>& words,
                    std::vector<std::int32_t>& ends)
{
    // Only A to Z are lowered; other bytes stay for the next step.
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    TBWToken tokens;
    // Every byte outside the blank, dash, digits and a to z becomes a blank, so tokens split on
    // blanks only.
    tokens.SetText(RestrictChars(lower, CharSetOf(" -0123456789abcdefghijklmnopqrstuvwxyz"), false, ' '));
    for (std::string token = tokens.First(); !token.empty(); token = tokens.Next()) {
        // A lone dash closes a field by recording its last word's index; before any word it
        // records nothing.
        if (token != "-")
            words.push_back(std::move(token));
        else if (!words.empty())
            ends.push_back(static_cast<std::int32_t>(words.size()) - 1);
    }
    // The last field's end is added only when there are words, so wordless text gives no ends.
    if (!words.empty())
        ends.push_back(static_cast<std::int32_t>(words.size()) - 1);
}

}  // namespace

TEST(WordedComparable, SplitsAsTheStepByStepRule)
{
    // ASCII text gives exactly these words; other scripts have tests of their own.
    const std::string bytes = std::string("aAzZ09-- ,./:_\t\x01\x7F@[`{") + '\0';
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Texts of 0 to 11 bytes from a set on the edges of the letter and digit ranges, with
        // controls, DEL and a NUL appended after the literal, which would end at it.
        for (int n = random() % 12; n > 0; --n)
            text += bytes[random() % bytes.size()];
        std::vector<std::string> words;
        std::vector<std::int32_t> ends;
        ReferenceWords(text, words, ends);
        Worded w(text);
        ASSERT_EQ(w.Words(), words) << testing::PrintToString(text);
        ASSERT_EQ(EndsOf(w), ends) << testing::PrintToString(text);
    }
}

TEST(WordedComparable, CountsAndReadsWordsByField)
{
    // Fields are {a b}, an empty one, and {c d e}.
    Worded w("a b - - c d e");
    EXPECT_EQ(w.FieldCount(), 3);
    EXPECT_EQ(w.WordCount(), 5);
    EXPECT_EQ(w.WordCount(0), 2);
    EXPECT_EQ(w.WordCount(1), 0);
    EXPECT_EQ(w.WordCount(2), 3);
    EXPECT_EQ(w.WordCount(3), 0);
    // GetWord takes the word index then the field; field -1 counts over all words, so (1, -1) is
    // b; an empty field or one past the last gives an empty string.
    EXPECT_EQ(w.GetWord(0, 2), "c");
    EXPECT_EQ(w.GetWord(1, -1), "b");
    EXPECT_EQ(w.GetWord(5, 1), "");  // past the list
    EXPECT_EQ(w.GetWord(0, 3), "");  // past the fields
    // Word keys count over all words from kFirstWordKey: offset 4 is e.
    EXPECT_EQ(w.KeyText(kFirstWordKey + 4), "e");
    EXPECT_EQ(w.KeyKind(kFirstWordKey), kkTextCase);
    EXPECT_EQ(w.WordsText(), "[a,b,c,d,e]");
    EXPECT_EQ(Worded("").WordsText(), "[]");
}

TEST(WordedComparable, ReachesEveryWordOfALongText)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "w" + std::to_string(i) + " ";
    Worded w(text);
    ASSERT_EQ(w.WordCount(), 300);
    EXPECT_EQ(w.GetWord(299), "w299");
    EXPECT_EQ(w.KeyText(kFirstWordKey + 256), "w256");
}

TEST(WordedComparable, DropShortWordsRemovesEmptiedFields)
{
    struct Case {
        std::string text;
        std::int32_t minimum;
        std::vector<std::string> words;
        std::vector<std::int32_t> ends;
    };
    // Dropping words also removes fields left empty; minimum 0 changes nothing, but 1 removes the
    // empty field of a - - b though no word goes. When every word goes the ends become {-1},
    // unlike SetText on wordless text, which leaves them empty.
    const Case cases[] = {
        {"a - bb - ccc", 3, {"ccc"}, {0}},
        {"a - - b", 0, {"a", "b"}, {0, 0, 1}},
        {"a - - b", 1, {"a", "b"}, {0, 1}},
        {"a - bb", 5, {}, {-1}},
        {"xx yy - a - zz", 2, {"xx", "yy", "zz"}, {1, 2}},
        {"a - - b - cc dd", 2, {"cc", "dd"}, {1}},
        {"aa b - cc - d", 2, {"aa", "cc"}, {0, 1}},
    };
    for (const Case& c : cases) {
        Worded w(c.text);
        w.DropShortWords(c.minimum);
        EXPECT_EQ(w.Words(), c.words) << c.text << " min " << c.minimum;
        EXPECT_EQ(EndsOf(w), c.ends) << c.text << " min " << c.minimum;
    }
}

TEST(WordedComparable, SimilarityFollowsTheScoringRules)
{
    struct Case {
        std::string a, b;
        bool byField, anyOrder;
        std::int32_t tolerance;
        double expected;
    };
    // The whole-text cases come out as twice the matches over both word counts: la la against la
    // is 2*1/3, artist song one against artist song two is 2*2/6. In field order, differing field
    // counts give 0; with any order, a side with no fields gives 1.
    const Case cases[] = {
        {"!!!", "...", false, false, 0, 0.0},       // no words: whole text 0
        {"!!!", "...", true, false, 0, 1.0},        // by field: 1
        {"!!!", "...", true, true, 0, 1.0},
        {"a - b", "a b", true, false, 0, 0.0},      // field counts differ
        {"b - a", "a - b", true, true, 0, 1.0},
        {"", "a - b", true, true, 0, 1.0},          // leading side without fields
        {"a - b", "", true, true, 0, 1.0},          // the side with fewer fields leads
        {"remix", "remixx", false, false, 0, 0.0},
        {"remix", "remixx", false, false, 1, 1.0},
        {"la la", "la", false, false, 0, 2.0 / 3},
        {"la", "la la", false, false, 0, 2.0 / 3},
        {"artist - song one", "artist - song two", true, false, 0, 0.5},
        {"artist - song one", "artist - song two", false, false, 0, 4.0 / 6},
        {"x - a b", "a b - x y", true, true, 0, 2.0 / 3},  // x finds x y
        {"Beatles - Yesterday", "beatles - yesterdy", true, false, 1, 1.0},
    };
    for (const Case& c : cases) {
        Worded a(c.a), b(c.b);
        EXPECT_DOUBLE_EQ(a.Similarity(&b, c.byField, c.anyOrder, c.tolerance), c.expected)
            << c.a << " | " << c.b << " byField " << c.byField << " any " << c.anyOrder
            << " t " << c.tolerance;
    }
    Worded a("a");
    EXPECT_EQ(a.Similarity(nullptr, false, false, 0), 0.0);
}

TEST(WordedComparable, MatchingIsGreedyNotBest)
{
    struct Case {
        std::string a, b;
        std::int32_t tolerance, matches;
    };
    // Each word of the other side is used once: la la against la finds one match either way.
    const Case cases[] = {
        {"ab ac", "ac ab", 1, 2},
        {"ab ac", "ac ab", 0, 2},
        {"ab cc", "ac ab", 1, 1},  // ab takes ac first; cc is left with ab
        {"la la", "la", 0, 1},
        {"la", "la la", 0, 1},
    };
    for (const Case& c : cases) {
        Worded a(c.a), b(c.b);
        EXPECT_EQ(a.CountMatches(b, -1, -1, c.tolerance), c.matches) << c.a << " | " << c.b;
    }
}

// Words within one edit match whatever script either name is in: the
// scoring takes a quicker road where both names are ASCII throughout, and
// the general one as soon as one word of either is not.
TEST(WordedComparable, SimilarWordsMatchInEveryScriptAndMix)
{
    struct Case {
        std::string a, b;
        std::int32_t matches;
    };
    const Case cases[] = {
        {"remix night", "remax nigth", 1},             // a swap is two edits
        {"Remix Night", "remax NIGHT", 2},             // ASCII case folded either way
        {"Чайковский remix", "Чайковскии remax", 2},  // Cyrillic and ASCII in one name
        {"remix", "remix Чайковский", 1},
        {"Ёлка", "елка", 1},
        {"дом", "д\x6fм", 1},  // a Latin o among Cyrillic letters: one edit, two bytes
        {"宇多田ヒカル love", "宇多田ピカル lovw", 2},
        {"Σοφία", "σοφια", 1},
        {"Ödön", "odon x", 1},
    };
    for (const Case& c : cases) {
        Worded a(c.a), b(c.b);
        // Checked from both sides; the count must not depend on which name leads.
        EXPECT_EQ(a.CountMatches(b, -1, -1, 1), c.matches) << c.a << " | " << c.b;
        EXPECT_EQ(b.CountMatches(a, -1, -1, 1), c.matches) << c.b << " | " << c.a;
    }
}

TEST(WordedComparable, ACopyKeepsItsWordsWhenTheSourceChanges)
{
    Worded source("Artist - A Title Long Enough To Leave Any Short String Buffer"), copy("x");
    copy.Assign(source);
    source.SetText("other - words");
    // No word of other - words reaches 6 bytes, so source is left with no words and ends {-1}.
    source.DropShortWords(6);
    EXPECT_EQ(copy.Words(), (std::vector<std::string>{"artist", "a", "title", "long", "enough", "to", "leave",
                                                       "any", "short", "string", "buffer"}));
    EXPECT_EQ(EndsOf(copy), (std::vector<std::int32_t>{0, 10}));
    EXPECT_EQ(copy.GetWord(1, 1), "title");
    EXPECT_EQ(source.Words(), (std::vector<std::string>{}));
    EXPECT_EQ(EndsOf(source), (std::vector<std::int32_t>{-1}));
    copy.Assign(copy);
    EXPECT_EQ(copy.WordCount(1), 10);
}

TEST(WordedComparable, AssignCopiesWordsFromWordedSourcesOnly)
{
    Worded source("a - b"), target("x");
    target.Assign(source);
    EXPECT_EQ(target.Words(), source.Words());
    EXPECT_EQ(EndsOf(target), EndsOf(source));
    TPlain plain;
    target.Assign(plain);  // ignored
    EXPECT_EQ(target.WordCount(), 2);
    TBWObject owner;
    auto* clone = static_cast<TBWWordedComparable*>(source.Clone(&owner));
    EXPECT_EQ(clone->WordsText(), "[a,b]");
}

TEST(WordedComparable, SimilarAtLeastAgreesWithSimilarity)
{
    std::mt19937 random(3);
    auto text = [&] {
        std::string t;
        // Each item is a lone dash one time in four, else one to three copies of a letter from a
        // to d, so repeated words and field splits are common.
        for (int w = random() % 7; w > 0; --w)
            t += random() % 4 == 0 ? "- " : std::string(1 + random() % 3, "abcd"[random() % 4]) + " ";
        return t;
    };
    // 2/3 and 1.0 are scores that similarity reaches exactly, such as la la against la, so
    // equality at the threshold is exercised.
    const double thresholds[] = {0.0, 0.3, 0.5, 2.0 / 3, 0.8, 1.0};
    for (int i = 0; i < 4000; ++i) {
        Worded a(text()), b(text());
        for (bool byField : {false, true})
            for (bool anyOrder : {false, true})
                for (std::int32_t tolerance : {0, 1})
                    for (double threshold : thresholds)
                        ASSERT_EQ(a.SimilarAtLeast(b, byField, anyOrder, tolerance, threshold),
                                  a.Similarity(&b, byField, anyOrder, tolerance) >= threshold)
                            << a.WordsText() << " | " << b.WordsText() << " byField " << byField
                            << " any " << anyOrder << " t " << tolerance << " at " << threshold;
    }
}
