// Stock objects and the lookups that turn handle values into objects.
#include <cstdio>
#include <memory>

#include "sim/gdi_objects.h"

namespace sim::gdi {
namespace {

// These objects never pass through Register, so the constructor gives them the handles that Stock
// recognises.
struct StockSet {
    Palette defaultPalette;
    Brush white;
    Brush black;
    Bitmap bitmap;

    StockSet() {
        for (Object* o : {static_cast<Object*>(&defaultPalette), static_cast<Object*>(&white),
                          static_cast<Object*>(&black), static_cast<Object*>(&bitmap)})
            o->owner = Caller::Test;
        defaultPalette.handle = kStockDefaultPalette;
        defaultPalette.entries.assign(StaticColors(), StaticColors() + kStaticColors);
        // The default palette is born mapped, because both realize functions return early for it.
        // Entry 9 maps to slot 9 and entry 10 to slot 246.
        for (int i = 0; i < kStaticColors; ++i) defaultPalette.mapping.push_back(StaticSlot(i));
        white.handle = kStockBase + WHITE_BRUSH;
        white.color = 0xFFFFFF;
        black.handle = kStockBase + BLACK_BRUSH;
        black.color = 0x000000;
        bitmap.handle = kStockBitmap;
        bitmap.surface.format = PixelFormat::Mono;
        bitmap.surface.Resize(1, 1, 0);
    }
};

// Built on first use, so the set is ready whichever static initializer or reset hook asks for it
// first.
StockSet& Stocks() {
    static StockSet s;
    return s;
}

// Drawing into a fresh memory DC writes the shared stock bitmap; a new machine
// starts it over.
[[maybe_unused]] const bool kRegistered = (OnReset([] { Stocks().bitmap.surface.Resize(1, 1, 0); }), true);

// Tries the stock objects, then the handle table. The kind test is what makes the downcast valid;
// a stock handle of another kind matches neither and is recorded as bad.
template <class T>
T* FindKind(const char* function, std::uint32_t handle, Kind kind) {
    if (Object* s = Stock(handle); s && s->kind == kind) return static_cast<T*>(s);
    if (T* o = FindAs<T>(handle, kind)) return o;
    RecordBadHandle(function, handle);
    return nullptr;
}

}  // namespace

bool IsStock(std::uint32_t handle) { return Stock(handle) != nullptr; }

// Unknown values give null without recording misuse, so callers can probe a handle here before
// trying the table.
Object* Stock(std::uint32_t handle) {
    StockSet& s = Stocks();
    switch (handle) {
        case kStockDefaultPalette: return &s.defaultPalette;
        case kStockBase + WHITE_BRUSH: return &s.white;
        case kStockBase + BLACK_BRUSH: return &s.black;
        case kStockBitmap: return &s.bitmap;
        default: return nullptr;
    }
}

// No DC is a stock object, so only the table is searched. The three kinds accepted are those whose
// types derive from Dc, which the cast relies on.
Dc* FindDc(const char* function, HDC hdc) {
    Object* o = Find(hdc.value);
    if (o && (o->kind == Kind::MemoryDc || o->kind == Kind::WindowDc || o->kind == Kind::OutputDc))
        return static_cast<Dc*>(o);
    RecordBadHandle(function, hdc.value);
    return nullptr;
}

Bitmap* FindBitmap(const char* function, std::uint32_t handle) {
    return FindKind<Bitmap>(function, handle, Kind::Bitmap);
}
Palette* FindPalette(const char* function, std::uint32_t handle) {
    return FindKind<Palette>(function, handle, Kind::Palette);
}
Brush* FindBrush(const char* function, std::uint32_t handle) { return FindKind<Brush>(function, handle, Kind::Brush); }

void Refuse(std::string what) {
    RecordMisuse(std::move(what));
    SetError(ERROR_INVALID_PARAMETER);
}

// Never fails and records nothing, since a palette deleted while selected is an expected state.
// The result is mutable even for a const DC, so RealizePalette can store the new mapping through
// it.
Palette& SelectedPalette(const Dc& dc) {
    if (Object* s = Stock(dc.palette); s && s->kind == Kind::Palette) return *static_cast<Palette*>(s);
    if (auto* p = FindAs<Palette>(dc.palette, Kind::Palette)) return *p;
    return Stocks().defaultPalette;
}

Bitmap* MemoryDc::Selected() {
    // The cast has no kind test: the field must hold a bitmap's handle, never that of a stock
    // brush or palette.
    if (Object* s = Stock(bitmap)) return static_cast<Bitmap*>(s);
    return FindAs<Bitmap>(bitmap, Kind::Bitmap);
}

// Callers must handle null, which means the selected bitmap has been deleted; StretchDIBits then
// draws nothing and returns 0.
Surface* MemoryDc::Target() {
    Bitmap* b = Selected();
    return b ? &b->surface : nullptr;
}

// Counts by the device depth, not by the Surface's storage. A 3x2 bitmap at 24 bits takes (72 +
// 15) / 16 * 2 = 10 bytes a row, 20 in all.
std::int64_t Bitmap::Bytes() const { return DdbStride(surface.width, bits) * surface.height; }

std::string Bitmap::Describe() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Bitmap 0x%x %dx%d %dbpp", handle, surface.width, surface.height, bits);
    return buf;
}

std::string Palette::Describe() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Palette 0x%x %zu entries", handle, entries.size());
    return buf;
}

}  // namespace sim::gdi
