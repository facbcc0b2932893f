/*
 * Prints a short text report on a session, one labelled line per subject. The image, section and
 * window lines come from the host's records and the window system and are printed even when the
 * view is closed. The view, tile and scroll lines need an open view, since they query the engine
 * and read its view record.
 */
#include "tools/view/info.h"

#include "ingest/tiles.h"
#include "sim/sim.h"

namespace view {
namespace {

struct Pair {
    LONG first = 0;
    LONG second = 0;
};

// The engine fills the pair through the address passed as the LPARAM. The call's result is
// ignored, so a query that writes nothing reads as 0, 0.
Pair Query(host::ViewHost& viewHost, UINT message) {
    Pair pair;
    viewHost.Engine(message, 0, reinterpret_cast<LPARAM>(&pair));
    return pair;
}

// Each comparison adds 0 or 1: four tiles, one without a bitmap, give 3. A view with no tile table
// holds none.
int BitmapsHeld(const DEViewState& view) {
    if (view.lpTiles == nullptr) return 0;
    int held = 0;
    for (int i = 0; i < view.wTileCount; ++i) held += view.lpTiles[i].hBitmap != nullptr;
    return held;
}

// For example "0..100 at 20 (disabled)".
std::string Range(const sim::ScrollBarState& bar) {
    return std::to_string(bar.min) + ".." + std::to_string(bar.max) + " at " + std::to_string(bar.pos) +
           (bar.enabled ? "" : " (disabled)");
}

}  // namespace

void PrintInfo(std::ostream& out, Session& s) {
    const host::ImageFormat& image = s.format;
    const CHSectionInfo& section = host::Info(s.section);
    host::ViewHost& viewHost = *s.viewHost;
    const DEViewState& view = viewHost.View();

    out << "image     " << s.imageName << ": " << image.width << " x " << image.height << ", "
        << image.bitsPerPixel << " bits per pixel, ";
    if (image.bitsPerPixel == 24) out << "true colour\n";
    else out << image.palette.size() << " colours\n";

    // The cut-short flag is tested before Finished, so a damaged file is named as such. The row
    // count is that of chunk 0; the last band can be shorter.
    out << "section   " << section.wChunkCount << " chunks, " << section.wChunksReady << " ready"
        << ((section.wSectionFlags & host::kSectionCutShort) ? ", cut short by a damaged file"
            : host::Finished(s.section)                     ? ", finished"
                                                            : ", still reading")
        << "; " << host::ChunkInfo(s.section, 0).wChunkHeight
        << " rows a chunk, " << (s.geometry.cols > 0 ? std::to_string(s.geometry.cols) + " pixels across" : "whole rows")
        << "\n";

    RECT client{};
    {
        // Makes the call below count as the host's; the braces end the scope straight after it.
        sim::CallerScope host(sim::Caller::Host);
        GetClientRect(viewHost.Window(), &client);
    }
    out << "window    " << client.right - client.left << " x " << client.bottom - client.top << " client, "
        << (sim::ScreenDevice() == sim::Device::Palette256 ? "256-colour palette device" : "true-colour device")
        << "\n";

    if (!viewHost.IsOpen()) {
        out << "view      closed\n";
        return;
    }
    const Pair size = Query(viewHost, DEM_GETIMAGESIZE);
    const Pair scroll = Query(viewHost, DEM_GETSCROLLPOS);
    out << "view      " << ((view.dwFlags & DEF_READY) ? "ready" : "not ready") << ", rotation " << view.wRotation
        << " (quarter turns clockwise), displayed " << size.first << " x " << size.second
        << ((view.dwFlags & DEF_QUANTIZE24) ? ", through the colour cube" : "") << "\n";
    // The first bitmap count comes from the tile table, the second from the simulator's live
    // objects, so a higher second figure points to bitmaps outside the tiles.
    out << "tiles     " << view.wTileCount << " tiles, " << BitmapsHeld(view) << " bitmaps held; engine holds "
        << sim::LiveObjects(sim::Kind::Bitmap, sim::Caller::Engine).count << " bitmaps and "
        << sim::BytesHeld(sim::Caller::Engine) << " bytes\n";
    out << "scroll    position " << scroll.first << ", " << scroll.second << "; horizontal "
        << Range(sim::ScrollBar(viewHost.HorzScroll())) << ", vertical " << Range(sim::ScrollBar(viewHost.VertScroll()))
        << "\n";
}

}  // namespace view
