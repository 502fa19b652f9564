// The prop kinds as shipped: the name of every template in content/templates/props, sorted.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace props_test {

inline std::vector<std::string> shippedKinds() {
    std::vector<std::string> kinds;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(SD_CONTENT_DIR) + "/templates/props"))
        if (e.path().extension() == ".json") kinds.push_back(e.path().stem().string());
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

}  // namespace props_test
