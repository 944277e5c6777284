// BenchFolder: a fresh temporary folder for one benchmark's files, removed with everything in
// it when the benchmark ends, so runs never read each other's databases.
#pragma once

#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <string>
#include <system_error>  // std::error_code

namespace velmora::bench {

class BenchFolder {
public:
    // `prefix` names the folder, as "velmora-<prefix>-XXXXXX" under the temporary directory;
    // the path is empty when it cannot be made.
    explicit BenchFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("velmora-" + prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace velmora::bench
