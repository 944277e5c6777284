// A chat filter on an object of a live runtime, started over the built word lists.
#pragma once

#include <gtest/gtest.h>

#include "multiplayer/ChatFilter.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

class ChatFilterFixture : public ::testing::Test {
protected:
    ChatFilterFixture() {
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
        filter = &velmora::GameObject::Create("ChatFilter").AddComponent<ChatFilter>();
        runtime.Tick(1.0 / 60.0);
    }

    velmora::LogCapture log;
    velmora::Runtime runtime;
    ChatFilter* filter = nullptr;
};
