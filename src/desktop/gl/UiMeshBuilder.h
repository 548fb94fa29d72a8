#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ui/GuiLabel.h"
#include "engine/ui/PixelImage.h"
#include "engine/ui/UiDrawList.h"

namespace Desktop {

class FontFace;

struct UiVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
    float mode;  // 0 plain colour, 1 sprite pixels, 2 glyph coverage
};

// A run of UI triangles drawn with one sprite texture bound (or none).
struct UiBatch {
    std::shared_ptr<const Engine::PixelImage> image;
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
};

// Turns a frame's canvas draw list and immediate-mode labels into triangles in screen pixels, in
// draw order. Plain quads and text need no sprite, so they join whatever batch is open; only a
// change of sprite image starts a new one.
class UiMeshBuilder {
public:
    static constexpr float UI_MODE_PLAIN = 0.0f;
    static constexpr float UI_MODE_SPRITE = 1.0f;
    static constexpr float UI_MODE_GLYPH = 2.0f;

    // Either face may be null: its text is drawn in the other one; with neither, no text is drawn
    // (the renderer logged why).
    UiMeshBuilder(const FontFace* regular, const FontFace* bold);

    void Clear();
    void Add(const Engine::UiDrawItem& item);
    void AddQuad(const Engine::UiQuad& quad);
    void AddText(const Engine::UiTextRun& run);
    void AddLabel(const Engine::GuiLabel& label);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<UiBatch>& Batches() const { return _batches; }

private:
    void AddRect(const Engine::FloatRect& rect, const Engine::FloatRect& uv, glm::vec4 color,
                 float mode);
    void AddRadial(const Engine::UiQuad& quad, float mode);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void UseImage(const std::shared_ptr<const Engine::PixelImage>& image);
    void AddGlyphs(const std::string& text, float fontSize, const Engine::FloatRect& rect,
                   Engine::TextAlignment alignment, bool bold, bool wrap, glm::vec4 color);

    const FontFace* _regular;
    const FontFace* _bold;
    std::vector<UiVertex> _vertices;
    std::vector<UiBatch> _batches;
};

}  // namespace Desktop
