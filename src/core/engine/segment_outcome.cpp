/*
 * Passes each information box of a segmentation outcome to the platform, in order.
 */
#include "engine/segment_outcome.h"

#include "model/platform.h"

namespace kavro {

void ShowSegmentBoxes(const SegmentOutcome& outcome, Platform& platform) {
    // The "%s" format passes the box text as an argument, so a % inside it is shown as written.
    for (const std::string& text : outcome.boxes) platform.ShowInfo("%s", text.c_str());
}

}  // namespace kavro
