/*
 * Checks a camera's mapping between world, screen and viewport, then its matrices, its handling of
 * unusable settings and the choice of the main camera. The fixture's camera looks straight at the
 * origin, so the expected numbers follow from simple geometry. Screen points have y growing
 * downwards and carry the depth along the view direction in z, which is what lets them be turned
 * back into world points.
 */
#include <cmath>

#include <glm/gtc/epsilon.hpp>

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-3f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Removes from the offset its part along the ray and measures what is left. The direction must
// have unit length, and points behind the origin count too, since the line is endless. With the
// origin at 0, direction +z and point (3, 0, 4), the dot product is 4, the rest is (3, 0, 0) and
// the result is 3.
float DistanceToLine(const Ray& ray, const glm::vec3& point) {
    const glm::vec3 offset = point - ray.origin;
    return glm::length(offset - ray.direction * glm::dot(offset, ray.direction));
}

}  // namespace

// The headless screen is 720 x 1280; the camera hangs over the origin looking down at 45 degrees.
class CameraTest : public Testing::RuntimeTest {
protected:
    CameraTest() {
        SceneObject* object = Make("Camera");
        // With the rotation below, forward is (0, -1, 1) / sqrt(2), so the view axis passes
        // through the world origin at a depth of 10 * sqrt(2) = 14.14.
        object->GetTransform().SetPosition({0, 10, -10});
        object->GetTransform().SetRotation(Math::Euler(45, 0, 0));
        camera = object->AddComponent<Camera>();
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ScreenCentreRayHitsTheBoxAtTheOrigin) {
    SceneObject* floor = Make("Floor");
    // The top is at y = 0.5. The centre ray falls one unit for each unit it moves in z, so from
    // (0, 10, -10) it comes down 9.5 and meets the top at z = -0.5.
    floor->AddComponent<BoxCollider>()->size = {4, 1, 4};
    const Ray ray = camera->ScreenPointToRay({360, 640});
    EXPECT_TRUE(Near(ray.direction, glm::normalize(glm::vec3(0, -1, 1))));
    // The ray starts on the near plane, not at the camera.
    EXPECT_NEAR(glm::length(ray.origin - glm::vec3(0, 10, -10)), 0.3f, 1e-4f);
    const std::optional<RaycastHit> hit = Rt().GetPhysics().Raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, floor);
    EXPECT_TRUE(Near(hit->point, {0, 0.5f, -0.5f}));
    EXPECT_TRUE(Near(hit->normal, {0, 1, 0}));
}

TEST_F(CameraTest, WorldToScreenAndBackPassThroughThePoint) {
    for (const glm::vec3 point : {glm::vec3(0, 0, 0), glm::vec3(1.5f, 0.3f, 2.0f),
                                  glm::vec3(-3, 1, -1), glm::vec3(2, -2, 6)}) {
        SCOPED_TRACE(point.x);
        const glm::vec3 screen = camera->WorldToScreenPoint(point);
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        EXPECT_LT(DistanceToLine(ray, point), 1e-3f);
        EXPECT_NEAR(screen.z,
                    glm::dot(point - glm::vec3(0, 10, -10), camera->GetTransform().Forward()),
                    1e-3f);
        EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), point));
    }
    const glm::vec3 origin = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(Near(origin, {360, 640, 10 * std::sqrt(2.0f)}));
}

