#include "multiplayer/ChatMessagesList.h"

#include <string>
#include <utility>

#include "platform/runtime/GameObject.h"

void ChatMessagesList::Start() {
    Prepare();
}

// The list may be handed rows before it starts (a line arriving in the frame the chat is built).
void ChatMessagesList::Prepare() {
    if (prepared_) {
        return;
    }
    if (!scroller) {
        scroller = GetComponent<velmora::ui::RecyclingScroller>();
    }
    if (!scroller) {
        return;
    }
    prepared_ = true;
    if (!messageTemplate) {
        messageTemplate = [](velmora::Transform& parent) -> velmora::ui::RecyclingCellView* {
            return &Message::Create(parent);
        };
    }
    scroller->RegisterCellView(std::string(Message::CELL_IDENTIFIER), messageTemplate);
    scroller->SetDelegate(this);
}

void ChatMessagesList::UpdateChat() {
    Prepare();
    if (!scroller || !scroller->gameObject().activeInHierarchy()) {
        return;
    }
    scroller->ReloadData();
    if (!messagesData.empty()) {
        // The end of the last row at the end of the view: the newest line sits at the bottom.
        scroller->JumpToDataIndex(static_cast<int>(messagesData.size()) - 1, 1.0F, 1.0F);
    }
}

void ChatMessagesList::UpdateMessageData(std::vector<MessageData> data) {
    messagesData = std::move(data);
    UpdateChat();
}

int ChatMessagesList::GetNumberOfCells(velmora::ui::RecyclingScroller&) {
    return static_cast<int>(messagesData.size());
}

float ChatMessagesList::GetCellViewSize(velmora::ui::RecyclingScroller&, int dataIndex) {
    return messagesData.at(static_cast<std::size_t>(dataIndex)).listItemHeight;
}

velmora::ui::RecyclingCellView* ChatMessagesList::GetCellView(velmora::ui::RecyclingScroller& list,
                                                              int dataIndex, int) {
    auto* row = dynamic_cast<Message*>(list.GetCellView(std::string(Message::CELL_IDENTIFIER)));
    if (row != nullptr) {
        row->SetData(messagesData.at(static_cast<std::size_t>(dataIndex)));
    }
    return row;
}
