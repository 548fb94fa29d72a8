/*
 * Tests when the social SDK controller initialises its SDK and when it reports an activation. Most
 * tests give the controller a recording SDK whose initialisation stays open until Complete is
 * called, so the order of calls around that moment can be checked; the last one uses the local
 * SDK, which completes at once. Create hands the SDK over before the controller wakes, and Pause
 * sends the platform's pause or resume through one engine step.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/Scene.h"
#include "game/app/LocalSocialSdk.h"
#include "game/app/SocialSdkController.h"

using Strings = std::vector<std::string>;

namespace {

// Records what it is asked; initialisation completes only when the test says so, the way a real
// SDK answers some frames later.
class RecordingSdk : public Project::SocialSdk {
public:
    explicit RecordingSdk(Strings& calls) : _calls(calls) {}
    bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void()> onInitComplete) override {
        _calls.push_back("initialize");
        // A second request replaces the call-back of the first, so Complete runs just the latest
        // one.
        _pending = std::move(onInitComplete);
    }
    void ActivateApp() override { _calls.push_back("activate"); }
    void Complete() {
        _initialized = true;
        // The call-back is taken out before it runs, so calling Complete again without a new
        // Initialize reports nothing.
        if (auto pending = std::exchange(_pending, nullptr)) {
            pending();
        }
    }

private:
    Strings& _calls;
    bool _initialized = false;
    std::function<void()> _pending;
};

class SocialSdkControllerTest : public Testing::RuntimeTest {
protected:
    Project::SocialSdkController* Create() {
        // The scope closes when Create returns, and the controller then wakes with its SDK in
        // place; this is why a test finds "initialize" recorded without taking a step.
        Engine::Runtime::ConstructionScope scope(Rt());  // wired before it wakes, as authored
        auto* controller = Make("Social")->AddComponent<Project::SocialSdkController>();
        auto owned = std::make_unique<RecordingSdk>(calls);
        // The controller takes ownership below; this plain pointer is for driving the SDK and is
        // good only as long as the controller keeps it.
        sdk = owned.get();
        controller->SetSdk(std::move(owned));
        return controller;
    }
    void Pause(bool paused) {
        _platform.QueuePause(paused);
        Step();
    }

    Strings calls;
    RecordingSdk* sdk = nullptr;
};

TEST_F(SocialSdkControllerTest, ALaunchInitialisesAndTheCompletionReportsTheActivation) {
    Project::SocialSdkController* controller = Create();
    EXPECT_EQ(calls, Strings{"initialize"});
    // In the persistent scene the controller outlives the change from one scene to the next.
    EXPECT_EQ(controller->Object().GetScene(), &Rt().GetScenes().PersistentScene());
    Step(3);
    sdk->Complete();
    EXPECT_EQ(calls, (Strings{"initialize", "activate"}));
}

TEST_F(SocialSdkControllerTest, OnlyAReturnToTheForegroundIsReported) {
    Create();
    sdk->Complete();
    // Drops the launch's own "initialize" and "activate", so that only the pauses and returns
    // below are counted.
    calls.clear();
    Pause(true);
    EXPECT_TRUE(calls.empty());
    Pause(false);
    EXPECT_EQ(calls, Strings{"activate"});
    Pause(true);
    Pause(false);
    EXPECT_EQ(calls, (Strings{"activate", "activate"}));
}

TEST_F(SocialSdkControllerTest, AReturnBeforeTheSdkIsReadyAsksForTheInitialisationAgain) {
    Create();
    Pause(true);
    Pause(false);
    // The pause itself asks for nothing; the second "initialize" comes from the return, which
    // cannot report an activation yet.
    EXPECT_EQ(calls, (Strings{"initialize", "initialize"}));
    sdk->Complete();
    // Two requests still end in a single activation.
    EXPECT_EQ(calls, (Strings{"initialize", "initialize", "activate"}));
}

TEST_F(SocialSdkControllerTest, TheLocalSdkRecordsTracesAndCompletesAtOnce) {
    Strings traced;
    // Listens before the controller exists, because the local SDK makes its first calls as soon as
    // the controller wakes.
    Rt().GetTrace().AddListener([&traced](const nlohmann::ordered_json& event) {
        if (event["event"] == "sdk" && event["sdk"] == "social") {
            traced.push_back(event["call"].get<std::string>());
        }
    });
    Project::SocialSdkController* controller = nullptr;
    {
        Engine::Runtime::ConstructionScope scope(Rt());
        controller = Make("Social")->AddComponent<Project::SocialSdkController>();
        controller->SetSdk(std::make_unique<Project::LocalSocialSdk>(&Rt().GetTrace()));
    }
    Pause(true);
    Pause(false);
    // The first three come from the launch, the last from the return. The SDK is ready by then, so
    // no second "initialize" appears.
    const Strings expected{"initialize", "initialized", "activateApp", "activateApp"};
    EXPECT_EQ(traced, expected);
    auto* local = dynamic_cast<Project::LocalSocialSdk*>(controller->Sdk());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Calls(), expected);
    EXPECT_TRUE(local->IsInitialized());
}

}  // namespace
