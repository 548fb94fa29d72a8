/*
 * Runs a particle effect on the CPU: each step ages and moves the live particles, then spawns the
 * new ones that are due. Play resets the clock and the burst schedule, while LateUpdate passes the
 * frame time to Simulate. Steady emission, bursts and manual Emit calls all end in EmitNow, which
 * enforces maxParticles. The generator must be seeded before anything spawns, so both Play and
 * Emit go through EnsureSeeded.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/StableSort.h"
#include "engine/Transform.h"
#include "engine/Trig.h"

namespace Engine {

namespace {
// FNV-1a: unlike std::hash, the same on every standard library, so auto seeds replay everywhere.
std::uint64_t HashName(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Float error can leave a sum just short of its mark: with this slack a carry of 0.9995 already
// yields a particle.
constexpr float RATE_SLACK = 1e-3f;
constexpr float TIME_SLACK = 1e-5f;

std::uint64_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace

void ParticleSystem::SetSeed(std::uint64_t seed) {
    _fixedSeed = seed;
    _random.InitState(seed);
    _seeded = true;
}

void ParticleSystem::EnsureSeeded(bool reseedFixed) {
    if (_fixedSeed) {
        // Play rewinds a fixed seed so the effect repeats; Emit does not, or every manual call
        // would spawn the same particles again.
        if (reseedFixed) {
            _random.InitState(*_fixedSeed);
        }
        _seeded = true;
        return;
    }
    if (_seeded) {
        return;
    }
    const glm::vec3 where = GetTransform().Position();
    std::uint64_t seed = HashName(Object().Name());
    seed ^= static_cast<std::uint64_t>(GetRuntime().GetTime().FrameCount()) * 0x9E3779B97F4A7C15ull;
    seed ^= FloatBits(where.x) | (FloatBits(where.y) << 32);
    seed ^= FloatBits(where.z) << 16;
    _random.InitState(seed);
    _seeded = true;
}

void ParticleSystem::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::LateUpdate() {
    Simulate(GetRuntime().GetTime().DeltaTime());
}

float ParticleSystem::CycleLength() const {
    return std::isfinite(duration) ? std::max(duration, MIN_DURATION) : MIN_DURATION;
}

void ParticleSystem::Play() {
    if (_playing) {
        return;
    }
    EnsureSeeded(true);
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _rateCarry = 0.0f;
    _cycle = 0;
    _nextBurst = 0;
    // Bursts past the end of a cycle would never fire; dropping them here keeps the burst loop
    // finite for looping systems.
    const float cycle = CycleLength();
    // AdvanceEmission walks this sorted copy by index, so edits to `bursts` take effect at the
    // next Play.
    _cycleBursts.clear();
    for (const Burst& burst : bursts) {
        if (burst.count > 0 && burst.time >= 0.0f && burst.time <= cycle) {
            _cycleBursts.push_back(burst);
        }
    }
    StableSort(_cycleBursts, [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    _emitting = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Restart() {
    Stop(true);
    Play();
}

void ParticleSystem::Emit(int count) {
    EnsureSeeded(false);
    EmitNow(count);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negation so that NaN is rejected too.
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) {
        return;  // a zero time scale freezes the effect where it is
    }
    // Age first, so particles born this step start their lives at age 0.
    AgeParticles(deltaTime);
    if (_emitting) {
        AdvanceEmission(deltaTime);
    }
    // Checked after both steps, so particles spawned by the last emission keep the system playing
    // until they die.
    if (_playing && !_emitting && _particles.empty()) {
        _playing = false;
    }
}

void ParticleSystem::AdvanceEmission(float deltaTime) {
    const float delay = std::isfinite(startDelay) ? std::max(startDelay, 0.0f) : 0.0f;
    // Both times count from the end of the delay. With a delay of 0.5, a step of 0.2 from _time
    // 0.4 gives before -0.1 and after 0.1, so only the last 0.1 seconds emit.
    const float before = _time - delay;
    _time += deltaTime;
    const float after = _time - delay;
    if (after < 0.0f) {
        return;
    }
    const float cycle = CycleLength();
    const float from = std::max(before, 0.0f);
    const float to = looping ? after : std::min(after, cycle);

    if (rateOverTime > 0.0f && to > from) {
        _rateCarry += rateOverTime * (to - from);
        // The slack absorbs float drift in the frame times, so 60 a second at 60 frames a
        // second really gives one a frame.
        const float whole = std::floor(_rateCarry + RATE_SLACK);
        // The carry may dip just below zero here, which pays the slack back so it never adds up to
        // extra particles.
        _rateCarry -= whole;
        // Capped while still a float, since converting a value too large for int is undefined.
        // Particles over the cap are lost, not owed.
        EmitNow(static_cast<int>(std::min(whole, static_cast<float>(maxParticles))));
    }
    // Catches up on every burst due, even across cycles: looping with a cycle of 1 and bursts at 0
    // and 0.5, a first step to 1.6 fires at 0, 0.5, 1 and 1.5. A burst that finds no room is used
    // up all the same.
    while (!_cycleBursts.empty()) {
        if (_nextBurst == _cycleBursts.size()) {
            if (!looping) {
                break;
            }
            ++_cycle;
            _nextBurst = 0;
        }
        const Burst& burst = _cycleBursts[_nextBurst];
        if (static_cast<float>(_cycle) * cycle + burst.time > after + TIME_SLACK) {
            break;
        }
        EmitNow(burst.count);
        ++_nextBurst;
    }
    if (!looping && after >= cycle) {
        _emitting = false;
    }
}

void ParticleSystem::EmitNow(int count) {
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        SpawnOne();
    }
}

float ParticleSystem::Sample(const Range& range) {
    return _random.Range(range.min, range.max);
}

void ParticleSystem::SpawnOne() {
    // The draw order of random numbers is fixed: changing it changes every seeded effect.
    const float u = _random.Value();
    const float v = _random.Value();
    const float w = _random.Value();
    const float turn = v * 2.0f * Math::PI;
    glm::vec3 direction;
    glm::vec3 position;
    if (shape == Shape::Sphere) {
        const float z = u * 2.0f - 1.0f;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {ring * Math::Cos(turn), ring * Math::Sin(turn), z};
        // The cube root fills the ball evenly; a plain w would crowd the centre.
        position = direction * (shapeRadius * std::cbrt(w));
    } else {
        // Uniform over the spherical cap, so wide cones do not bunch at the rim.
        const float angle = std::clamp(shapeAngle, 0.0f, 90.0f) * Math::DEG_TO_RAD;
        const float cosTheta = 1.0f - u * (1.0f - Math::Cos(angle));
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        direction = {sinTheta * Math::Cos(turn), sinTheta * Math::Sin(turn), cosTheta};
        // The square root fills the disc evenly, and sharing `turn` with the direction makes
        // particles lean outward.
        const float reach = shapeRadius * std::sqrt(w);
        position = {reach * Math::Cos(turn), reach * Math::Sin(turn), 0.0f};
    }
    Particle particle;
    const float speed = Sample(startSpeed);
    particle.lifetime = Sample(startLifetime);
    particle.startSize = Sample(startSize);
    particle.size = particle.startSize;
    particle.rotation = Sample(startRotation);
    particle.angularVelocity = Sample(angularVelocity);
    particle.color = startColor;
    if (simulationSpace == Space::World) {
        const Transform& transform = GetTransform();
        particle.position = transform.TransformPoint(position);
        particle.velocity = transform.Rotation() * direction * speed;
    } else {
        particle.position = position;
        particle.velocity = direction * speed;
    }
    _particles.push_back(particle);
}

void ParticleSystem::AgeParticles(float deltaTime) {
    glm::vec3 fall(0.0f, -gravity, 0.0f);
    if (simulationSpace == Space::Local) {
        // Gravity is given in world axes, so the conjugate, which undoes a unit rotation, brings
        // it into the object's: upside down, the fall becomes local +y.
        fall = glm::conjugate(GetTransform().Rotation()) * fall;
    }
    // Survivors are packed towards the front in place: if the second of four dies, the third and
    // fourth move to slots 1 and 2 and the resize drops the rest.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        // Reaching the lifetime is death, so t below stays under 1; the negated test also drops a
        // NaN lifetime.
        if (!(p.age < p.lifetime)) {
            continue;
        }
        p.velocity += fall * deltaTime;
        p.position += p.velocity * deltaTime;
        p.rotation += p.angularVelocity * deltaTime;
        const float t = p.NormalizedAge();
        p.color = glm::mix(startColor, endColor, t);
        p.size = p.startSize * Math::Lerp(1.0f, endSizeScale, t);
        // Keep birth order: renderers and tests can rely on it.
        _particles[kept++] = p;
    }
    _particles.resize(kept);
}

}  // namespace Engine
