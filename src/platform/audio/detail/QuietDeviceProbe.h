// QuietDeviceProbe: keeps the sound libraries from printing while the output is looked for. On a
// machine without a sound card OpenAL Soft tries each of its drivers, and the ALSA one makes
// libasound print a dozen error lines to standard error before the device reports that nothing
// opened; the game says the same in one warning line of its own. While a probe is alive, ALSA's
// errors are taken by a handler that keeps only the last one (for that warning), and OpenAL
// Soft's own log is off unless the user asked for it with ALSOFT_LOGLEVEL.
#pragma once

#include <string>

namespace velmora::detail {

class QuietDeviceProbe {
public:
    QuietDeviceProbe();
    ~QuietDeviceProbe();
    QuietDeviceProbe(const QuietDeviceProbe&) = delete;
    QuietDeviceProbe& operator=(const QuietDeviceProbe&) = delete;

    // The last error the sound libraries reported during the probe; empty when none did.
    std::string LastLibraryError() const;
};

}  // namespace velmora::detail
