#pragma once

#include <string>

#include <glm/glm.hpp>

#include "game/app/AppTestFixture.h"
#include "game/board/TilePoint.h"
#include "game/match/IngameScene.h"

namespace Pathfinding {
class Pathfinder;
}

namespace Project {
class Tile;
}

namespace Testing {

// The app started up to its match, for tests that play through the real authored scene and
// real input.
class MatchTest : public AppTest {
protected:
    MatchTest();
    ~MatchTest() override;

    // Loads the match at `stageId` and steps until the home view is in sight (the fader clear).
    void OpenMatch(int stageId = 1);
    // Starts the app at `stageId` and steps until the scene "Ingame" has been built.
    void OpenMatchLoading(int stageId = 1);
    // Taps the home view and steps until the state is Playing.
    void StartPlay();

    Project::IngameScene& Scene();
    Pathfinding::Pathfinder& Pathfinder();
    Project::Tile* TileAt(int x, int y);
    // Where the centre of cell (x, y) shows on the screen through the game camera.
    glm::vec2 TileScreenPoint(Project::TilePoint tilePoint);

    // Finger 0, each delivered in the next step, which these run.
    void TouchDown(glm::vec2 point);
    void TouchMove(glm::vec2 point);
    void TouchUp(glm::vec2 point);
    // Down on the cell's centre, one frame, up.
    void TapTile(Project::TilePoint tilePoint);
    // Steps for `seconds` of the fixture's 1/60 s frames.
    void StepSeconds(double seconds);

    int CountShots() const { return CountEvents("shot"); }
    int CountSinks(const std::string& cause) const;
    // Loaded bullet icons showing on the counter.
    int ShownLoadedBullets();
    // Standing tiles of each type.
    int CountStanding(bool inside);

private:
    void Touch(int kind, glm::vec2 point);
};

}  // namespace Testing
