#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatRect.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/authoring/IngameCanvasBuilder.h"
#include "game/views/BulletElementView.h"
#include "game/views/BulletView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LessonView.h"
#include "game/views/PauseMenuView.h"
#include "game/views/PlayingView.h"

namespace {

// One visible thing to be placed. The name serves only the failure messages; for a text it is the
// text itself in quotes.
struct Element {
    std::string name;
    Engine::FloatRect rect;  // screen pixels
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one from x =
// 0 to 10 and one starting at x = 10 pass.
bool Overlap(const Engine::FloatRect& a, const Engine::FloatRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Touching the border still counts as inside, as the comparisons include equality.
bool Inside(const Engine::FloatRect& inner, glm::vec2 screen) {
    return inner.x >= 0.0f && inner.y >= 0.0f && inner.x + inner.width <= screen.x &&
           inner.y + inner.height <= screen.y;
}

// Rounded to whole pixels, so an overlap of a fraction of a pixel can look like a clean fit in the
// message.
std::string Describe(const Engine::FloatRect& r) {
    return fmt::format("({:.0f}, {:.0f}) {:.0f}x{:.0f}", r.x, r.y, r.width, r.height);
}

// The in-game canvas on its own, on screens of the shapes players have: every text and button of
// every view must be on the screen and clear of every other.
class LayoutFitTest : public Testing::RuntimeTest {
protected:
    LayoutFitTest() {
        Engine::SceneObject* root = Make("Ingame");
        view = Project::BuildIngameCanvas(Rt(), root, nullptr, Make("ClearEffect", root));
        view->Initialize();
        // The stage text is among the elements expected in every view, and Shown() skips empty
        // texts, so it is given a number up front.
        view->SetStageNumber(12);
    }

    // Both sides must reach the screen's size. A button as wide as the screen but lower is an
    // ordinary element and has to keep clear of the others.
    bool IsFullScreen(const Engine::FloatRect& rect) {
        const glm::vec2 screen(Rt().ScreenSize());
        return rect.width >= screen.x && rect.height >= screen.y;
    }

    // What shows: each button smaller than the screen (with the labels on it), each text by the
    // box its letters take (centred in its rectangle), each bullet slot.
    std::vector<Element> Shown() { return Shown(view->Object()); }
    // What shows under `root` only (a view over others).
    std::vector<Element> Shown(Engine::SceneObject& root) {
        std::vector<Element> out;
        std::vector<Engine::UiButton*> buttons;
        root.GetComponentsInChildren(buttons);
        for (const Engine::UiButton* button : buttons) {
            const auto* rect = button->Object().GetComponent<Engine::UiRect>();
            if (button->Object().ActiveInHierarchy() && !IsFullScreen(rect->ScreenRect()) &&
                button->Object().GetComponent<Engine::UiText>() == nullptr) {
                out.push_back({button->Object().Name(), rect->ScreenRect()});
            }
        }
        std::vector<Engine::UiText*> texts;
        root.GetComponentsInChildren(texts);
        const float scale = view->Object().GetComponent<Engine::Canvas>()->ScaleFactor();
        for (const Engine::UiText* text : texts) {
            if (!text->Object().ActiveInHierarchy() || text->text.empty() || OnAButton(*text)) {
                continue;
            }
            const Engine::FloatRect box =
                text->Object().GetComponent<Engine::UiRect>()->ScreenRect();
            const glm::vec2 size = text->EstimateSize() * scale;
            EXPECT_LE(size.x, box.width) << "'" << text->text << "' is wider than its box";
            EXPECT_LE(size.y, box.height) << "'" << text->text << "' is taller than its box";
            const glm::vec2 centre = box.Center();
            out.push_back({"'" + text->text + "'",
                           {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y}});
        }
        Project::BulletView* bullets = view->GetPlayingView()->GetBulletView();
        for (std::size_t i = 0; i < bullets->BulletElementCount() && &root == &view->Object();
             ++i) {
            const Engine::SceneObject& slot = bullets->BulletElement(i)->Object();
            if (slot.ActiveInHierarchy()) {
                out.push_back({slot.Name(), slot.GetComponent<Engine::UiRect>()->ScreenRect()});
            }
        }
        return out;
    }
    // A switch's label lies on its own button, which stands for both.
    static bool OnAButton(const Engine::UiText& text) {
        for (const Engine::SceneObject* o = text.Object().Parent(); o != nullptr; o = o->Parent()) {
            if (o->GetComponent<Engine::UiButton>() != nullptr &&
                o->GetComponent<Engine::UiImage>() != nullptr &&
                o->GetComponent<Engine::UiText>() == nullptr) {
                const auto* rect = o->GetComponent<Engine::UiRect>();
                const glm::vec2 screen(text.GetRuntime().ScreenSize());
                const Engine::FloatRect r = rect->ScreenRect();
                return r.width < screen.x || r.height < screen.y;
            }
        }
        return false;
    }

    Project::IngameView* view = nullptr;
};

}  // namespace

TEST_F(LayoutFitTest, EveryViewKeepsItsTextsAndButtonsOnTheScreenAndApartAtEverySize) {
    const glm::ivec2 sizes[] = {{720, 1280}, {1080, 2400}, {600, 800}, {1280, 720}, {780, 500}};
    auto nothing = [] {};
    Project::LessonView* lesson = view->GetLessonView();
    const auto showLesson = [&](Project::LessonView::Place place, int step) {
        return [&, place, step] {
            view->SetPlayingLayout(6);
            view->ShowLesson(true);
            lesson->SetPlace(place);
            lesson->ShowStep(step);
        };
    };
    const struct {
        const char* name;
        std::function<void()> layout;
        std::size_t expected;  // elements that show
        // Counted alone: it lies over a dimmed screen.
        Engine::SceneObject* alone = nullptr;
    } views[] = {
        // stage, logo, subtitle, prompt, two switches, the board select's button
        {"home",
         [&] {
             view->SetHomeLayout(nothing, nothing);
             view->GetHomeView()->ShowDaily(false);
         },
         7},
        // and the daily board's, once it is ready
        {"home with the daily board",
         [&] {
             view->SetHomeLayout(nothing, nothing);
             view->GetHomeView()->ShowDaily(true);
         },
         8},
        // title, three boards, back
        {"boards",
         [&] {
             view->SetBoardSelectLayout({{"1. 17x17 Easy  par 4  best 4", true},
                                         {"2. 17x17 TopToBottom FixedHole  par 9  best -", true},
                                         {"3. 32x32 TopToBottom  par 17  locked", false}},
                                        nullptr, nothing);
         },
         5},
        // stage, six bullets, the pause button
        {"playing", [&] { view->SetPlayingLayout(4); }, 8},
        // stage, title, subtitle, prompt
        {"clear", [&] { view->SetClearResultLayout(nothing); }, 4},
        {"lose", [&] { view->SetLoseResultLayout(nothing); }, 4},
        // title, Resume, Restart, Home, two switches, How to play
        {"pause menu",
         [&] {
             view->SetPlayingLayout(4);
             view->ShowPauseMenu(true);
         },
         7, &view->GetPauseMenuView()->Object()},
        // the playing display and, beside the ring, the step, its counter, Skip and Next
        {"lesson high, step 1", showLesson(Project::LessonView::Place::High, 0), 12},
        {"lesson high, step 2", showLesson(Project::LessonView::Place::High, 1), 12},
        {"lesson low, step 2", showLesson(Project::LessonView::Place::Low, 1), 12},
        {"lesson low, step 3", showLesson(Project::LessonView::Place::Low, 2), 12},
    };
    for (const glm::ivec2 size : sizes) {
        _platform.SetScreenSize(size);
        for (const auto& v : views) {
            SCOPED_TRACE(fmt::format("{} at {}x{}", v.name, size.x, size.y));
            v.layout();
            const std::vector<Element> shown = v.alone != nullptr ? Shown(*v.alone) : Shown();
            EXPECT_EQ(shown.size(), v.expected);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                EXPECT_TRUE(Inside(shown[i].rect, glm::vec2(size)))
                    << shown[i].name << " at " << Describe(shown[i].rect);
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    EXPECT_FALSE(Overlap(shown[i].rect, shown[j].rect))
                        << shown[i].name << " at " << Describe(shown[i].rect) << " and "
                        << shown[j].name << " at " << Describe(shown[j].rect);
                }
            }
        }
    }
}

