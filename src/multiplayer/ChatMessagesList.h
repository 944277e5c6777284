// ChatMessagesList: the chat's rows on the RecyclingScroller of its own object, newest at the
// bottom; showing a new list reloads the rows and jumps at once to the last one.
#pragma once

#include <vector>

#include "multiplayer/ChatMessageRow.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

class ChatMessagesList final : public velmora::Component,
                               public velmora::ui::IRecyclingScrollerDelegate {
public:
    velmora::Ref<velmora::ui::RecyclingScroller> scroller;
    // The row template; Message::Create unless the scene sets another.
    velmora::ui::RecyclingScroller::CellViewFactory messageTemplate;
    std::vector<MessageData> messagesData;

    void Start() override;

    // Reloads and shows the last row, when the list is on screen.
    void UpdateChat();
    void UpdateMessageData(std::vector<MessageData> data);

    int GetNumberOfCells(velmora::ui::RecyclingScroller& scroller) override;
    float GetCellViewSize(velmora::ui::RecyclingScroller& scroller, int dataIndex) override;
    velmora::ui::RecyclingCellView* GetCellView(velmora::ui::RecyclingScroller& scroller,
                                                int dataIndex, int cellIndex) override;

private:
    void Prepare();

    bool prepared_ = false;
};
