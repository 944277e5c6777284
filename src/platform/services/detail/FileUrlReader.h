// The documents of file addresses ("file:///path/version.json") for the web client: each read on a
// thread of its own and answered on the main thread at a frame boundary, as a web answer is. In
// lockstep (a headless run) the frame boundary waits for the reads asked before it, so a scripted
// run is the same every time. Without a runtime there is no frame loop to answer in, and a read is
// answered at once.
#pragma once

#include <cstddef>  // std::size_t
#include <future>
#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"  // FrameHookToken
#include "platform/services/WebClient.h"

namespace velmora::detail {

struct FileUrlReaderSettings {
    // A longer document is refused as a data error.
    std::size_t maxBytes = 64 * 1024;
    bool lockstep = false;
};

class FileUrlReader {
public:
    explicit FileUrlReader(FileUrlReaderSettings settings);
    // Waits for the reads in flight; their answers are dropped.
    ~FileUrlReader();
    FileUrlReader(const FileUrlReader&) = delete;
    FileUrlReader& operator=(const FileUrlReader&) = delete;

    // The local path of "file:///a/b" or "file://localhost/a/b" (%XX decoded); false for any
    // other address, another host among them.
    static bool PathOf(std::string_view url, std::string& path);

    // Fills `request` at a later frame boundary.
    void Read(std::string path, std::shared_ptr<WebRequest> request);

    // The whole read, on the calling thread: a missing or unreadable file, or one that is not a
    // plain file, is a protocol error (the document is not there); a longer one a data error.
    static WebRequest ReadNow(const std::string& path, std::size_t maxBytes);

private:
    struct Pending {
        std::future<WebRequest> answer;
        std::shared_ptr<WebRequest> request;
    };

    void DeliverCompleted();

    FileUrlReaderSettings settings_;
    std::vector<Pending> pending_;
    FrameHookToken frameHook_;
};

}  // namespace velmora::detail