TEST_F(LayoutFitTest, TheUiScalesWithTheShorterWayTheReferenceFitsTheScreen) {
    // The expected scale is the smaller of width / 1080 and height / 1920. For 600x800 these are
    // about 0.556 and 0.417, so the height decides; for 1080x2400 they are 1 and 1.25, so the
    // width does and the scale stays 1.
    const struct {
        glm::ivec2 screen;
        float scale;
    } cases[] = {
        {{1080, 1920}, 1.0f},
        {{720, 1280}, 720.0f / 1080.0f},
        {{1080, 2400}, 1.0f},
        {{600, 800}, 800.0f / 1920.0f},
        {{1280, 720}, 720.0f / 1920.0f},
        {{780, 500}, 500.0f / 1920.0f},
    };
    const auto* canvas = view->Object().GetComponent<Engine::Canvas>();
    for (const auto& c : cases) {
        _platform.SetScreenSize(c.screen);
        // No frame runs between the size change and this read, so ScaleFactor() has to follow the
        // new size at once.
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.screen.x << "x" << c.screen.y;
    }
}

// A finger needs 48 CSS pixels: on a 390x844 phone at three device pixels to the CSS pixel (a
// 1170x2532 canvas) the pause button and every button of the menu and the lesson are as big.
TEST_F(LayoutFitTest, EveryPlayButtonTakesAFingerOnASmallPhone) {
    _platform.SetScreenSize({1170, 2532});
    view->SetPlayingLayout(6);
    view->ShowPauseMenu(true);
    view->ShowLesson(true);
    const float minimum = 48.0f * 3.0f;
    for (const char* name : {"pause", "resume", "restart", "home", "menu-sound", "menu-vibration",
                             "how-to-play", "lesson-next", "lesson-skip"}) {
        const Engine::UiButton* button = view->ButtonNamed(name);
        ASSERT_NE(button, nullptr) << name;
        const Engine::FloatRect rect =
            button->Object().GetComponent<Engine::UiRect>()->ScreenRect();
        EXPECT_GE(rect.width, minimum) << name;
        EXPECT_GE(rect.height, minimum) << name;
        EXPECT_TRUE(Inside(rect, {1170.0f, 2532.0f})) << name;
    }
    // In the top right corner of the display, beside the row of bullets.
    const Engine::FloatRect pause =
        view->ButtonNamed("pause")->Object().GetComponent<Engine::UiRect>()->ScreenRect();
    const Engine::FloatRect bullets = view->GetPlayingView()
                                          ->GetBulletView()
                                          ->Object()
                                          .GetComponent<Engine::UiRect>()
                                          ->ScreenRect();
    EXPECT_GT(pause.x, 1170.0f * 2.0f / 3.0f);
    EXPECT_GT(pause.x, bullets.x + bullets.width);
    EXPECT_NEAR(pause.Center().y, bullets.Center().y, pause.height * 0.5f);
}
