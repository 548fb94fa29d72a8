#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/actors/Enemy.h"
#include "game/match/MatchFixture.h"
#include "pathfinding/PathFollower.h"

namespace {

struct ScreenSpan {
    float top = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::lowest();
    float Height() const { return bottom - top; }
};

// The rows of the screen that the figure's drawn parts (not the mark on the ground) cover: every
// vertex of each part's mesh through the camera.
void AddDrawnParts(const Engine::SceneObject& object, const Engine::Camera& camera,
                   ScreenSpan& span) {
    if (object.Name() == "Shadow") {
        return;
    }
    if (const auto* renderer = object.GetComponent<Engine::MeshRenderer>()) {
        const glm::mat4 world = object.GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& vertex : renderer->GetMesh()->Positions()) {
            const glm::vec3 screen =
                camera.WorldToScreenPoint(glm::vec3(world * glm::vec4(vertex, 1.0f)));
            span.top = std::min(span.top, screen.y);
            span.bottom = std::max(span.bottom, screen.y);
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        AddDrawnParts(*object.Child(i), camera, span);
    }
}

class EnemyReadabilityTest : public Testing::MatchTest {};

}  // namespace

// On a 390x844 phone (CSS pixels) every enemy, wherever it walks on the board, stands at least
// 12 pixels tall, while its collider and its pace stay those of the match's rules.
TEST_F(EnemyReadabilityTest, EveryEnemyIsAtLeastTwelvePixelsTallOnAPhone) {
    _platform.SetScreenSize({390, 844});
    OpenMatch(1);
    StartPlay();
    float shortest = std::numeric_limits<float>::max();
    for (int sample = 0; sample < 6; ++sample) {
        StepSeconds(1.0);
        const Engine::Camera* camera = Scene().GameCamera();
        ASSERT_NE(camera, nullptr);
        int measured = 0;
        for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
            const Project::Enemy* enemy = Scene().GetEnemy(i);
            if (enemy == nullptr || enemy->IsFalling()) {
                continue;
            }
            ScreenSpan span;
            AddDrawnParts(enemy->Object(), *camera, span);
            shortest = std::min(shortest, span.Height());
            ++measured;

            const auto* collider =
                enemy->Object().FindChild("Collider")->GetComponent<Engine::CapsuleCollider>();
            EXPECT_FLOAT_EQ(collider->radius, 0.17f);
            EXPECT_FLOAT_EQ(collider->height, 0.7f);
            const glm::mat4 colliderWorld = collider->Object().GetTransform().LocalToWorldMatrix();
            EXPECT_NEAR(glm::length(glm::vec3(colliderWorld[0])), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::length(glm::vec3(colliderWorld[1])), 1.0f, 1e-5f);
            EXPECT_FLOAT_EQ(enemy->Object().GetComponent<Pathfinding::PathFollower>()->maxSpeed,
                            2.5f);
        }
        EXPECT_GT(measured, 0);
    }
    EXPECT_GE(shortest, 12.0f);
}

// Close up (the lose view's camera, a step behind the enemy) the figure keeps its own size.
TEST_F(EnemyReadabilityTest, CloseUpTheFigureKeepsItsOwnSize) {
    _platform.SetScreenSize({390, 844});
    OpenMatch(1);
    StartPlay();
    StepSeconds(0.5);
    Project::Enemy* enemy = Scene().GetEnemy(0);
    ASSERT_NE(enemy, nullptr);
    Engine::SceneObject& camera = Scene().GameCamera()->Object();
    camera.GetTransform().SetPosition(enemy->Object().GetTransform().Position() +
                                      glm::vec3(0.0f, 1.2f, -2.5f));
    Step(2);
    EXPECT_EQ(enemy->Object().FindChild("Look")->GetTransform().LocalScale(), glm::vec3(1.0f));
}

// The dark disc marks where a figure stands on the glass: it goes when the figure falls.
TEST_F(EnemyReadabilityTest, TheMarkUnderTheFeetGoesWhenTheFigureFalls) {
    OpenMatch(1);
    StartPlay();
    StepSeconds(0.5);
    Project::Enemy* falling = Scene().GetEnemy(0);
    const Project::Enemy* standing = Scene().GetEnemy(1);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(standing, nullptr);
    auto mark = [](const Project::Enemy& enemy) {
        return enemy.Object().FindChild("Look/Shadow")->GetComponent<Engine::MeshRenderer>();
    };
    EXPECT_TRUE(mark(*falling)->Enabled());
    falling->PlayLoseMotion();
    StepSeconds(0.5);
    EXPECT_FALSE(mark(*falling)->Enabled());
    EXPECT_TRUE(mark(*standing)->Enabled());
}
