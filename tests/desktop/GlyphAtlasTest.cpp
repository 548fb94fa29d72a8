#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "desktop/DesktopTestUtil.h"
#include "desktop/gl/UiMeshBuilder.h"
#include "desktop/image/PngFile.h"
#include "desktop/text/GlyphAtlas.h"
#include "desktop/text/TextLayout.h"
#include "engine/Log.h"
#include "engine/RuntimeFixture.h"
#include "engine/ui/UiDrawList.h"
#include "game/authoring/IngameCanvasBuilder.h"
#include "game/authoring/LoadingSceneBuilder.h"
#include "game/views/ClearResultView.h"
#include "game/views/HomeView.h"
#include "game/views/IngameView.h"
#include "game/views/LessonView.h"
#include "game/views/LoseResultView.h"
#include "main/ProgramRun.h"

using Desktop::FontFace;
using Desktop::GlyphAtlas;

namespace {

// A file that can't be opened gives an empty vector, not an error, so two of the tests check the
// size before they rely on the bytes.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Truncation matters where this replaces a copied atlas: a shorter spoilt version must not
    // keep the tail of the old file. The stream closes on return, so the bytes are on disk before
    // a loader or the child process opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The built atlas spoilt four ways: cut short, overwritten in its tables, emptied, marked as of the
// version before (which kept its image raw).
struct Damage {
    const char* what;
    // Takes its bytes by value, so a spoiler may change them freely while the caller's good atlas
    // stays whole for the next kind of damage.
    std::vector<std::uint8_t> (*spoil)(std::vector<std::uint8_t>);
};

const Damage DAMAGES[] = {
    {"truncated",
     [](std::vector<std::uint8_t> b) {
         // Shortens the file just when the atlas is longer than this; resize would pad a smaller
         // one with zeros instead. The loader test asserts more than 1000 bytes first.
         b.resize(1000);
         return b;
     }},
    {"damaged",
     [](std::vector<std::uint8_t> b) {
         // Overwrites 64 bytes, offsets 40 to 103, and leaves the length as it was, so the loader
         // has to notice the contents and can't go by the file size.
         for (std::size_t i = 40; i < 104; ++i) {
             b[i] = 0xFF;
         }
         return b;
     }},
    {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; }},
    {"older",
     [](std::vector<std::uint8_t> b) {
         b[4] = 1;
         b[5] = 0;
         return b;
     }},
};

// Entries that are not files, put where the atlas belongs.
struct OddEntry {
    const char* what;
    void (*make)(const std::filesystem::path&);
    const char* said;
};

const OddEntry ODD_ENTRIES[] = {
    {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
     "is a folder"},
    {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "not a regular file"},
};

// Bright ink (all channels above 200) in the upper middle of a home screen, where the title is.
int TitleInk(const Engine::PixelImage& image) {
    int bright = 0;
    // Samples every second pixel both ways, 80 rows of 300, so the result lies between 0 and
    // 24000. PixelAt does no bounds check: the image must be at least 659 wide and 459 high.
    for (int y = 300; y < 460; y += 2) {
        for (int x = 60; x < 660; x += 2) {
            const glm::ivec3 p = Testing::PixelAt(image, x, y);
            bright += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        }
    }
    return bright;
}

struct ProgramRun {
    // Stays -1 when the program couldn't be started or didn't exit normally, for instance when a
    // signal ended it, so a check for 0 fails in those cases too.
    int status = -1;
    std::string log;
};

// Runs the real program offscreen (it renders, so it reads the atlas); returns its status and
// stderr.
ProgramRun RunGlassfall(const std::string& arguments) {
    const Testing::TempDir logs;
    const Testing::ProgramOutput output = Testing::RunProgram(arguments, logs.Path().string());
    return {output.status, output.err};
}

}  // namespace

