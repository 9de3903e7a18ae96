// The settings page of the calculators dialog taken over by the document.

#include "app/document.h"

#include "calculators/settings_page.h"
#include "model/platform.h"

namespace kavro {

SettingsStoreResult MainDocument::StoreSettings(const SettingsPage& page) {
    if (running) return SettingsStoreResult{kToolsNotSaved, false};
    const GroundSettings before = ground;
    const SettingsStoreResult r =
        StoreSettingsPage(page, *settings_, ground, [this](int pulses) { return SizeEngine(pulses); }, platform_);
    // The reference impedance and the back sector are saved in the antenna file.
    if (ground.refR != before.refR || ground.refX != before.refX || ground.backAzimuth != before.backAzimuth ||
        ground.backElevation != before.backElevation)
        description_->modified = 1;
    if (r.result == kToolsPulseLimitChanged) {
        // The engine was sized anew: segment against the new limit.
        SetLogOn(true);
        PrepareWorkingCopy();
        ResetSweep();
    }
    view_.RecentChanged();
    view_.ResultsChanged();
    view_.Refresh();
    return r;
}

}  // namespace kavro
