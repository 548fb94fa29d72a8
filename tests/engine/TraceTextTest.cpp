/*
 * Checks that an event is written as one line of valid UTF-8 JSON, with broken bytes replaced and
 * sound text untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Trace.h"

namespace {

TEST(TraceTextTest, AnEventWithBytesThatAreNotUtf8IsWrittenWithReplacementCharacters) {
    const nlohmann::ordered_json event = {
        {"event", "log"},
        {"text", "bad id \xFF\xFE in caf\xC3\xA9"},  // two stray bytes, then a real UTF-8 letter
        {"nested", {{"name", "cut \xE2\x82"}}},      // a character cut short
    };
    const std::string line = Engine::Trace::Text(event);
    const auto back = nlohmann::ordered_json::parse(line);  // throws on invalid UTF-8
    EXPECT_EQ(back["text"], "bad id \xEF\xBF\xBD\xEF\xBF\xBD in caf\xC3\xA9");
    // The cut character may turn into one replacement or several, so just the text before it and
    // the presence of one are checked.
    EXPECT_EQ(back["nested"]["name"].get<std::string>().substr(0, 4), "cut ");
    EXPECT_NE(back["nested"]["name"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(TraceTextTest, ValidTextIsWrittenAsIsOnOneLine) {
    // The ordered type keeps keys as inserted, which the exact string below relies on. A plain
    // json object would sort them and put "event" before "frame".
    const nlohmann::ordered_json event = {
        {"frame", 3}, {"event", "stage"}, {"name", "caf\xC3\xA9"}, {"tile", {2, 3}}};
    EXPECT_EQ(Engine::Trace::Text(event),
              "{\"frame\":3,\"event\":\"stage\",\"name\":\"caf\xC3\xA9\",\"tile\":[2,3]}");
}

}  // namespace