TEST(GlyphAtlasTest, TheBuiltAtlasHasBothFacesWithEveryPrintableCharacter) {
    const auto atlas = Testing::LoadBuiltAtlas();
    ASSERT_NE(atlas, nullptr);
    // GLES 3 promises textures of 2048 a side, no more.
    EXPECT_LE(atlas->Width(), 2048);
    EXPECT_LE(atlas->Height(), 2048);
    for (const char* name : {GlyphAtlas::REGULAR_FACE, GlyphAtlas::BOLD_FACE}) {
        const FontFace* face = atlas->Face(name);
        ASSERT_NE(face, nullptr) << name;
        // Runs over the 95 characters from 32 to 126. Index 0 is the missing-glyph box, which can
        // be drawn too, so the index is checked apart from whether Find has something for it.
        for (char32_t c = U' '; c <= U'~'; ++c) {
            const int glyph = face->GlyphIndex(c);
            EXPECT_NE(glyph, 0) << name << " " << static_cast<int>(c);
            EXPECT_TRUE(face->Find(glyph, 30.0f).has_value()) << name << " " << static_cast<int>(c);
        }
        EXPECT_NE(face->GlyphIndex(0xFFFD), 0) << "what a malformed byte of UTF-8 becomes";
        // Not baked: the missing-glyph box, which has ink.
        EXPECT_EQ(face->GlyphIndex(U'\u8010'), 0);
        EXPECT_GT(face->Find(0, 30.0f)->size.x, 0.0f);
    }
    // DejaVu's own metrics: 2048 units per em, ascent 1901, descent -483, no line gap.
    const FontFace* regular = atlas->Face(GlyphAtlas::REGULAR_FACE);
    // At a size equal to the units per em one pixel is one font unit, so the metrics can be
    // compared with the font's own numbers. The line height is then 1901 + 483 + 0 = 2384.
    EXPECT_NEAR(regular->Ascent(2048.0f), 1901.0f, 0.01f);
    EXPECT_NEAR(regular->Descent(2048.0f), -483.0f, 0.01f);
    EXPECT_NEAR(regular->LineHeight(2048.0f), 2384.0f, 0.01f);
    // And its kerning: "T" then "o" draws closer than "T" alone would advance.
    const int t = regular->GlyphIndex(U'T');
    const int o = regular->GlyphIndex(U'o');
    EXPECT_LT(regular->Kerning(t, o, 100.0f), 0.0f);
    EXPECT_EQ(regular->Kerning(o, o, 100.0f), 0.0f);
}

// The log reaches its listeners through a runtime.
class GlyphAtlasLoadTest : public Testing::RuntimeTest {};

TEST_F(GlyphAtlasLoadTest, ADamagedTruncatedOrEmptyAtlasIsRefusedWithAnError) {
    const std::vector<std::uint8_t> good = ReadBytes(Testing::BuiltGlyphAtlas());
    ASSERT_GT(good.size(), 1000u);
    const Testing::TempDir& temp = _temp;
    for (const Damage& damage : DAMAGES) {
        const std::filesystem::path path = temp.Path() / (std::string(damage.what) + ".bin");
        WriteBytes(path, damage.spoil(good));
        Engine::LogCapture log;
        EXPECT_EQ(GlyphAtlas::Load(path), nullptr) << damage.what;
        ASSERT_EQ(log.Lines().size(), 1u) << damage.what;
        const Engine::LogCapture::Line& line = log.Lines()[0];
        EXPECT_EQ(line.level, Engine::LogLevel::Error) << line.text;
        EXPECT_NE(line.text.find(path.string()), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("no text is drawn"), std::string::npos) << line.text;
        if (std::string(damage.what) == "older") {
            EXPECT_NE(line.text.find("version 1 (this program reads version 2"), std::string::npos)
                << line.text;
        }
    }
    Engine::LogCapture log;
    EXPECT_EQ(GlyphAtlas::Load(temp.Path() / "none.bin"), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    // A huge file is refused before it is read (a sparse one here, so the test stays quick).
    const std::filesystem::path huge = temp.Path() / "huge.bin";
    WriteBytes(huge, good);
    std::filesystem::resize_file(huge, std::uintmax_t{65} << 20);
    EXPECT_EQ(GlyphAtlas::Load(huge), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "larger than"));
    // A folder or a pipe in the atlas's place is refused at once (a pipe is not waited on).
    for (const OddEntry& odd : ODD_ENTRIES) {
        const std::filesystem::path path = temp.Path() / (std::string(odd.what) + ".bin");
        odd.make(path);
        Engine::LogCapture oddLog;
        EXPECT_EQ(GlyphAtlas::Load(path), nullptr) << odd.what;
        EXPECT_TRUE(oddLog.Contains(Engine::LogLevel::Error, odd.said)) << odd.what;
        EXPECT_TRUE(oddLog.Contains(Engine::LogLevel::Error, "no text is drawn")) << odd.what;
    }
    // Without faces the UI still builds, with no glyphs.
    Desktop::UiMeshBuilder builder(nullptr, nullptr);
    Engine::UiTextRun run;
    run.screenRect = {0, 0, 300, 60};
    run.text = "Tap to start";
    run.fontSize = 48.0f;
    builder.AddText(run);
    EXPECT_TRUE(builder.Vertices().empty());
}

