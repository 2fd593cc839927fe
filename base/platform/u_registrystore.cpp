/*
 * Keeps every key in keys_, in the order it was made, with keyIndex_ mapping each key's lower-case
 * normalized path to its place; each key likewise holds its values with a valueIndex by lower-case
 * name. Load rebuilds the store from a text file of one tab-separated, hex-escaped line per value
 * and feeds each line through WriteValue. Save writes the lines back in stored order. Lookups by
 * key or name go through the maps, while KeyExists and SubKeyNames scan every key and compare path
 * prefixes. Numbers are stored as little-endian bytes and read back as text by RegistryValueText.
 */
#include "base/platform/u_registrystore.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "base/platform/u_hexescapes.h"
#include "base/platform/u_wholefile.h"
#include "base/u_asciicase.h"
#include "base/u_bwbaseclass.h"
#include "base/u_bwtoken.h"

namespace {

constexpr char kKeyDelimiter = '\\';

bool SameName(const std::string& a, const std::string& b)
{
    return CompareTexts(a, b, true) == 0;
}

// Names compare without regard to ASCII case, so they are found by this.
std::string LookUpName(const std::string& name)
{
    return LowerCaseAscii(name);
}

// "\Software\\Maker\" and "Software\Maker" name one key.
std::string NormalizedKey(const std::string& key)
{
    TBWToken parts;
    parts.delimiters = CharSetOf(std::string(1, kKeyDelimiter));
    parts.SetText(key);
    std::string result;
    // The loop ends at the first empty part the tokenizer gives; the parts before it are joined by
    // one backslash each, and an empty key gives the empty path of the root.
    for (std::string part = parts.First(); !part.empty(); part = parts.Next())
        result += (result.empty() ? "" : std::string(1, kKeyDelimiter)) + part;
    return result;
}

// Byte i holds bits shifted right by 8*i: 0x01020304 with count 4 gives the bytes 04 03 02 01.
std::string LittleEndianBytes(std::uint64_t bits, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint64_t FromLittleEndian(const std::string& bytes)
{
    std::uint64_t bits = 0;
    // Reads from the last byte back, so the first byte lands lowest: 04 03 02 01 gives 0x01020304,
    // and FF FF FF FF cast to int32 below gives -1.
    for (std::size_t i = bytes.size(); i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
    return bits;
}

std::string DoubleText(double number)
{
    // 2^63: the first value a 64-bit integer cannot hold, exactly a double.
    constexpr double kLimit = 9223372036854775808.0;
    // Truncates toward zero (-2.7 gives -2); NaN, infinities and values outside the int64 range
    // give "", since the cast is defined only within range.
    const double whole = std::trunc(number);
    if (!std::isfinite(whole) || whole >= kLimit || whole < -kLimit)
        return {};
    return std::to_string(static_cast<std::int64_t>(whole));
}

// One value per line: key, name, type and data separated by tabs; line
// breaks, tabs, other control bytes and "%" inside a field are hex-escaped.
const TBWCharSet& PlainFieldBytes()
{
    static const TBWCharSet plain = [] {
        TBWCharSet set;
        // Every byte starts plain, then control bytes, "%" and 0x7F are cleared, so a tab or line
        // break in a field is escaped and cannot split a line; bytes from 0x80 up pass as they
        // are.
        set.set();
        for (int byte = 0; byte < 0x20; ++byte)
            set.reset(byte);
        set.reset('%');
        set.reset(0x7F);
        return set;
    }();
    return plain;
}

std::string EncodeField(const std::string& field)
{
    return EncodeHexEscapes(field, PlainFieldBytes(), "%");
}

std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits on every tab before decoding, so an escaped tab stays inside its field; an empty line
    // gives one empty field, which Load skips.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(DecodeHexEscapes(line.substr(start, tab - start), "%"));
    fields.push_back(DecodeHexEscapes(line.substr(start), "%"));
    return fields;
}

bool ParseType(const std::string& text, std::uint32_t& type)
{
    // At most nine digits keeps stoul within uint32 (999,999,999 < 2^32), and signs, spaces and
    // other bytes are turned away before stoul sees them.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    type = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

}  // namespace

TRegistryValue RegistryString(const std::string& name, const std::string& text)
{
    return {name, rtString, text};
}

TRegistryValue RegistryDword(const std::string& name, std::int32_t number)
{
    // Stored as its two's-complement bits: -1 gives FF FF FF FF.
    return {name, rtDword, LittleEndianBytes(static_cast<std::uint32_t>(number), 4)};
}

TRegistryValue RegistryDouble(const std::string& name, double number)
{
    // The double's eight raw bytes, stored as binary; RegistryValueText reads an 8-byte binary
    // value back this way.
    return {name, rtBinary, LittleEndianBytes(std::bit_cast<std::uint64_t>(number), 8)};
}

std::string RegistryValueText(const TRegistryValue& value)
{
    switch (value.type) {
    case rtString:
    case rtExpandString:
        return value.data;
    case rtDword:
        if (value.data.size() != 4)
            return {};
        return std::to_string(static_cast<std::int32_t>(FromLittleEndian(value.data)));
    case rtBinary:
        if (value.data.size() != 8)
            return {};
        return DoubleText(std::bit_cast<double>(FromLittleEndian(value.data)));
    default:
        return {};
    }
}

TRegistryStore::TRegistryStore(std::string fileName) : fileName_(std::move(fileName)) {}

bool TRegistryStore::Load()
{
    // Cleared first so a second Load replaces the store rather than merging; a file that does not
    // exist (ENOENT as errno reads after ReadWholeFile) leaves the store empty and succeeds.
    keys_.clear();
    keyIndex_.clear();
    std::string text;
    loadFailure_.clear();
    if (!ReadWholeFile(fileName_, text, loadFailure_)) {
        if (errno != ENOENT)
            return false;
        loadFailure_.clear();
        return true;
    }
    for (std::string_view line : SplitLines(text)) {
        const std::vector<std::string> fields = SplitFields(line);
        std::uint32_t type = 0;
        // Lines with other than four fields or a type that is not a plain number are skipped; a
        // key and name that repeat later replace the earlier type and data but keep the earlier
        // place.
        if (fields.size() == 4 && ParseType(fields[2], type))
            WriteValue(fields[0], {fields[1], type, fields[3]});
    }
    return true;
}

bool TRegistryStore::Save() const
{
    std::string text;
    // Keys go in the order they were made and values in the order they were written, so a Load of
    // this text rebuilds the same order; the type is written in plain decimal, as ParseType
    // expects.
    for (const TKey& key : keys_)
        for (const TRegistryValue& value : key.values)
            text += EncodeField(key.path) + '\t' + EncodeField(value.name) + '\t' +
                    std::to_string(value.type) + '\t' + EncodeField(value.data) + '\n';
    return ReplaceWholeFile(fileName_, text);
}

bool TRegistryStore::KeyExists(const std::string& key) const
{
    const std::string path = NormalizedKey(key);
    // "A\B" finds "A\B\C" but not "A\BC"; the empty path, the root, exists as soon as any key is
    // stored.
    const std::string below = path + kKeyDelimiter;
    return std::any_of(keys_.begin(), keys_.end(), [&](const TKey& stored) {
        return path.empty() || SameName(stored.path, path) ||
               (stored.path.size() > below.size() &&
                SameName(stored.path.substr(0, below.size()), below));
    });
}

std::vector<std::string> TRegistryStore::SubKeyNames(const std::string& key) const
{
    const std::string path = NormalizedKey(key);
    const std::string below = path.empty() ? path : path + kKeyDelimiter;
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const TKey& stored : keys_) {
        // Every stored key below the key gives the first name after the prefix: keys "A\B\C" and
        // "A\D", asked for "A", give B and D; seen drops "a\b" after "A\B", so the first stored
        // case stands.
        if (stored.path.size() <= below.size() || !SameName(stored.path.substr(0, below.size()), below))
            continue;
        const std::string rest = stored.path.substr(below.size());
        const std::string name = rest.substr(0, rest.find(kKeyDelimiter));
        if (seen.insert(LookUpName(name)).second)
            names.push_back(name);
    }
    return names;
}

std::vector<TRegistryValue> TRegistryStore::Values(const std::string& key) const
{
    const TKey* found = FindKey(key);
    return found ? found->values : std::vector<TRegistryValue>{};
}

const TRegistryValue* TRegistryStore::FindValue(const std::string& key, const std::string& name) const
{
    const TKey* found = FindKey(key);
    if (!found)
        return nullptr;
    const auto value = found->valueIndex.find(LookUpName(name));
    // The pointer stays valid only until a WriteValue adds a key or value, which may move the
    // vectors.
    return value == found->valueIndex.end() ? nullptr : &found->values[value->second];
}

void TRegistryStore::WriteValue(const std::string& key, const TRegistryValue& value)
{
    TKey* found = FindKey(key);
    if (!found) {
        const std::string path = NormalizedKey(key);
        // keys_.size() is the place the new key takes in the next line.
        keyIndex_.emplace(LookUpName(path), keys_.size());
        found = &keys_.emplace_back(TKey{path, {}, {}});
    }
    // emplace adds nothing when the name is known; otherwise the index given is the place
    // push_back fills.
    const auto [existing, added] = found->valueIndex.emplace(LookUpName(value.name), found->values.size());
    if (added) {
        found->values.push_back(value);
        return;
    }
    TRegistryValue& stored = found->values[existing->second];
    stored.type = value.type;
    stored.data = value.data;
}

TRegistryStore::TKey* TRegistryStore::FindKey(const std::string& key)
{
    // The const overload does the lookup; casting its result back is sound because this object is
    // not const here.
    return const_cast<TKey*>(std::as_const(*this).FindKey(key));
}

const TRegistryStore::TKey* TRegistryStore::FindKey(const std::string& key) const
{
    // Normalized, then lower-cased, exactly as WriteValue keys the index, so "\software\Maker\"
    // finds "Software\Maker".
    const auto found = keyIndex_.find(LookUpName(NormalizedKey(key)));
    return found == keyIndex_.end() ? nullptr : &keys_[found->second];
}