TEST_F(CameraTest, ScreenYGrowsDownwardAndXToTheRight) {
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    const glm::vec3 right = camera->WorldToScreenPoint({1, 0, 0});
    const glm::vec3 farther = camera->WorldToScreenPoint({0, 0, 3});  // higher up the screen
    EXPECT_GT(right.x, centre.x);
    EXPECT_NEAR(right.y, centre.y, 1e-3f);
    EXPECT_LT(farther.y, centre.y);
    EXPECT_LT(camera->WorldToScreenPoint({0, 20, -20}).z, 0.0f);  // behind the camera
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
    const glm::mat4 clipFromWorld = camera->ProjectionMatrix() * camera->ViewMatrix();
    const glm::vec3 point(1.5f, 0.3f, 2.0f);
    const glm::vec4 clip = clipFromWorld * glm::vec4(point, 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec3 viewport = camera->WorldToViewportPoint(point);
    // Viewport coordinates run from 0 to 1 with y downwards, normalised device coordinates from -1
    // to 1 with y upwards: a viewport y of 0 becomes +1 and a y of 1 becomes -1.
    EXPECT_NEAR(ndc.x, viewport.x * 2 - 1, 1e-4f);
    EXPECT_NEAR(ndc.y, 1 - viewport.y * 2, 1e-4f);
    EXPECT_NEAR(clip.w, viewport.z, 1e-4f);

    // Depth runs -1 at the near plane to +1 at the far plane, along the camera's forward.
    const glm::vec3 eye(0, 10, -10);
    const glm::vec3 forward = camera->GetTransform().Forward();
    for (const auto& [distance, depth] : {std::pair{0.3f, -1.0f}, std::pair{1000.0f, 1.0f}}) {
        const glm::vec4 c = clipFromWorld * glm::vec4(eye + forward * distance, 1.0f);
        EXPECT_NEAR(c.z / c.w, depth, 1e-3f);
    }
    // View space has +z pointing forward, so a point 5 ahead of the eye has z = 5, not -5.
    EXPECT_TRUE(
        Near(glm::vec3(camera->ViewMatrix() * glm::vec4(eye + forward * 5.0f, 1.0f)), {0, 0, 5}));
}

TEST_F(CameraTest, PixelViewportFramesPartOfTheScreen) {
    // Left, top, width and height in pixels. The centre is at 100 + 360 / 2 = 280 and 200 + 640 /
    // 2 = 520, and the pixel (100, 200) is the viewport's (0, 0).
    camera->pixelViewport = glm::vec4(100, 200, 360, 640);
    EXPECT_FLOAT_EQ(camera->Aspect(), 360.0f / 640.0f);
    const glm::vec3 origin = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, 280, 1e-3f);
    EXPECT_NEAR(origin.y, 520, 1e-3f);
    const Ray viaScreen = camera->ScreenPointToRay({100, 200});
    const Ray viaViewport = camera->ViewportPointToRay({0, 0});
    EXPECT_TRUE(Near(viaScreen.direction, viaViewport.direction, 1e-5f));
    // Top-left corner: up and to the left of the view direction.
    const glm::vec3 local =
        glm::conjugate(camera->GetTransform().Rotation()) * viaViewport.direction;
    // The conjugate of a unit quaternion is its inverse, so local is the ray's direction seen from
    // the camera.
    EXPECT_LT(local.x, 0.0f);
    EXPECT_GT(local.y, 0.0f);

    LogCapture capture;
    camera->pixelViewport = glm::vec4(0, 0, 0, 100);
    EXPECT_EQ(camera->PixelRect(), glm::vec4(0, 0, 720, 1280));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "empty viewport"));
}

TEST_F(CameraTest, OddLensValuesAreLoggedOnceAndMadeSafe) {
    LogCapture capture;
    camera->fieldOfView = 0.0f;
    camera->nearClipPlane = -1.0f;
    camera->farClipPlane = -5.0f;
    const glm::mat4 projection = camera->ProjectionMatrix();
    // Asked a second time to show that the warning is not repeated; the three bad values together
    // give one.
    camera->ProjectionMatrix();
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    for (int column = 0; column < 4; ++column) {
        EXPECT_TRUE(Finite(glm::vec3(projection[column])) && std::isfinite(projection[column].w))
            << column;
    }
    const Ray ray = camera->ScreenPointToRay({0, 0});
    EXPECT_TRUE(Finite(ray.direction) && Finite(ray.origin));
}

TEST_F(CameraTest, FindMainPrefersTheFlaggedCameraThenTheLowestDepth) {
    camera->depth = 5;
    Camera* low = Make("Low")->AddComponent<Camera>();
    low->depth = -1;
    EXPECT_EQ(Camera::FindMain(Rt()), low);

    camera->isMain = true;
    EXPECT_EQ(Camera::FindMain(Rt()), camera);
    // The low camera was created after the fixture's yet comes first, so the list is ordered by
    // depth.
    EXPECT_EQ(Camera::AllCameras(Rt()), (std::vector<Camera*>{low, camera}));

    // The main flag does not help a disabled camera.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::FindMain(Rt()), low);
    low->Object().SetActive(false);
    EXPECT_EQ(Camera::FindMain(Rt()), nullptr);

    // Cameras in the persistent scene count too.
    SceneObject* kept = Make("Kept");
    Camera* persistent = kept->AddComponent<Camera>();
    Rt().GetScenes().MoveToPersistent(*kept);
    EXPECT_EQ(Camera::FindMain(Rt()), persistent);
}
