/*
 * Drives particle systems frame by frame through the runtime and compares particle counts and
 * state with values worked out from the 1/60 s step. Burst and Spray build systems on fresh
 * objects and restart them, since a component starts playing before a test can configure it. Tests
 * then step the runtime and read the particles back. A particle is born with age 0 in its first
 * frame, so after n frames a burst at time 0 has aged n - 1 frames.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/RuntimeFixture.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Compares exactly, without a tolerance, because a replay from one seed must repeat the same
// arithmetic. Age and colour are not compared; a test that cares about age checks it separately.
bool SameParticles(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity ||
            a[i].size != b[i].size || a[i].lifetime != b[i].lifetime ||
            a[i].rotation != b[i].rotation) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Frames are 1/60 s.
class ParticleSystemTest : public Testing::RuntimeTest {
protected:
    // A one-shot burst of `count` particles that live `lifetime` seconds.
    ParticleSystem* Burst(const char* name, int count, float lifetime = 0.5f) {
        auto* system = Make(name)->AddComponent<ParticleSystem>();
        system->bursts = {{0.0f, count}};
        system->startLifetime = {lifetime, lifetime};
        system->duration = 0.2f;
        system->Restart();  // the settings above came after the play on awake
        return system;
    }
    // A seeded system with every random property spread out.
    ParticleSystem* Spray(const char* name, std::uint64_t seed) {
        auto* system = Make(name)->AddComponent<ParticleSystem>();
        // Set before Restart, which begins the random sequence again from this seed.
        system->SetSeed(seed);
        system->shape = ParticleSystem::Shape::Sphere;
        system->shapeRadius = 1.0f;
        system->startSpeed = {1, 5};
        system->startLifetime = {0.5f, 2};
        system->startSize = {0.1f, 0.4f};
        system->startRotation = {0, 360};
        system->rateOverTime = 30;
        system->bursts = {{0.0f, 10}};
        system->looping = true;
        system->Restart();
        return system;
    }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountCappedByMaxParticles) {
    ParticleSystem* system = Burst("Shards", 12);
    EXPECT_EQ(system->ParticleCount(), 0u);  // bursts fire in the first simulated frame
    Step();
    EXPECT_EQ(system->ParticleCount(), 12u);
    EXPECT_TRUE(system->IsPlaying());
    // Eleven frames are 0.18 s, still inside the 0.2 s duration, and the count has not grown.
    Step(10);
    EXPECT_EQ(system->ParticleCount(), 12u);  // one burst per play

    ParticleSystem* capped = Burst("Capped", 50);
    // Early enough although Restart has already run, as the burst waits for the next step.
    capped->maxParticles = 20;
    Step();
    EXPECT_EQ(capped->ParticleCount(), 20u);
    // Emit obeys the cap as well: with 20 of 20 alive it adds nothing.
    capped->Emit(5);
    EXPECT_EQ(capped->ParticleCount(), 20u);
}

TEST_F(ParticleSystemTest, ParticlesExpireAndANonLoopingSystemStopsItself) {
    ParticleSystem* system = Burst("Shards", 8, 0.5f);
    Step(25);  // 0.42 s
    EXPECT_EQ(system->ParticleCount(), 8u);
    EXPECT_NEAR(system->Particles()[0].age, 24.0f / 60.0f, 1e-4f);
    Step(10);  // 0.58 s
    // Born in frame 1, the particles would be 34/60 = 0.57 s old by frame 35, past their 0.5 s.
    // The 0.2 s duration ended long before, so the system is neither playing nor alive.
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, StopRestartAndClear) {
    ParticleSystem* system = Burst("Shards", 6, 1.0f);
    system->rateOverTime = 60;  // one a frame
    system->duration = 10.0f;
    // The rate and duration were changed after Burst's own restart, so the play begins again to
    // count from time 0.
    system->Restart();
    Step(10);
    EXPECT_EQ(system->ParticleCount(), 6u + 10u);

    system->Stop();  // emission ends, the particles live on
    // Playing means emitting; alive also covers particles that remain after emission has ended.
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    Step(5);
    EXPECT_EQ(system->ParticleCount(), 16u);

    // With true, the particles are removed along with the emission.
    system->Stop(true);
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_FALSE(system->IsAlive());

    system->Restart();
    Step();
    EXPECT_EQ(system->ParticleCount(), 6u + 1u);
    system->Play();  // already playing: no second burst
    Step();
    EXPECT_EQ(system->ParticleCount(), 6u + 2u);
    // Clear removes the particles but leaves the play running, unlike Stop(true).
    system->Clear();
    EXPECT_EQ(system->ParticleCount(), 0u);
    EXPECT_TRUE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, LoopingBurstsFireOncePerCycleAfterTheDelay) {
    auto* system = Make("Pulse")->AddComponent<ParticleSystem>();
    system->looping = true;
    system->duration = 0.5f;
    system->startDelay = 0.25f;
    // Ten seconds outlasts the test, so nothing expires and the counts add up over the cycles.
    system->startLifetime = {10, 10};
    system->bursts = {{0.0f, 3}, {0.2f, 1}};
    system->Restart();
    Step(12);  // 0.2 s: still waiting
    EXPECT_EQ(system->ParticleCount(), 0u);
    Step(6);  // 0.3 s
    EXPECT_EQ(system->ParticleCount(), 3u);
    // The second burst is due at 0.25 + 0.2 = 0.45 s, as burst times count from the end of the
    // delay.
    Step(12);  // 0.5 s: the second burst of the first cycle
    EXPECT_EQ(system->ParticleCount(), 4u);
    // The second cycle fires at 0.75 and 0.95 s, giving 4 + 4 = 8. Were the delay repeated each
    // cycle, its second burst would come at 1.2 s and the count would be 7.
    Step(36);  // 1.1 s: cycles began at 0.25, 0.75; the third waits for 1.25
    EXPECT_EQ(system->ParticleCount(), 8u);
    Step(12);  // 1.3 s
    EXPECT_EQ(system->ParticleCount(), 11u);
}

TEST_F(ParticleSystemTest, SameSeedReplaysAndEffectsLeaveTheSharedRandomAlone) {
    // A copy, not a reference: it keeps the generator's state from before the effects run, for
    // comparison at the end.
    Random sharedBefore = Rt().GetRandom();
    ParticleSystem* a = Spray("A", 99);
    ParticleSystem* b = Spray("B", 99);
    ParticleSystem* other = Spray("Other", 100);
    Step(40);
    // More than the burst of 10, so particles emitted over time take part in the comparison too.
    ASSERT_GT(a->ParticleCount(), 10u);
    EXPECT_TRUE(SameParticles(a->Particles(), b->Particles()));
    EXPECT_FALSE(SameParticles(a->Particles(), other->Particles()));

    // A restart with a fixed seed replays the same particles.
    const std::vector<Particle> firstRun = a->Particles();
    a->Restart();
    // Clearing and then playing must rewind the seed just as Restart does.
    b->Stop(true);
    b->Play();
    Step(40);
    EXPECT_TRUE(SameParticles(a->Particles(), firstRun));
    EXPECT_TRUE(SameParticles(b->Particles(), firstRun));

    Random& shared = Rt().GetRandom();
    for (int i = 0; i < 4; ++i) {
        // Both generators advance together. A single draw by an effect would have shifted the
        // shared one, and the values would differ.
        EXPECT_EQ(shared.NextUInt(), sharedBefore.NextUInt());
    }
}

TEST_F(ParticleSystemTest, ZeroTimeScaleFreezesEverything) {
    ParticleSystem* moving = Spray("Moving", 5);
    // Set before any step, so neither system has fired its burst; with no time passing, the burst
    // at time 0 stays pending.
    Rt().GetTime().SetTimeScale(0.0f);
    ParticleSystem* fresh = Burst("Fresh", 4);
    Step(10);
    EXPECT_EQ(moving->ParticleCount(), 0u);
    EXPECT_EQ(fresh->ParticleCount(), 0u);

    Rt().GetTime().SetTimeScale(1.0f);
    // A third of a second, less than Spray's shortest lifetime of 0.5 s, so the burst is still
    // there to be frozen.
    Step(20);
    const std::vector<Particle> before = moving->Particles();
    ASSERT_FALSE(before.empty());
    Rt().GetTime().SetTimeScale(0.0f);
    Step(30);
    EXPECT_TRUE(SameParticles(moving->Particles(), before));
    EXPECT_EQ(moving->Particles()[0].age, before[0].age);
}

TEST_F(ParticleSystemTest, SpeedGravityAndColourOverLife) {
    ParticleSystem* system = Burst("Spark", 1, 1.0f);
    system->startSpeed = {2, 2};
    system->shapeAngle = 0;  // straight along +z
    system->gravity = 6;
    system->startColor = {1, 0, 0, 1};
    system->endColor = {0, 0, 1, 0};
    system->endSizeScale = 0;
    system->startSize = {0.4f, 0.4f};
    system->simulationSpace = ParticleSystem::Space::World;
    system->Object().GetTransform().SetPosition({5, 0, 0});
    system->Restart();
    Step();
    ASSERT_EQ(system->ParticleCount(), 1u);
    // Newborn: not yet moved by speed or gravity, and placed at the emitter's world position.
    EXPECT_TRUE(Near(system->Particles()[0].position, {5, 0, 0}));
    Step(30);  // half its life
    const Particle& p = system->Particles()[0];
    EXPECT_NEAR(p.velocity.y, -6 * 0.5f, 1e-3f);
    EXPECT_NEAR(p.position.z, 2 * 0.5f, 1e-3f);
    // Exact motion gives -6 x 0.5 x 0.5 / 2 = -0.75; the loose bound leaves room for the error of
    // stepwise integration.
    EXPECT_LT(p.position.y, -0.5f);
    // Halfway from opaque red to transparent blue, alpha included. Size likewise goes from 0.4
    // towards 0.4 x 0, giving 0.2.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(p.color, glm::vec4(0.5f, 0, 0.5f, 0.5f), 1e-3f)));
    EXPECT_NEAR(p.size, 0.2f, 1e-3f);
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindWhenTheEmitterMoves) {
    ParticleSystem* world = Burst("World", 1);
    ParticleSystem* local = Burst("Local", 1);
    for (ParticleSystem* system : {world, local}) {
        // Without speed, a change of position can come only from the way the emitter's transform
        // is applied.
        system->startSpeed = {0, 0};
        system->Object().GetTransform().SetPosition({3, 0, 0});
    }
    world->simulationSpace = ParticleSystem::Space::World;
    world->Restart();
    local->Restart();
    Step();
    // Moved after the particles are born at x = 3. The world particle keeps that place, while the
    // local one stays at the emitter's origin and so travels with it.
    world->Object().GetTransform().SetPosition({-3, 0, 0});
    local->Object().GetTransform().SetPosition({-3, 0, 0});
    Step();
    EXPECT_TRUE(Near(world->Particles()[0].position, {3, 0, 0}));  // in the world
    EXPECT_TRUE(Near(local->Particles()[0].position, {0, 0, 0}));  // relative to the emitter
}
