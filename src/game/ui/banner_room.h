#pragma once
// Keeps the scene clear of the banner: while one shows, the strip it takes at
// the top or the bottom of the screen is left out of the scene's view, so no
// tile, bar or button is ever under it. The same holds for the strip of the
// notice that progress is not saved (SaveNotice).
#include "engine/component.h"

namespace game {

class BannerRoom : public engine::Component {
public:
    void lateUpdate() override;
    void onDestroy() override;
};

} // namespace game
