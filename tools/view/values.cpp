/*
 * Turns option and script text into checked numbers, sizes, rectangles, colours and key codes. The
 * integer parsers share ToInt, which accepts a text only when all of it is a number, and they
 * check ranges in long long before narrowing to int. Failures leave through BadUsage with the
 * caller's word for the value and the offending text, so a returned value has passed its checks.
 */
#include "tools/view/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/platform.h"
#include "tools/view/failure.h"

namespace view {
namespace {

// The navigation keys the engine scrolls with, and the names users type.
struct KeyEntry {
    const char* name;
    int code;
};
constexpr KeyEntry kKeys[] = {
    {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT}, {"End", VK_END},     {"Home", VK_HOME},
    {"Left", VK_LEFT},    {"Up", VK_UP},         {"Right", VK_RIGHT}, {"Down", VK_DOWN},
    // Other spellings of the page keys.
    {"PgUp", VK_PRIOR},   {"PgDn", VK_NEXT},     {"Prior", VK_PRIOR}, {"Next", VK_NEXT},
};

std::string Lower(std::string text) {
    // tolower is undefined for most negative values, so each char goes in as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

[[noreturn]] void Bad(const std::string& what, const std::string& expected, const std::string& text) {
    BadUsage(what + ": expected " + expected + ", got '" + text + "'");
}

// A whole decimal integer, or nothing.
bool ToInt(const std::string& text, long long& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but no plus, so a leading plus is stepped over here; a lone +
    // leaves nothing to parse and fails.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Stopping early fails too: 12a parses as 12 with end at the a. A number too big for long long
    // reports an error.
    return error == std::errc() && end == last;
}

// Runs of separators count as one and no part is empty: "Up, Down" split at blanks and commas
// gives Up and Down.
std::vector<std::string> Split(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

}  // namespace

int ParseInt(const std::string& what, const std::string& text, int min, int max) {
    long long value = 0;
    if (!ToInt(text, value)) Bad(what, "a whole number", text);
    if (value < min || value > max)
        BadUsage(what + ": " + text + " is out of range " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(value);
}

Size ParseSize(const std::string& what, const std::string& text) {
    const std::string lower = Lower(text);
    const auto x = lower.find('x');
    long long w = 0, h = 0;
    // The first x splits the text, so 640x480x2 leaves 480x2 as the height, which ToInt refuses.
    if (x == std::string::npos || !ToInt(lower.substr(0, x), w) || !ToInt(lower.substr(x + 1), h))
        Bad(what, "WIDTHxHEIGHT such as 640x480", text);
    if (w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide)
        BadUsage(what + ": " + text + " is out of range: each side must be 1 to " + std::to_string(kMaxWindowSide));
    return {static_cast<int>(w), static_cast<int>(h)};
}

Rect ParseRect(const std::string& what, const std::string& text) {
    const std::vector<std::string> parts = Split(text, ",");
    long long v[4] = {};
    // Split drops empty parts, so the commas are counted as well: 0,,0,100,50 gives four parts but
    // has four commas.
    if (parts.size() != 4 || std::count(text.begin(), text.end(), ',') != 3) Bad(what, "L,T,R,B such as 0,0,100,50", text);
    for (int i = 0; i < 4; ++i) {
        if (!ToInt(parts[i], v[i])) Bad(what, "L,T,R,B such as 0,0,100,50", text);
        if (v[i] < std::numeric_limits<std::int16_t>::min() || v[i] > std::numeric_limits<std::int16_t>::max())
            BadUsage(what + ": " + parts[i] + " is outside the 16-bit range -32768 to 32767");
    }
    if (v[0] >= v[2] || v[1] >= v[3]) BadUsage(what + ": " + text + " is empty: it needs L < R and T < B");
    return {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

std::uint32_t ParseColor(const std::string& what, const std::string& text) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The length is tested first, so digits[0] exists when it is read. 0x1234 has six characters,
    // but from_chars knows no prefix and stops at the x.
    if (digits.size() != 6 || error != std::errc() || end != digits.data() + digits.size() ||
        !std::isxdigit(static_cast<unsigned char>(digits[0])))
        Bad(what, "a colour RRGGBB such as 808080", text);
    return value;
}

int ParseKey(const std::string& what, const std::string& name) {
    const std::string lower = Lower(name);
    for (const KeyEntry& key : kKeys)
        if (Lower(key.name) == lower) return key.code;
    // Bad does not return, so no value is needed after the loop.
    Bad(what, "a key PageUp PageDown End Home Left Up Right Down", name);
}

std::vector<int> ParseKeys(const std::string& what, const std::string& list) {
    std::vector<int> codes;
    for (const std::string& name : Split(list, " ,\t")) codes.push_back(ParseKey(what, name));
    return codes;
}

}  // namespace view
