#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particle.h"

namespace Engine {

// A burst-and-rate emitter simulated on the CPU in LateUpdate with the scaled frame time, so a
// time scale of 0 freezes it. Its random numbers come from its own generator: effects never move
// the game's shared random stream, and with SetSeed an effect replays exactly.
//
// A play runs `startDelay`, then emits for `duration` seconds (again and again when looping):
// each burst fires once per cycle when its time is reached, and `rateOverTime` adds particles
// evenly in between. A non-looping system stops playing by itself once it has emitted everything
// and its last particle has died.
class ParticleSystem : public Component {
public:
    struct Range {
        float min = 0.0f;
        float max = 0.0f;
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 0;
    };
    enum class Shape {
        Cone,    // along local +z, spreading up to `shapeAngle` degrees, from a disc of shapeRadius
        Sphere,  // in every direction, from inside a ball of shapeRadius
    };
    enum class Space {
        Local,  // particles move with the object
        World,  // particles stay where they were emitted
    };

    static constexpr float MIN_DURATION = 0.05f;

    int maxParticles = 100;
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    Range startLifetime{1.0f, 1.0f};
    Range startSpeed{1.0f, 1.0f};
    Range startSize{0.1f, 0.1f};
    Range startRotation{0.0f, 0.0f};    // degrees
    Range angularVelocity{0.0f, 0.0f};  // degrees per second
    float gravity = 0.0f;               // acceleration along world -y, units per second squared
    float rateOverTime = 0.0f;          // particles per second while emitting
    std::vector<Burst> bursts;
    Shape shape = Shape::Cone;
    float shapeAngle = 25.0f;
    float shapeRadius = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};   // the colour is blended from start to end over each lifetime
    float endSizeScale = 1.0f;  // likewise the size, from its start size to start * this
    Space simulationSpace = Space::Local;
    // How the backend draws the particles: camera-facing quads when there is no mesh.
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;

    // Fixes the random seed: from now on every Play from a stop, and every Restart, replays the
    // same particles. Without one the seed comes from the object's name, the frame and the place
    // of the first play, so copies of an effect look different yet runs stay repeatable.
    void SetSeed(std::uint64_t seed);

    void Play();
    // Ends emission; live particles finish their lives unless `clear` removes them at once.
    void Stop(bool clear = false);
    void Restart();
    void Clear() { _particles.clear(); }
    // Emits `count` particles now, playing or not (up to maxParticles).
    void Emit(int count);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    // Playing, or still showing particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    std::size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Seconds since the current play began, delay included.
    float PlayTime() const { return _time; }

    // Moves the simulation on by `deltaTime` seconds; LateUpdate does this every frame.
    void Simulate(float deltaTime);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void EnsureSeeded(bool reseedFixed);
    void AdvanceEmission(float deltaTime);
    void EmitNow(int count);
    void SpawnOne();
    void AgeParticles(float deltaTime);
    float Sample(const Range& range);
    float CycleLength() const;

    Random _random;
    std::optional<std::uint64_t> _fixedSeed;
    bool _seeded = false;
    std::vector<Particle> _particles;
    std::vector<Burst> _cycleBursts;  // this play's bursts, in time order, within the cycle
    bool _playing = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _rateCarry = 0.0f;
    int _cycle = 0;
    std::size_t _nextBurst = 0;
};

}  // namespace Engine
