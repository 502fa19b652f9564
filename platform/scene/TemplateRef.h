// A field naming a template file under content/ ("templates/coin.json"); the loader
// checks that the template builds when the scene that names it loads.
#pragma once

#include <string>

namespace engine {

struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
};

}  // namespace engine
