#pragma once

// The ALC_SOFT_loopback extension (mixing into memory). OpenAL Soft declares it in alext.h;
// emscripten's OpenAL has neither the header nor the extension, so there the declarations stand
// alone and looking the functions up finds nothing.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#endif
