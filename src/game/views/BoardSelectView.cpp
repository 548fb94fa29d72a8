/*
 * Fills a fixed set of authored rows from a list of boards and hands taps back to the caller by
 * board number. AddRowParts and SetBackButton have to come first, since Initialize works only on
 * parts already added. Initialize may run again: it replaces the look and the listeners of the
 * rows whose button still exists.
 */
#include "game/views/BoardSelectView.h"

#include "engine/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void BoardSelectView::AddRowParts(const RowParts& parts) {
    _rows.push_back({parts.button, parts.label});
}

void BoardSelectView::SetBackButton(Engine::UiButton* backButton) {
    _backButton = backButton;
}

void BoardSelectView::Initialize(const std::vector<Row>& rows,
                                 std::function<void(int)> onClickBoard,
                                 std::function<void()> onClickBack) {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Engine::UiButton* button = _rows[i].button.Get();
        Engine::UiText* label = _rows[i].label.Get();
        if (button == nullptr) {
            continue;
        }
        // With five authored rows and three boards, indices 3 and 4 are hidden; with three rows
        // and five boards, the loop ends before the last two boards.
        const bool shown = i < rows.size();
        Kiln::SetActiveSafe(&button->Object(), shown);
        // Cleared before the hidden and locked cases leave, so a row that was open in an earlier
        // call keeps no old listener.
        button->onClick.RemoveAllListeners();
        if (!shown) {
            continue;
        }
        const bool isOpen = rows[i].isOpen;
        button->interactable = isOpen;
        if (label != nullptr) {
            label->text = rows[i].text;
            label->color.a = isOpen ? 1.0f : LOCKED_ALPHA;
        }
        if (auto* plate = button->Object().GetComponent<Engine::UiImage>()) {
            // Set from constants, not scaled from the current alpha, so repeated calls do not fade
            // it further: 0.6 when open, 0.6 * 0.35 = 0.21 when locked.
            plate->color.a = isOpen ? 0.6f : 0.6f * LOCKED_ALPHA;
        }
        if (isOpen && onClickBoard) {
            const int number = static_cast<int>(i) + 1;
            button->onClick.AddListener([onClickBoard, number] { onClickBoard(number); });
        }
    }
    if (Engine::UiButton* back = _backButton.Get()) {
        back->onClick.RemoveAllListeners();
        if (onClickBack) {
            back->onClick.AddListener(std::move(onClickBack));
        }
    }
}

Engine::UiButton* BoardSelectView::BoardButton(int number) const {
    if (number < 1 || number > RowCount()) {
        return nullptr;
    }
    Engine::UiButton* button = _rows[static_cast<std::size_t>(number - 1)].button.Get();
    // ActiveSelf reads the row's own flag, so a shown row is still returned while a parent object
    // is hidden.
    return button != nullptr && button->Object().ActiveSelf() ? button : nullptr;
}

Engine::UiText* BoardSelectView::BoardLabel(int number) const {
    if (number < 1 || number > RowCount()) {
        return nullptr;
    }
    return _rows[static_cast<std::size_t>(number - 1)].label.Get();
}

}  // namespace Project
