#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ProvenBoardService.h"

namespace Engine {

class AudioDevice;
class Input;
class RenderDevice;
class Runtime;

// What a backend (headless, SDL, web) gives the engine: events, a screen and devices.
class Platform {
public:
    virtual ~Platform() = default;

    virtual const char* Name() const = 0;
    // Feeds this frame's window and input events into the runtime (input, pause, quit).
    virtual void PollEvents(Runtime& runtime) = 0;
    // Drawable size in pixels.
    virtual glm::ivec2 ScreenSize() const = 0;
    virtual bool TouchSupported() const = 0;
    virtual RenderDevice& GetRenderDevice() = 0;
    virtual AudioDevice& GetAudioDevice() = 0;
    // Shows the finished frame.
    virtual void Present() {}
    // While the app is paused a runner idles here between polls: until an event may have
    // arrived or `maxSeconds` passed. Backends without a blocking wait return at once.
    virtual void WaitForEvents(double maxSeconds) { (void)maxSeconds; }
    // One vibration of the device: `milliseconds` long, or its default length when 0. Devices
    // without a vibrator ignore it.
    virtual void Vibrate(int milliseconds) { (void)milliseconds; }
    // Whether Vibrate can be felt here: a device with a vibrator. The game offers its vibration
    // switch only where it is.
    virtual bool CanVibrate() const { return false; }
    // Hands a line of text to the platform's way of sharing it (the share sheet, else the
    // clipboard). A platform without one ignores it.
    virtual void Share(const std::string& text) { (void)text; }

    // Where the day's proven board comes from; none when the runner offers no daily board.
    ProvenBoardService* ProvenBoards() const { return _provenBoards.get(); }
    void SetProvenBoards(std::unique_ptr<ProvenBoardService> service) {
        _provenBoards = std::move(service);
    }

private:
    std::unique_ptr<ProvenBoardService> _provenBoards;
};

}  // namespace Engine
