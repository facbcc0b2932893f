// The values that the command line and the script share: sizes, rectangles,
// colours, key names, counts. Each parser names what it was given and throws
// a BadUsage Failure when the text is not a valid value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace view {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Stored-image coordinates of a render, edges as in a RECT.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The largest window side the viewer accepts; the engine keeps client sizes
// in signed 16-bit fields.
inline constexpr int kMaxWindowSide = 16384;

// `what` names the option or script word in messages ("--window").
Size ParseSize(const std::string& what, const std::string& text);  // "640x480", each side 1..kMaxWindowSide
Rect ParseRect(const std::string& what, const std::string& text);  // "L,T,R,B", 16-bit signed, L < R, T < B
std::uint32_t ParseColor(const std::string& what, const std::string& text);  // "RRGGBB" or "#RRGGBB" -> 0xRRGGBB
int ParseInt(const std::string& what, const std::string& text, int min, int max);
// Key names (PageUp PageDown End Home Left Up Right Down, any case) as virtual-key codes.
int ParseKey(const std::string& what, const std::string& name);
std::vector<int> ParseKeys(const std::string& what, const std::string& list);  // separated by spaces or commas

}  // namespace view
