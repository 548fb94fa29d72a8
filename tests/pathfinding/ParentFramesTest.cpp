/*
 * Checks that world positions and rotations read or written through ParentFrames match what
 * Transform itself gives, down to the last bit. Begin opens a step and takes a predicate that
 * marks the objects which will move during it. Children of a marked parent must see its move at
 * once, while a new Begin makes the moves of other parents visible.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/MathUtil.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "pathfinding/ParentFrames.h"
#include "pathfinding/PathfindingFixture.h"

namespace {

class ParentFramesTest : public Testing::PathfindingTest {};

template <class T>
bool SameBits(const T& a, const T& b) {
    // Unlike ==, this tells 0.0 from -0.0. T must be plain data without padding, as the float
    // vectors and quaternions here are.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST_F(ParentFramesTest, ReadsAndWritesAsTheTransformDoesBitForBit) {
    // A parent chain with every kind of change in it, where rounding shows.
    Engine::SceneObject* root = Make("Root");
    root->GetTransform().SetLocalPosition({1.3f, -0.7f, 2.9f});
    root->GetTransform().SetLocalRotation(Engine::Math::Euler(13.0f, 71.0f, -4.0f));
    root->GetTransform().SetLocalScale({1.1f, 0.9f, 1.3f});
    Engine::SceneObject* holder = Make("Holder", root);
    holder->GetTransform().SetLocalPosition({-3.1f, 0.2f, 0.45f});
    holder->GetTransform().SetLocalRotation(Engine::Math::Euler(0.0f, -33.0f, 7.0f));
    Engine::SceneObject* a = Make("A", holder);
    Engine::SceneObject* b = Make("B", holder);
    a->GetTransform().SetLocalPosition({0.3f, 0.1f, 5.7f});
    b->GetTransform().SetLocalPosition({2.3f, 0.0f, -1.7f});
    b->GetTransform().SetLocalRotation(Engine::Math::Euler(0.0f, 120.0f, 0.0f));

    Pathfinding::ParentFrames frames;
    frames.Begin([](const Engine::SceneObject&) { return false; });
    // The two share a parent and a comes twice, so a read is also checked after another child has
    // used the same parent.
    for (Engine::SceneObject* object : {a, b, a}) {
        Engine::Transform& transform = object->GetTransform();
        EXPECT_TRUE(SameBits(frames.Position(transform), transform.Position()));
        EXPECT_TRUE(SameBits(frames.Rotation(transform), transform.Rotation()));
    }
    // Writing through the frames leaves what the transform's own setters leave.
    Engine::Transform& written = a->GetTransform();
    Engine::Transform& reference = b->GetTransform();
    const glm::vec3 world(4.1f, 0.3f, -2.2f);
    const glm::quat turn = Engine::Math::Euler(0.0f, 47.0f, 0.0f);
    // The two objects start from different local poses under one parent, so equal world poses must
    // give equal local ones. Both sides set position first, then rotation.
    frames.SetPosition(written, world);
    frames.SetRotation(written, turn);
    reference.SetPosition(world);
    reference.SetRotation(turn);
    EXPECT_TRUE(SameBits(written.LocalPosition(), reference.LocalPosition()));
    EXPECT_TRUE(SameBits(written.LocalRotation(), reference.LocalRotation()));
}

TEST_F(ParentFramesTest, AParentTheStepMovesIsReadAfreshEachTime) {
    Engine::SceneObject* mover = Make("Mover");
    Engine::SceneObject* rider = Make("Rider", mover);
    rider->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    Engine::SceneObject* still = Make("Still");
    Engine::SceneObject* sitter = Make("Sitter", still);

    Pathfinding::ParentFrames frames;
    frames.Begin([mover](const Engine::SceneObject& object) { return &object == mover; });
    EXPECT_EQ(frames.Position(rider->GetTransform()), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(frames.Position(sitter->GetTransform()), glm::vec3(0.0f));
    // The mover moves during the step: its rider's reads follow it.
    mover->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(frames.Position(rider->GetTransform()), glm::vec3(1.0f, 0.0f, 5.0f));
    // The write must use the mover's new place: (2, 0, 5) minus (0, 0, 5) gives the local (2, 0,
    // 0), while the old origin would have given (2, 0, 5).
    frames.SetPosition(rider->GetTransform(), glm::vec3(2.0f, 0.0f, 5.0f));
    EXPECT_EQ(rider->GetTransform().LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f) * 2.0f);
    // A new step reads every frame again.
    still->GetTransform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    frames.Begin([](const Engine::SceneObject&) { return false; });
    EXPECT_EQ(frames.Position(sitter->GetTransform()), glm::vec3(0.0f, 3.0f, 0.0f));
}
