#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"

namespace Engine {
class ParticleSystem;
}

namespace Project {

// The player's gun at the bottom of the view. It turns a little toward the finger and plays each
// shot: recoil, muzzle spark and the gun sound, and after the last bullet a reload motion as long
// as the reload itself. Pure decoration: the shot's target comes from the touch's ray, not from
// where the gun points.
class Gun : public Engine::Component {
public:
    static constexpr float FEEDBACK_TIME_MAX = 0.25f;
    // Yaw in degrees: the screen's width spans AIM_YAW_RANGE, centred on AIM_YAW_OFFSET.
    static constexpr float AIM_YAW_RANGE = 20.0f;
    static constexpr float AIM_YAW_OFFSET = -1.5f;
    // The recoil and reload poses, from the aimed pose in the gun's own frame.
    static constexpr glm::vec3 FEEDBACK_POSITION_OFFSET{0.0f, 0.0f, -0.1f};
    static constexpr glm::vec3 RELOAD_POSITION_OFFSET{0.0f, 0.0f, -2.0f};
    static constexpr float FEEDBACK_PITCH = -2.0f;
    static constexpr float RELOAD_PITCH = -30.0f;

    // Wired where the gun is authored.
    void SetSparkEffect(Engine::ParticleSystem* sparkEffect);
    Engine::ParticleSystem* SparkEffect() const { return _sparkEffect.Get(); }

    // Takes the authored pose as the rest pose and aims at the screen centre. Neither argument
    // plays a part in aiming.
    void Initialize(int aimTileX, int tilePatternWidth);
    // Turns toward a screen point (pixels; z is ignored) unless a shot motion is playing.
    void Aim(const glm::vec3& touchPosition, int aimTileX);
    // Aims at once and plays the shot; a motion still playing is cut off.
    void PlayShootMotion(const glm::vec3& touchPosition, int aimTileX, bool withReload);

    bool IsPlayingMotion() const { return _coPlayMotion.IsRunning(); }
    float ReloadTimeMax() const { return _reloadTimeMax; }
    int TilePatternWidth() const { return _tilePatternWidth; }
    const glm::vec3& InitialLocalPosition() const { return _initialLocalPosition; }
    const glm::quat& InitialLocalRotation() const { return _initialLocalRotation; }
    const glm::vec3& BaseLocalPosition() const { return _baseLocalPosition; }
    const glm::quat& BaseLocalRotation() const { return _baseLocalRotation; }
    const glm::vec3& FeedbackLocalPosition() const { return _feedbackLocalPosition; }
    const glm::quat& FeedbackLocalRotation() const { return _feedbackLocalRotation; }
    const glm::vec3& ReloadLocalPosition() const { return _reloadLocalPosition; }
    const glm::quat& ReloadLocalRotation() const { return _reloadLocalRotation; }

private:
    Engine::Sequence CoPlayShootMotion(bool withReload);
    Engine::Sequence CoAnimation(float animationTime, glm::vec3 startLocalPosition,
                                 glm::quat startLocalRotation, glm::vec3 endLocalPosition,
                                 glm::quat endLocalRotation);

    Engine::Handle<Engine::ParticleSystem> _sparkEffect;
    Engine::SequenceHandle _coPlayMotion;
    float _reloadTimeMax = 0.0f;
    int _tilePatternWidth = 0;
    glm::vec3 _initialLocalPosition{0.0f};
    glm::quat _initialLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _baseLocalPosition{0.0f};
    glm::quat _baseLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _feedbackLocalPosition{0.0f};
    glm::quat _feedbackLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _reloadLocalPosition{0.0f};
    glm::quat _reloadLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Project
