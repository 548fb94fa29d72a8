/*
 * Exercises the lending of pooled effect copies and the effect manager the pool depends on. The
 * fixture registers the templates, starts the effect manager and puts one pool component under a
 * scene root; AddPool then builds switched-off copies, StartPlay lends one to a borrower and
 * EndPlay takes it back. Tests follow a copy through its parent, its active flag and its particle
 * count, and follow the pool through its size and used count. Failures show up as an empty
 * optional, a null pointer or a captured log line. Destroyed copies are checked only after a frame
 * has been stepped.
 */
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/EffectManager.h"
#include "game/actors/EffectPoolManager.h"
#include "game/authoring/effects/EffectTemplates.h"

using Project::EffectId;
using Project::EffectManager;
using Project::EffectPoolElement;
using Project::EffectPoolManager;

namespace {
constexpr EffectId GLASS = EffectId::GlassCracked;
// An id with no template registered by the fixture. Its number ends up in the resource path, so 99
// is looked up as EF_099.
constexpr EffectId MISSING = static_cast<EffectId>(99);
}  // namespace

class EffectPoolManagerTest : public Testing::RuntimeTest {
protected:
    EffectPoolManagerTest() {
        // The templates have to be registered before a test calls AddPool or Preload, since both
        // look the effect up by its path.
        Project::RegisterEffectTemplates(Rt());
        EffectManager::Initialize();
        sceneRoot = Make("Ingame");
        poolObject = Make("EffectPoolManager", sceneRoot);
        pool = poolObject->AddComponent<EffectPoolManager>();
    }
    ~EffectPoolManagerTest() override {
        // The instance can already be gone here: PoolsNeedTheEffectManager releases it in its own
        // body, so the pointer is checked before the release.
        if (EffectManager* effects = EffectManager::Instance()) {
            effects->Release();
        }
    }

    // Turns lent elements into their slot numbers, with -1 for a refused lend, so a whole series
    // of lends can be compared in one line.
    std::vector<int> Indices(const std::vector<std::optional<EffectPoolElement>>& elements) {
        std::vector<int> indices;
        for (const auto& element : elements) {
            indices.push_back(element ? element->PoolIndex() : -1);
        }
        return indices;
    }

    Engine::SceneObject* sceneRoot = nullptr;
    Engine::SceneObject* poolObject = nullptr;
    EffectPoolManager* pool = nullptr;
};

TEST_F(EffectPoolManagerTest, TheGlassBreakEffectLivesAtItsNumberedPath) {
    EXPECT_EQ(EffectManager::ResourcePath(GLASS), "Common/Effects/EF_007/EF_007");
    EXPECT_TRUE(Rt().GetResources().HasTemplate("Common/Effects/EF_007/EF_007"));
    EXPECT_EQ(EffectManager::Instance()->Preload(GLASS), "Common/Effects/EF_007/EF_007");
}

TEST_F(EffectPoolManagerTest, AddPoolMakesSwitchedOffCopiesUnderThePool) {
    pool->AddPool(GLASS, 3);
    ASSERT_EQ(pool->PoolSize(GLASS), 3);
    EXPECT_EQ(pool->UsedCount(GLASS), 0);
    ASSERT_EQ(poolObject->ChildCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Passing true makes the component search include inactive objects, which the copies are
        // until they are lent.
        EXPECT_FALSE(poolObject->Child(i)->ActiveSelf());
        EXPECT_NE(poolObject->Child(i)->GetComponentInChildren<Engine::ParticleSystem>(true),
                  nullptr);
    }
}

TEST_F(EffectPoolManagerTest, LendsTheFirstFreeCopyAndNoneWhenAllAreOut) {
    pool->AddPool(GLASS, 2);
    std::vector<std::optional<EffectPoolElement>> lent;
    // Three lends from a pool of two: slots 0 and 1 go out and the third lend comes back empty,
    // which gives {0, 1, -1}.
    for (int i = 0; i < 3; ++i) {
        lent.push_back(pool->StartPlay(GLASS, sceneRoot));
    }
    EXPECT_EQ(Indices(lent), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(pool->UsedCount(GLASS), 2);
    EXPECT_EQ(pool->PoolSize(GLASS), 2);  // exhaustion never grows the pool

    // Returning slot 0 while slot 1 stays out shows that the next lend takes the lowest free slot
    // and hands out the same object rather than a new one.
    pool->EndPlay(*lent[0]);
    const auto again = pool->StartPlay(GLASS, sceneRoot);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->PoolIndex(), 0);
    EXPECT_EQ(again->EffectObject(), lent[0]->EffectObject());
}

