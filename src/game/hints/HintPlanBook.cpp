/*
 * Turns the hint plan JSON into lists of shots by board name and looks them up. Parsing is all or
 * nothing: the first malformed entry rejects the whole book and leaves its reason in the error
 * string.
 */
#include "game/hints/HintPlanBook.h"

#include <nlohmann/json.hpp>

namespace Project {

std::optional<HintPlanBook> HintPlanBook::Parse(const std::string& text, std::string& error) {
    // With exceptions off, a syntax error gives a discarded value, which is no object either, so
    // one test catches both.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) {
        error = "it is not a JSON object of plans by board";
        return std::nullopt;
    }
    HintPlanBook book;
    for (const auto& [board, plan] : json.items()) {
        if (!plan.is_array()) {
            error = "the plan for " + board + " is not a list of shots";
            return std::nullopt;
        }
        std::vector<HintShot> shots;
        for (const auto& shot : plan) {
            // The order matters: the keys and the size are checked before they are indexed.
            const bool wellFormed = shot.is_object() && shot.contains("tile") &&
                                    shot.contains("time") && shot["tile"].is_array() &&
                                    shot["tile"].size() == 2 &&
                                    shot["tile"][0].is_number_integer() &&
                                    shot["tile"][1].is_number_integer() && shot["time"].is_number();
            if (!wellFormed) {
                error =
                    "a shot of the plan for " + board + " is not {\"tile\": [x, y], \"time\": t}";
                return std::nullopt;
            }
            shots.push_back({{shot["tile"][0].get<int>(), shot["tile"][1].get<int>()},
                             shot["time"].get<double>()});
        }
        book._plans[board] = std::move(shots);
    }
    return book;
}

const std::vector<HintShot>* HintPlanBook::Find(const std::string& boardName) const {
    const auto found = _plans.find(boardName);
    // An empty list counts as no plan. The pointer leads into this book and must not outlive it.
    return found != _plans.end() && !found->second.empty() ? &found->second : nullptr;
}

}  // namespace Project
