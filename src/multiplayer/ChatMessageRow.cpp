#include "multiplayer/ChatMessageRow.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"

using velmora::ui::Text;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view ROW = "ChatMessageRow";

// A bubble shows a player's name and text as typed; a join or leave line is markup of our own
// (its name escaped), with the name in bold.
void Bind(ViewBinding& view, const std::string& variant, MessageView& into, bool bubble) {
    into.mainParent = view.Find(variant);
    view.Bind(variant + "/Text", into.messageText);
    if (bubble) {
        view.Bind(variant + "/Sender", into.messageSenderText)
            .Bind(variant + "/Time", into.messageTimeText);
        for (const auto& typed : {into.messageText, into.messageSenderText}) {
            if (typed) {
                typed->SetSupportRichText(false);
            }
        }
    }
}

void SetText(const velmora::Ref<Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

void Show(MessageView& view, const MessageData& data, bool bubble) {
    if (view.mainParent) {
        view.mainParent->SetActive(true);
    }
    SetText(view.messageText, data.messageText);
    if (bubble) {
        SetText(view.messageSenderText, data.messageSenderName);
        SetText(view.messageTimeText, data.messageTimeStr);
    }
}

}  // namespace

Message& Message::Create(velmora::Transform& parent) {
    velmora::GameObject* root = ViewLibrary::Instantiate(ROW, &parent);
    if (root == nullptr) {
        // Without its file a row is an empty slot: the list still scrolls.
        root = &velmora::ui::UiFactory::CreateRect("Chat Message", parent).gameObject();
    }
    auto& row = root->AddComponent<Message>();
    if (const auto description = ViewLibrary::Load(ROW)) {
        ViewBinding view(*root, *description);
        Bind(view, "Mine", row.myMessage, true);
        Bind(view, "Others", row.othersMessage, true);
        Bind(view, "Joined", row.playerJoinedMessage, false);
        Bind(view, "Left", row.playerLeftMessage, false);
    }
    return row;
}

void Message::SetData(const MessageData& rowData) {
    ChatCellView::SetData(rowData);
    data = rowData;
    UpdateData();
}

void Message::UpdateData() {
    for (MessageView* view :
         {&myMessage, &othersMessage, &playerJoinedMessage, &playerLeftMessage}) {
        if (view->mainParent) {
            view->mainParent->SetActive(false);
        }
    }
    switch (data.messageType) {
        case ChatManager::MessageType::PlayerLeft:
            SetupForPlayerLeft();
            return;
        case ChatManager::MessageType::PlayerJoined:
            SetupForPlayerJoined();
            return;
        case ChatManager::MessageType::Message:
            if (data.isMessageMine) {
                SetupForMyMessage();
            } else {
                SetupForOthersMessage();
            }
            return;
    }
}

void Message::SetupForMyMessage() {
    Show(myMessage, data, true);
}

void Message::SetupForOthersMessage() {
    Show(othersMessage, data, true);
}

void Message::SetupForPlayerJoined() {
    Show(playerJoinedMessage, data, false);
}

void Message::SetupForPlayerLeft() {
    Show(playerLeftMessage, data, false);
}
