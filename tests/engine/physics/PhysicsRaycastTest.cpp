/*
 * Checks raycasts against box colliders: which collider wins, in what order several are returned,
 * which are left out, and what distance, point and normal come back. A fixture helper creates and
 * places the boxes, and many tests share one ray that runs up the z axis from z = -10. Boxes
 * register with the physics in the order they are created, and that order decides ties.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace Engine;

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// A box of the default size 1 centred at z = c is entered at c - 0.5, so the distance is c + 9.5:
// 10.5 for z = 1 and 14.5 for z = 5.
const Ray ALONG_Z{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}};

}  // namespace

class PhysicsRaycastTest : public Testing::RuntimeTest {
protected:
    // The position is relative to the parent, if there is one. The size stays at its default; a
    // test that needs another sets it on the returned collider.
    BoxCollider* BoxAt(const char* name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject* object = Make(name, parent);
        object->GetTransform().SetLocalPosition(position);
        return object->AddComponent<BoxCollider>();
    }
    Physics& Phys() { return Rt().GetPhysics(); }
};

TEST_F(PhysicsRaycastTest, NearestHitWinsAndAllHitsComeNearestFirst) {
    // Created before the nearer box, so that registration order alone would give the wrong winner.
    BoxCollider* far = BoxAt("Far", {0, 0, 5});
    BoxCollider* near = BoxAt("Near", {0, 0, 1});
    const std::optional<RaycastHit> hit = Phys().Raycast(ALONG_Z);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    EXPECT_EQ(hit->object, &near->Object());
    EXPECT_NEAR(hit->distance, 10.5f, 1e-4f);
    EXPECT_TRUE(Near(hit->point, {0, 0, 0.5f}));
    EXPECT_TRUE(Near(hit->normal, {0, 0, -1}));

    const std::vector<RaycastHit> all = Phys().RaycastAll(ALONG_Z);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);

    // The far one's entry is at 14.5: a shorter reach sees only the near box.
    EXPECT_EQ(Phys().RaycastAll(ALONG_Z, 12.0f).size(), 1u);
    // A reach of 10 ends at z = 0, short of the near box's face at z = 0.5.
    EXPECT_FALSE(Phys().Raycast(ALONG_Z, 10.0f));
}

TEST_F(PhysicsRaycastTest, SkipsDisabledInactiveAndMaskedColliders) {
    BoxCollider* first = BoxAt("First", {0, 0, 1});
    BoxCollider* second = BoxAt("Second", {0, 0, 3});
    BoxCollider* third = BoxAt("Third", {0, 0, 5});
    SceneObject* parent = Make("Parent");
    BoxCollider* fourth = BoxAt("Fourth", {0, 0, 7}, parent);

    first->SetEnabled(false);
    second->Object().SetActive(false);
    third->Object().SetLayer(8);
    // The first three boxes drop out for different reasons: disabled collider, inactive object,
    // masked layer. Without the mask the next line finds the third, so layer 8 belongs to the
    // default mask.
    EXPECT_EQ(Phys().Raycast(ALONG_Z, Physics::INFINITE_DISTANCE, ~LayerBit(8))->collider, fourth);
    EXPECT_EQ(Phys().Raycast(ALONG_Z)->collider, third);

    parent->SetActive(false);  // inactive through its parent
    EXPECT_FALSE(Phys().Raycast(ALONG_Z, Physics::INFINITE_DISTANCE, ~LayerBit(8)));

    first->SetEnabled(true);
    EXPECT_EQ(Phys().Raycast(ALONG_Z)->collider, first);
}

TEST_F(PhysicsRaycastTest, IgnoreRaycastLayerNeedsAnExplicitMask) {
    BoxCollider* box = BoxAt("Helper", {0, 0, 0});
    box->Object().SetLayer(IGNORE_RAYCAST_LAYER);
    EXPECT_FALSE(Phys().Raycast(ALONG_Z));
    EXPECT_TRUE(Phys().Raycast(ALONG_Z, Physics::INFINITE_DISTANCE, ALL_LAYERS));
    EXPECT_TRUE(IsLayerInMask(31, DEFAULT_RAYCAST_LAYERS));
    EXPECT_FALSE(IsLayerInMask(IGNORE_RAYCAST_LAYER, DEFAULT_RAYCAST_LAYERS));
}

TEST_F(PhysicsRaycastTest, RayStartingInsideIgnoresThatColliderButSeesTheNext) {
    // This box spans z = -2 to 2 around the ray's origin. Its far side is nearer than the face at
    // 4.5 and must not be reported.
    BoxAt("Around", {0, 0, 0})->size = glm::vec3(4.0f);
    BoxCollider* ahead = BoxAt("Ahead", {0, 0, 5});
    const Ray fromInside{{0, 0, 0}, {0, 0, 1}};
    const std::optional<RaycastHit> hit = Phys().Raycast(fromInside);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ahead);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);

    // Starting on the surface and going in counts, at distance 0.
    const std::optional<RaycastHit> onSurface = Phys().Raycast(Ray{{0, 0, 4.5f}, {0, 0, 1}});
    ASSERT_TRUE(onSurface);
    EXPECT_EQ(onSurface->collider, ahead);
    EXPECT_FLOAT_EQ(onSurface->distance, 0.0f);
}

TEST_F(PhysicsRaycastTest, EqualDistancesGoToTheColliderRegisteredFirst) {
    BoxCollider* first = BoxAt("First", {0, 0, 0});
    BoxCollider* second = BoxAt("Second", {0, 0, 0});
    EXPECT_EQ(Phys().Raycast(ALONG_Z)->collider, first);
    const std::vector<RaycastHit> all = Phys().RaycastAll(ALONG_Z);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, first);

    EXPECT_EQ(Phys().ColliderCount(), 2u);
    Rt().Destroy(first);
    Step();
    EXPECT_EQ(Phys().ColliderCount(), 1u);
    EXPECT_EQ(Phys().Raycast(ALONG_Z)->collider, second);
}

TEST_F(PhysicsRaycastTest, UnnormalisedDirectionsStillMeasureWorldDistance) {
    BoxAt("Box", {0, 0, 0});
    // The direction has length 3, so the ray parameter at the face is 9.5 / 3 = 3.17, while the
    // reported distance must be 9.5.
    const std::optional<RaycastHit> hit = Phys().Raycast(Ray{{0, 0, -10}, {0, 0, 3}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

    LogCapture capture;
    EXPECT_FALSE(Phys().Raycast(Ray{{0, 0, -10}, {0, 0, 0}}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "unusable ray"));
    EXPECT_FALSE(Phys().Raycast(ALONG_Z, -1.0f));
}

TEST_F(PhysicsRaycastTest, RotatedAndStretchedBoxFollowsItsTransform) {
    BoxCollider* box = BoxAt("Plank", {0, 0, 0});
    box->center = {0.5f, 0, 0};
    // Stretched to x in 0..4 locally, then turned so that local +x points along world +z.
    box->Object().GetTransform().SetLocalScale({4, 1, 1});
    // In the world the box now covers x from -0.5 to 0.5 and z from 0 to 4. The ray from z = 10
    // therefore travels 6, and the one crossing at z = 3 from x = -10 travels 9.5.
    box->Object().GetTransform().SetLocalRotation(Math::Euler(0, -90, 0));

    const std::optional<RaycastHit> end = Phys().Raycast(Ray{{0, 0, 10}, {0, 0, -1}});
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->distance, 6.0f, 1e-4f);
    EXPECT_TRUE(Near(end->normal, {0, 0, 1}));

    const std::optional<RaycastHit> side = Phys().Raycast(Ray{{-10, 0, 3}, {1, 0, 0}});
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 9.5f, 1e-4f);
    EXPECT_TRUE(Near(side->normal, {-1, 0, 0}));
    EXPECT_TRUE(Near(side->point, {-0.5f, 0, 3}));

    EXPECT_FALSE(Phys().Raycast(Ray{{-10, 0, -0.5f}, {1, 0, 0}}));  // behind where it starts
    EXPECT_FALSE(Phys().Raycast(Ray{{0.6f, 0, 10}, {0, 0, -1}}));   // past its thin side
}

// With a y scale of 0 the object's matrix has no inverse to take a ray into local space. The ray
// runs within the flattened plane y = 0 and still has to miss.
TEST_F(PhysicsRaycastTest, ZeroScaleColliderIsNeverHit) {
    BoxCollider* box = BoxAt("Flat", {0, 0, 0});
    box->Object().GetTransform().SetLocalScale({1, 0, 1});
    EXPECT_FALSE(Phys().Raycast(ALONG_Z));
}
