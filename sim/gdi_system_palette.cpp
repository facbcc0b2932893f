// The 256-entry system palette of the palette device and the realization of
// logical palettes into it.
//
// Slots 0-9 and 246-255 hold the 20 static colours for good; 10-245 are
// free for realized entries. A foreground realization first frees every
// non-static slot (the foreground palette has priority), then gives each
// entry a slot: PC_EXPLICIT names its slot, PC_NOCOLLAPSE and PC_RESERVED
// take the next free one, any other entry reuses a slot of exactly its
// colour or else takes a free one; once the free slots are gone, entries map
// to the nearest colour in use. A background realization leaves the system
// palette alone: entries keep slots that still hold their colour and map
// to the nearest colour in use otherwise.
// WM_PALETTECHANGED is not broadcast: no window of the simulation needs it.
#include <array>
#include <limits>

#include "sim/gdi_objects.h"

namespace sim::gdi {
namespace {

// The default palette as Win32 documents it, in entry order.
constexpr PALETTEENTRY kStatic[kStaticColors] = {
    {0x00, 0x00, 0x00, 0},  // black
    {0x80, 0x00, 0x00, 0},  // dark red
    {0x00, 0x80, 0x00, 0},  // dark green
    {0x80, 0x80, 0x00, 0},  // dark yellow
    {0x00, 0x00, 0x80, 0},  // dark blue
    {0x80, 0x00, 0x80, 0},  // dark magenta
    {0x00, 0x80, 0x80, 0},  // dark cyan
    {0xC0, 0xC0, 0xC0, 0},  // light grey
    {0xC0, 0xDC, 0xC0, 0},  // money green
    {0xA6, 0xCA, 0xF0, 0},  // sky blue
    {0xFF, 0xFB, 0xF0, 0},  // cream
    {0xA0, 0xA0, 0xA4, 0},  // light grey
    {0x80, 0x80, 0x80, 0},  // medium grey
    {0xFF, 0x00, 0x00, 0},  // red
    {0x00, 0xFF, 0x00, 0},  // green
    {0xFF, 0xFF, 0x00, 0},  // yellow
    {0x00, 0x00, 0xFF, 0},  // blue
    {0xFF, 0x00, 0xFF, 0},  // magenta
    {0x00, 0xFF, 0xFF, 0},  // cyan
    {0xFF, 0xFF, 0xFF, 0},  // white
};
constexpr int kFirstFree = 10;
constexpr int kLastFree = 245;

enum class Slot : std::uint8_t { Free, Static, Shared, Reserved };  // Reserved: PC_RESERVED, never matched

struct SystemPalette {
    std::array<PALETTEENTRY, kSystemColors> entries{};
    std::array<Slot, kSystemColors> slots{};

    SystemPalette() {
        for (int i = 0; i < kStaticColors; ++i) {
            entries[static_cast<std::size_t>(StaticSlot(i))] = kStatic[i];
            slots[static_cast<std::size_t>(StaticSlot(i))] = Slot::Static;
        }
    }
};

SystemPalette& Sys() {
    static SystemPalette s;
    return s;
}

[[maybe_unused]] const bool kRegistered = (OnReset([] { Sys() = SystemPalette(); }), true);

int ExactSlot(std::uint32_t rgb) {
    SystemPalette& s = Sys();
    for (int i = 0; i < kSystemColors; ++i) {
        auto k = s.slots[static_cast<std::size_t>(i)];
        if ((k == Slot::Static || k == Slot::Shared) && RgbOf(s.entries[static_cast<std::size_t>(i)]) == rgb) return i;
    }
    return -1;
}

int ExplicitSlot(const PALETTEENTRY& e) { return (e.peRed | (e.peGreen << 8)) % kSystemColors; }

UINT Changes(Palette& pal, const std::vector<int>& mapping) {
    UINT changed = 0;
    for (std::size_t i = 0; i < mapping.size(); ++i)
        if (pal.mapping[i] != mapping[i]) ++changed;
    pal.mapping = mapping;
    return changed;
}

}  // namespace

const PALETTEENTRY* StaticColors() { return kStatic; }

int StaticSlot(int i) { return i < 10 ? i : kSystemColors - kStaticColors + i; }

PALETTEENTRY SystemEntry(int slot) { return Sys().entries[static_cast<std::size_t>(slot & 0xFF)]; }

int NearestSystemSlot(std::uint32_t rgb) {
    SystemPalette& s = Sys();
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < kSystemColors; ++i) {
        auto k = s.slots[static_cast<std::size_t>(i)];
        if (k != Slot::Static && k != Slot::Shared) continue;
        int d = Distance(rgb, RgbOf(s.entries[static_cast<std::size_t>(i)]));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

UINT RealizeForeground(Palette& pal) {
    if (pal.handle == kStockDefaultPalette) return 0;  // always mapped onto the statics
    SystemPalette& s = Sys();
    for (int i = kFirstFree; i <= kLastFree; ++i) s.slots[static_cast<std::size_t>(i)] = Slot::Free;
    int nextFree = kFirstFree;
    std::vector<int> mapping(pal.entries.size());
    for (std::size_t i = 0; i < pal.entries.size(); ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        std::uint32_t rgb = RgbOf(e);
        int slot = -1;
        if (e.peFlags & PC_EXPLICIT) {
            slot = ExplicitSlot(e);
        } else {
            if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED))) slot = ExactSlot(rgb);
            if (slot < 0 && nextFree <= kLastFree) {
                slot = nextFree++;
                s.entries[static_cast<std::size_t>(slot)] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
                s.slots[static_cast<std::size_t>(slot)] = (e.peFlags & PC_RESERVED) ? Slot::Reserved : Slot::Shared;
            }
            if (slot < 0) slot = NearestSystemSlot(rgb);
        }
        mapping[i] = slot;
    }
    return Changes(pal, mapping);
}

UINT RealizeBackground(Palette& pal) {
    if (pal.handle == kStockDefaultPalette) return 0;
    SystemPalette& s = Sys();
    std::vector<int> mapping(pal.entries.size());
    for (std::size_t i = 0; i < pal.entries.size(); ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        int kept = pal.mapping[i];
        // A slot the entry still owns from a foreground realization stays its own.
        if (kept >= 0 && (s.slots[static_cast<std::size_t>(kept)] != Slot::Free) &&
            RgbOf(s.entries[static_cast<std::size_t>(kept)]) == RgbOf(e))
            mapping[i] = kept;
        else
            mapping[i] = (e.peFlags & PC_EXPLICIT) ? ExplicitSlot(e) : NearestSystemSlot(RgbOf(e));
    }
    return Changes(pal, mapping);
}

}  // namespace sim::gdi

namespace sim {

std::vector<PALETTEENTRY> SystemPalette() {
    const auto& entries = gdi::Sys().entries;
    return std::vector<PALETTEENTRY>(entries.begin(), entries.end());
}

}  // namespace sim
