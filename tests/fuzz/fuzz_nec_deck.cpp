// Fuzz entry: the NEC deck reader must take any bytes without crashing, hanging
// or reading out of bounds; a refused deck changes nothing, and an accepted one
// segments, places its sources and loads on pulses, and writes a deck that
// reads back with the same segments.

#include "engine/engine.h"
#include "interop/nec_deck.h"
#include "model/antenna.h"
#include "model/context.h"
#include "model/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace kavro;

void Check(bool condition) {
    if (!condition) std::abort();
}

int TotalSegments(const EngineState& s) {
    int n = 0;
    for (int w = 1; w <= s.NW; ++w) n += s.wires[w].segments;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view deck(reinterpret_cast<const char*>(data), size);
    auto d = std::make_unique<AntennaDescription>();
    d->name = "unchanged";
    GroundSettings g;
    g.height = 3;
    std::string comment = "unchanged";
    NecReadResult r = ReadNecDeck(deck, *d, g, comment);
    if (!r.ok) {
        Check(d->name == "unchanged" && d->wireCount == 0 && g.height == 3 && comment == "unchanged");
        Check(!r.refusal.text.empty() && r.warnings.empty());
        return 0;
    }

    // Counts stay within their tables; every wire is laid by a segment count.
    Check(d->wireCount >= 1 && d->wireCount <= kMaxWires);
    Check(d->sourceCount >= 0 && d->sourceCount <= kMaxSources);
    Check(d->loadCount >= 0 && d->loadCount <= kMaxLoads);
    Check(d->combinedCount >= 0 && d->combinedCount <= kMaxCombined);
    for (int i = 0; i < d->wireCount; ++i) Check(d->wires[i].Seg >= 1 && d->wires[i].R != 0);

    // It segments, and every source and load names a pulse.
    if (d->sourceCount == 0) {
        d->sourceCount = 1;
        d->sources[0].position.assign(1, '1');  // (GCC 12 warns falsely on = "1")
    }
    Engine engine;
    engine.allocateEngine(kMaxPulseLimit);
    CalcLog log;

    Check(engine.segment(*d, g, log).ok());
    for (int i = 0; i < d->loadCount; ++i) Check(d->loads[i].pulse >= 1);

    // Written and read again: the same segments and sources, unless the sections
    // of combined wires pass the wire limit as wires of their own.
    NecWriteResult out = WriteNecDeck(*d, g, comment, engine.state());
    Check(out.ok);
    size_t wires = 0;
    for (size_t p = out.deck.find("\nGW "); p != std::string::npos; p = out.deck.find("\nGW ", p + 1)) ++wires;
    if (wires > static_cast<size_t>(kMaxWires)) return 0;
    auto e = std::make_unique<AntennaDescription>();
    GroundSettings h;
    std::string again;
    NecReadResult back = ReadNecDeck(out.deck, *e, h, again);
    Check(back.ok);
    Check(e->sourceCount == d->sourceCount);
    if (e->sourceCount == 0) {
        e->sourceCount = 1;
        e->sources[0].position.assign(1, '1');  // (GCC 12 warns falsely on = "1")
    }
    Engine second;
    second.allocateEngine(kMaxPulseLimit);
    Check(second.segment(*e, h, log).ok());
    Check(TotalSegments(second.state()) == TotalSegments(engine.state()));
    return 0;
}
