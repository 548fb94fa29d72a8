#pragma once

#include <cstdint>

// The trigonometry the game and the engine compute with. The C libraries of the desktop and the
// web build round these differently (by up to a couple of hundred ulp), which would make the two
// builds drift apart bit by bit; these are our own, worked out in double precision from IEEE
// operations only (+, -, *, /, sqrt, integer arithmetic), so every build gets the same bits.
// They are within 1 ulp of the correctly rounded result (nearly always equal to it) for every
// finite float, and follow the C library for infinities, NaNs and signed zeros.
namespace Engine::Math {

float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

// A hash of the bits of each function above over a fixed spread of inputs. Two builds that agree
// on it compute the same trigonometry; the web build checks it against the desktop's.
std::uint64_t TrigTableHash();

}  // namespace Engine::Math
