/*
 * Polls the banner's state in every late update and passes its height to the engine as a top or
 * bottom inset.
 */
#include "game/ui/banner_room.h"

#include "engine/engine.h"
#include "game/ads/api.h"

namespace game {

void BannerRoom::lateUpdate() {
    // A hidden banner counts as zero height, which clears both insets.
    float height = API::IsBannerShown() ? API::BannerHeight() : 0.f;
    bool top = API::BannerPosition() == API::BannerPositionInfo::Top;
    engine().setScreenInsets(top ? height : 0.f, top ? 0.f : height);
}

// The insets are set on the engine, not held here, so they are reset on the way out.
void BannerRoom::onDestroy() { engine().setScreenInsets(0, 0); }

} // namespace game
