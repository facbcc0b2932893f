#include "tools/winview/options.h"

#include <CLI/CLI.hpp>

#include "tools/view/cli_parse.h"
#include "tools/view/failure.h"

namespace winview {
namespace {

constexpr int kMaxChunkSide = 65535;  // the host's chunk records are 16-bit

// Valued options as text, converted by tessera-view's value parsers so that
// both viewers word their complaints alike.
struct RawOptions {
    std::string window, device, chunkRows, chunkCols, rotate, keys, size;
    std::string render, renderRect, renderScale, background;
    bool renderOnly = false;
};

void Describe(CLI::App& app, view::Options& o, RawOptions& raw) {
    app.description(
        "Shows a BMP, PNG or JPEG image through tessera.dll in a Win32 window. With options besides IMAGE it\n"
        "runs them without user input and writes the view's client area as a PNG; otherwise it is an\n"
        "interactive viewer (File > Open, the turns, Print).");
    app.add_option("IMAGE", o.image, "the image to show (BMP, PNG or JPEG)")->type_name("FILE");
    app.add_option("-o,--out", o.out, "the PNG of the view's client area (default winview.png)")->type_name("FILE");
    app.add_option("--window", raw.window, "the view's client size (default 640x480)")->type_name("WxH");
    app.add_option("--device", raw.device, "fail unless the screen is this device: true or pal256")
        ->type_name("true|pal256");
    app.add_option("--chunk-rows", raw.chunkRows, "scan lines per chunk (default 64)")->type_name("N");
    app.add_option("--chunk-cols", raw.chunkCols, "pixels per chunk across the width (default: whole rows)")
        ->type_name("N");
    view::AddReadingFlags(app, o.progressive, o.stepwise);
    auto* rotate = app.add_option("--rotate", raw.rotate, "then turn the image K quarter turns clockwise (0 to 3)")
                       ->type_name("K");
    auto* keys = app.add_option("--keys", raw.keys, "then press these keys: PageUp PageDown End Home Left Up Right Down")
                     ->type_name("\"KEY ...\"");
    auto* size = app.add_option("--size", raw.size, "then change the view's client size")->type_name("WxH");
    auto* render = app.add_option("--render", raw.render, "then render the image into a DIB section, written as PNG")
                       ->type_name("FILE");
    auto* rect = app.add_option("--render-rect", raw.renderRect, "the rectangle to render, stored-image coordinates")
                     ->type_name("L,T,R,B");
    auto* scale = app.add_option("--render-scale", raw.renderScale, "output pixels per image pixel (1 to 64)")
                      ->type_name("N");
    auto* only = app.add_flag("--render-only", raw.renderOnly, "render through a fresh record opened for rendering alone");
    rect->needs(render);
    scale->needs(render);
    only->needs(render);
    app.add_option("--background", raw.background, "the colour the view is erased with (default 808080)")
        ->type_name("RRGGBB");
    app.add_flag("--info", o.info, "print the image's and the view's figures");
    app.add_flag("--timings", o.timings,
                 "print on standard error the times of the run's milestones and the peak working set");
    auto* script = app.add_option("--script", o.script, "run the steps of a tessera-view scenario file instead")
                       ->type_name("FILE");
    for (CLI::Option* fixed : {rotate, keys, size, render}) script->excludes(fixed);
    app.set_version_flag("--version", "winview 1.0");
}

void Convert(const RawOptions& raw, view::Options& o, std::optional<view::DeviceKind>& device) {
    if (!raw.window.empty()) o.window = view::ParseSize("--window", raw.window);
    if (raw.device == "true") device = view::DeviceKind::TrueColor;
    else if (raw.device == "pal256") device = view::DeviceKind::Palette256;
    else if (!raw.device.empty()) view::BadUsage("--device: expected true or pal256, got '" + raw.device + "'");
    if (!raw.chunkRows.empty()) o.chunkRows = view::ParseInt("--chunk-rows", raw.chunkRows, 1, kMaxChunkSide);
    if (!raw.chunkCols.empty()) o.chunkCols = view::ParseInt("--chunk-cols", raw.chunkCols, 1, kMaxChunkSide);
    if (!raw.rotate.empty()) o.rotate = view::ParseInt("--rotate", raw.rotate, 0, 3);
    if (!raw.keys.empty()) o.keys = view::ParseKeys("--keys", raw.keys);
    if (!raw.size.empty()) o.size = view::ParseSize("--size", raw.size);
    if (!raw.background.empty()) o.background = view::ParseColor("--background", raw.background);
    if (o.out.empty()) view::BadUsage("--out: expected a file name");
    if (!raw.render.empty()) {
        view::RenderSpec spec;
        spec.file = raw.render;
        if (!raw.renderRect.empty()) spec.rect = view::ParseRect("--render-rect", raw.renderRect);
        if (!raw.renderScale.empty())
            spec.scale = view::ParseInt("--render-scale", raw.renderScale, 1, view::kMaxRenderScale);
        spec.renderOnly = raw.renderOnly;
        o.render = spec;
    }
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv) {
    CLI::App app("", "winview");
    // Paths under Wine begin with '/', which CLI11 on Windows would take for "/option".
    app.allow_windows_style_options(false);
    Options options;
    options.common.out = "winview.png";
    RawOptions raw;
    Describe(app, options.common, raw);
    if (!view::ParseArguments(app, argc, argv)) return std::nullopt;
    Convert(raw, options.common, options.device);
    // Everything but the image is an option of a scripted run.
    for (const CLI::Option* option : app.get_options())
        if (option->get_name() != "IMAGE" && option->count() > 0) options.scripted = true;
    return options;
}

}  // namespace winview
