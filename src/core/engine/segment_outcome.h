#pragma once
// How a segmentation ended, for its caller to tell the user.

#include <string>
#include <vector>

namespace kavro {

class Platform;

// A failure reaches the user one of two ways: as the last line of the
// calculation log (the engine has written it there), or as an information
// box that the caller shows. `boxes` lists every information box of the
// segmentation in order, the failure's own last when kind is InfoBox: a wire
// whose combined-wire description is missing gets a box of its own while the
// segmentation goes on, and the segmentation then fails.
struct SegmentOutcome {
    enum class Kind { None, LogLine, InfoBox };
    Kind kind = Kind::None;
    std::string text;                // the reason of a failure (also Engine::failure())
    std::vector<std::string> boxes;  // information boxes for the caller to show

    bool ok() const { return kind == Kind::None; }
};

// Shows the outcome's information boxes in order.
void ShowSegmentBoxes(const SegmentOutcome& outcome, Platform& platform);

}  // namespace kavro
