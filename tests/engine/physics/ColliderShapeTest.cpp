/*
 * Casts rays at hex prism, capsule, cylinder and sphere colliders and compares the distance, point
 * and normal with values worked out by hand. A table pairs a build function and a ray with the
 * expected result. The first test builds an object per row, casts through the runtime's physics
 * and then deactivates the object, so one scene serves the whole table. The second test checks
 * that a ray starting inside a shape reports no hit.
 */
#include <cmath>
#include <functional>
#include <string>

#include <glm/gtc/epsilon.hpp>

#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/HexPrismCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

const float INRADIUS = std::sqrt(3.0f) / 2.0f;  // of a unit hex prism
const glm::vec3 DOWN{0, -1, 0};
const glm::vec3 NO_NORMAL{0.0f};  // edges and corners: the normal is not checked

// One row of the table. When hits is false, distance and normal are not read, and the rows fill
// them with 0 and NO_NORMAL. The expected hit point is derived from ray and distance.
struct ShapeCase {
    std::string name;
    std::function<void(SceneObject&)> build;
    Ray ray;
    bool hits;
    float distance;
    glm::vec3 normal;
};

void UnitHex(SceneObject& o) {
    auto* hex = o.AddComponent<HexPrismCollider>();
    hex->radius = 1.0f;
    hex->height = 1.0f;
}
void Capsule(SceneObject& o, int axis) {
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 2.0f;
    capsule->axis = axis;
}

std::vector<ShapeCase> Cases() {
    // This corner is (0.5, 0, 0.866); scaling it by 0.99 and 1.01 puts the rays just inside and
    // just outside the hex.
    const glm::vec3 corner60(std::cos(Math::PI / 3), 0, std::sin(Math::PI / 3));
    return {
        // A unit hex prism: corners at radius 1 on +x and every 60 degrees, flat sides on +-z.
        {"HexInsideCornerAlongX", UnitHex, {{0.99f, 5, 0}, DOWN}, true, 4.5f, {0, 1, 0}},
        {"HexOutsideCornerAlongX", UnitHex, {{1.01f, 5, 0}, DOWN}, false, 0, NO_NORMAL},
        {"HexInsideCornerAt60",
         UnitHex,
         {{corner60 * 0.99f + glm::vec3(0, 5, 0)}, DOWN},
         true,
         4.5f,
         {0, 1, 0}},
        {"HexOutsideCornerAt60",
         UnitHex,
         {{corner60 * 1.01f + glm::vec3(0, 5, 0)}, DOWN},
         false,
         0,
         NO_NORMAL},
        {"HexInsideFlatSideZ", UnitHex, {{0, 5, 0.99f * INRADIUS}, DOWN}, true, 4.5f, {0, 1, 0}},
        {"HexOutsideFlatSideZ", UnitHex, {{0, 5, 1.01f * INRADIUS}, DOWN}, false, 0, NO_NORMAL},
        {"HexOutsideFlatSideMinusZ",
         UnitHex,
         {{0, 5, -1.01f * INRADIUS}, DOWN},
         false,
         0,
         NO_NORMAL},
        // Between two corners, the flat side stands back from the circumradius.
        {"HexOutsideFlatSideAt30",
         UnitHex,
         {{1.01f * INRADIUS * std::cos(Math::PI / 6), 5, 1.01f * INRADIUS * std::sin(Math::PI / 6)},
          DOWN},
         false,
         0,
         NO_NORMAL},
        {"HexFlatSideFromFront", UnitHex, {{0, 0, -5}, {0, 0, 1}}, true, 5 - INRADIUS, {0, 0, -1}},
        {"HexCornerFromLeft", UnitHex, {{-5, 0, 0}, {1, 0, 0}}, true, 4.0f, NO_NORMAL},
        {"HexTurnedStretched",
         [](SceneObject& o) {
             UnitHex(o);
             // A quarter turn brings a corner round to -z; y scale 4 makes it 4 tall.
             o.GetTransform().SetLocalRotation(Math::Euler(0, 90, 0));
             // Half of the stretched height is 2, so the ray at y = 1.9 still hits; unstretched,
             // the top would be at 0.5.
             o.GetTransform().SetLocalScale({1, 4, 1});
         },
         {{0, 1.9f, -5}, {0, 0, 1}},
         true,
         4.0f,
         NO_NORMAL},
        {"HexTurnedFlatSideOnX",
         [](SceneObject& o) {
             UnitHex(o);
             // The flat sides that faced +-z now face +-x, so the ray along x travels 5 - 0.866 =
             // 4.134 instead of 4 to a corner.
             o.GetTransform().SetLocalRotation(Math::Euler(0, 90, 0));
         },
         {{-5, 0, 0}, {1, 0, 0}},
         true,
         5 - INRADIUS,
         {-1, 0, 0}},
        {"HexCentreOffset",
         [](SceneObject& o) {
             UnitHex(o);
             o.GetComponent<HexPrismCollider>()->center = {0, 0, 3};
         },
         {{0, 5, 3}, DOWN},
         true,
         4.5f,
         {0, 1, 0}},

        // A y capsule 2 tall with radius 0.5: caps centred at y = +-0.5.
        {"CapsuleTop",
         [](SceneObject& o) { Capsule(o, 1); },
         {{0, 5, 0}, DOWN},
         true,
         4,
         {0, 1, 0}},
        {"CapsuleSide",
         [](SceneObject& o) { Capsule(o, 1); },
         {{-5, 0.4f, 0}, {1, 0, 0}},
         true,
         4.5f,
         {-1, 0, 0}},
        {"CapsuleCapShoulder",
         [](SceneObject& o) { Capsule(o, 1); },
         {{-5, 0.9f, 0}, {1, 0, 0}},
         true,
         4.7f,
         {-0.6f, 0.8f, 0}},
        {"CapsuleMissesPastShoulder",
         [](SceneObject& o) { Capsule(o, 1); },
         {{0.45f, 5, 0.45f}, DOWN},
         false,
         0,
         NO_NORMAL},
        {"CapsuleAlongX",
         [](SceneObject& o) { Capsule(o, 0); },
         {{0.9f, 5, 0}, DOWN},
         true,
         5 - 0.3f,
         {0.8f, 0.6f, 0}},
        {"CapsuleAlongZFromFront",
         [](SceneObject& o) { Capsule(o, 2); },
         {{0, 0, -5}, {0, 0, 1}},
         true,
         4,
         {0, 0, -1}},

        // A cylinder keeps its flat ends where a capsule would round off.
        {"CylinderEdgeOfTop",
         [](SceneObject& o) {
             // At x = 0.45 the flat top is still at y = 1, which gives 4. A capsule would have
             // curved down to about y = 0.72 there.
             auto* cylinder = o.AddComponent<CylinderCollider>();
             cylinder->radius = 0.5f;
             cylinder->height = 2.0f;
         },
         {{0.45f, 5, 0}, DOWN},
         true,
         4,
         {0, 1, 0}},
        {"CylinderSide",
         [](SceneObject& o) {
             auto* cylinder = o.AddComponent<CylinderCollider>();
             cylinder->radius = 0.5f;
             cylinder->height = 2.0f;
         },
         {{-5, 0.95f, 0}, {1, 0, 0}},
         true,
         4.5f,
         {-1, 0, 0}},

        // Scaled 2 along x a sphere is an ellipsoid: its normal leans with the stretch.
        {"SphereStretched",
         [](SceneObject& o) {
             // World x = 1 is x = 0.5 in the unstretched sphere, where y = sqrt(1 - 0.25) = 0.866.
             // The normal follows the gradient of (x / 2)^2 + y^2, which points along (x / 4, y) =
             // (0.25, 0.866).
             o.AddComponent<SphereCollider>()->radius = 1.0f;
             o.GetTransform().SetLocalScale({2, 1, 1});
         },
         {{1, 5, 0}, DOWN},
         true,
         5 - std::sqrt(0.75f),
         glm::normalize(glm::vec3(0.25f, std::sqrt(0.75f), 0))},
        {"SphereMissesBesideIt",
         [](SceneObject& o) { o.AddComponent<SphereCollider>(); },
         {{0.51f, 5, 0}, DOWN},
         false,
         0,
         NO_NORMAL},
    };
}

}  // namespace

