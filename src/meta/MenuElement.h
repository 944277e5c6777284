// MenuElement: relays a press of one of several indexed scene buttons to whoever listens.
#pragma once

#include <functional>  // std::function

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class MenuElement final : public velmora::Component {
public:
    using OnMenuButtonClicked = std::function<void(int)>;

    // Adding and removing listeners is safe from any thread.
    velmora::Event<int> menuButtonClicked;

    // Scene buttons call this with their own index.
    void ButtonClicked(int index) const;
};
