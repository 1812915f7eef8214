#include "game/ui/banner_room.h"

#include "engine/engine.h"
#include "game/ads/api.h"
#include "game/ui/save_notice.h"

namespace game {

void BannerRoom::lateUpdate() {
    float height = API::IsBannerShown() ? API::BannerHeight() : 0.f;
    bool top = API::BannerPosition() == API::BannerPositionInfo::Top;
    // The notice that progress is not saved takes a strip at the top too.
    engine().setScreenInsets((top ? height : 0.f) + SaveNotice::shownHeight(), top ? 0.f : height);
}

// The insets are set on the engine, not held here, so they are reset on the way out.
void BannerRoom::onDestroy() { engine().setScreenInsets(0, 0); }

} // namespace game
