/*
 * Takes the options shared by both viewers in two phases around the command-line parse. Before it,
 * the options are bound to plain strings in a text record and, for the reading flags, straight to
 * the options record, so both objects must outlive the parse. After it, each string that is not
 * empty is converted into its typed field, while an empty one leaves the field as it was.
 */
#include "tools/view/common_options.h"

#include "tools/view/cli_parse.h"
#include "tools/view/failure.h"

namespace view {
namespace {

constexpr int kMaxChunkSide = 65535;  // the host's chunk records are 16-bit

}  // namespace

std::vector<CLI::Option*> AddCommonOptions(CLI::App& app, Options& o, CommonOptionsText& text) {
    app.add_option("--window", text.window, "the client area's size (default 640x480)")->type_name("WxH");
    app.add_option("--chunk-rows", text.chunkRows,
                   "scan lines per chunk (default 64, fewer for rows longer than 16 KiB)")
        ->type_name("N");
    app.add_option("--chunk-cols", text.chunkCols, "pixels per chunk across the width (default: whole rows)")
        ->type_name("N");
    AddReadingFlags(app, o.progressive, o.stepwise);
    auto* rotate = app.add_option("--rotate", text.rotate, "then turn the image K quarter turns clockwise (0 to 3)")
                       ->type_name("K");
    auto* keys =
        app.add_option("--keys", text.keys, "then press these keys: PageUp PageDown End Home Left Up Right Down")
            ->type_name("\"KEY ...\"");
    auto* size = app.add_option("--size", text.size, "then change the client area to this size")->type_name("WxH");
    auto* render = app.add_option("--render", text.render, "then render the image into an output DC, written as PNG")
                       ->type_name("FILE");
    // Without --render the parser rejects this option; the conversion reads it only inside the
    // render branch, so it would otherwise be dropped without a word.
    app.add_option("--render-rect", text.renderRect,
                   "the rectangle to render, stored-image coordinates (default: the whole image)")
        ->type_name("L,T,R,B")
        ->needs(render);
    app.add_option("--render-scale", text.renderScale, "output pixels per image pixel (1 to 64)")
        ->type_name("N")
        ->needs(render);
    app.add_flag("--render-only", text.renderOnly, "render through a fresh record opened for rendering alone")
        ->needs(render);
    app.add_option("--background", text.background, "the colour the window is erased with (default 808080)")
        ->type_name("RRGGBB");
    // The order counts: ParseCommandLine's setup takes the last entry to be --render.
    return {rotate, keys, size, render};
}

void ConvertCommonOptions(const CommonOptionsText& text, Options& o) {
    if (!text.window.empty()) o.window = ParseSize("--window", text.window);
    if (!text.chunkRows.empty()) o.chunkRows = ParseInt("--chunk-rows", text.chunkRows, 1, kMaxChunkSide);
    if (!text.chunkCols.empty()) o.chunkCols = ParseInt("--chunk-cols", text.chunkCols, 1, kMaxChunkSide);
    if (!text.rotate.empty()) o.rotate = ParseInt("--rotate", text.rotate, 0, 3);
    if (!text.keys.empty()) o.keys = ParseKeys("--keys", text.keys);
    if (!text.size.empty()) o.size = ParseSize("--size", text.size);
    if (!text.background.empty()) o.background = ParseColor("--background", text.background);
    if (!text.render.empty()) {
        // Built aside and stored once its parts have parsed. With --render a.png --render-scale 2,
        // the file and scale are set and the rectangle keeps its default.
        RenderSpec spec;
        spec.file = text.render;
        if (!text.renderRect.empty()) spec.rect = ParseRect("--render-rect", text.renderRect);
        if (!text.renderScale.empty())
            spec.scale = ParseInt("--render-scale", text.renderScale, 1, kMaxRenderScale);
        spec.renderOnly = text.renderOnly;
        o.render = spec;
    }
    if (o.out.empty()) BadUsage("--out: expected a file name");
}

// The match is exact, so "True" is bad usage. BadUsage throws, which leaves pal256 as the one
// value that reaches the last return.
DeviceKind ParseDevice(const std::string& text) {
    if (text == "true") return DeviceKind::TrueColor;
    if (text != "pal256") BadUsage("--device: expected true or pal256, got '" + text + "'");
    return DeviceKind::Palette256;
}

}  // namespace view
