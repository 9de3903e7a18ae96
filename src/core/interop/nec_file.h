#pragma once
// Deck files on disk, for the window and the command line alike: a deck file
// is read as UTF-8 when it is valid UTF-8 and as Windows-1251 otherwise (decks
// written by Windows programs carry their comments in the ANSI code page), and
// written like every other file of the program: Windows-1251, CR LF, atomically.
// A description is exported from a segmentation of its own, so the document's
// engine and result stay as they are.

#include "interop/nec_deck.h"

#include <optional>
#include <string>

namespace kavro {

class Platform;

// The text of a deck file, or nothing after "'%s' Этого файла нет!".
std::optional<std::string> ReadNecFile(const std::string& path, Platform& platform);

struct NecExport {
    bool ok = false;           // the deck was written (warnings may follow)
    std::string failure;       // why the description could not be segmented
    bool failureShown = false; // that reason already went out in a message box
    bool belowGround = false;  // over a ground, part of the antenna lies below it
    NecWriteResult written;
};

// Segments a copy of `d` (stack expanded) with an engine of `maxPulses` pulses
// and writes the deck. The segmentation's own message boxes go to `platform`.
NecExport ExportNecDeck(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                        int maxPulses, const NecWriteOptions& options, Platform& platform);

// Saves the deck text atomically; false after the save routine's error box.
bool SaveNecFile(const std::string& path, const std::string& deck, Platform& platform);

}  // namespace kavro