class ColliderShapeTest : public Testing::RuntimeTest {};

TEST_F(ColliderShapeTest, RaysMeetEachShapeWhereItsGeometrySays) {
    for (const ShapeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        SceneObject* object = Make(c.name.c_str());
        c.build(*object);
        const std::optional<RaycastHit> hit = Rt().GetPhysics().Raycast(c.ray);
        // A wrong hit or miss ends the test here, so the rows after it do not run.
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
            EXPECT_TRUE(glm::all(glm::epsilonEqual(hit->point, c.ray.GetPoint(c.distance), 1e-4f)));
            EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-5f);
            // The exact comparison works because NO_NORMAL is copied into the row unchanged, and a
            // real expected normal has length 1.
            if (c.normal != NO_NORMAL) {
                EXPECT_TRUE(glm::all(glm::epsilonEqual(hit->normal, c.normal, 1e-4f)))
                    << hit->normal.x << ", " << hit->normal.y << ", " << hit->normal.z;
            }
        }
        object->SetActive(false);  // out of the way of the next case
    }
}

// The shapes stand 10 apart and the rays run straight up for 5, so a ray can meet only the shape
// it starts in. The top of the hex is 0.4 away, well within reach, yet leaving a shape is not a
// hit.
TEST_F(ColliderShapeTest, RayFromInsideAnyShapeMisses) {
    SceneObject* hex = Make("Hex");
    UnitHex(*hex);
    SceneObject* capsule = Make("Capsule");
    Capsule(*capsule, 1);
    capsule->GetTransform().SetLocalPosition({10, 0, 0});
    SceneObject* sphere = Make("Sphere");
    sphere->AddComponent<SphereCollider>();
    sphere->GetTransform().SetLocalPosition({20, 0, 0});
    for (const float x : {0.0f, 10.0f, 20.0f}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(Rt().GetPhysics().Raycast(Ray{{x, 0.1f, 0}, {0, 1, 0}}, 5.0f));
    }
}
