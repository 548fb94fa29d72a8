#include "web/WebProvenBoards.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "game/board/DailyDate.h"
#include "solver/DailyBoardProof.h"

namespace {

// The page asks the worker; the date is the test page's ?dailyDate= when it gives one.
EM_JS(void, StartDailyWorker, (const char* date),
      { Module.glassfall.startDaily(UTF8ToString(date)); });
EM_JS(char*, PageDailyDate, (), {
    var date = Module.glassfall.dailyDate();
    return date ? allocateUTF8(date) : 0;
});
// The answer once it has come: "+" and the proof's JSON, or "-" and what went wrong; none
// before. Taken once.
EM_JS(char*, TakeDailyAnswer, (), {
    var answer = Module.glassfall.takeDaily();
    return answer == null ? 0 : allocateUTF8(answer);
});

std::string Take(char* text) {
    std::string taken(text);
    std::free(text);
    return taken;
}

}  // namespace

namespace Web {

void WebProvenBoards::Request() {
    if (_requested) {
        return;
    }
    _requested = true;
    std::string date = Project::DailyDate::Today().Text();
    if (char* asked = PageDailyDate()) {
        const std::string text = Take(asked);
        if (Project::DailyDate::Parse(text)) {
            date = text;
        }
    }
    StartDailyWorker(date.c_str());
}

std::optional<Engine::ProvenBoardService::Answer> WebProvenBoards::Poll() {
    char* answer = TakeDailyAnswer();
    if (answer == nullptr) {
        return std::nullopt;
    }
    const std::string text = Take(answer);
    if (text.empty()) {
        return Answer{false, "the worker gave no answer"};
    }
    return Answer{text[0] == '+', text.substr(1)};
}

}  // namespace Web

// Run in the worker, where no game runs: the date's board generated and proven exactly as
// `glassfall daily` does, with the page's assets. "+" and the JSON, or "-" and the failure.
extern "C" EMSCRIPTEN_KEEPALIVE char* glassfall_prove_daily(const char* dateText) {
    const std::optional<Project::DailyDate> date = Project::DailyDate::Parse(dateText);
    if (!date) {
        return strdup("-not a date");
    }
    Solver::SolveOptions options;
    options.simulation.seed = static_cast<std::uint64_t>(date->Number());
    options.simulation.assetsDir = "/assets";
    std::string failure;
    const std::optional<Solver::DailyBoardProof> proof =
        Solver::ProveDailyBoard(*date, options, failure);
    const std::string answer =
        proof ? "+" + Solver::DailyBoardToJson(*proof).dump() : "-" + failure;
    return strdup(answer.c_str());
}
