#pragma once

#include <cstdint>
#include <vector>

#include "engine/Handle.h"

namespace Engine {
class Trace;
}

namespace Project {

class Enemy;
class IngameView;

// What a match tells the player besides the board itself: the home view's switches, the marker
// and the click of a refused tap, the glass breaking and the enemies' splashes. The scene says
// when; this says how, so the scene's own rules stay apart from the show.
class MatchFeedback {
public:
    // The home view's sound and vibration switches, bound to the common data and showing it.
    static void BindSettingSwitches(IngameView& view);
    static void ShowSettingSwitches(IngameView& view);

    // A tap that did not shoot: the marker crossed out, a dull click, "refused" in the trace.
    static void RefuseShot(IngameView& view, Engine::Trace& trace, const char* reason);
    // An accepted tap shows the marker plain again.
    static void AcceptShot(IngameView& view);

    // The glass breaking, once in frame `frame` however many tiles sink in it.
    void PlayGlassBreak(std::int64_t frame);
    // A splash for each falling enemy that has just gone under `waterHeight`; a crowd going
    // under together is one splash (the sound pool drops the repeats).
    void PlaySplashes(const std::vector<Engine::Handle<Enemy>>& enemies, float waterHeight);

private:
    std::int64_t _glassBreakFrame = -1;
    std::vector<Engine::Handle<Enemy>> _splashedEnemies;
};

}  // namespace Project
