// QuietDeviceProbe: ALSA's error handler for the time of a probe, and OpenAL Soft's log level.
#include "platform/audio/detail/QuietDeviceProbe.h"

#include <cstdarg>  // va_list
#include <cstdio>   // std::vsnprintf
#include <cstdlib>  // setenv

#if VELMORA_HAS_ALSA
#include <alsa/error.h>
#endif

namespace velmora::detail {

namespace {

#if VELMORA_HAS_ALSA
// Written by the handler, which ALSA calls on the thread that opens the device (the main thread).
char lastAlsaError[256] = {};

void KeepLastAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                       const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(lastAlsaError, sizeof lastAlsaError, format, arguments);
    va_end(arguments);
}
#endif

}  // namespace

QuietDeviceProbe::QuietDeviceProbe() {
    // OpenAL Soft reads its log level once, at its first call, so this only counts before the
    // first device is opened; a level the user set is kept.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if VELMORA_HAS_ALSA
    lastAlsaError[0] = '\0';
    // OpenAL Soft loads the same libasound, so its ALSA driver reports through this handler.
    snd_lib_error_set_handler(KeepLastAlsaError);
#endif
}

QuietDeviceProbe::~QuietDeviceProbe() {
#if VELMORA_HAS_ALSA
    // Errors while playing (an underrun, a device unplugged) are printed again as ALSA does.
    snd_lib_error_set_handler(nullptr);
#endif
}

std::string QuietDeviceProbe::LastLibraryError() const {
#if VELMORA_HAS_ALSA
    return lastAlsaError[0] == '\0' ? std::string() : "ALSA: " + std::string(lastAlsaError);
#else
    return {};
#endif
}

}  // namespace velmora::detail
