// The level list: the scroller's data source, the jump to the main cell and the launch of a level.
#include "career/LevelSelectionList.h"

#include <string>
#include <utility>  // std::move

#include "career/CareerProgress.h"
#include "career/LevelsMenu.h"
#include "core/GameLoader.h"
#include "core/StaticVariables.h"
#include "meta/MainSceneController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/ViewKit.h"

using velmora::Log;
using velmora::Ref;
using velmora::ui::RecyclingCellView;
using velmora::ui::RecyclingScroller;

namespace {

// Room before the first and after the last card, and above and below the cards.
constexpr float LIST_PADDING = 24.0F;

}  // namespace

LevelSelectionList& LevelSelectionList::Create(velmora::Transform& parent) {
    velmora::ui::ScrollRect& scroll =
        velmora::ui::UiFactory::CreateScrollView("Level List", parent);
    scroll.horizontal = true;
    scroll.vertical = false;
    // The cards float over the screen; the list's own area stays invisible but takes drags.
    scroll.GetComponent<velmora::ui::Image>()->SetColor({0.0F, 0.0F, 0.0F, 0.0F});
    auto& scroller = scroll.gameObject().AddComponent<RecyclingScroller>();
    scroller.scrollDirection = RecyclingScroller::ScrollDirection::Horizontal;
    scroller.padding =
        velmora::ui::RectOffset{LIST_PADDING, LIST_PADDING, LIST_PADDING, LIST_PADDING};
    scroller.lookAheadBefore = CELL_SIZE;
    scroller.lookAheadAfter = CELL_SIZE;
    auto& list = scroll.gameObject().AddComponent<LevelSelectionList>();
    list.scrollerView = scroller;
    return list;
}

bool LevelSelectionList::PrepareScroller() {
    if (!scrollerView) {
        Log::Error("LevelSelectionList | UpdateList | no scroller to show the levels in");
        return false;
    }
    if (!cellRegistered_) {
        RecyclingScroller::CellViewFactory factory = cellViewPrefab;
        if (!factory) {
            factory = [](velmora::Transform& content) -> RecyclingCellView* {
                return &LevelsListItem::Create(content);
            };
        }
        scrollerView->RegisterCellView(std::string(LevelsListItem::CELL_IDENTIFIER),
                                       std::move(factory));
        cellRegistered_ = true;
    }
    return true;
}

void LevelSelectionList::SetupList(std::vector<LevelsListData> listData, int goTo,
                                   std::int32_t type) {
    data = std::move(listData);
    mainItemIndex = goTo;
    levelType = type;
    UpdateList();
}

void LevelSelectionList::UpdateList() {
    if (!PrepareScroller()) {
        return;
    }
    scrollerView->SetDelegate(this);
    scrollerView->ReloadData(0.0F);
    scrollerView->JumpToDataIndex(mainItemIndex, SCROLLER_OFFSET, 0.0F, false,
                                  velmora::Ease::InOutSine, JumpSeconds(mainItemIndex));
}

int LevelSelectionList::GetNumberOfCells(RecyclingScroller& /*scroller*/) {
    return static_cast<int>(data.size());
}

float LevelSelectionList::GetCellViewSize(RecyclingScroller& /*scroller*/, int /*dataIndex*/) {
    return CELL_SIZE;
}

RecyclingCellView* LevelSelectionList::GetCellView(RecyclingScroller& scroller, int dataIndex,
                                                   int /*cellIndex*/) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(data.size())) {
        Log::Error("LevelSelectionList | GetCellView | no level at row " +
                   std::to_string(dataIndex));
        return nullptr;
    }
    auto* cell =
        dynamic_cast<LevelsListItem*>(scroller.GetCellView(LevelsListItem::CELL_IDENTIFIER));
    if (cell == nullptr) {
        Log::Error("LevelSelectionList | GetCellView | the cell template is not a LevelsListItem");
        return nullptr;
    }
    cell->SetData(data[static_cast<std::size_t>(dataIndex)]);
    const Ref<LevelSelectionList> self(*this);
    cell->clicked = [self](LevelsListItem& item) {
        if (self) {
            self->ListItemClicked(item);
        }
    };
    return cell;
}

// The cell's record holds no mode, so the mode comes from the list.
void LevelSelectionList::ListItemClicked(LevelsListItem& listItem) {
    OpenGameLevel(listItem.data.level, levelType, listItem.data.rewardAmount);
}

std::string LevelSelectionList::LockedReason(std::int32_t type, std::int32_t level) {
    if (level <= 0) {
        return QUARVEN::UISystem::Translate(CareerProgress::LockedWarningTerm(type));
    }
    std::string reason = QUARVEN::UISystem::Translate(WIN_PREVIOUS_TERM);
    // The level before this one, numbered from 1 as the cells are.
    QUARVEN::UISystem::FillPlaceholder(reason, "{level}", std::to_string(level));
    return reason;
}

void LevelSelectionList::Update() {
    if (lockedMessageSecondsLeft_ <= 0.0F) {
        return;
    }
    lockedMessageSecondsLeft_ -= velmora::Time::unscaledDeltaTime();
    if (lockedMessageSecondsLeft_ <= 0.0F && lockedLevelMessage) {
        lockedLevelMessage->gameObject().SetActive(false);
    }
}

void LevelSelectionList::OpenGameLevel(std::int32_t level, std::int32_t type, std::int32_t reward) {
    // A locked cell can be tapped; it opens nothing, and says why.
    if (!LevelsMenu::IsLevelUnlocked(type, level)) {
        if (lockedLevelMessage) {
            lockedLevelMessage->SetText(LockedReason(type, level));
            lockedLevelMessage->gameObject().SetActive(true);
            lockedMessageSecondsLeft_ = LOCKED_MESSAGE_SECONDS;
        }
        return;
    }
    if (GameLoader::Instance() != nullptr) {
        Log::Warning("LevelSelectionList | OpenGameLevel | a scene is already loading, level " +
                     std::to_string(level + 1) + " ignored");
        return;
    }
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, type);
    store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, level);
    store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_REWARD, reward);
    if (MainSceneController* controller = MainSceneController::Instance()) {
        controller->BlockUI();
    }
    if (GameLoader* loader = GameLoader::Instantiate()) {
        loader->LoadGameScene(StaticVariables::SCENE_PARKING_CITY);
    }
}
