// The graphical wire editor on a full table of 512 wires: what one pointer
// movement costs while a wire is dragged (the dragged wire and its dotted line
// only) against drawing the whole picture again, which happens once when the
// button comes up. Run: build-bench/bench/kavro_editor_bench

#include "editing/wire_cad.h"
#include "model/vec3_ops.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kavro::bench {
namespace {

// 512 wires: 128 square loops of four joined wires on a grid in the X-Y plane.
std::unique_ptr<WireCad> FullEditor() {
    auto d = std::make_unique<AntennaDescription>();
    for (int k = 0; k < 128; ++k) {
        const double x = (k % 16) * 1.5, y = (k / 16) * 1.5;
        const Vec3 c[4] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
        for (int s = 0; s < 4; ++s) {
            Wire& w = d->wires[d->wireCount++];
            SetEnd1(w, c[s]);
            SetEnd2(w, c[(s + 1) % 4]);
            w.R = 0.001;
        }
    }
    auto cad = std::make_unique<WireCad>();
    WireCadScreens screens;
    cad->Open(*d, 0, screens, 20, true, 760, 640);
    cad->SetPage(kPageXY);
    cad->FitView();
    return cad;
}

void BM_DragStep(benchmark::State& state) {
    auto cad = FullEditor();
    const ViewPixel end = cad->PixelOf({1, 0, 0});
    cad->Press(CadButton::Left, end.x, end.y, kModNone);
    int k = 0;
    for (auto _ : state) {
        const int dx = 10 + (k++ % 50);
        benchmark::DoNotOptimize(cad->Move(end.x + dx, end.y - dx, kModNone));
        benchmark::DoNotOptimize(cad->PendingLines());
        benchmark::DoNotOptimize(cad->WireText());
    }
}
BENCHMARK(BM_DragStep);

void BM_FullPicture(benchmark::State& state) {
    auto cad = FullEditor();
    const CadTextMetrics metrics;
    for (auto _ : state) benchmark::DoNotOptimize(cad->Picture(metrics));
}
BENCHMARK(BM_FullPicture);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