TEST_F(EffectPoolManagerTest, ALentCopyIsOnUnderItsBorrowerAndComesBackOff) {
    pool->AddPool(GLASS, 1);
    Engine::SceneObject* borrower = Make("Board", sceneRoot);
    // An offset borrower tells local from world placement: the copy keeps local zero and so lands
    // at world x = 5.
    borrower->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    const auto element = pool->StartPlay(GLASS, borrower);
    ASSERT_TRUE(element.has_value());
    Engine::SceneObject* copy = element->EffectObject();
    EXPECT_EQ(element->EffectId(), GLASS);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), borrower);
    // Local values are kept, not the world pose.
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(copy->GetTransform().Position().x, 5.0f);

    pool->EndPlay(*element);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), poolObject);
    EXPECT_EQ(pool->UsedCount(GLASS), 0);
}

TEST_F(EffectPoolManagerTest, EveryLendReplaysTheBurst) {
    pool->AddPool(GLASS, 1);
    // One copy is lent three times. The second and third rounds would see no particles if a lend
    // only switched the object on without restarting the burst.
    for (int lend = 0; lend < 3; ++lend) {
        SCOPED_TRACE(lend);
        const auto element = pool->StartPlay(GLASS, sceneRoot);
        ASSERT_TRUE(element.has_value());
        auto* shards =
            element->EffectObject()->GetComponentInChildren<Engine::ParticleSystem>(true);
        Step(2);
        EXPECT_GT(shards->ParticleCount(), 0u);
        Step(60);  // the shards are gone well within a second
        EXPECT_EQ(shards->ParticleCount(), 0u);
        pool->EndPlay(*element);
    }
}

TEST_F(EffectPoolManagerTest, ATakenBackCopyDropsItsShardsAtOnce) {
    pool->AddPool(GLASS, 1);
    const auto element = pool->StartPlay(GLASS, sceneRoot);
    auto* shards = element->EffectObject()->GetComponentInChildren<Engine::ParticleSystem>(true);
    Step(3);
    // The shards must still be in flight here, otherwise the zero count after EndPlay could come
    // from them simply running out.
    ASSERT_GT(shards->ParticleCount(), 0u);
    pool->EndPlay(*element);
    EXPECT_EQ(shards->ParticleCount(), 0u);
    EXPECT_FALSE(shards->IsPlaying());
}

TEST_F(EffectPoolManagerTest, AddPoolAgainReplacesEveryCopyEvenLentOnes) {
    pool->AddPool(GLASS, 2);
    const auto lent = pool->StartPlay(GLASS, sceneRoot);
    // Handles rather than raw pointers, because both objects are destroyed below and only a handle
    // can still be asked whether its object is alive.
    Engine::Handle<Engine::SceneObject> oldLent(lent->EffectObject());
    // The lent copy has moved under the scene root, so the pool object's first child is the copy
    // that is still free.
    Engine::Handle<Engine::SceneObject> oldFree(poolObject->Child(0));
    pool->AddPool(GLASS, 2);
    Step();
    EXPECT_FALSE(oldLent.IsAlive());
    EXPECT_FALSE(oldFree.IsAlive());
    EXPECT_EQ(poolObject->ChildCount(), 2u);
    EXPECT_EQ(pool->UsedCount(GLASS), 0);
    // Elements of a braced list are evaluated left to right, so the two lends happen in order and
    // the expected slots are 0, then 1.
    EXPECT_EQ(Indices({pool->StartPlay(GLASS, sceneRoot), pool->StartPlay(GLASS, sceneRoot)}),
              (std::vector<int>{0, 1}));

    // The old pool's element names a slot that now holds someone else's copy: left alone.
    Engine::LogCapture log;
    pool->EndPlay(*lent);
    // Both new copies are still out. Matching by slot number alone would have taken back slot 0
    // and left a count of 1.
    EXPECT_EQ(pool->UsedCount(GLASS), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "replaced"));
}

