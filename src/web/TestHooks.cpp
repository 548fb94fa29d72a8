#include "web/TestHooks.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "game/board/IngameRule.h"
#include "game/match/IngameScene.h"
#include "game/views/IngameView.h"
#include "kiln/scenemanagement/SceneManager.h"

namespace Web {

namespace {
Project::IngameScene* Match() {
    Kiln::SceneManagement::SceneManager* manager =
        Kiln::SceneManagement::SceneManager::BaseInstance();
    return manager != nullptr ? dynamic_cast<Project::IngameScene*>(manager->CurrentPrimaryScene())
                              : nullptr;
}
}  // namespace

std::optional<glm::vec2> ButtonScreenPoint(std::string_view name) {
    const Project::IngameScene* match = Match();
    const Project::IngameView* view = match != nullptr ? match->GetIngameView() : nullptr;
    return view != nullptr ? view->ButtonScreenPoint(name) : std::nullopt;
}

std::optional<glm::vec2> TileScreenPoint(int x, int y) {
    const Project::IngameScene* match = Match();
    const Engine::Camera* camera = match != nullptr ? match->GameCamera() : nullptr;
    if (camera == nullptr) {
        return std::nullopt;
    }
    glm::vec3 world = Project::IngameRule::CalcTilePosition(x, y);
    if (const Engine::SceneObject* ground = match->Ground()) {
        world = ground->GetTransform().TransformPoint(world);
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    if (!(screen.z > 0.0f)) {
        return std::nullopt;
    }
    return glm::vec2(screen.x, screen.y);
}

}  // namespace Web
