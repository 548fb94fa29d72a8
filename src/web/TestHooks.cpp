/*
 * Answers questions about where tiles and buttons show and what a tap would do, looking up the
 * current match again on each call.
 */
#include "web/TestHooks.h"

#include "game/match/IngameScene.h"
#include "game/views/IngameView.h"

namespace Web {

std::optional<glm::vec2> ButtonScreenPoint(std::string_view name) {
    const Project::IngameScene* match = Project::IngameScene::Current();
    const Project::IngameView* view = match != nullptr ? match->GetIngameView() : nullptr;
    return view != nullptr ? view->ButtonScreenPoint(name) : std::nullopt;
}

std::optional<glm::vec2> TileScreenPoint(int x, int y) {
    const Project::IngameScene* match = Project::IngameScene::Current();
    return match != nullptr ? match->TileScreenPoint({x, y}) : std::nullopt;
}

const char* TileShotRefusal(int x, int y) {
    const Project::IngameScene* match = Project::IngameScene::Current();
    if (match == nullptr) {
        return nullptr;
    }
    const std::optional<glm::vec2> point = match->TileScreenPoint({x, y});
    // A cell without a screen point counts as a refusal, which keeps null for the case of no
    // match.
    if (!point) {
        return Project::ShotRefusalName(Project::ShotRefusal::NoCamera);
    }
    const Project::IngameScene::ShotCheck check =
        match->CheckShot(glm::vec3(point->x, point->y, 0.0f));
    // The check goes by screen point, so it can hit a tile other than the one asked about; the
    // refusal alone would not show that.
    if (check.Shoots() && check.tile != match->GetTile({x, y})) {
        return "anotherTile";
    }
    return Project::ShotRefusalName(check.refusal);
}

}  // namespace Web
