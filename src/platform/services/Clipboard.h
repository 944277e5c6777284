// The system clipboard: a text the player pastes elsewhere. A run without one (headless, tests)
// gets a clipboard of its own that only this process reads.
#pragma once

#include <string>

namespace velmora {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // False when the text could not be put there (logged by the clipboard).
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;

    // The installed clipboard, or the process's own.
    static Clipboard& Current();
};

// The process's own clipboard.
class MemoryClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override {
        text_ = text;
        return true;
    }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

}  // namespace velmora
