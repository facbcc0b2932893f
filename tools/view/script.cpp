/*
 * Turns the text of a scenario into a Plan, a list of steps with their line numbers. LoadScript
 * reads the file within a size limit and hands the text to ParseScript, which cuts each line into
 * words, has ParseStep build the step and passes it to CheckOrder. Between lines only two facts
 * are carried along: whether the view is open and whether a snapshot was asked for. Bad input
 * leaves by an exception, so a caller gets a whole plan or none.
 */
#include "tools/view/script.h"

#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "tools/view/failure.h"

namespace view {
namespace {

constexpr int kMaxCount = 65535;           // more chunks than a section can have
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Scroll-bar actions by name, as a user makes them on the control.
struct ScrollCode {
    const char* name;
    int code;
    bool takesPosition;
};
constexpr ScrollCode kScrollCodes[] = {
    {"lineup", SB_LINEUP, false},     {"linedown", SB_LINEDOWN, false}, {"pageup", SB_PAGEUP, false},
    {"pagedown", SB_PAGEDOWN, false}, {"thumb", SB_THUMBPOSITION, true}, {"track", SB_THUMBTRACK, true},
    {"top", SB_TOP, false},           {"bottom", SB_BOTTOM, false},     {"end", SB_ENDSCROLL, false},
};

// ParseScript skips a line without words before it parses anything, so words[0], the verb, exists
// and words.size() - 1 cannot wrap round.
struct Line {
    std::string where;  // "file:line"
    std::vector<std::string> words;

    // Being noreturn, it lets ParseScroll and ParseStep end in a failure without a return value.
    [[noreturn]] void Fail(const std::string& message) const { BadUsage(where + ": " + message); }
    // Counts the words after the verb and must run before they are indexed: "scroll h thumb" has n
    // = 2.
    void Arity(std::size_t min, std::size_t max) const {
        const std::size_t n = words.size() - 1;
        if (n < min || n > max)
            Fail("'" + words[0] + "' takes " +
                 (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max)) +
                 " argument" + (max == 1 ? "" : "s") + ", got " + std::to_string(n));
    }
    // "all" or a count 1..kMaxCount; -1 stands for all.
    int Count(std::size_t i) const {
        // Typed counts start at 1, so -1 cannot be mistaken for one.
        if (words[i] == "all") return -1;
        return ParseInt(where + ": " + words[0], words[i], 1, kMaxCount);
    }
};

step::Scroll ParseScroll(const Line& line) {
    line.Arity(2, 3);
    const std::string& bar = line.words[1];
    if (bar != "h" && bar != "v") line.Fail("scroll: expected h or v, got '" + bar + "'");
    for (const ScrollCode& c : kScrollCodes) {
        if (line.words[2] != c.name) continue;
        // Four words mean that a position was given: "scroll v thumb 120" passes, while "scroll v
        // thumb" and "scroll v top 5" both fail.
        if (c.takesPosition != (line.words.size() == 4))
            line.Fail(std::string("scroll ") + c.name + (c.takesPosition ? " needs a position" : " takes no position"));
        // The low word of lParam: 0 to 65535 reach the end of an axis longer
        // than 32,767, and -32768 to -1 are the same words as a host sends
        // them where the engine reads the position signed.
        const int pos = c.takesPosition ? ParseInt(line.where + ": scroll", line.words[3], -32768, 65535) : 0;
        // Only h and v get past the check above, so false in the first field means h.
        return {bar == "v", c.code, pos};
    }
    line.Fail("scroll: unknown action '" + line.words[2] +
              "' (lineup linedown pageup pagedown thumb track top bottom end)");
}

step::Render ParseRender(const Line& line) {
    // Six arguments are the file, rect and scale with a value each, and only.
    line.Arity(1, 6);
    step::Render r;
    r.spec.file = line.words[1];
    // Options start at words[2], so a file named "only" is still taken as the file. They may come
    // in any order, and a repeated one replaces the earlier value.
    for (std::size_t i = 2; i < line.words.size(); ++i) {
        const std::string& w = line.words[i];
        // A rect or scale that ends the line has no value, falls through to the last branch and
        // fails there.
        const bool hasValue = i + 1 < line.words.size();
        if (w == "only") {
            r.spec.renderOnly = true;
        } else if (w == "rect" && hasValue) {
            // The increment steps over the value, so that the loop does not read it as an option.
            r.spec.rect = ParseRect(line.where + ": render rect", line.words[++i]);
        } else if (w == "scale" && hasValue) {
            r.spec.scale = ParseInt(line.where + ": render scale", line.words[++i], 1, kMaxRenderScale);
        } else {
            line.Fail("render: expected 'rect L,T,R,B', 'scale N' or 'only', got '" + w + "'");
        }
    }
    return r;
}

Step ParseStep(const Line& line) {
    const std::string& verb = line.words[0];
    // The comma operator finishes Arity before the step is built. In "ready" below, that makes
    // sure words[1] exists before Count reads it.
    if (verb == "open") return line.Arity(0, 0), step::Open{};
    if (verb == "close") return line.Arity(0, 0), step::Close{};
    if (verb == "paint") return line.Arity(0, 0), step::Paint{};
    if (verb == "info") return line.Arity(0, 0), step::Info{};
    if (verb == "ready") return line.Arity(1, 1), step::Ready{line.Count(1)};
    if (verb == "readahead") {
        line.Arity(0, 1);
        return step::ReadAhead{line.words.size() == 2 ? line.Count(1) : 1};
    }
    if (verb == "key" || verb == "keys") {
        // Keys have no upper limit, hence a check of their own instead of Arity.
        if (line.words.size() < 2) line.Fail("'" + verb + "' needs at least one key");
        step::Keys keys;
        for (std::size_t i = 1; i < line.words.size(); ++i) keys.codes.push_back(ParseKey(line.where + ": key", line.words[i]));
        return keys;
    }
    if (verb == "scroll") return ParseScroll(line);
    if (verb == "rotate") return line.Arity(1, 1), step::Rotate{ParseInt(line.where + ": rotate", line.words[1], 0, 3)};
    if (verb == "size") return line.Arity(1, 1), step::Resize{ParseSize(line.where + ": size", line.words[1])};
    if (verb == "snapshot") {
        line.Arity(0, 1);
        return step::Snapshot{line.words.size() == 2 ? line.words[1] : std::string()};
    }
    if (verb == "render") return ParseRender(line);
    line.Fail("unknown step '" + verb + "'");
}

// Steps that only an open display may be sent, as a real host would keep to.
void CheckOrder(const Line& line, const Step& s, bool& open) {
    // The flag belongs to ParseScript and follows the steps in script order, so open, close, open
    // is accepted and open, open is not. Steps not named here, such as ready or key, pass with the
    // view closed.
    if (std::holds_alternative<step::Open>(s)) {
        if (open) line.Fail("open: the view is open already (close it first)");
        open = true;
    } else if (std::holds_alternative<step::Close>(s)) {
        if (!open) line.Fail("close: the view is not open");
        open = false;
    } else if (!open && (std::holds_alternative<step::ReadAhead>(s) || std::holds_alternative<step::Rotate>(s))) {
        line.Fail(line.words[0] + " needs an open view (add 'open' before it)");
    } else if (const auto* r = std::get_if<step::Render>(&s); r && !open && !r->spec.renderOnly) {
        line.Fail("render needs an open view, or 'only' for a record opened for rendering alone");
    }
}

}  // namespace

