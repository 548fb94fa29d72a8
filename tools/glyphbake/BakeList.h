#pragma once

#include <string>
#include <vector>

// What the game's text needs from each font: the faces, and at each pixel size the characters.
namespace GlyphBake {

// Printable ASCII covers every text the game writes but the stars (below); U+FFFD is what a
// malformed byte of UTF-8 turns into. Anything else draws as the missing-glyph box, glyph 0 of
// every face and of every size.
inline constexpr char32_t FIRST_CHARACTER = U' ';
inline constexpr char32_t LAST_CHARACTER = U'~';
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
// Beyond ASCII, the stars of a result (filled and empty).
inline constexpr char32_t EXTRA_CHARACTERS[] = {0x2605, 0x2606};

struct SizeToBake {
    int pixelSize;
    std::u32string characters;  // empty: all of the face's characters
};

struct FaceToBake {
    const char* name;  // what the renderer asks the atlas for
    const char* file;  // in the font folder
    std::vector<SizeToBake> sizes;
};

// A glyph is drawn from the nearest size that has it, scaled to the text's size on screen. Each
// face has all its characters at one size, so any text can be drawn; every text the game shows is
// baked at the sizes it takes on the desktop's default 720x1280 screen (two thirds of the canvas's
// 1080x1920 reference) and on the reference screen itself, where it draws unscaled. A test checks
// these lists against the texts of the game's scenes: change a text, change its line here.
inline std::vector<FaceToBake> FacesToBake() {
    const std::u32string prompts =
        U"Tap to start"
        U"Tap to continue"
        U"Loading"
        U"Stage 0123456789"  // the stage on home, in play and on the results
        U"Board Daily -";    // or the board, or the daily board's date
    const std::u32string switches =
        U"Sound: On Off"
        U"Vibration: On Off";
    const std::u32string menuButtons = U"Resume Restart Home How to play";
    const std::u32string lessonSteps =
        U"Tap a tile to shoot it."
        U"Cut every way to the goals"
        U"and the floor sinks with them."
        U"Six bullets, then a reload.";
    const std::u32string lessonButtons = U"Skip Next Play";
    const std::u32string lessonCounter = U"0123456789 /";
    const std::u32string titles =
        U"Stage clear"
        U"Too late"
        U"Paused";
    const std::u32string logo = U"Glassfall";
    const std::u32string homeSubtitle = U"Sink the floor. Trap them all.";
    const std::u32string resultSubtitles =
        U"Every one of them sank."
        U"One of them reached the goal.";
    // The home menu, the board select and the score on the clear view.
    const std::u32string menu = U"Boards Daily Back Share -";  // and the titles in play
    const std::u32string boardRows = U"Board 0123456789. xEasyTopBottomFixedHole par best - locked";
    const std::u32string score = U"0123456789 shots . par New best! Best:";
    const std::u32string stars = U"\u2605\u2606";
    const std::u32string debugLabels = U"FPS: 0123456789.-";  // drawn at 60 px on any screen
    return {
        {"regular",
         "DejaVuSans.ttf",
         {{27, boardRows},  // the board select's rows at 720x1280
          {29, lessonCounter},
          {36, U""},  // the home subtitle at 720x1280
          {37, resultSubtitles},
          {40, lessonButtons + boardRows},
          {43, menuButtons},
          {44, lessonCounter},
          {54, homeSubtitle + switches + lessonSteps + menu + score},
          {56, resultSubtitles},
          {60, debugLabels + lessonButtons},
          {64, menuButtons},
          {73, stars},
          {110, stars}}},
        {"bold",
         "DejaVuSans-Bold.ttf",
         {{43, score},
          {48, U""},  // the prompts at 720x1280
          {62, menu},
          {64, score},
          {72, prompts},
          {93, titles + menu},
          {120, logo},
          {140, titles},
          {180, logo}}},
    };
}

}  // namespace GlyphBake