TEST_F(GlyphAtlasLoadTest, EveryCutOfTheBuiltAtlasIsRefused) {
    const std::vector<std::uint8_t> good = ReadBytes(Testing::BuiltGlyphAtlas());
    ASSERT_GT(good.size(), 20000u);
    Engine::LogCapture quiet;
    // Every cut through the header and the tables, then cuts through the image.
    for (std::size_t length = 0; length < good.size(); length += length < 20000 ? 1 : 4099) {
        // The step is 1 up to length 20000 and 4099 from there on, which keeps the number of loads
        // bounded. As 4099 is odd, the later cuts fall on odd and even offsets alike. The span
        // views a prefix of the good bytes, so no cut copies them.
        EXPECT_EQ(GlyphAtlas::FromBytes("cut", std::span(good.data(), length)), nullptr) << length;
    }
    // The counterpart to the loop: the same bytes uncut must load, otherwise a loader that refused
    // everything would pass.
    EXPECT_NE(GlyphAtlas::FromBytes("whole", good), nullptr);
}

// The game's texts, laid out as on the desktop's default screen and on the canvas's reference
// screen: each of their characters must be baked at the text's own size there, so it draws
// unscaled. A text changed without its bake list fails here.
class GameTextTest : public Testing::RuntimeTest {};

TEST_F(GameTextTest, EveryTextOfTheGameIsBakedAtItsSizeOnScreen) {
    const auto atlas = Testing::LoadBuiltAtlas();
    ASSERT_NE(atlas, nullptr);
    Engine::SceneObject* root = Make("Ingame");
    Project::IngameView* view =
        Project::BuildIngameCanvas(Rt(), root, nullptr, Make("ClearEffect", root));
    Project::BuildLoadingScene(Rt(), MainScene());
    view->GetHomeView()->Object().SetActive(true);
    view->GetHomeView()->ShowDaily(true);
    view->GetClearResultView()->Object().SetActive(true);
    view->GetClearResultView()->SetTitleText("Daily 2027-01-04");
    view->GetClearResultView()->ShowScore("5 shots  3.2 s  par 4", "\u2605\u2605\u2606",
                                          "Best: 4 shots  1.1 s");
    view->GetClearResultView()->ShowShare([] {});
    view->GetLoseResultView()->Object().SetActive(true);
    view->GetBoardSelectView()->Object().SetActive(true);
    view->GetBoardSelectView()->Initialize(
        {{"1. 17x17 Easy3 ad  par 5  best 4", true},
         {"2. 17x17 TopToBottom FixedHole  par 9  locked", false}},
        nullptr, nullptr);
    view->ShowPauseMenu(true);
    view->ShowLesson(true);
    Project::LessonView* lesson = view->GetLessonView();
    for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1080, 1920)}) {
        _platform.SetScreenSize(screen);
        Step();
        int texts = 0;
        // Every step of the lesson, the last one's button too.
        std::vector<Engine::UiDrawItem> items;
        for (int step = 0; step < Project::LessonView::STEP_COUNT; ++step) {
            lesson->ShowStep(step);
            for (Engine::UiDrawItem& item : Engine::CollectUiDrawList(Rt()).items) {
                items.push_back(std::move(item));
            }
        }
        for (const Engine::UiDrawItem& item : items) {
            const auto* run = std::get_if<Engine::UiTextRun>(&item);
            if (run == nullptr) {
                continue;
            }
            ++texts;
            const FontFace* face =
                atlas->Face(run->bold ? GlyphAtlas::BOLD_FACE : GlyphAtlas::REGULAR_FACE);
            const int pixels = static_cast<int>(std::lround(run->fontSize));
            for (const char32_t c : Desktop::TextLayout::DecodeUtf8(run->text)) {
                if (c == U'\n') {
                    continue;  // a line break, no glyph
                }
                const int glyph = face->GlyphIndex(c);
                const auto found = face->Find(glyph, run->fontSize);
                EXPECT_NE(glyph, 0) << run->text;
                ASSERT_TRUE(found.has_value()) << run->text;
                EXPECT_EQ(found->pixelSize, pixels)
                    << "'" << run->text << "' at " << screen.x << "x" << screen.y << ", "
                    << static_cast<char>(c);
            }
        }
        // Title, subtitle, prompt and stage of home, clear and lose, the two switches of home,
        // the loading label; the home view's Boards and Daily; the clear view's score, stars,
        // best and Share; the board select's title, two rows and back; the menu's title, four
        // buttons and two switches; the lesson's step, counter and two buttons: each of the
        // three steps.
        EXPECT_EQ(texts, (15 + 10 + 7 + 4) * Project::LessonView::STEP_COUNT) << screen.x;
    }
}

