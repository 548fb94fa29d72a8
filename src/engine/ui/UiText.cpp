/*
 * Hands a text to the draw list as one run and offers a size estimate that needs no font. The
 * estimate counts glyphs and lines and multiplies them by fixed average proportions, so it does
 * not depend on the draw path.
 */
#include "engine/ui/UiText.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

namespace {
constexpr float GLYPH_WIDTH = 0.55f;
constexpr float BOLD_GLYPH_WIDTH = 0.6f;
constexpr float LINE_HEIGHT = 1.2f;
}  // namespace

glm::vec2 UiText::EstimateSize(std::string_view text, float fontSize, bool bold) {
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones.
    if (text.empty() || !(fontSize > 0.0f)) {
        return glm::vec2(0.0f);
    }
    int lines = 1;
    int longest = 0;
    int current = 0;
    for (const char c : text) {
        // At size 10, "ab\nc" has a longest line of 2 and 2 lines, giving 11 by 24. A trailing
        // newline counts as one more line.
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Continuation bytes of UTF-8 belong to the glyph before them.
            longest = std::max(longest, ++current);
        }
    }
    const float glyph = bold ? BOLD_GLYPH_WIDTH : GLYPH_WIDTH;
    return {static_cast<float>(longest) * glyph * fontSize,
            static_cast<float>(lines) * LINE_HEIGHT * fontSize};
}

void UiText::AppendDrawItems(UiDrawList& list, const FloatRect& screenRect,
                             float scaleFactor) const {
    if (text.empty()) {
        return;
    }
    if (!(fontSize > 0.0f) || !std::isfinite(fontSize)) {
        // Drawing can repeat each frame, so the flag limits the warning to once per component; it
        // is mutable because this method is const.
        if (!_warnedFontSize) {
            _warnedFontSize = true;
            LogWarning("Text of '{}' has font size {}; it is not drawn", Object().Name(), fontSize);
        }
        return;
    }
    // The rectangle is already in screen units, so the font size is scaled to match.
    list.Add(UiTextRun{screenRect, text, fontSize * scaleFactor, DrawColor(), alignment, bold});
}

}  // namespace Engine
