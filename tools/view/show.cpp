#include "tools/view/show.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "host/byte_source.h"
#include "tools/view/failure.h"
#include "tools/view/info.h"
#include "tools/view/png_write.h"
#include "tools/view/render.h"
#include "tools/view/run.h"

namespace view {
namespace {

// While a file arrives the window paints about this many times in all, as
// the PNG mode's progressive run does, and each round of reading stops after
// a frame's time so that the window keeps answering.
constexpr int kArrivalPaints = 48;
constexpr auto kReadSlice = std::chrono::milliseconds(16);
constexpr int kWaitCursor = 32514;
constexpr int kSmallestWindow = 4 * kBarThickness;

Size OuterFor(Size client) { return {client.width + kBarThickness, client.height + kBarThickness}; }

bool Ready(const DEViewState& view) { return (view.dwFlags & DEF_READY) != 0; }

const char* RotationText(int quarterTurns) {
    switch (quarterTurns & 3) {
    case 1: return "a quarter turn clockwise";
    case 2: return "a half turn";
    case 3: return "a quarter turn counter-clockwise";
    default: return "upright";
    }
}

// The first name of NAME-print.png, NAME-print-2.png, ... beside the image
// that is free, so that no print overwrites a file.
std::string PrintPath(const std::string& image) {
    namespace fs = std::filesystem;
    const fs::path base = image.empty() ? fs::path("tessera-sample") : fs::path(image);
    for (int n = 1;; ++n) {
        std::string name = base.stem().string() + "-print";
        if (n > 1) name.append("-").append(std::to_string(n));
        const fs::path path = base.parent_path() / (name + ".png");
        std::error_code error;
        if (!fs::exists(path, error)) return path.string();
    }
}

}  // namespace

LiveWindow::LiveWindow(const Options& options)
    : options_(options), screen_(OuterFor(options.window), "tessera-view") {
    SDL_SetWindowMinimumSize(screen_.Window(), kSmallestWindow, kSmallestWindow);
    Start();
}

LiveWindow::~LiveWindow() {
    // A run that ends by a failure still takes its machine down in order.
    if (session_) EndSession(std::move(session_));
}

void LiveWindow::Start() {
    capturedBar_ = nullptr;  // a drag does not go on into another view's bars
    session_ = StartSession(options_);
    // A host shows a file being read once there is something to show.
    if (options_.progressive) CarryOut(*session_, step::Ready{1});
    CarryOut(*session_, step::Open{});
    arriving_ = !Ready(Host().View());
    if (!arriving_) Arrived();
    changed_ = true;
}

void LiveWindow::EndCurrent() {
    try {
        Report(EndSession(std::move(session_)));
    } catch (const Failure& f) {
        std::cerr << "tessera-view: " << f.what() << "\n";
        if (earlierFailure_.empty()) earlierFailure_ = f.what();
    }
}

void LiveWindow::Finish() {
    if (Host().IsOpen()) CarryOut(*session_, step::Close{});
    Host().Engine(DEM_DEINITENGINE);
    Report(EndSession(std::move(session_)));
    if (!earlierFailure_.empty()) Failed("an earlier view failed: " + earlierFailure_);
}

// One round of the reading loop: more chunks become ready, each followed by
// DEM_READAHEAD, until a share of the file or a frame's time has passed.
void LiveWindow::ReadSome() {
    const int chunks = host::Info(session_->section).wChunkCount;
    const int passes = std::max(1, chunks / kArrivalPaints);
    const auto until = std::chrono::steady_clock::now() + kReadSlice;
    for (int i = 0; i < passes && !Ready(Host().View()); ++i) {
        const bool more = !host::Finished(session_->section);
        Host().ReadAhead();
        // A finished section that the engine still does not take as ready stays as it is.
        if (!more || std::chrono::steady_clock::now() > until) break;
    }
    changed_ = true;
    if (Ready(Host().View()) || host::Finished(session_->section)) {
        arriving_ = false;
        Arrived();
    }
}

// The file has been read: the command line's steps follow the first image,
// and a reopened view turns back to where it was.
void LiveWindow::Arrived() {
    if (firstArrival_) {
        firstArrival_ = false;
        if (options_.rotate) CarryOut(*session_, step::Rotate{*options_.rotate});
        if (!options_.keys.empty()) CarryOut(*session_, step::Keys{options_.keys});
        if (options_.size) screen_.Resize(OuterFor(*options_.size));
    } else if (keptRotation_ != 0) {
        CarryOut(*session_, step::Rotate{keptRotation_});
    }
}

// The window's size as the desktop has made it becomes the client's, with
// DEM_SIZE; several resizes between two rounds count as the last one.
void LiveWindow::FollowWindowSize() {
    Size client = Frame::ClientFor(screen_.WindowSize());
    client.width = std::min(client.width, kMaxWindowSide);
    client.height = std::min(client.height, kMaxWindowSide);
    if (OuterFor(client) == session_->frame->Outer()) return;
    CarryOut(*session_, step::Resize{client});
    options_.window = client;  // a reopened view keeps the size
    changed_ = true;
}

bool LiveWindow::Pump(bool wait) {
    SDL_Event event;
    auto take = [&] {
        if (std::optional<Action> a = Translate(event)) Act(*a);
    };
    if (wait && !arriving_ && !changed_) {
        // A prompt waits on standard input too, which SDL does not watch.
        if (prompt_.Waiting() ? SDL_WaitEventTimeout(&event, 100) : SDL_WaitEvent(&event)) take();
    }
    while (!quit_ && SDL_PollEvent(&event)) take();
    if (quit_) return false;
    FollowWindowSize();
    if (std::optional<std::string> path = prompt_.Poll()) OpenImage(*path);
    if (arriving_) ReadSome();
    if (changed_) {
        Host().Paint();
        screen_.Show(session_->frame->Compose());
        changed_ = false;
    }
    screen_.SetTitle(Title());
    screen_.SetBusy(sim::CurrentCursor() == kWaitCursor);
    return true;
}

void LiveWindow::Act(const Action& a) {
    // The mouse moving over the window, or a command that only prints, shows nothing new.
    const auto* mouse = std::get_if<action::Mouse>(&a);
    const bool quiet = (mouse && mouse->what == sim::MouseAction::Move && !capturedBar_) ||
                       std::holds_alternative<action::Info>(a) || std::holds_alternative<action::AskPath>(a);
    changed_ = changed_ || !quiet;
    if (const auto* key = std::get_if<action::Key>(&a)) {
        CarryOut(*session_, step::Keys{{key->code}});
    } else if (const auto* wheel = std::get_if<action::Wheel>(&a)) {
        // Line steps as the engine's own keys send them: to the window, position 0.
        const UINT message = wheel->vertical ? WM_VSCROLL : WM_HSCROLL;
        for (int i = 0; i < std::abs(wheel->lines); ++i)
            Host().SendToWindow(message, wheel->lines > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    } else if (mouse) {
        Mouse(*mouse);
    } else if (const auto* turn = std::get_if<action::Turn>(&a)) {
        Turn(turn->quarterTurns);
    } else if (std::holds_alternative<action::Print>(a)) {
        Print();
    } else if (std::holds_alternative<action::SwitchDevice>(a)) {
        SwitchDevice();
    } else if (std::holds_alternative<action::AskPath>(a)) {
        prompt_.Ask();
    } else if (const auto* open = std::get_if<action::Open>(&a)) {
        OpenImage(open->path);
    } else if (std::holds_alternative<action::Info>(a)) {
        PrintInfo(std::cout, *session_);
        std::cout.flush();
    } else if (std::holds_alternative<action::Quit>(a)) {
        quit_ = true;
    }
    // Resize and Expose need nothing more: the window's size is followed
    // after every round, and the frame is shown again.
}

// The left button works the scroll bar it went down on until it comes up,
// wherever the mouse goes meanwhile.
void LiveWindow::Mouse(const action::Mouse& mouse) {
    const Frame& frame = *session_->frame;
    if (mouse.what == sim::MouseAction::Down) {
        const Frame::BarPoint at = frame.BarAt(mouse.x, mouse.y);
        if (!at.bar) return;
        capturedBar_ = at.bar;
        SDL_CaptureMouse(SDL_TRUE);
        sim::ScrollBarMouse(at.bar, mouse.what, at.x, at.y);
        return;
    }
    if (capturedBar_) {
        const Frame::BarPoint at = frame.InBar(capturedBar_, mouse.x, mouse.y);
        sim::ScrollBarMouse(capturedBar_, mouse.what, at.x, at.y);
    }
    if (mouse.what == sim::MouseAction::Up) {
        capturedBar_ = nullptr;
        SDL_CaptureMouse(SDL_FALSE);
    }
}

void LiveWindow::Turn(int quarterTurns) {
    const int next = (Host().View().wRotation + 4 + quarterTurns) % 4;
    CarryOut(*session_, step::Rotate{next});
}

void LiveWindow::Print() {
    RenderSpec spec;
    spec.file = PrintPath(options_.image);
    try {
        const sim::Image page = Render(Host(), spec);
        WritePng(spec.file, page);
        std::cout << "tessera-view: printed " << session_->imageName << " (" << page.width << " x " << page.height
                  << ", as stored) to " << spec.file << std::endl;
    } catch (const Failure& f) {
        std::cerr << "tessera-view: print: " << f.what() << std::endl;
    }
}

// The view closed and opened again, the file read anew, on the other device.
void LiveWindow::SwitchDevice() {
    keptRotation_ = Host().View().wRotation;
    EndCurrent();
    options_.device = options_.device == DeviceKind::TrueColor ? DeviceKind::Palette256 : DeviceKind::TrueColor;
    Start();
}

void LiveWindow::OpenImage(const std::string& path) {
    // What is plainly no file to read leaves the view as it is; the reason
    // is the one the PNG mode gives.
    if (const std::string why = host::NotAFileToRead(path); !why.empty()) {
        std::cerr << "tessera-view: " << why << " (the view stays as it was)" << std::endl;
        return;
    }
    const std::string shownPath = options_.image;
    const int shownRotation = Host().View().wRotation;
    EndCurrent();
    keptRotation_ = 0;
    options_.image = path;
    try {
        Start();
    } catch (const Failure& f) {
        // An image that cannot be shown: the one before comes back, turned as it was.
        std::cerr << "tessera-view: " << f.what() << " (the image before is shown again)" << std::endl;
        if (session_) EndSession(std::move(session_));
        options_.image = shownPath;
        keptRotation_ = shownRotation;
        Start();
    }
}

std::string LiveWindow::Title() const {
    const Session& s = *session_;
    const std::string name =
        options_.image.empty() ? s.imageName : std::filesystem::path(options_.image).filename().string();
    const CHSectionInfo& info = host::Info(s.section);
    std::string title = name + " - " + std::to_string(info.wWidth) + " x " + std::to_string(info.wHeight) + ", " +
                        std::to_string(info.wBitCount) + "-bit - " +
                        RotationText(s.viewHost->View().wRotation) + " - " +
                        (options_.device == DeviceKind::Palette256 ? "256-colour palette" : "true colour");
    if (arriving_) {
        title += " - reading " + std::to_string(info.wChunksReady) + " of " + std::to_string(info.wChunkCount) +
                 " chunks";
    }
    return title + " - tessera-view";
}

void ShowLive(const Options& options) {
    LiveWindow live(options);
    while (live.Pump(true)) {
    }
    live.Finish();
}

}  // namespace view
