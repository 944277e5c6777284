// TranslatedText: a text a behaviour writes from terms (a caption, a tag line, a name of the
// catalogue) stays in the player's language: it is written at once, and again at every language
// switch for as long as the text lives, whether it is on screen then or not, with a right-to-left
// base direction in a language read that way. Texts a description names by term follow on their
// own (ViewLibrary); these are the rest.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

namespace velmora::ui {
class Text;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class TranslatedText final : public velmora::Component {
public:
    // Sets `text` to what `compose` makes in the current language, and follows the language with
    // it, in place of what the text followed before; an empty `compose` clears the text and
    // stops following.
    static void Set(velmora::ui::Text& text, std::function<std::string()> compose);

private:
    void Write() const;

    std::function<std::string()> compose_;
    velmora::Event<const std::string&>::Subscription languageChanged_;
};

}  // namespace QUARVEN::UISystem
