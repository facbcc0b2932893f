/*
 * Turns the command line into an Options. CLI11 writes some values straight into their fields,
 * while the device name and the common options' text wait in holders that are converted only once
 * parsing has succeeded. Whether the run is scripted follows from which options were given, not
 * from their values.
 */
#include "tools/winview/options.h"

#include <CLI/CLI.hpp>

#include "tools/view/cli_parse.h"
#include "tools/view/common_options.h"

namespace winview {
namespace {

// CLI11 keeps references to o, common and device and fills them during the parse, so all three
// must outlive it.
void Describe(CLI::App& app, view::Options& o, view::CommonOptionsText& common, std::string& device) {
    app.description(
        "Shows a BMP, PNG or JPEG image through tessera.dll in a Win32 window. With options besides IMAGE it\n"
        "runs them without user input and writes the view's client area as a PNG; otherwise it is an\n"
        "interactive viewer (File > Open, the turns, Print).");
    app.add_option("IMAGE", o.image, "the image to show (BMP, PNG or JPEG)")->type_name("FILE");
    app.add_option("-o,--out", o.out, "the PNG of the view's client area (default winview.png)")->type_name("FILE");
    app.add_option("--device", device, "fail unless the screen is this device: true or pal256")
        ->type_name("true|pal256");
    const std::vector<CLI::Option*> fixed = view::AddCommonOptions(app, o, common);
    app.add_flag("--info", o.info, "print the image's and the view's figures");
    app.add_flag("--timings", o.timings,
                 "print on standard error the times of the run's milestones and the peak working set");
    auto* script = app.add_option("--script", o.script, "run the steps of a tessera-view scenario file instead")
                       ->type_name("FILE");
    // Giving --script together with an option from AddCommonOptions is a parse error, not a silent
    // preference for one.
    for (CLI::Option* step : fixed) script->excludes(step);
    app.set_version_flag("--version", "winview 1.0");
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, char** argv) {
    CLI::App app("", "winview");
    // Paths under Wine begin with '/', which CLI11 on Windows would take for "/option".
    app.allow_windows_style_options(false);
    Options options;
    // Set before the parse so that -o can replace it. A preset does not raise an option's count,
    // so "winview a.png" stays interactive while "winview a.png --info" is scripted.
    options.common.out = "winview.png";
    view::CommonOptionsText common;
    std::string device;
    Describe(app, options.common, common, device);
    if (!view::ParseArguments(app, argc, argv)) return std::nullopt;
    if (!device.empty()) options.device = view::ParseDevice(device);
    view::ConvertCommonOptions(common, options.common);
    // Everything but the image is an option of a scripted run.
    for (const CLI::Option* option : app.get_options())
        if (option->get_name() != "IMAGE" && option->count() > 0) options.scripted = true;
    return options;
}

}  // namespace winview
