// The chat's pictures, drawn in code the first time they are asked for (white on transparent,
// tinted by the image colour): a speech bubble for the chat button and an arrow for sending.
// Offer() makes them the sprites "ChatBubble" and "ChatSend" of screen descriptions.
#pragma once

class ChatSprites {
public:
    static void Offer();
};
