// One room's row: its template and what it shows.
#include "multiplayer/RoomsListItem.h"

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"

using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view ROW = "RoomsListItem";

}  // namespace

RoomsListItem& RoomsListItem::Create(velmora::Transform& parent) {
    velmora::GameObject* root = ViewLibrary::Instantiate(ROW, &parent);
    if (root == nullptr) {
        // Without its file a row is an empty slot: the list still scrolls.
        root = &velmora::ui::UiFactory::CreateRect("Room Row", parent).gameObject();
    }
    auto& item = root->AddComponent<RoomsListItem>();
    const auto description = ViewLibrary::Load(ROW);
    if (!description) {
        return item;
    }
    velmora::ui::ViewBinding view(*root, *description);
    velmora::Ref<velmora::ui::Button> button;
    view.Bind("Row Button", button)
        .Bind("Selected Mark", item.selectedMark)
        .Bind("Room Name", item.roomName)
        .Bind("Players Count", item.playersCount)
        .Bind("Lock", item.lockImage);
    if (button) {
        RoomsListItem* self = &item;
        item.click_ = button->onClick.Subscribe([self] { self->ItemClicked(); });
    }
    return item;
}

void RoomsListItem::SetData(const RoomsListData& data) {
    listData = data;
    // Scripts and tests find a room's row by its name.
    gameObject().name = "Room " + data.roomName;
    if (roomName) {
        roomName->SetText(data.roomName);
    }
    if (playersCount) {
        playersCount->SetText(std::to_string(data.playerCount) + "/" +
                              std::to_string(data.maxPlayers));
    }
}

void RoomsListItem::SetSelected(bool selected) {
    if (selectedMark) {
        selectedMark->SetActive(selected);
    }
}

void RoomsListItem::ItemClicked() {
    if (roomSelected) {
        roomSelected(listData);
    }
}