Plan ParseScript(const std::string& text, const std::string& name) {
    Plan plan;
    bool open = false;
    bool snapshot = false;
    std::istringstream in(text);
    std::string raw;
    // The count goes up on blank and comment lines too, so messages and steps carry the line
    // number an editor shows.
    for (int number = 1; std::getline(in, raw); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. There is no quoting, so
        // a '#' inside a file name cuts the line as well.
        const std::string content = raw.substr(0, raw.find('#'));
        Line line{name + ":" + std::to_string(number), {}};
        std::istringstream words(content);
        // Splitting at white space also drops the carriage return of a CRLF line, which the binary
        // read in LoadScript leaves in.
        for (std::string w; words >> w;) line.words.push_back(w);
        if (line.words.empty()) continue;
        Step s = ParseStep(line);
        // The order check and the snapshot test both look at the step, so they come before it is
        // moved into the plan.
        CheckOrder(line, s, open);
        snapshot = snapshot || std::holds_alternative<step::Snapshot>(s);
        plan.push_back({std::move(s), number});
    }
    // Every run leaves the window's picture: a script that takes none ends with one.
    if (!snapshot) {
        // Painting first lets the picture show what the last step changed. An empty script yields
        // just these two steps.
        plan.push_back({step::Paint{}});
        plan.push_back({step::Snapshot{}});
    }
    return plan;
}

Plan LoadScript(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) Failed(path + ": cannot read the script");
    // Read one byte past the limit at most, so that no file makes this hang.
    std::string text(kMaxScriptBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the fail and end-of-file bits, which is the normal case
    // here, so only bad() counts as an error.
    if (file.bad()) Failed(path + ": cannot read the script");
    // Cutting the text to the bytes read must come before the search for a zero byte, or the
    // buffer's own zero filling would be found.
    text.resize(static_cast<std::size_t>(file.gcount()));
    // The extra byte tells the cases apart: 1,048,576 bytes pass, and 1,048,577 or more fill the
    // buffer and fail.
    if (text.size() > kMaxScriptBytes) BadUsage(path + ": a script of more than 1 MiB is not a scenario");
    if (text.find('\0') != std::string::npos) BadUsage(path + ": not a text file");
    return ParseScript(text, path);
}

}  // namespace view
