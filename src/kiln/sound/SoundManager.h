#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kiln {

// The in-house sound manager: a pool of voices that plays sound effects and music by id.
class SoundManager : public Engine::Component {
public:
    // `resourcePathFormats[category]` turns a sound id into its resource path.
    void Initialize(const std::vector<std::string>& resourcePathFormats);
};

}  // namespace Kiln
