#pragma once
// The antenna view page's state and commands: the track bar and check box
// values with the centre offset, the geometry the picture is drawn from (copied
// out of the engine), and the context menu's source commands on a wire.

#include "editing/projection.h"
#include "model/antenna.h"

namespace kavro {

class Engine;

// Start values of the view's controls.
struct AntennaViewState {
    int alphaDeg = 225;        // TBarDeg "Верт. вращение", 0..360
    int betaDeg = -30;         // TBarZDeg "Гор. вращение", -90..90
    int scalePos = 40;         // TBarSC "Масштаб", 1..150
    int currentScalePos = 30;  // TBarCur "Масштаб токов", 0..100
    bool showCurrents = true;  // DspCur "Токи"
    bool showSegments = false; // DspPlus "Сегменты"
    double ox = 0, oy = 0;     // centre offset (model units)
};

// The break points, pulses and combined-wire joints of the engine's last
// segmentation of `copy`, in the description's own frame.
ViewGeometry ViewGeometryOf(const Engine& engine, const AntennaDescription& copy);

// The source that sits on wire `wire` (from 1): the first source whose position
// is W (either case) followed by that number. Its place letter is the first B, C
// or E after the digits, C when there is none.
struct WireSource {
    int index = -1;  // in the source table, -1: none
    char letter = 'C';
};
WireSource SourceOnWire(const AntennaDescription& d, int wire);
// "&Удалить источник": removes the source on the wire; false when there is none.
bool RemoveSourceFromWire(AntennaDescription& d, int wire);
// "центр/начало/конец провода" (letter C, B, E): the wire's source (if any) goes,
// then a source of 1 V at phase 0 is appended at "w<wire><letter>". False when
// the table is full or the wire does not exist.
bool PlaceSourceOnWire(AntennaDescription& d, int wire, char letter);

}  // namespace kavro
