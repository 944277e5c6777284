// ClickFeedback: what a click of a button or a toggle means to the player (a plain press, going
// back, cancelling, choosing an option), and the one event every button and toggle raises when it
// is clicked, so that the game can answer all clicks alike (with a sound) without each screen
// wiring its own. The widgets carry their kind; the builder of a back, cancel or option control
// sets it where the control is made.
#pragma once

#include "platform/runtime/Event.h"

namespace velmora::ui {

enum class ClickKind {
    Press,
    Back,
    Cancel,
    Option,
    // A control that answers with feedback of its own (a horn): nothing is raised.
    Silent,
};

class ClickFeedback {
public:
    // Raised on the main thread when a button or a toggle is clicked while it may be used, before
    // the widget's own event, so that the answer comes first even when the click closes a screen.
    static inline Event<ClickKind> clicked;

    // Raises `clicked` unless the kind is Silent.
    static void Raise(ClickKind kind) {
        if (kind != ClickKind::Silent) {
            clicked.Raise(kind);
        }
    }
};

}  // namespace velmora::ui
