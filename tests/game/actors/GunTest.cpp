#include <cmath>

#include "engine/MathUtil.h"
#include "engine/RuntimeFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Gun.h"
#include "game/authoring/GunBuilder.h"
#include "game/board/IngameRule.h"

using Project::Gun;

namespace {

bool SameRotation(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

// The authored gun under a stand-in camera, initialised as the match does.
class GunTest : public Testing::RuntimeTest {
protected:
    GunTest() {
        Engine::SceneObject* camera = Make("Camera");
        Step();  // a frame has passed, so shots start with a real time step
        gun = Project::BuildGun(Rt(), camera);
        gun->Initialize(12, 24);
        screen = glm::vec2(Rt().ScreenSize());
    }
    // The aim's turn in the gun's own frame.
    float Yaw(const glm::quat& rotation) const {
        const glm::vec3 euler =
            Engine::Math::ToEuler(glm::inverse(gun->InitialLocalRotation()) * rotation);
        return euler.y > 180.0f ? euler.y - 360.0f : euler.y;
    }
    glm::vec3 Touch(float x) const { return {x, screen.y * 0.5f, 0.0f}; }
    // Frames until the shot motion ends.
    int FramesOfMotion() {
        int frames = 0;
        while (gun->IsPlayingMotion() && frames < 500) {
            Step();
            ++frames;
        }
        return frames;
    }

    Gun* gun = nullptr;
    glm::vec2 screen{0.0f};
};

}  // namespace

TEST_F(GunTest, InitializeKeepsTheAuthoredPoseAndAimsAtTheScreenCentre) {
    EXPECT_NEAR(Yaw(gun->BaseLocalRotation()), -1.5f, 1e-3f);
    EXPECT_EQ(gun->GetTransform().LocalPosition(), gun->InitialLocalPosition());
    EXPECT_FLOAT_EQ(gun->ReloadTimeMax(), 0.95f);
    EXPECT_EQ(gun->TilePatternWidth(), 24);
    EXPECT_FALSE(gun->SparkEffect()->Object().ActiveSelf());
    EXPECT_FALSE(gun->IsPlayingMotion());
}

TEST_F(GunTest, TheYawFollowsTheTouchAcrossTheScreenWithoutAClamp) {
    const struct {
        float across;
        float yaw;
    } cases[] = {{0.0f, -11.5f}, {0.5f, -1.5f}, {1.0f, 8.5f}, {1.5f, 18.5f}, {-0.25f, -16.5f}};
    for (const auto& c : cases) {
        gun->Aim(Touch(c.across * screen.x), 0);
        EXPECT_NEAR(Yaw(gun->GetTransform().LocalRotation()), c.yaw, 1e-3f) << c.across;
        // Recoil and reload poses hang off the aimed pose, in the gun's own frame.
        EXPECT_EQ(gun->FeedbackLocalPosition(),
                  gun->BaseLocalPosition() + glm::vec3(0.0f, 0.0f, -0.1f));
        EXPECT_EQ(gun->ReloadLocalPosition(),
                  gun->BaseLocalPosition() + glm::vec3(0.0f, 0.0f, -2.0f));
        EXPECT_TRUE(SameRotation(gun->ReloadLocalRotation(),
                                 gun->BaseLocalRotation() * Engine::Math::Euler(-30, 0, 0)));
        EXPECT_TRUE(SameRotation(gun->FeedbackLocalRotation(),
                                 gun->BaseLocalRotation() * Engine::Math::Euler(-2, 0, 0)));
    }
}

TEST_F(GunTest, AShotRecoilsForAQuarterSecondAndAReloadShotForTheReloadTime) {
    gun->PlayShootMotion(Touch(100.0f), 3, false);
    // It jumps to the recoil pose and is on its way back at once.
    EXPECT_NE(gun->GetTransform().LocalPosition(), gun->BaseLocalPosition());
    EXPECT_TRUE(gun->SparkEffect()->Object().ActiveSelf());
    EXPECT_TRUE(gun->SparkEffect()->IsPlaying());
    // 0.25 s, ending one frame after the step that lands on the rest pose.
    EXPECT_NEAR(FramesOfMotion(), 15, 1);
    EXPECT_EQ(gun->GetTransform().LocalPosition(), gun->BaseLocalPosition());
    EXPECT_TRUE(SameRotation(gun->GetTransform().LocalRotation(), gun->BaseLocalRotation()));

    gun->PlayShootMotion(Touch(100.0f), 3, true);
    int frames = 0;
    int lowered = 0;
    while (gun->IsPlayingMotion() && frames < 500) {
        const glm::vec3 position = gun->GetTransform().LocalPosition();
        if (glm::distance(position, gun->ReloadLocalPosition()) < 1e-5f) {
            ++lowered;
            EXPECT_TRUE(
                SameRotation(gun->GetTransform().LocalRotation(), gun->ReloadLocalRotation()));
        }
        Step();
        ++frames;
    }
    // 0.25 + 0.2375 + 0.475 + 0.2375 = 1.2 s in all, a frame or so more for each part's end.
    EXPECT_GE(frames, 72);
    EXPECT_LE(frames, 76);
    // Held in the reload pose for half the reload motion's time, 0.475 s.
    EXPECT_NEAR(lowered, 29, 2);
    EXPECT_EQ(gun->GetTransform().LocalPosition(), gun->BaseLocalPosition());
}

TEST_F(GunTest, AimingWaitsForTheMotionAndThenTurnsAtOnce) {
    gun->PlayShootMotion(Touch(screen.x * 0.5f), 0, false);
    const glm::quat during = gun->BaseLocalRotation();
    Step(3);
    gun->Aim(Touch(screen.x), 0);
    EXPECT_TRUE(SameRotation(gun->BaseLocalRotation(), during));
    FramesOfMotion();
    gun->Aim(Touch(screen.x), 0);
    EXPECT_NEAR(Yaw(gun->GetTransform().LocalRotation()), 8.5f, 1e-3f);
}

TEST_F(GunTest, ANewShotCutsTheMotionShortAndRestartsTheSpark) {
    gun->PlayShootMotion(Touch(0.0f), 0, true);
    Step(40);  // deep in the reload
    Engine::ParticleSystem* spark = gun->SparkEffect();
    const float before = spark->PlayTime();
    EXPECT_GT(before, 0.0f);
    gun->PlayShootMotion(Touch(screen.x), 0, false);
    EXPECT_EQ(spark->PlayTime(), 0.0f);
    EXPECT_NEAR(Yaw(gun->BaseLocalRotation()), 8.5f, 1e-3f);
    EXPECT_NEAR(FramesOfMotion(), 15, 1);  // no reload this time
    EXPECT_EQ(gun->GetTransform().LocalPosition(), gun->BaseLocalPosition());
}
