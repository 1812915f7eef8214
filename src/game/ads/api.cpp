#include "game/ads/api.h"

#include "game/progress/save.h"

namespace game {

bool API::IsRemoveAds() { return Save::getInt(RemoveAdsKey, 0) == 1; }

} // namespace game
