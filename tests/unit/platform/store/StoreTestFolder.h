// A fresh temporary folder per test for the stores' files, removed afterwards, with small helpers
// to look at and damage those files from outside the store.
#pragma once

#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::testing {

class StoreTestFolder {
public:
    StoreTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        path_ = pattern;
    }
    ~StoreTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Names in the folder that start with `prefix`.
    std::vector<std::string> NamesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) {
                names.push_back(name);
            }
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace velmora::testing
