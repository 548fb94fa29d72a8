/*
 * Builds the GlassCracked effect from its registered template and checks the particle system among
 * its children, first as authored and then while it runs. The fixture constructor does the lookup
 * for each test, so neither sees shards left by the other. The timed test reads one run in order:
 * launch velocity after one frame, the fall after twenty more, then the empty system.
 */
#include <glm/glm.hpp>

#include "engine/RuntimeFixture.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EffectManager.h"
#include "game/authoring/effects/EffectTemplates.h"
#include "game/authoring/effects/GlassBreakEffect.h"

// The glass-break effect as a player sees it: shards that burst out and up, spin, fall back and
// fade out within the 0.75 s a sinking tile shows them.
class GlassBreakEffectTest : public Testing::RuntimeTest {
protected:
    GlassBreakEffectTest() {
        Project::RegisterEffectTemplates(Rt());
        effect = Rt().GetResources().Instantiate(
            Project::EffectManager::ResourcePath(Project::EffectId::GlassCracked), Make("Ingame"));
        shards = effect->GetComponentInChildren<Engine::ParticleSystem>();
    }

    // Mean world-space velocity and horizontal spread of the live shards.
    glm::vec3 MeanVelocity() const {
        // Particle velocities are relative to the system's own transform, so its world rotation
        // has to turn them before y means up.
        const glm::quat rotation = shards->GetTransform().Rotation();
        glm::vec3 sum(0.0f);
        for (const Engine::Particle& p : shards->Particles()) {
            sum += rotation * p.velocity;
        }
        // Needs a live shard: with none this is 0/0, and the NaN fails each comparison made on it.
        return sum / static_cast<float>(shards->ParticleCount());
    }

    Engine::SceneObject* effect = nullptr;
    Engine::ParticleSystem* shards = nullptr;
};

TEST_F(GlassBreakEffectTest, IsOneBurstOfPaleCyanTranslucentShards) {
    ASSERT_NE(shards, nullptr);
    EXPECT_EQ(effect->Name(), "EF_007");
    EXPECT_FALSE(shards->looping);
    EXPECT_EQ(shards->rateOverTime, 0.0f);
    ASSERT_EQ(shards->bursts.size(), 1u);
    EXPECT_EQ(shards->bursts[0].time, 0.0f);
    ASSERT_NE(shards->material, nullptr);
    EXPECT_TRUE(shards->material->IsTranslucent());
    const glm::vec4 color = shards->startColor;
    EXPECT_LT(color.a, 1.0f);
    EXPECT_GT(color.b, color.r);  // cyan: blue and green over red
    EXPECT_GT(color.g, color.r);
    EXPECT_GT(color.r, 0.5f);  // pale
    EXPECT_EQ(shards->endColor.a, 0.0f);
    EXPECT_EQ(effect->GetTransform().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(GlassBreakEffectTest, ShardsFlyOutAndUpSpinFallAndAreGoneIn075Seconds) {
    Step();
    const std::size_t count = shards->ParticleCount();
    ASSERT_GT(count, 5u);  // the whole burst at once
    const glm::vec3 start = MeanVelocity();
    EXPECT_GT(start.y, 1.0f);
    float spread = 0.0f;
    bool spinning = false;
    for (const Engine::Particle& p : shards->Particles()) {
        const glm::vec3 v = shards->GetTransform().Rotation() * p.velocity;
        // Lengths are summed because shards flying opposite ways would cancel out in a mean
        // vector.
        spread += glm::length(glm::vec2(v.x, v.z));
        spinning = spinning || p.angularVelocity != 0.0f;
    }
    EXPECT_GT(spread / static_cast<float>(count), 0.5f);
    EXPECT_TRUE(spinning);

    Step(20);
    EXPECT_LT(MeanVelocity().y, start.y - 2.0f);  // gravity pulls them back
    for (const Engine::Particle& p : shards->Particles()) {
        EXPECT_LT(p.color.a, shards->startColor.a);  // fading
    }

    // The cast drops any fraction and the + 1 steps past the end: 0.75 s gives 45 + 1 = 46 frames.
    const int framesTo075 = static_cast<int>(Project::GLASS_BREAK_MAX_LIFETIME * 60.0f) + 1;
    // 21 frames have already run, 1 and then 20, which leaves 25 of the 46.
    Step(framesTo075 - 21);
    EXPECT_EQ(shards->ParticleCount(), 0u);
    Step();
    EXPECT_FALSE(shards->IsAlive());
}
