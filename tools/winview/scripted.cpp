// A scripted run: the same steps, in the same order, as tessera-view takes
// for the same options, carried out on real windows through the loaded DLL.
// The file is read into its section as tessera-view reads it: whole before
// the open, or with --progressive a band at a time as the view reads ahead.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "tools/view/failure.h"
#include "tools/view/progress.h"
#include "tools/view/reading.h"
#include "tools/view/script.h"
#include "tools/winview/document.h"
#include "tools/winview/render.h"
#include "tools/winview/run.h"

// After <windows.h>, which the lean build leaves it out of.
#include <psapi.h>

namespace winview {
namespace {

// A message loop paints when its queue runs dry; a few dozen paints show
// the image arriving at any chunk count, as tessera-view paints.
constexpr int kProgressivePaints = 48;

COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// The device named on the command line must be the screen's: winview cannot
// choose it, and a comparison against the other device would be meaningless.
void CheckDevice(std::optional<view::DeviceKind> device) {
    if (!device) return;
    HDC screen = GetDC(nullptr);
    const bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    const bool wantsPalette = *device == view::DeviceKind::Palette256;
    if (wantsPalette != palette)
        view::Failed(std::string("--device ") + (wantsPalette ? "pal256" : "true") + ": the screen is a " +
                     (palette ? std::string("palette device") : std::to_string(bits) + "-bit true-colour device"));
}

// The process's largest working set so far, in bytes (under Wine: the
// largest resident size of the wine process).
std::size_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

struct Runner {
    const view::Options& options;
    Frame& frame;
    Document& doc;
    view::RunClock& clock;

    int ChunkCount() const { return host::Info(doc.Section()).wChunkCount; }
    int ChunksReady() const { return host::Info(doc.Section()).wChunksReady; }

    // When the file has been read to its end (or to where it broke off).
    void NoteRead() {
        if (!doc.Arriving()) clock.Mark(view::RunClock::kRead);
    }
    void Paint() {
        UpdateWindow(frame.View());
        if (doc.IsOpen()) clock.Mark(view::RunClock::kFirstPaint);
    }

    void operator()(const view::step::Open&) {
        doc.Open();
        clock.Mark(view::RunClock::kOpened);
    }
    void operator()(const view::step::Ready& r) {
        host::MakeReady(doc.Section(), r.count < 0 ? ChunkCount() : r.count);
        NoteRead();
    }
    void operator()(const view::step::ReadAhead& r) {
        // Each pass makes one more chunk ready, so a section is finished after
        // at most as many passes as it has chunks.
        const int passes = r.count < 0 ? ChunkCount() + 1 : r.count;
        const int paintEvery = std::max(1, ChunkCount() / kProgressivePaints);
        view::ProgressBar bar(ChunkCount());
        for (int i = 0; i < passes; ++i) {
            if (r.count < 0 && host::Finished(doc.Section())) break;
            doc.ReadAhead();
            NoteRead();
            if (r.paintEach && (i + 1) % paintEvery == 0) Paint();
            bar.Show(ChunksReady());
        }
    }
    void operator()(const view::step::Keys& k) {
        for (int code : k.codes) SendMessageA(frame.View(), WM_KEYDOWN, static_cast<WPARAM>(code), 0);
    }
    void operator()(const view::step::Scroll& sc) {
        // As the control itself notifies its parent: code and position in
        // wParam, the control in lParam.
        const HWND bar = sc.vertical ? frame.VertScroll() : frame.HorzScroll();
        SendMessageA(frame.Window(), sc.vertical ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(static_cast<WORD>(sc.code), static_cast<WORD>(sc.pos)), reinterpret_cast<LPARAM>(bar));
    }
    void operator()(const view::step::Rotate& r) { doc.Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + r.quarterTurns); }
    void operator()(const view::step::Resize& r) { frame.SetViewClient(r.size.width, r.size.height); }
    void operator()(const view::step::Paint&) { Paint(); }
    void operator()(const view::step::Snapshot& sn) {
        WritePicture(sn.file.empty() ? options.out : sn.file, CaptureClient(frame.View()));
    }
    void operator()(const view::step::Render& r) {
        WritePicture(r.spec.file, RenderToPicture(doc.Record(), r.spec));
        NoteRead();  // a render reads on through pfnReadAhead as far as it reaches
    }
    void operator()(const view::step::Close&) { doc.Close(); }
    void operator()(const view::step::Info&) {
        const host::ImageFormat& img = doc.Format();
        const CHSectionInfo& section = host::Info(doc.Section());
        std::cout << "image     " << doc.Name() << ": " << img.width << " x " << img.height << ", " << img.bitsPerPixel
                  << " bits per pixel\n";
        std::cout << "section   " << section.wChunkCount << " chunks, " << section.wChunksReady << " ready"
                  << (host::Finished(doc.Section()) ? ", finished" : ", still reading") << "\n";
        if (!doc.IsOpen()) {
            std::cout << "view      closed\n";
            return;
        }
        const POINT size = doc.DisplayedSize();
        const POINT pos = doc.ScrollPosition();
        std::cout << "view      displayed " << size.x << " x " << size.y << "; scroll position " << pos.x << ", "
                  << pos.y << "\n";
    }
};

// After the last step: what a damaged file kept is in the pictures, and its
// fault now fails the run, before a bail-out's.
void ReportReading(const Document& doc) {
    const host::SectionReader* reader = doc.Reader();
    if (!reader) return;
    for (const std::string& w : reader->Warnings())
        std::fprintf(stderr, "winview: warning: %s\n", view::NamedAfter(doc.Name(), w).c_str());
    if (!reader->Error().empty()) view::Failed(view::NamedAfter(doc.Name(), reader->Error()));
}

}  // namespace

void RunScripted(const Options& winviewOptions) {
    const view::Options& options = winviewOptions.common;
    view::RunClock clock;
    // The plan first: a bad script stops the run before anything is read.
    const view::Plan plan = options.script.empty() ? view::CommandLinePlan(options) : view::LoadScript(options.script);
    CheckDevice(winviewOptions.device);
    view::Shown shown = view::OpenShown(options, host::ChunkGeometry{options.chunkRows, options.chunkCols}, clock);

    FrameOptions frameOptions;
    frameOptions.viewWidth = options.window.width;
    frameOptions.viewHeight = options.window.height;
    frameOptions.background = ToColorRef(options.background);
    Frame frame(frameOptions);
    PumpMessagesButPaint();
    Document doc(frame, std::move(shown));

    Runner runner{options, frame, doc, clock};
    for (const view::PlannedStep& planned : plan) {
        try {
            std::visit(runner, planned.step);
        } catch (const view::Failure& f) {
            if (planned.line == 0) throw;
            throw view::Failure(f.code, options.script + ":" + std::to_string(planned.line) + ": " + f.what());
        }
        PumpMessagesButPaint();
    }
    if (doc.IsOpen()) doc.Close();
    if (options.timings)
        std::fprintf(stderr, "winview: timings: %s; peak working set %zu bytes\n", clock.Report().c_str(),
                     PeakWorkingSet());
    ReportReading(doc);
    if (!host::BailOuts().empty())
        view::Failed("the engine bailed out " + std::to_string(host::BailOuts().size()) +
                     " time(s): a bitmap could not be made; the picture may be incomplete");
}

}  // namespace winview
