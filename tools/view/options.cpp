/*
 * Turns the command line into an options record, and that record into the ordered steps of a run.
 * Registration binds the options to variables, the parse fills them, and only then are the text
 * values converted. The plan is built separately from the finished record and looks at neither the
 * script nor the live-window option.
 */
#include "tools/view/options.h"

#include <CLI/CLI.hpp>

#include "tools/view/cli_parse.h"
#include "tools/view/common_options.h"

namespace view {
namespace {

void Describe(CLI::App& app, Options& o, CommonOptionsText& common, std::string& device) {
    app.description(
        "Shows a BMP, PNG or JPEG image through the tessera display engine in a simulated view window\n"
        "and writes what the window shows as a PNG. Without IMAGE, a built-in sample is shown.");
    app.add_option("IMAGE", o.image, "the image to show (BMP, PNG or JPEG)")->type_name("FILE");
    auto* out = app.add_option("-o,--out", o.out, "the PNG of the window's client area (default tessera-view.png)")
        ->type_name("FILE");
    app.add_option("--device", device, "the view window's device: true (32 bits per pixel) or pal256 (256 colours)")
        ->type_name("true|pal256");
    const std::vector<CLI::Option*> fixed = AddCommonOptions(app, o, common);
    auto* info = app.add_flag("--info", o.info, "print the image's and the view's figures");
    app.add_flag("--timings", o.timings, "print the times of the run's milestones on standard error");
    auto* trace =
        app.add_option("--trace", o.trace, "write the platform calls the engine made, one a line")->type_name("FILE");
    auto* script = app.add_option("--script", o.script, "run the steps of a scenario file instead (docs/viewer.md)")
                       ->type_name("FILE");
    // A script brings its own steps, so giving --script with --rotate, --keys, --size or --render
    // is a parse error.
    for (CLI::Option* step : fixed) script->excludes(step);
    auto* show = app.add_flag("--show", o.show,
                              "show the view in a live window and take keys, the mouse and resizing (needs a display)");
    // Here fixed.back() is --render, the last entry AddCommonOptions returns. The other fixed
    // steps stay allowed with --show.
    for (CLI::Option* pictures : {out, script, fixed.back(), info, trace}) show->excludes(pictures);
    app.add_flag("--frame", o.frame, "the window's pictures show its two scroll bars too, as --show does");
    app.add_option("--save-sample", o.saveSample, "write the built-in sample image as PNG and stop")
        ->type_name("FILE");
    app.set_version_flag("--version", "tessera-view 1.0");
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv) {
    CLI::App app("", "tessera-view");
    Options options;
    CommonOptionsText common;
    std::string device = "true";
    Describe(app, options, common, device);
    // Help and version end here, before any conversion, so --help --rotate 9 prints the help and
    // no complaint about the 9.
    if (!ParseArguments(app, argc, argv)) return std::nullopt;
    options.device = ParseDevice(device);
    ConvertCommonOptions(common, options);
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
    // Added in every mode; the second field is true for --progressive and --stepwise alike.
    plan.push_back({step::ReadAhead{-1, o.progressive || o.stepwise}});
    // Tests whether the option was given, not its value: --rotate 0 still adds a step.
    if (o.rotate) plan.push_back({step::Rotate{*o.rotate}});
    if (!o.keys.empty()) plan.push_back({step::Keys{o.keys}});
    if (o.size) plan.push_back({step::Resize{*o.size}});
    // Paints after the turn, keys and resize so that the snapshot shows their effect. Info and the
    // render follow the snapshot, so neither can alter that picture, and the figures are taken
    // before the render runs.
    plan.push_back({step::Paint{}});
    plan.push_back({step::Snapshot{o.out}});
    if (o.info) plan.push_back({step::Info{}});
    if (o.render) plan.push_back({step::Render{*o.render}});
    return plan;
}

}  // namespace view
