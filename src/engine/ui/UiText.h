#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/TextAlignment.h"
#include "engine/ui/UiGraphic.h"

namespace Engine {

// A text in its rectangle. Rasterising is the renderer's job; the engine only passes the text on.
class UiText : public UiGraphic {
public:
    static constexpr float DEFAULT_FONT_SIZE = 36.0f;

    std::string text;
    float fontSize = DEFAULT_FONT_SIZE;  // canvas units; not positive: nothing is drawn
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;

    // A rough size of `text` in the units of fontSize, for layouts that must fit a text before a
    // font is at hand: an average glyph is a bit over half the size wide, a line 1.2 sizes high.
    static glm::vec2 EstimateSize(std::string_view text, float fontSize, bool bold = false);
    glm::vec2 EstimateSize() const { return EstimateSize(text, fontSize, bold); }

    void AppendDrawItems(UiDrawList& list, const FloatRect& screenRect,
                         float scaleFactor) const override;

private:
    mutable bool _warnedFontSize = false;
};

}  // namespace Engine
