#pragma once
// NEC-2 card decks (.nec), the common exchange language of wire-antenna models:
// reading a deck into a description with its ground, and writing a segmented
// description back as a deck. Metres and MHz on both sides.
//
// Reading is all or nothing: a malformed deck is refused with one message that
// names its line, and the description, the ground and the comment stay as they
// were. What a deck holds that this program cannot represent is skipped or
// approximated, each with a warning that names the line.

#include "model/antenna.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

struct EngineState;

// A warning or a refusal; `line` is the 1-based deck line (0 when the message
// concerns no one line). `text` is the whole message, which starts with
// "Строка N: " when it concerns line N.
struct NecMessage {
    int line = 0;
    std::string text;
};

struct NecReadResult {
    bool ok = false;
    NecMessage refusal;  // the one message of a refused deck
    std::vector<NecMessage> warnings;
};

// Reads a deck (UTF-8, LF or CR LF line ends). On success `d` becomes the deck's
// antenna (reset first), `g` takes the deck's ground kind, height 0 (the deck's
// coordinates are absolute), wire material and, for a real ground, the media
// table; `comment` takes the comment lines. On refusal nothing is changed.
NecReadResult ReadNecDeck(std::string_view deck, AntennaDescription& d, GroundSettings& g, std::string& comment);

struct NecWriteOptions {
    // Elevation (degrees) of the requested horizontal pattern: the one of the
    // current result. When empty: the horizon in free space, 20 degrees over a
    // ground (with a warning).
    double horizontalElevation = kEmpty;
};

struct NecWriteResult {
    bool ok = false;  // false when `segmentation` is not a successful segmentation
    std::string deck;  // CR LF line ends
    std::vector<NecMessage> warnings;
};

// Writes the working copy `copy` as a deck. `segmentation` is the engine state of
// the last successful segmentation of `copy`: every wire is written with the
// segment count laid on it (a combined wire as one wire per section), sources and
// loads at the segments of their pulses. `comment` goes into CM lines after the
// antenna name.
NecWriteResult WriteNecDeck(const AntennaDescription& copy, const GroundSettings& g, const std::string& comment,
                            const EngineState& segmentation, const NecWriteOptions& options = {});

}  // namespace kavro
