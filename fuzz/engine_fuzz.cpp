// The engine fuzzer: each input is a scenario on a new simulated machine, the
// true-colour screen or the 256-colour palette device, over a section the
// input describes (docs/fuzzing.md gives the layout). Every scenario ends by
// closing both records; then anything of the engine's still alive, any
// platform misuse (checked once the host has freed its sections, so that a
// block left locked shows), a lock of the host's description not given
// back, or a byte of the record's host part changed is a finding, beside
// whatever the sanitizers report on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/engine_scenario.h"
#include "host/section_store.h"
#include "tests/support/fixture.h"
#include "tests/support/reference_show.h"

namespace fuzz {

void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz

namespace {

// Enough steps for a scenario to open, read, scroll, turn and render more
// than once, few enough that each input runs in a few milliseconds.
constexpr int kMaxSteps = 64;

struct HostPart {
    std::uint8_t bytes[DE_ENGINE_PART_OFFSET];
};

HostPart HostPartOf(const DEViewState& view) {
    HostPart part;
    std::memcpy(part.bytes, &view, sizeof part.bytes);
    return part;
}

void CheckClosed(fuzz::Scenario& s, const HostPart (&before)[2]) {
    if (const ::testing::AssertionResult none = testing_support::NothingLive(sim::Caller::Engine); !none)
        fuzz::Finding(std::string("the engine holds objects after close: ") + none.message());
    if (const std::int64_t held = sim::BytesHeld(sim::Caller::Engine); held != 0)
        fuzz::Finding("the engine holds " + std::to_string(held) + " bytes after close");
    for (const fuzz::Record r : {fuzz::kDisplayed, fuzz::kAlone})
        if (std::memcmp(before[r].bytes, &s.View(r), sizeof before[r].bytes) != 0)
            fuzz::Finding("the engine wrote into the host part of record " + std::to_string(r));
    const host::detail::Section* section = host::detail::FindSection(s.section.hFilter, s.section.wSection);
    if (section && section->infoLocks != 0)
        fuzz::Finding("the section description is still locked " + std::to_string(section->infoLocks) + " times");
}

void CheckNoMisuse(bool bent) {
    std::string list;
    for (const std::string& m : sim::Misuse())
        if (!bent || m.find("DIB pixel index past the colour table") == std::string::npos) list += "\n  " + m;
    if (!list.empty()) fuzz::Finding("misuse of the platform:" + list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool verbose = std::getenv("TESSERA_FUZZ_VERBOSE") != nullptr;
    fuzz::Input in(data, size);
    const bool palette = in.Byte() & 1;
    testing_support::FreshMachine(palette ? sim::Device::Palette256 : sim::Device::TrueColor);
    bool bent = false;
    {
        fuzz::Scenario s;
        s.verbose = verbose;
        s.Note("---- %s device", palette ? "palette" : "true-colour");
        if (fuzz::MakeScenario(in, s)) {
            const HostPart before[2] = {HostPartOf(s.View(fuzz::kDisplayed)), HostPartOf(s.View(fuzz::kAlone))};
            for (int step = 0; step < kMaxSteps && !in.Empty(); ++step) fuzz::RunStep(in, s);
            fuzz::CloseAll(s);
            CheckClosed(s, before);
        }
        bent = s.bent;
    }
    // The host frees its sections: a block the engine left locked is misuse now.
    host::RemoveAllSections();
    CheckNoMisuse(bent);
    testing_support::FreshMachine(sim::Device::TrueColor);
    return 0;
}
