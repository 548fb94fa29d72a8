/*
 * Reduces what is on the screen to named pixel rectangles and checks that they keep clear of each
 * other. Shown collects the buttons and texts of a view, while AddDrawn projects the meshes of
 * scene objects through the match's camera; both give screen pixels, so Overlap can compare a text
 * with a gun or an enemy. The home view is compared pair by pair at five screen sizes, the lose
 * view once a match has run to its loss. A separate test checks which switches are active.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/match/MatchFixture.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LoseResultView.h"

namespace {

struct Element {
    std::string name;
    Engine::FloatRect rect;  // screen pixels
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// covering x 0 to 10 and b starting at 10, the test 10 < 10 is false.
bool Overlap(const Engine::FloatRect& a, const Engine::FloatRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const Element& e) {
    return fmt::format("{} at ({:.0f}, {:.0f}) {:.0f}x{:.0f}", e.name, e.rect.x, e.rect.y,
                       e.rect.width, e.rect.height);
}

// The screen rectangle around every vertex of the object's drawn meshes.
void AddDrawn(const Engine::SceneObject& object, const Engine::Camera& camera, glm::vec2& low,
              glm::vec2& high) {
    // An inactive object ends the walk for its whole subtree, as its children cannot be active in
    // the hierarchy either. The walk only widens low and high, so the caller must seed them with
    // the largest and the lowest float; they keep those values if nothing is drawn.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (const auto* renderer = object.GetComponent<Engine::MeshRenderer>()) {
        const glm::mat4 world = object.GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& vertex : renderer->GetMesh()->Positions()) {
            const glm::vec3 screen =
                camera.WorldToScreenPoint(glm::vec3(world * glm::vec4(vertex, 1.0f)));
            low = glm::min(low, glm::vec2(screen));
            high = glm::max(high, glm::vec2(screen));
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        AddDrawn(*object.Child(i), camera, low, high);
    }
}

class HomeLayoutTest : public Testing::MatchTest {
protected:
    // What shows of a view and can be read or tapped: each button smaller than the screen (with
    // the label on it), each text by the box its letters take.
    std::vector<Element> Shown(const Engine::SceneObject& viewObject) {
        const glm::vec2 screen(Rt().ScreenSize());
        std::vector<Element> out;
        std::vector<Engine::UiButton*> buttons;
        viewObject.GetComponentsInChildren(buttons);
        for (const Engine::UiButton* button : buttons) {
            const Engine::FloatRect rect =
                button->Object().GetComponent<Engine::UiRect>()->ScreenRect();
            // A button that fills the screen in both directions would overlap everything, so it is
            // left out; at 720x1280 one of 720x100 still counts. A button with a text on the same
            // object is left to the loop over texts, or it would be listed twice and collide with
            // itself.
            if (button->Object().ActiveInHierarchy() &&
                (rect.width < screen.x || rect.height < screen.y) &&
                button->Object().GetComponent<Engine::UiText>() == nullptr) {
                out.push_back({button->Object().Name(), rect});
            }
        }
        std::vector<Engine::UiText*> texts;
        viewObject.GetComponentsInChildren(texts);
        const float scale =
            Scene().GetIngameView()->Object().GetComponent<Engine::Canvas>()->ScaleFactor();
        for (const Engine::UiText* text : texts) {
            const Engine::SceneObject* parent = text->Object().Parent();
            // A label directly under a button lies within that button's rectangle, and listing
            // both would report an overlap that is intended.
            const bool onASwitch =
                parent != nullptr && parent->GetComponent<Engine::UiButton>() != nullptr;
            if (!text->Object().ActiveInHierarchy() || text->text.empty() || onASwitch) {
                continue;
            }
            const glm::vec2 centre =
                text->Object().GetComponent<Engine::UiRect>()->ScreenRect().Center();
            const glm::vec2 size = text->EstimateSize() * scale;
            out.push_back({"'" + text->text + "'",
                           {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y}});
        }
        return out;
    }

    Element GunBounds() {
        // Inverted seeds, so the first vertex sets both corners. The result is one rectangle
        // around the whole gun, including the gaps between its parts.
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        AddDrawn(Scene().GetGun()->Object(), *Scene().GameCamera(), low, high);
        return {"the gun", {low.x, low.y, high.x - low.x, high.y - low.y}};
    }
};

}  // namespace

// The gun takes the bottom right of every screen; no text or switch of the home view lies under
// it or on another one, at the five shapes of screen players have.
TEST_F(HomeLayoutTest, NoTextOrButtonOfTheHomeViewLiesUnderTheGunOrAnotherAtEverySize) {
    const glm::ivec2 sizes[] = {{720, 1280}, {1080, 2400}, {600, 800}, {1280, 720}, {780, 500}};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(fmt::format("{}x{}", size.x, size.y));
        RestartRuntime();
        // Set after the restart but before the match opens, so the home view is laid out for this
        // size.
        _platform.SetScreenSize(size);
        OpenMatch(1);
        Project::HomeView* home = Scene().GetIngameView()->GetHomeView();
        // As once the day's board is ready.
        home->ShowDaily(true);
        std::vector<Element> shown = Shown(home->Object());
        // stage, logo, subtitle, prompt, two switches, Boards and Daily
        EXPECT_EQ(shown.size(), 8u);
        shown.push_back(GunBounds());
        // Guards the comparison below: if no mesh of the gun were drawn, the inverted seeds would
        // give a negative width, and such a rectangle overlaps nothing.
        EXPECT_GT(shown.back().rect.width, 0.0f);
        // Starting j at i + 1 compares each pair once and never an element with itself: eight
        // elements and the gun make 36 pairs.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect))
                    << Describe(shown[i]) << " and " << Describe(shown[j]);
            }
        }
    }
}

TEST_F(HomeLayoutTest, TheVibrationSwitchShowsOnlyWhereTheDeviceCanVibrate) {
    for (const bool canVibrate : {true, false}) {
        SCOPED_TRACE(canVibrate);
        RestartRuntime();
        // The ability is set before OpenMatch, so it is already in place when the home view
        // appears. The sound switch must show in both passes.
        _platform.SetCanVibrate(canVibrate);
        OpenMatch(1);
        const Project::HomeView& home = *Scene().GetIngameView()->GetHomeView();
        EXPECT_EQ(home.VibrationButton()->Object().ActiveInHierarchy(), canVibrate);
        EXPECT_TRUE(home.SoundButton()->Object().ActiveInHierarchy());
    }
}

namespace {

// Goes on below a match as well, so nested objects of the same name are all collected, parents
// first.
void FindNamed(const Engine::SceneObject& object, const std::string& name,
               std::vector<const Engine::SceneObject*>& out) {
    if (object.Name() == name) {
        out.push_back(&object);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        FindNamed(*object.Child(i), name, out);
    }
}

}  // namespace

// When a match is lost the camera ends close behind the enemy on its goal: the lose view's texts
// and its prompt are written over the sky, clear of the goal cells, their poles and the enemy.
TEST_F(HomeLayoutTest, TheLoseViewWritesNothingOverTheGoalsOrTheEnemy) {
    OpenMatch(1);
    StartPlay();
    const Engine::SceneObject& lose = Scene().GetIngameView()->GetLoseResultView()->Object();
    // The test fires no shot, so the enemies walk on until the match is lost. Texts and props are
    // then measured in the state where the view first became active.
    ASSERT_TRUE(StepUntil([&lose] { return lose.ActiveInHierarchy(); }, 60 * 60));
    const std::vector<Element> texts = Shown(lose);
    ASSERT_EQ(texts.size(), 4u);  // stage, title, subtitle, prompt
    std::vector<const Engine::SceneObject*> props;
    FindNamed(Scene().Object(), "GoalMarker", props);
    ASSERT_FALSE(props.empty());
    for (std::size_t i = 0; i < Scene().EnemyCount(); ++i) {
        if (const Project::Enemy* enemy = Scene().GetEnemy(i)) {
            props.push_back(&enemy->Object());
        }
    }
    const glm::vec2 screen(Rt().ScreenSize());
    for (const Engine::SceneObject* prop : props) {
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        AddDrawn(*prop, *Scene().GameCamera(), low, high);
        const Element drawn{prop->Name(), {low.x, low.y, high.x - low.x, high.y - low.y}};
        // Also skips a prop with nothing drawn, since its high corner is still the lowest float.
        if (high.x < 0.0f || low.x > screen.x || high.y < 0.0f || low.y > screen.y) {
            continue;  // off the screen
        }
        for (const Element& text : texts) {
            EXPECT_FALSE(Overlap(text.rect, drawn.rect))
                << Describe(text) << " and " << Describe(drawn);
        }
    }
}
