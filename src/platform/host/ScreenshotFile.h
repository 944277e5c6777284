// ScreenshotFile: where a screenshot goes, written so that nothing but a regular file is ever
// replaced. The frame goes into a new temporary file in the target's folder, renamed over the
// target once it reads back as a whole picture. A directory, a device, a fifo, a socket, a link
// to one of those or to nothing, and a missing folder are refused before anything is written,
// and left as they were. A link to a regular file is followed: the file it names is replaced.
#pragma once

#include <filesystem>
#include <string>

namespace velmora {

class ScreenshotFile {
public:
    ScreenshotFile() = default;
    // Removes the temporary file unless it was committed.
    ~ScreenshotFile();
    ScreenshotFile(const ScreenshotFile&) = delete;
    ScreenshotFile& operator=(const ScreenshotFile&) = delete;

    // Checks the target and makes the temporary file; false, with `error` set, when refused.
    bool Prepare(const std::string& path, std::string& error);
    // Where the host writes the frame.
    std::string temporaryPath() const { return temporary_.string(); }
    // Renames the written frame over the target; false, with `error` set, when the frame was not
    // written whole or the target has meanwhile become something else than a regular file.
    bool Commit(std::string& error);

private:
    std::string given_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

}  // namespace velmora
