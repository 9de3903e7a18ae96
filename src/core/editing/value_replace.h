#pragma once
// "Поиск и замена": replacing one exact value in the wire table by another:
// a coordinate (with its mirrored value when asked), a radius or a segment
// field. The dialog's proposal and the reading of its two texts are here too.

#include "model/antenna.h"
#include "model/numeric.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kavro {

enum class ReplaceQuantity { Coordinates, Radius, Segments };
// RepSel "Координаты для замены": "Все", "Только X", "Только Y", "Только Z".
enum class ReplaceScope { All = 0, OnlyX = 1, OnlyY = 2, OnlyZ = 3 };

struct ReplaceRequest {
    ReplaceQuantity quantity = ReplaceQuantity::Coordinates;
    double search = 0;       // metres (coordinates, radii) or a segment field
    double replacement = 0;
    ReplaceScope scope = ReplaceScope::All;  // coordinates only
    bool mirrored = true;    // InvSel: -search becomes -replacement (coordinates only)
};

// Rewrites every value equal to the search value exactly; true when at least
// one value was rewritten.
bool ReplaceWireValues(AntennaDescription& d, const ReplaceRequest& r);

// TValRepDlg opened on a cell of the wire table: the texts both edits show,
// and whether the scope and the mirror switch apply (coordinates only).
class ReplaceDialogState {
public:
    ReplaceDialogState(const AntennaDescription& d, int row, int col, const LengthUnits& units);

    ReplaceQuantity quantity() const { return quantity_; }
    const std::string& shownText() const { return shown_; }  // EditOld and EditNew at opening
    bool scopeEnabled() const { return quantity_ == ReplaceQuantity::Coordinates; }

    // On OK: what to replace, or nothing when the command ends without a
    // change (a text that does not read, or equal values). The search value
    // is the selected cell's stored value unless the first text was changed to
    // another value.
    std::optional<ReplaceRequest> Request(const std::string& oldText, const std::string& newText, ReplaceScope scope,
                                          bool mirrored) const;

private:
    ReplaceQuantity quantity_ = ReplaceQuantity::Coordinates;
    LengthUnits units_;
    std::string shown_;
    double shownValue_ = 0;  // the shown text evaluated, display units
    std::optional<double> stored_;  // the selected cell's value as stored
};

}  // namespace kavro
