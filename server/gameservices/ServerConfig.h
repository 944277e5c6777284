// The standalone server's config file (TOML). Paths in it are relative to the file's folder.
//
//   [server]
//   bind = "0.0.0.0"                 # default 127.0.0.1
//   port = 8750                      # 0: any free port
//   database = "gameservices.db"
//   version_document = "version.json"
//   worker_threads = 8
//   [limits]
//   max_body_bytes = 262144
//   max_slot_bytes = 131072
//   slots_per_player = 8
//   requests_per_second = 10.0
//   request_burst = 20.0
//   sign_ins_per_second = 2.0
//   sign_in_burst = 10.0
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "gameservices/GameServicesServer.h"

namespace velmora::server {

struct ServerConfig {
    // Nothing, with the reason in `error`, when the file cannot be read or holds a wrong value.
    static std::optional<GameServicesServerDefinition> Load(const std::filesystem::path& file,
                                                            std::string& error);
};

}  // namespace velmora::server
