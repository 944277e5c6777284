// Any bytes as the preference database, opened through the store's own open path in a folder of
// the harness's own beside a fixed key: the store keeps a bad file aside and starts afresh, and
// reads and a write go through whatever it opened.
#include <unistd.h>  // getpid

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& DataFolder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("velmora-fuzz-store-" + std::to_string(getpid()));
    return folder;
}

void WriteFile(const fs::path& path, const char* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The key the seed databases were sealed with (tests/fuzz/store/make-corpus.sh).
    static const std::string key(velmora::detail::PreferenceSeal::KEY_BYTES, 'k');
    const fs::path& folder = DataFolder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    WriteFile(folder / velmora::SqlitePreferenceStore::KEY_FILE_NAME, key.data(), key.size());
    WriteFile(folder / velmora::SqlitePreferenceStore::DATABASE_FILE_NAME,
              reinterpret_cast<const char*>(data), size);
    {
        velmora::SqlitePreferenceStore::Options options;
        options.busyTimeout = std::chrono::milliseconds(0);
        const auto store = velmora::SqlitePreferenceStore::Open(folder, options);
        static_cast<void>(store->GetInt("PLAYER_ACTIVE_VEHICLE", 19));
        static_cast<void>(store->GetFloat("fuzz-float", 0.5F));
        static_cast<void>(store->GetString("fuzz-string", std::nullopt));
        store->SetInt("fuzz-int", 7);
    }
    fs::remove_all(folder);
    return 0;
}
