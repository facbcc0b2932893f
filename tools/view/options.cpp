#include "tools/view/options.h"

#include <CLI/CLI.hpp>

#include "tools/view/cli_parse.h"
#include "tools/view/failure.h"

namespace view {
namespace {

constexpr int kMaxChunkSide = 65535;  // the host's chunk records are 16-bit

// The raw text of every valued option: parsed by the shared value parsers
// after CLI11 has matched them, so that the command line and the script
// report bad values in the same words.
struct RawOptions {
    std::string window, device = "true", chunkRows, chunkCols, rotate, keys, size;
    std::string render, renderRect, renderScale, background;
    bool renderOnly = false;
};

void Describe(CLI::App& app, Options& o, RawOptions& raw) {
    app.description(
        "Shows a BMP, PNG or JPEG image through the tessera display engine in a simulated view window\n"
        "and writes what the window shows as a PNG. Without IMAGE, a built-in sample is shown.");
    app.add_option("IMAGE", o.image, "the image to show (BMP, PNG or JPEG)")->type_name("FILE");
    auto* out = app.add_option("-o,--out", o.out, "the PNG of the window's client area (default tessera-view.png)")
        ->type_name("FILE");
    app.add_option("--window", raw.window, "the client area's size (default 640x480)")->type_name("WxH");
    app.add_option("--device", raw.device, "the view window's device: true (32 bits per pixel) or pal256 (256 colours)")
        ->type_name("true|pal256");
    app.add_option("--chunk-rows", raw.chunkRows, "scan lines per chunk (default 64, fewer for rows longer than 16 KiB)")->type_name("N");
    app.add_option("--chunk-cols", raw.chunkCols, "pixels per chunk across the width (default: whole rows)")
        ->type_name("N");
    AddReadingFlags(app, o.progressive, o.stepwise);
    auto* rotate = app.add_option("--rotate", raw.rotate, "then turn the image K quarter turns clockwise (0 to 3)")
                       ->type_name("K");
    auto* keys = app.add_option("--keys", raw.keys, "then press these keys: PageUp PageDown End Home Left Up Right Down")
                     ->type_name("\"KEY ...\"");
    auto* size = app.add_option("--size", raw.size, "then change the client area to this size")->type_name("WxH");
    auto* render = app.add_option("--render", raw.render, "then render the image into an output DC, written as PNG")
                       ->type_name("FILE");
    auto* rect = app.add_option("--render-rect", raw.renderRect,
                                "the rectangle to render, stored-image coordinates (default: the whole image)")
                     ->type_name("L,T,R,B");
    auto* scale = app.add_option("--render-scale", raw.renderScale, "output pixels per image pixel (1 to 64)")
                      ->type_name("N");
    auto* only = app.add_flag("--render-only", raw.renderOnly,
                              "render through a fresh record opened for rendering alone");
    rect->needs(render);
    scale->needs(render);
    only->needs(render);
    app.add_option("--background", raw.background, "the colour the window is erased with (default 808080)")
        ->type_name("RRGGBB");
    auto* info = app.add_flag("--info", o.info, "print the image's and the view's figures");
    app.add_flag("--timings", o.timings, "print the times of the run's milestones on standard error");
    auto* trace =
        app.add_option("--trace", o.trace, "write the platform calls the engine made, one a line")->type_name("FILE");
    auto* script = app.add_option("--script", o.script, "run the steps of a scenario file instead (docs/viewer.md)")
                       ->type_name("FILE");
    for (CLI::Option* fixed : {rotate, keys, size, render}) script->excludes(fixed);
    auto* show = app.add_flag("--show", o.show,
                              "show the view in a live window and take keys, the mouse and resizing (needs a display)");
    for (CLI::Option* pictures : {out, script, render, info, trace}) show->excludes(pictures);
    app.add_flag("--frame", o.frame, "the window's pictures show its two scroll bars too, as --show does");
    app.add_option("--save-sample", o.saveSample, "write the built-in sample image as PNG and stop")
        ->type_name("FILE");
    app.set_version_flag("--version", "tessera-view 1.0");
}

void Convert(const RawOptions& raw, Options& o) {
    if (!raw.window.empty()) o.window = ParseSize("--window", raw.window);
    if (raw.device == "true") o.device = DeviceKind::TrueColor;
    else if (raw.device == "pal256") o.device = DeviceKind::Palette256;
    else BadUsage("--device: expected true or pal256, got '" + raw.device + "'");
    if (!raw.chunkRows.empty()) o.chunkRows = ParseInt("--chunk-rows", raw.chunkRows, 1, kMaxChunkSide);
    if (!raw.chunkCols.empty()) o.chunkCols = ParseInt("--chunk-cols", raw.chunkCols, 1, kMaxChunkSide);
    if (!raw.rotate.empty()) o.rotate = ParseInt("--rotate", raw.rotate, 0, 3);
    if (!raw.keys.empty()) o.keys = ParseKeys("--keys", raw.keys);
    if (!raw.size.empty()) o.size = ParseSize("--size", raw.size);
    if (!raw.background.empty()) o.background = ParseColor("--background", raw.background);
    if (o.out.empty()) BadUsage("--out: expected a file name");
    if (!raw.render.empty()) {
        RenderSpec spec;
        spec.file = raw.render;
        if (!raw.renderRect.empty()) spec.rect = ParseRect("--render-rect", raw.renderRect);
        if (!raw.renderScale.empty()) spec.scale = ParseInt("--render-scale", raw.renderScale, 1, kMaxRenderScale);
        spec.renderOnly = raw.renderOnly;
        o.render = spec;
    }
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv) {
    CLI::App app("", "tessera-view");
    Options options;
    RawOptions raw;
    Describe(app, options, raw);
    if (!ParseArguments(app, argc, argv)) return std::nullopt;
    Convert(raw, options);
    return options;
}

Plan CommandLinePlan(const Options& o) {
    Plan plan;
    if (o.progressive) {
        // A host shows a file being read once there is something to show,
        // and its window paints before the reading goes on.
        plan.push_back({step::Ready{1}});
        plan.push_back({step::Open{}});
        plan.push_back({step::Paint{}});
    } else {
        plan.push_back({step::Open{}});
    }
    plan.push_back({step::ReadAhead{-1, o.progressive || o.stepwise}});
    if (o.rotate) plan.push_back({step::Rotate{*o.rotate}});
    if (!o.keys.empty()) plan.push_back({step::Keys{o.keys}});
    if (o.size) plan.push_back({step::Resize{*o.size}});
    plan.push_back({step::Paint{}});
    plan.push_back({step::Snapshot{o.out}});
    if (o.info) plan.push_back({step::Info{}});
    if (o.render) plan.push_back({step::Render{*o.render}});
    return plan;
}

}  // namespace view
