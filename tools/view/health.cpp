#include "tools/view/health.h"

#include "host/section.h"
#include "sim/sim.h"

namespace view {

Health CheckHealth() {
    Health health;
    // The sections go first: a block the engine left locked is then freed
    // while locked, and the misuse record shows it.
    host::RemoveAllSections();
    for (const std::string& m : sim::Misuse()) health.warnings.push_back("platform misuse: " + m);

    // Cursors belong to the machine; everything else the engine made must be gone at close.
    int left = 0;
    for (sim::Kind kind : {sim::Kind::Global, sim::Kind::Local, sim::Kind::Bitmap, sim::Kind::Palette,
                           sim::Kind::Brush, sim::Kind::MemoryDc, sim::Kind::WindowDc, sim::Kind::OutputDc})
        left += sim::LiveObjects(kind, sim::Caller::Engine).count;
    if (left > 0)
        health.warnings.push_back("the engine still holds " + std::to_string(left) + " object(s) after close:\n" +
                                  sim::DescribeLive(sim::Caller::Engine));

    const std::vector<LONG>& bailOuts = host::BailOuts();
    if (!bailOuts.empty())
        health.failure = "the engine bailed out " + std::to_string(bailOuts.size()) + " time(s), first with code " +
                         std::to_string(bailOuts.front()) + ": a bitmap could not be made; the picture may be incomplete";
    return health;
}

}  // namespace view
