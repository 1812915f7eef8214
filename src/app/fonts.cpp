#include "app/fonts.h"

namespace app {

std::map<std::string, std::string> fontSubstitutesFor(const std::string& language) {
    // The names the build gives the cut faces (cmake/fonts.cmake).
    static const std::map<std::string, std::string> cjk = {
        {"ja", "Fonts/NotoSansCJKjp"},
        {"ko", "Fonts/NotoSansCJKkr"},
        {"zh-Hans", "Fonts/NotoSansCJKsc"},
    };
    auto it = cjk.find(language);
    if (it == cjk.end()) return {};
    return {{"Fonts/DejaVuSans", it->second}, {"Fonts/DejaVuSans-Bold", it->second + "+bold"}};
}

} // namespace app
