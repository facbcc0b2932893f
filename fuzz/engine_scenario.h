// One run of the engine fuzzer: a section made from the input, with the
// wrong values a host could hand over, the view window with its record, a
// second record sharing the host part (a host renders alone through one, as
// the viewer does), and the message steps the input goes on to name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/view.h"
#include "fuzz/engine_input.h"
#include "host/read_section.h"
#include "host/section.h"
#include "host/view_host.h"
#include "sim/sim.h"

namespace fuzz {

enum Record { kDisplayed = 0, kAlone = 1 };

struct Scenario {
    // A section filled as its file is read: the file (which the reader reads
    // from) and the reader; both empty for a section made whole.
    std::vector<std::uint8_t> file;
    std::unique_ptr<host::SectionReader> reader;
    host::SectionId section;
    HGLOBAL chunkTable = nullptr;  // the host's own handle, which a bent record may no longer name
    int chunks = 0;                // chunks the section really holds
    std::unique_ptr<host::ViewHost> view;
    std::unique_ptr<DEViewState> alone;
    // Whether the host's records were bent: the engine then shows the
    // host's bytes as pixels of another size or depth, whose indices may lie
    // past the colour table (GDI takes them as it can; the simulated one
    // records them as misuse).
    bool bent = false;
    bool verbose = false;  // TESSERA_FUZZ_VERBOSE: each step is written to stderr

    DEViewState& View(Record r) { return r == kAlone ? *alone : view->View(); }
    // Writes one line about the run when verbose.
    void Note(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

// Reports what the run got wrong and ends it, so that libFuzzer keeps the input.
[[noreturn]] void Finding(const std::string& what);

// Builds the section (with its wrong values) and the view host. False when
// the store refuses the section: the input then names nothing to drive.
bool MakeScenario(Input& in, Scenario& s);
// One wrong value in the host's records, as a host might change them at any time.
void BendHostRecord(Input& in, Scenario& s);
// One message step.
void RunStep(Input& in, Scenario& s);
// Closes both records, as every scenario ends.
void CloseAll(Scenario& s);

}  // namespace fuzz
