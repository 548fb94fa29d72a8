#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {
class UiButton;
class UiText;
}  // namespace Engine

namespace Project {

// The board select: one row per board of the catalogue, easiest first, and a back button. An
// open row names the board with its par and the player's best and plays it on a tap; a locked
// row is drawn dim and takes no tap. The authoring makes the rows; the view fills as many as
// there are boards and hides the rest.
class BoardSelectView : public Engine::Component {
public:
    static constexpr float LOCKED_ALPHA = 0.35f;

    struct Row {
        std::string text;
        bool isOpen = false;
    };
    struct RowParts {
        Engine::UiButton* button = nullptr;
        Engine::UiText* label = nullptr;
    };
    void AddRowParts(const RowParts& parts);
    void SetBackButton(Engine::UiButton* backButton);

    // Shows `rows` in order; a tap on open row i calls `onClickBoard(i + 1)`. Rows beyond the
    // authored ones are left out (the caller logs it).
    void Initialize(const std::vector<Row>& rows, std::function<void(int)> onClickBoard,
                    std::function<void()> onClickBack);

    int RowCount() const { return static_cast<int>(_rows.size()); }
    // The button of board `number` (from 1) when its row shows; none otherwise.
    Engine::UiButton* BoardButton(int number) const;
    Engine::UiText* BoardLabel(int number) const;
    Engine::UiButton* BackButton() const { return _backButton.Get(); }

private:
    struct RowHandles {
        Engine::Handle<Engine::UiButton> button;
        Engine::Handle<Engine::UiText> label;
    };
    std::vector<RowHandles> _rows;
    Engine::Handle<Engine::UiButton> _backButton;
};

}  // namespace Project
