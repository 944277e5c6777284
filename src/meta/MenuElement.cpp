// The indexed-button relay.
#include "meta/MenuElement.h"

// A press while nobody listens is dropped, neither stored nor replayed.
void MenuElement::ButtonClicked(int index) const {
    if (!menuButtonClicked.Empty()) {
        menuButtonClicked.Raise(index);
    }
}