TEST(GlyphAtlasProgramTest, TheGameRunsWithoutTextWhenItsAtlasIsSpoilt) {
    const std::vector<std::uint8_t> good = ReadBytes(Testing::BuiltGlyphAtlas());
    Testing::TempDir temp;
    std::ofstream(temp.Path() / "home.txt") << "wait-event state state=Home\n"
                                               "wait-event fade direction=hide phase=end\n"
                                               "screenshot home\n";
    auto run = [&](const std::string& name, const std::vector<std::uint8_t>* atlas,
                   const OddEntry* odd = nullptr) {
        const std::filesystem::path assets = temp.Path() / name / "assets";
        std::filesystem::create_directories(assets.parent_path());
        std::filesystem::copy(Testing::BuiltAssets(), assets,
                              std::filesystem::copy_options::recursive);
        if (atlas != nullptr) {
            WriteBytes(assets / GlyphAtlas::ASSET_PATH, *atlas);
        }
        if (odd != nullptr) {
            std::filesystem::remove(assets / GlyphAtlas::ASSET_PATH);
            odd->make(assets / GlyphAtlas::ASSET_PATH);
        }
        const ProgramRun result = RunGlassfall(fmt::format(
            "--seed 1 --assets-dir {} --data-dir {} --screenshot {} --script {}", assets.string(),
            (temp.Path() / name / "data").string(), (temp.Path() / name / "out").string(),
            (temp.Path() / "home.txt").string()));
        std::string error;
        auto image = Desktop::PngFile::Read(temp.Path() / name / "out" / "home.png", error);
        EXPECT_TRUE(image.has_value()) << name << ": " << error;
        return std::make_pair(result, image.value_or(Engine::PixelImage{}));
    };
    const auto [intact, intactImage] = run("intact", nullptr);
    ASSERT_EQ(intact.status, 0) << intact.log;
    EXPECT_EQ(intact.log.find("Glyph atlas"), std::string::npos) << intact.log;
    ASSERT_GT(TitleInk(intactImage), 200) << "the title is drawn from an intact atlas";
    for (const Damage& damage : DAMAGES) {
        const std::vector<std::uint8_t> spoilt = damage.spoil(good);
        const auto [result, image] = run(damage.what, &spoilt);
        EXPECT_EQ(result.status, 0) << damage.what << ": " << result.log;
        EXPECT_NE(result.log.find("[error] Glyph atlas"), std::string::npos)
            << damage.what << ": " << result.log;
        EXPECT_NE(result.log.find("no text is drawn"), std::string::npos) << result.log;
        ASSERT_EQ(image.width, 720) << damage.what;
        EXPECT_LT(TitleInk(image), 20) << damage.what << ": the title is not drawn";
    }
    // No abort and no wait for ever: the frame comes, without text.
    for (const OddEntry& odd : ODD_ENTRIES) {
        const auto [result, image] = run(odd.what, nullptr, &odd);
        EXPECT_EQ(result.status, 0) << odd.what << ": " << result.log;
        EXPECT_NE(result.log.find(odd.said), std::string::npos) << odd.what << ": " << result.log;
        ASSERT_EQ(image.width, 720) << odd.what;
        EXPECT_LT(TitleInk(image), 20) << odd.what;
    }
}
