/*
 * Turns UI quads, text runs and labels into one growing vertex list and a list of batches that
 * slice it by sprite image. Shapes end in AddTriangle, which appends to the vertices and counts
 * them in the last batch, so batches stay contiguous and in draw order. UseImage has to run before
 * a sprite's triangles are added, since it decides which batch they fall in. The mode in each
 * vertex tells sprite pixels, glyph coverage and plain colour apart, which lets them share a
 * batch.
 */
#include "desktop/gl/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "desktop/text/FontFace.h"
#include "desktop/text/TextLayout.h"
#include "engine/ui/Sprite.h"

namespace Desktop {

namespace {
constexpr float PI = 3.14159265358979f;

// The look of an immediate-mode button: a dark plate with a light border, lighter while held.
constexpr glm::vec4 BUTTON_FILL{0.10f, 0.12f, 0.16f, 0.82f};
constexpr glm::vec4 BUTTON_FILL_PRESSED{0.24f, 0.28f, 0.36f, 0.90f};
constexpr glm::vec4 BUTTON_BORDER{0.85f, 0.90f, 1.00f, 0.65f};
constexpr float BUTTON_BORDER_PIXELS = 2.0f;
}  // namespace

UiMeshBuilder::UiMeshBuilder(const FontFace* regular, const FontFace* bold)
    : _regular(regular), _bold(bold) {}

void UiMeshBuilder::Clear() {
    _vertices.clear();
    _batches.clear();
}

// Makes sure the last batch can draw with this image. Sprite A, text, sprite A stay one batch; A,
// B, A give three, because triangles are not reordered to save a batch.
void UiMeshBuilder::UseImage(const std::shared_ptr<const Engine::PixelImage>& image) {
    if (_batches.empty()) {
        _batches.push_back({image, _vertices.size(), 0});
        return;
    }
    UiBatch& open = _batches.back();
    if (image == nullptr || open.image == image) {
        return;
    }
    if (open.image == nullptr) {
        open.image = image;  // what came before needs no sprite, so it can share this one
        return;
    }
    _batches.push_back({image, _vertices.size(), 0});
}

void UiMeshBuilder::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    // Plain shapes or text that come first open a batch without an image, which UseImage can fill
    // in later.
    if (_batches.empty()) {
        _batches.push_back({nullptr, _vertices.size(), 0});
    }
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    _batches.back().vertexCount += 3;
}

void UiMeshBuilder::AddRect(const Engine::FloatRect& rect, const Engine::FloatRect& uv,
                            glm::vec4 color, float mode) {
    // The negated comparisons also turn away a NaN size.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || color.a <= 0.0f) {
        return;
    }
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    const float u0 = uv.x;
    const float v0 = uv.y;
    const float u1 = uv.x + uv.width;
    const float v1 = uv.y + uv.height;
    const UiVertex a{x0, y0, u0, v0, color.r, color.g, color.b, color.a, mode};
    const UiVertex b{x1, y0, u1, v0, color.r, color.g, color.b, color.a, mode};
    const UiVertex c{x1, y1, u1, v1, color.r, color.g, color.b, color.a, mode};
    const UiVertex d{x0, y1, u0, v1, color.r, color.g, color.b, color.a, mode};
    // The corners run clockwise from the top left, with y pointing down, and both triangles share
    // the diagonal from a to c.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// Draws the filled share as a fan of triangles from the centre to the rectangle's outline. A
// square filled to 0.5 has a sweep of PI and the angles 0, PI/4, 3PI/4 and PI: three triangles
// that cover the right half when clockwise.
void UiMeshBuilder::AddRadial(const Engine::UiQuad& quad, float mode) {
    const Engine::FloatRect& rect = quad.screenRect;
    const float fill = std::clamp(quad.radialFill, 0.0f, 1.0f);
    if (fill <= 0.0f) {
        return;
    }
    const glm::vec2 centre = rect.Center();
    const glm::vec2 half = rect.Size() * 0.5f;
    const float sweep = fill * 2.0f * PI;
    const float sign = quad.radialClockwise ? 1.0f : -1.0f;
    // Angles from 12 o'clock; the rectangle's corners must be sample points or they get cut.
    const float corner = std::atan2(half.x, half.y);
    std::vector<float> angles{0.0f};
    // These come in ascending order, which the fan relies on. The strict test leaves out a corner
    // that coincides with the sweep's end, so no triangle is empty on its account.
    for (const float a : {corner, PI - corner, PI + corner, 2.0f * PI - corner}) {
        if (a < sweep) {
            angles.push_back(a);
        }
    }
    angles.push_back(sweep);
    // Follows the ray from the centre to whichever side it meets first. If it runs parallel to a
    // pair of sides, the huge distance takes that pair out of the minimum.
    auto pointAt = [&](float angle) {
        const glm::vec2 direction(sign * std::sin(angle), -std::cos(angle));
        const float tx = std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f;
        const float ty = std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f;
        return centre + direction * std::min(tx, ty);
    };
    auto vertexAt = [&](glm::vec2 p) {
        // A point's share of the rectangle picks the same share of the uv rectangle, so a partial
        // fill uncovers the sprite instead of squeezing it.
        const glm::vec2 t = (p - rect.Min()) / glm::max(rect.Size(), glm::vec2(1e-6f));
        const glm::vec4& c = quad.color;
        return UiVertex{p.x,
                        p.y,
                        quad.uvRect.x + t.x * quad.uvRect.width,
                        quad.uvRect.y + t.y * quad.uvRect.height,
                        c.r,
                        c.g,
                        c.b,
                        c.a,
                        mode};
    };
    const UiVertex middle = vertexAt(centre);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        AddTriangle(middle, vertexAt(pointAt(angles[i])), vertexAt(pointAt(angles[i + 1])));
    }
}

