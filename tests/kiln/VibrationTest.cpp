/*
 * Sends each vibration type, including values outside the named ones, to a headless device and
 * compares the recorded durations.
 */
#include <vector>

#include "engine/RuntimeFixture.h"
#include "kiln/extensions/vibrations/Vibration.h"

using Kiln::Extensions::Vibrations::Vibration;

class KilnVibrationTest : public Testing::RuntimeTest {};

TEST_F(KilnVibrationTest, EachTypeAsksTheDeviceForItsDuration) {
    struct Case {
        Vibration::Type type;
        int milliseconds;  // 0: the device's own default length
    };
    const Case cases[] = {
        {Vibration::Type::Short, 50},
        {Vibration::Type::Short_Strong, 50},  // no amplitude: same as Short
        {Vibration::Type::Medium, 500},
        {Vibration::Type::Long, 0},
        {static_cast<Vibration::Type>(4), 500},
        {static_cast<Vibration::Type>(-1), 500},  // taken as unsigned, so not "below 2"
    };
    std::vector<int> expected;
    for (const Case& c : cases) {
        Vibration::Vibrate(c.type);
        expected.push_back(c.milliseconds);
    }
    // Comparing the whole list checks order and count as well, so a call that sent nothing, or
    // sent two requests, would fail too.
    EXPECT_EQ(_platform.Vibrations(), expected);
}
