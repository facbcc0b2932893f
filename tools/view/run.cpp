#include "tools/view/run.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "host/picture.h"
#include "tools/view/failure.h"
#include "tools/view/health.h"
#include "tools/view/info.h"
#include "tools/view/png_write.h"
#include "tools/view/progress.h"
#include "tools/view/render.h"
#include "tools/view/sample.h"
#include "tools/view/show.h"
#include "tools/view/script.h"
#include "tools/view/session.h"
#include "tools/view/source.h"

namespace view {
namespace {

COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}

// What a host does once after loading the engine: check that it expects the
// record this host allocates (the view host has set the engine up).
void StartEngine(host::ViewHost& viewHost) {
    const LRESULT size = viewHost.Engine(DEM_GETINFO, 3);
    const LRESULT engineOffset = viewHost.Engine(DEM_GETINFO, 2);
    if (size != DE_VIEW_RECORD_SIZE || engineOffset != DE_ENGINE_PART_OFFSET)
        Failed("the engine expects a view record of " + std::to_string(size) + " bytes with its part at " +
               std::to_string(engineOffset) + "; this host has " + std::to_string(DE_VIEW_RECORD_SIZE) + " at " +
               std::to_string(DE_ENGINE_PART_OFFSET));
}

constexpr int kProgressivePaints = 48;

int ChunksReady(const Session& s) { return host::Info(s.section).wChunksReady; }
int ChunkCount(const Session& s) { return host::Info(s.section).wChunkCount; }

// Carries out one step; each operator is one kind of step.
struct Runner {
    Session& s;

    host::ViewHost& Host() { return *s.viewHost; }

    // When the file has been read to its end (or to where it broke off).
    void NoteRead() {
        if (!s.reader || s.reader->Done()) s.clock.Mark(RunClock::kRead);
    }
    void Paint() {
        Host().Paint();
        if (Host().IsOpen()) s.clock.Mark(RunClock::kFirstPaint);
    }

    void operator()(const step::Open&) {
        // A host starting to show a file clears its whole window: the engine
        // invalidates only where its tiles lie, and a reopened view may
        // cover less than the last one did.
        {
            sim::CallerScope host(sim::Caller::Host);
            InvalidateRect(Host().Window(), nullptr, TRUE);
        }
        Host().Open();
        s.clock.Mark(RunClock::kOpened);
    }
    void operator()(const step::Ready& r) {
        host::MakeReady(s.section, r.count < 0 ? ChunkCount(s) : r.count);
        NoteRead();
    }
    void operator()(const step::ReadAhead& r) {
        // Each pass makes one more chunk ready, so a section is finished after
        // at most as many passes as it has chunks.
        const int passes = r.count < 0 ? ChunkCount(s) + 1 : r.count;
        // A message loop paints when its queue runs dry, so several passes'
        // invalid areas come together in one paint; a few dozen paints
        // show the image arriving at any chunk count.
        const int paintEvery = std::max(1, ChunkCount(s) / kProgressivePaints);
        ProgressBar bar(ChunkCount(s));
        for (int i = 0; i < passes; ++i) {
            if (r.count < 0 && host::Finished(s.section)) break;
            Host().ReadAhead();
            NoteRead();
            if (r.paintEach && (i + 1) % paintEvery == 0) Paint();
            bar.Show(ChunksReady(s));
        }
    }
    void operator()(const step::Keys& k) {
        for (int code : k.codes) Host().SendToWindow(WM_KEYDOWN, static_cast<WPARAM>(code), 0);
    }
    void operator()(const step::Scroll& sc) {
        sim::NotifyScroll(sc.vertical ? Host().VertScroll() : Host().HorzScroll(), sc.code, sc.pos);
    }
    void operator()(const step::Rotate& r) { Host().Engine(DEM_DOCOMMAND, 0, DECMD_ROTATE0 + r.quarterTurns); }
    void operator()(const step::Resize& r) {
        Host().Resize(r.size.width, r.size.height);
        s.frame->Fit();
    }
    void operator()(const step::Paint&) { Paint(); }
    void operator()(const step::Snapshot& sn) {
        WritePng(sn.file.empty() ? s.options.out : sn.file,
                 s.options.frame ? s.frame->Compose() : sim::Snapshot(Host().Window()));
    }
    void operator()(const step::Render& r) { WritePng(r.spec.file, Render(Host(), r.spec)); }
    void operator()(const step::Close&) { Host().Close(); }
    void operator()(const step::Info&) { PrintInfo(std::cout, s); }
};

void WriteTrace(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << sim::TraceText(sim::Caller::Engine);
    if (!file.flush()) Failed(path + ": cannot write the trace");
}

}  // namespace