TEST_F(EffectPoolManagerTest, RemovePoolDestroysItsCopies) {
    pool->AddPool(GLASS, 2);
    pool->RemovePool(GLASS);
    pool->RemovePool(GLASS);  // a second time does nothing
    Step();
    EXPECT_FALSE(pool->HasPool(GLASS));
    EXPECT_EQ(poolObject->ChildCount(), 0u);
    EXPECT_FALSE(pool->StartPlay(GLASS, sceneRoot).has_value());
}

TEST_F(EffectPoolManagerTest, AMissingTemplateIsLoggedAndBuildsNoPool) {
    Engine::LogCapture log;
    pool->AddPool(MISSING, 5);
    EXPECT_FALSE(pool->HasPool(MISSING));
    EXPECT_EQ(poolObject->ChildCount(), 0u);
    // Lending from a pool that was not built gives an empty optional, so callers need no separate
    // HasPool check.
    EXPECT_FALSE(pool->StartPlay(MISSING, sceneRoot).has_value());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Common/Effects/EF_099/EF_099"));
}

TEST_F(EffectPoolManagerTest, PoolsNeedTheEffectManager) {
    // Only the effect manager goes away; the pool component stays and has to cope without it when
    // AddPool is called.
    EffectManager::Instance()->Release();
    ASSERT_EQ(EffectManager::Instance(), nullptr);
    Engine::LogCapture log;
    pool->AddPool(GLASS, 2);
    EXPECT_FALSE(pool->HasPool(GLASS));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "not initialised"));
}

TEST_F(EffectPoolManagerTest, AMissingTemplateIsNoneEachTimeUntilItIsRegistered) {
    EffectManager& effects = *EffectManager::Instance();
    EXPECT_FALSE(effects.Preload(MISSING).has_value());
    // Asked twice so that a remembered failure would show: the miss must not be stored, or the
    // registration further down would have no effect.
    EXPECT_FALSE(effects.Preload(MISSING).has_value());
    EXPECT_EQ(effects.Play(MISSING, sceneRoot), nullptr);
    Rt().GetResources().RegisterTemplate("Common/Effects/EF_099/EF_099",
                                         [](Engine::Runtime& rt, Engine::SceneObject* parent) {
                                             return rt.CreateObject("EF_099", parent);
                                         });
    EXPECT_EQ(effects.Preload(MISSING), "Common/Effects/EF_099/EF_099");
}

TEST_F(EffectPoolManagerTest, PlayCopiesUnderTheParentAtAnOptionalPosition) {
    EffectManager& effects = *EffectManager::Instance();
    Engine::SceneObject* plain = effects.Play(GLASS, sceneRoot);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Parent(), sceneRoot);
    EXPECT_EQ(plain->GetTransform().LocalPosition(), glm::vec3(0.0f));
    Engine::SceneObject* placed = effects.Play(GLASS, sceneRoot, {1.0f, 2.0f, 3.0f});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    // A copy made outside a pool plays by itself.
    Step(2);
    // This search leaves out the inactive flag, so it also relies on the copy being switched on.
    EXPECT_GT(placed->GetComponentInChildren<Engine::ParticleSystem>()->ParticleCount(), 0u);
}

TEST_F(EffectPoolManagerTest, DestroyingThePoolManagerTakesItsCopiesAlong) {
    pool->AddPool(GLASS, 2);
    const auto lent = pool->StartPlay(GLASS, sceneRoot);
    // The lent copy is the one to watch: destroying the pool object's children alone would leave
    // it behind under its borrower.
    Engine::Handle<Engine::SceneObject> lentCopy(lent->EffectObject());
    EXPECT_EQ(EffectPoolManager::Instance(), pool);
    Rt().Destroy(poolObject);
    Step();
    EXPECT_FALSE(lentCopy.IsAlive());  // it lived under the scene root, not under the pool
    EXPECT_EQ(EffectPoolManager::Instance(), nullptr);
}

TEST_F(EffectPoolManagerTest, TheLatestPoolManagerIsTheInstance) {
    auto* second = Make("Other")->AddComponent<EffectPoolManager>();
    // The fixture's pool manager still exists at this point; the newer component takes over as the
    // instance without the older one being destroyed first.
    EXPECT_EQ(EffectPoolManager::Instance(), second);
}
