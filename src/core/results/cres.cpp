#include "results/cres.h"

#include "model/antenna.h"

#include <algorithm>
#include <cmath>

namespace kavro {

CRes::CRes() { current.fill(kNotComputed); }

ResultRow& CRes::row(int age) {
    // Non-negative modulo: a ring index never goes below 0.
    int index = ((ringPos - age) % kResultRows + kResultRows) % kResultRows;
    return rows[index];
}

const ResultRow& CRes::row(int age) const { return const_cast<CRes*>(this)->row(age); }

void CRes::newRow(const GroundSettings& g) {
    ringPos = (ringPos + 1) % kResultRows;
    ringCount = std::min(ringCount + 1, kResultRows);
    ResultRow& r = rows[ringPos];
    r.height = r.frequency = r.R = r.X = r.swr = kNotComputed;
    r.gain = r.frontBack = r.elevation = kNotComputed;
    r.backSector = g.PackedBack();
    r.refR = static_cast<float>(g.refR);
    r.refX = static_cast<float>(g.refX);
    r.hMaxGh = r.hMaxGv = kNotComputed;
}

void CRes::resetCurrents(int maxPulses) {
    int n = std::clamp(maxPulses, 0, kCurrentSlots);
    std::fill(current.begin(), current.begin() + n, kNotComputed);
    currentSigns.fill(0);
    maxAbsRe = maxAbsIm = 0;
    lastCurrentSlot = 0;
}

void CRes::storeSlot(int slot, double re, double im, double magnitude) {
    if (slot < 0 || slot >= kCurrentSlots) return;
    uint8_t signs = 0;
    if (re < 0) signs |= 1;
    if (im < 0) signs |= 2;
    currentSigns[slot] = signs;
    maxAbsRe = std::max(maxAbsRe, std::fabs(re));
    maxAbsIm = std::max(maxAbsIm, std::fabs(im));
    current[slot] = static_cast<float>(magnitude);
    lastCurrentSlot = slot;
}

void CRes::storeEndCurrent(int firstPulse, double re, double im, double magnitude) {
    if (firstPulse < 1) return;
    int slot = firstPulse - 1;
    if (slot >= kCurrentSlots || current[slot] != kNotComputed) return;
    storeSlot(slot, re, im, magnitude);
}

void CRes::storeCurrent(int pulse, double re, double im, double magnitude) { storeSlot(pulse - 1, re, im, magnitude); }

void CRes::signCurrents() {
    const uint8_t bit = maxAbsRe > maxAbsIm ? 1 : 2;
    for (int slot = 0; slot <= lastCurrentSlot && slot < kCurrentSlots; ++slot)
        if (currentSigns[slot] & bit) current[slot] = -current[slot];
}

}  // namespace kavro