std::unique_ptr<Session> StartSession(const Options& options) {
    auto s = std::make_unique<Session>(
        Session{options, options.image.empty() ? "(sample)" : options.image, {}, {}, {}, {}, {}, {}, {}});
    s->geometry = host::ChunkGeometry{options.chunkRows, options.chunkCols};

    host::ClearBailOuts();  // each session answers for its own
    sim::Reset(options.device == DeviceKind::Palette256 ? sim::Device::Palette256 : sim::Device::TrueColor);
    try {
        OpenSource(*s);
        s->viewHost = std::make_unique<host::ViewHost>(
            s->section, host::ViewOptions{options.window.width, options.window.height, ToColorRef(options.background)});
        s->frame = std::make_unique<Frame>(*s->viewHost);
        StartEngine(*s->viewHost);
    } catch (const Failure&) {
        // A file refused after its header made a section: the section goes
        // now, on the machine that holds its blocks, not after the next
        // session's reset, where its handles name that session's objects.
        s->frame.reset();
        s->viewHost.reset();
        host::RemoveSection(s->section);
        throw;
    }
    return s;
}

void CarryOut(Session& s, const Step& step) { std::visit(Runner{s}, step); }

Health EndSession(std::unique_ptr<Session> s) {
    if (s->viewHost->IsOpen()) CarryOut(*s, step::Close{});
    Health health = CheckHealth();
    s->frame.reset();
    s->viewHost.reset();
    host::RemoveSection(s->section);
    if (s->reader) {
        // A damaged file read while shown has left what arrived in the
        // pictures; its error fails the run now, before a bail-out's.
        std::vector<std::string> warnings;
        for (const std::string& w : s->reader->Warnings()) warnings.push_back(Named(*s, w));
        health.warnings.insert(health.warnings.begin(), warnings.begin(), warnings.end());
        if (!s->reader->Error().empty()) health.failure = Named(*s, s->reader->Error());
    }
    return health;
}

void Report(const Health& health) {
    for (const std::string& warning : health.warnings) std::cerr << "tessera-view: warning: " << warning << "\n";
    if (!health.failure.empty()) Failed(health.failure);
}

void Run(const Options& options) {
    if (!options.saveSample.empty()) {
        WritePng(options.saveSample, host::PictureOf(SampleImage()));
        return;
    }
    if (options.show) {
        ShowLive(options);
        return;
    }
    // The plan first: a bad script stops the run before anything is read.
    const Plan plan = options.script.empty() ? CommandLinePlan(options) : LoadScript(options.script);

    std::unique_ptr<Session> s = StartSession(options);
    for (const PlannedStep& planned : plan) {
        try {
            CarryOut(*s, planned.step);
        } catch (const Failure& f) {
            if (planned.line == 0) throw;
            throw Failure(f.code, options.script + ":" + std::to_string(planned.line) + ": " + f.what());
        }
    }
    if (s->viewHost->IsOpen()) CarryOut(*s, step::Close{});
    s->viewHost->Engine(DEM_DEINITENGINE);
    if (!options.trace.empty()) WriteTrace(options.trace);
    const RunClock clock = s->clock;
    const Health health = EndSession(std::move(s));
    if (options.timings) std::cerr << "tessera-view: timings: " << clock.Report() << "\n";
    Report(health);
}

}  // namespace view