void UiMeshBuilder::AddQuad(const Engine::UiQuad& quad) {
    const bool textured = quad.sprite != nullptr && quad.sprite->HasPixels();
    const float mode = textured ? UI_MODE_SPRITE : UI_MODE_PLAIN;
    if (textured) {
        UseImage(quad.sprite->Image());
    }
    // A full quad takes two triangles as a rectangle, where the fan would need five.
    if (quad.radialFill < 1.0f) {
        AddRadial(quad, mode);
    } else {
        AddRect(quad.screenRect, quad.uvRect, quad.color, mode);
    }
}

void UiMeshBuilder::AddGlyphs(const std::string& text, float fontSize,
                              const Engine::FloatRect& rect, Engine::TextAlignment alignment,
                              bool bold, bool wrap, glm::vec4 color) {
    const FontFace* face =
        bold ? (_bold != nullptr ? _bold : _regular) : (_regular != nullptr ? _regular : _bold);
    if (face == nullptr || text.empty() || color.a <= 0.0f) {
        return;
    }
    std::vector<GlyphQuad> glyphs;
    TextLayout::Layout(*face, text, fontSize, rect, alignment, wrap, glyphs);
    for (const GlyphQuad& glyph : glyphs) {
        AddRect(glyph.screen, glyph.uv, color, UI_MODE_GLYPH);
    }
}

void UiMeshBuilder::AddText(const Engine::UiTextRun& run) {
    AddGlyphs(run.text, run.fontSize, run.screenRect, run.alignment, run.bold, true, run.color);
}

void UiMeshBuilder::AddLabel(const Engine::GuiLabel& label) {
    Engine::TextAlignment alignment = label.style.alignment;
    if (label.isButton) {
        const Engine::FloatRect& r = label.rect;
        const float b = BUTTON_BORDER_PIXELS;
        // The plate goes in before the border and caption, since later triangles land on top.
        AddRect(r, {}, label.pressed ? BUTTON_FILL_PRESSED : BUTTON_FILL, UI_MODE_PLAIN);
        AddRect({r.x, r.y, r.width, b}, {}, BUTTON_BORDER, UI_MODE_PLAIN);
        AddRect({r.x, r.y + r.height - b, r.width, b}, {}, BUTTON_BORDER, UI_MODE_PLAIN);
        // The side bars stop one border width short of the top and bottom, so the translucent
        // colour covers no corner twice: a button 40 high gets sides of 36.
        AddRect({r.x, r.y + b, b, r.height - 2.0f * b}, {}, BUTTON_BORDER, UI_MODE_PLAIN);
        AddRect({r.x + r.width - b, r.y + b, b, r.height - 2.0f * b}, {}, BUTTON_BORDER,
                UI_MODE_PLAIN);
        // A button's caption sits in its middle unless the style asks for a place.
        if (alignment == Engine::TextAlignment::UpperLeft) {
            alignment = Engine::TextAlignment::MiddleCenter;
        }
    }
    AddGlyphs(label.text, label.style.fontSize, label.rect, alignment, label.style.bold, false,
              label.style.color);
}

// Any other kind of item would be passed over silently, so a new kind needs its own branch here.
void UiMeshBuilder::Add(const Engine::UiDrawItem& item) {
    if (const auto* quad = std::get_if<Engine::UiQuad>(&item)) {
        AddQuad(*quad);
    } else if (const auto* text = std::get_if<Engine::UiTextRun>(&item)) {
        AddText(*text);
    }
}

}  // namespace Desktop
