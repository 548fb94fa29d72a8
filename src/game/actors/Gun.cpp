/*
 * Moves the gun between three poses: aimed, recoil and reload. Aim derives all of them from the
 * rest pose that Initialize stores, so Initialize has to run first, and the shot sequence then
 * blends from one to the next. The handle of that sequence doubles as a lock, since Aim does
 * nothing while it runs.
 */
#include "game/actors/Gun.h"

#include <algorithm>

#include "engine/MathUtil.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/app/SoundManager.h"
#include "game/board/IngameRule.h"
#include "kiln/utility/ObjectExtensionMethods.h"

namespace Project {

void Gun::Initialize(int aimTileX, int tilePatternWidth) {
    // The recoil takes its share of the reload time and the rest goes to the reload motion, so
    // together they last RELOAD_TIME. A total of 1.25 would leave 1.0, split into 0.25 back, 0.5
    // held and 0.25 forward. At 0.25 or less nothing is left and the motion is skipped.
    _reloadTimeMax = std::max(IngameRule::RELOAD_TIME - FEEDBACK_TIME_MAX, 0.0f);
    _tilePatternWidth = tilePatternWidth;
    // Reads the transform as it stands, so a second call after aiming would take the aimed pose
    // for the rest pose.
    _initialLocalPosition = GetTransform().LocalPosition();
    _initialLocalRotation = GetTransform().LocalRotation();
    if (Engine::ParticleSystem* spark = _sparkEffect.Get()) {
        Kiln::SetActiveSafe(&spark->Object(), false);
    }
    const glm::vec2 screen(GetRuntime().ScreenSize());
    Aim(glm::vec3(screen.x * 0.5f, screen.y * 0.5f, 0.0f), aimTileX);
}

void Gun::Aim(const glm::vec3& touchPosition, int aimTileX) {
    (void)aimTileX;
    // The running motion reads the pose members as each stage begins, so changing them midway
    // would make the gun jump.
    if (IsPlayingMotion()) {
        return;
    }
    _baseLocalPosition = _initialLocalPosition;
    const float screenWidth = static_cast<float>(GetRuntime().ScreenSize().x);
    // A screen without width (a minimised window) aims straight ahead of the offset.
    const float across = screenWidth > 0.0f ? touchPosition.x / screenWidth : 0.5f;
    // On a screen 1000 wide, x = 0 gives -11.5 degrees, 500 gives -1.5 and 1000 gives 8.5. It is
    // applied to the rest rotation, so repeated aiming does not add up.
    const float yaw = (across - 0.5f) * AIM_YAW_RANGE + AIM_YAW_OFFSET;
    _baseLocalRotation = _initialLocalRotation * Engine::Math::Euler(0.0f, yaw, 0.0f);
    _feedbackLocalPosition = _baseLocalPosition + FEEDBACK_POSITION_OFFSET;
    _reloadLocalPosition = _baseLocalPosition + RELOAD_POSITION_OFFSET;
    _feedbackLocalRotation = _baseLocalRotation * Engine::Math::Euler(FEEDBACK_PITCH, 0.0f, 0.0f);
    _reloadLocalRotation = _baseLocalRotation * Engine::Math::Euler(RELOAD_PITCH, 0.0f, 0.0f);
    GetTransform().SetLocalPosition(_baseLocalPosition);
    GetTransform().SetLocalRotation(_baseLocalRotation);
}

void Gun::PlayShootMotion(const glm::vec3& touchPosition, int aimTileX, bool withReload) {
    // Must come before Aim, which would otherwise see a motion playing and keep the previous
    // shot's poses.
    if (_coPlayMotion.IsValid()) {
        StopSequence(_coPlayMotion);
        _coPlayMotion.Reset();
    }
    Aim(touchPosition, aimTileX);
    _coPlayMotion = StartSequence(CoPlayShootMotion(withReload));
}

Engine::Sequence Gun::CoPlayShootMotion(bool withReload) {
    SoundManager::Instance().PlaySe(SoundId::Gun, false, 1.0f);
    if (Engine::ParticleSystem* spark = _sparkEffect.Get()) {
        Kiln::SetActiveSafe(&spark->Object(), true);
        spark->Restart();
    }
    // The gun snaps to the recoil pose at once and eases back from there; there is no blend into
    // the kick.
    co_await CoAnimation(FEEDBACK_TIME_MAX, _feedbackLocalPosition, _feedbackLocalRotation,
                         _baseLocalPosition, _baseLocalRotation);
    if (withReload && _reloadTimeMax > 0.0f) {
        co_await CoAnimation(_reloadTimeMax * 0.25f, _baseLocalPosition, _baseLocalRotation,
                             _reloadLocalPosition, _reloadLocalRotation);
        co_await Engine::Seconds{_reloadTimeMax * 0.5f};
        co_await CoAnimation(_reloadTimeMax * 0.25f, _reloadLocalPosition, _reloadLocalRotation,
                             _baseLocalPosition, _baseLocalRotation);
    }
    // The spark stays on; the next shot restarts it.
    _coPlayMotion.Reset();
}

Engine::Sequence Gun::CoAnimation(float animationTime, glm::vec3 startLocalPosition,
                                  glm::quat startLocalRotation, glm::vec3 endLocalPosition,
                                  glm::quat endLocalRotation) {
    Engine::Transform& transform = GetTransform();
    // Placed at the start before any time passes. With a time of zero or less the loop is skipped,
    // which avoids the division but leaves the object at its start pose.
    transform.SetLocalPosition(startLocalPosition);
    transform.SetLocalRotation(startLocalRotation);
    float timer = animationTime;
    while (timer > 0.0f) {
        timer = std::max(timer - GetRuntime().GetTime().DeltaTime(), 0.0f);
        const float t = Engine::Math::Clamp01((animationTime - timer) / animationTime);
        transform.SetLocalPosition(Engine::Math::Lerp(startLocalPosition, endLocalPosition, t));
        // A linear blend of two rotations comes out shorter than unit length, so it is normalized
        // before use.
        transform.SetLocalRotation(
            glm::normalize(glm::lerp(startLocalRotation, endLocalRotation, t)));
        co_await Engine::NextFrame{};
    }
}

void Gun::SetSparkEffect(Engine::ParticleSystem* sparkEffect) {
    _sparkEffect = sparkEffect;
}

}  // namespace Project
