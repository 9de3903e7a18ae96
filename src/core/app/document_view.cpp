// The antenna view side of the document: projection, picture, fitting,
// centring, selection and the view menu's source commands.

#include "app/document.h"

#include "engine/engine.h"
#include "model/settings_file.h"
#include "results/cres.h"

#include <algorithm>

namespace kavro {

// Built anew for each client size from the stored view state and the 3D setting. Fit and centre
// change this copy and write its offsets and scale back.
ViewProjection MainDocument::AntennaProjection(int width, int height) const {
    ViewProjection p;
    p.ant3D = settings_->ant3D != 0;
    p.alphaDeg = antennaView.alphaDeg;
    p.betaDeg = antennaView.betaDeg;
    p.width = width;
    p.height = height;
    p.scalePos = antennaView.scalePos;
    p.ox = antennaView.ox;
    p.oy = antennaView.oy;
    return p;
}

AntennaPicture MainDocument::AntennaPictureFor(int width, int height, int selectedRow, int textHeight,
                                               int letterWidth) {
    // The segmented working copy is drawn when it exists, the plain description otherwise.
    const AntennaDescription* copy = workingCopy.get() ? workingCopy.get() : description_.get();
    // A run owns the engine meanwhile; the picture keeps the geometry it had.
    if (!running)
        viewGeometry_ = std::make_shared<ViewGeometry>(ViewGeometryOf(*engine_, *copy));
    else if (!viewGeometry_)
        viewGeometry_ = std::make_shared<ViewGeometry>();

    PictureSource source;
    source.description = description_.get();
    source.copy = copy;
    source.geometry = viewGeometry_.get();
    // The currents are always passed, but they are drawn only while the result is valid and
    // showCurrents is on.
    source.currents = result_->current.data();
    source.currentSlots = static_cast<int>(result_->current.size());

    ViewOptions o;
    o.showCurrents = antennaView.showCurrents && resultValid();
    o.showSegments = antennaView.showSegments;
    o.currentPhase = settings_->curDir != 0;
    o.currentScalePos = antennaView.currentScalePos;
    o.selectedRow = selectedRow;
    o.textHeight = textHeight;
    o.letterWidth = letterWidth;
    return BuildAntennaPicture(source, AntennaProjection(width, height), o);
}

void MainDocument::FitAntennaView(int width, int height) {
    ViewProjection p = AntennaProjection(width, height);
    const AntennaDescription* copy = workingCopy.get() ? workingCopy.get() : description_.get();
    FitView(p, *copy);
    antennaView.ox = p.ox;
    antennaView.oy = p.oy;
    antennaView.scalePos = p.scalePos;
}

void MainDocument::CentreAntennaView(int width, int height, int mx, int my) {
    ViewProjection p = AntennaProjection(width, height);
    CentreOn(p, mx, my);
    antennaView.ox = p.ox;
    antennaView.oy = p.oy;
}

void MainDocument::ResetViewCentre() { antennaView.ox = antennaView.oy = 0; }

// Switching between 3D and flat refits the view to the new projection.
void MainDocument::SetAnt3D(bool on, int width, int height) {
    settings_->ant3D = on ? 1 : 0;
    FitAntennaView(width, height);
}

// The hit index is reduced modulo the description's wireCount and made 1-based. With 3 wires, hit
// 4 gives row 2. A miss, or no wires, gives 0.
int MainDocument::WireRowAt(int width, int height, int px, int py) const {
    const AntennaDescription* copy = workingCopy.get() ? workingCopy.get() : description_.get();
    const int hit = SelectWireAt(AntennaProjection(width, height), *copy, px, py);
    const int wires = description_->wireCount;
    if (hit < 0 || wires < 1) return 0;
    return hit % wires + 1;
}

// Refused during a run. AntennaChanged runs only when the source was removed.
bool MainDocument::RemoveWireSource(int row) {
    if (running || !RemoveSourceFromWire(*description_, row)) return false;
    AntennaChanged();
    return true;
}

// Refused during a run. AntennaChanged runs only when the source was placed.
bool MainDocument::PlaceWireSource(int row, char letter) {
    if (running || !PlaceSourceOnWire(*description_, row, letter)) return false;
    AntennaChanged();
    return true;
}

}  // namespace kavro
