// The recycling list: only the rows in the window (view plus look-ahead) have cells, each placed
// where its row lies and bound to that row, while scrolling by code, by finger and by inertia;
// jumps put a row's point at the asked point of the view, at once or tweened on real time;
// reloads keep or reset the place; a faulty delegate is logged and the list goes on.
#include <gtest/gtest.h>

#include <algorithm>  // std::clamp, std::max
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"

namespace velmora::ui::test {
namespace {

using ScrollDirection = RecyclingScroller::ScrollDirection;

constexpr float TOLERANCE = 0.05F;

// A row view that remembers what the delegate bound it to.
class TestCell final : public RecyclingCellView {
public:
    void RefreshCellView() override { ++refreshCount; }
    int boundRow = -1;
    int generation = -1;
    int refreshCount = 0;
};

// Rows of given lengths; `generation` stands for the data set the cells are filled from.
struct Rows final : IRecyclingScrollerDelegate {
    int GetNumberOfCells(RecyclingScroller&) override { return static_cast<int>(sizes.size()); }
    float GetCellViewSize(RecyclingScroller&, int dataIndex) override {
        return sizes[static_cast<std::size_t>(dataIndex)];
    }
    RecyclingCellView* GetCellView(RecyclingScroller& scroller, int dataIndex, int) override {
        auto* cell = static_cast<TestCell*>(scroller.GetCellView("Row"));
        if (cell != nullptr) {
            cell->boundRow = dataIndex;
            cell->generation = generation;
        }
        return cell;
    }
    std::vector<float> sizes;
    int generation = 0;
};

struct ListShape {
    const char* name;
    ScrollDirection direction;
    // Row i is sizeBase + (i * 37) % sizeSpread long (sizeSpread 1: all equal).
    float sizeBase;
    int sizeSpread;
    float spacing;
    RectOffset padding;
    float lookAheadBefore;
    float lookAheadAfter;
};

void PrintTo(const ListShape& shape, std::ostream* out) {
    *out << shape.name;
}

std::vector<float> RowSizes(const ListShape& shape, int count) {
    std::vector<float> sizes;
    sizes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        sizes.push_back(shape.sizeBase + static_cast<float>((i * 37) % shape.sizeSpread));
    }
    return sizes;
}

class RecyclingScrollerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Screen::SetSize(1920, 1080);
        canvas = &UiFactory::CreateCanvas();
    }
    void TearDown() override {
        Time::SetTimeScale(1.0F);
        UiTest::TearDown();
    }

    // A standard scroll view (its content carries a layout group and a fitter, which the scroller
    // must switch off) with a 600 x 800 viewport.
    void Build(const ListShape& shape, int count) {
        scroll = &UiFactory::CreateScrollView("List", canvas->transform());
        Place(*scroll->GetComponent<RectTransform>(), {960, 540}, {616, 816});
        scroller = &scroll->gameObject().AddComponent<RecyclingScroller>();
        scroller->scrollDirection = shape.direction;
        scroller->spacing = shape.spacing;
        scroller->padding = shape.padding;
        scroller->lookAheadBefore = shape.lookAheadBefore;
        scroller->lookAheadAfter = shape.lookAheadAfter;
        scroller->RegisterCellView("Row", [this](Transform& parent) {
            ++made;
            return &UiFactory::CreateRect("Row", parent).gameObject().AddComponent<TestCell>();
        });
        visibility = scroller->cellViewVisibilityChanged.Subscribe([this](RecyclingCellView& cell) {
            if (cell.active) {
                EXPECT_TRUE(shown.insert(cell.dataIndex).second)
                    << "shown twice: " << cell.dataIndex;
            } else {
                EXPECT_EQ(shown.erase(cell.dataIndex), 1U)
                    << "recycled without being shown: " << cell.dataIndex;
            }
        });
        rows.sizes = RowSizes(shape, count);
        this->shape = shape;
        scroller->SetDelegate(&rows);
        scroller->ReloadData();
    }

    bool Vertical() const { return shape.direction == ScrollDirection::Vertical; }
    // Distance of a rect's leading edge (top, or left) from the content's, in canvas units.
    float AlongContent(const Rect& rect) const {
        const Rect content = scroll->content()->worldRect();
        return Vertical() ? content.yMax() - rect.yMax() : rect.xMin() - content.xMin();
    }
    float ViewLength() const {
        const Rect view = scroll->viewport().worldRect();
        return Vertical() ? view.height : view.width;
    }
    // Where the content stands, read from the rects alone.
    float MeasuredScroll() const { return AlongContent(scroll->viewport().worldRect()); }

    // Starts of the rows, summed independently of the scroller.
    std::vector<double> ExpectedStarts() const {
        std::vector<double> starts;
        double at = Vertical() ? shape.padding.top : shape.padding.left;
        for (const float size : rows.sizes) {
            starts.push_back(at);
            at += size + shape.spacing;
        }
        return starts;
    }
    double ExpectedContentLength() const {
        const std::vector<double> starts = ExpectedStarts();
        const double trailing = Vertical() ? shape.padding.bottom : shape.padding.right;
        const double leading = Vertical() ? shape.padding.top : shape.padding.left;
        return starts.empty() ? leading + trailing : starts.back() + rows.sizes.back() + trailing;
    }

    // Every row meeting the window has exactly one active cell, bound to it, where the row lies;
    // no other row has one; the visibility events agree. Returns the number of active cells.
    int CheckCells() {
        const float position = MeasuredScroll();
        EXPECT_NEAR(position, scroller->ScrollPosition(), TOLERANCE);
        const std::vector<double> starts = ExpectedStarts();
        std::set<int> expected;
        const double from = position - shape.lookAheadBefore;
        const double to = position + ViewLength() + shape.lookAheadAfter;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (starts[i] + rows.sizes[i] > from && starts[i] < to) {
                expected.insert(static_cast<int>(i));
            }
        }
        std::set<int> actual;
        const Rect content = scroll->content()->worldRect();
        for (RecyclingCellView* view : scroller->ActiveCellViews()) {
            auto* cell = static_cast<TestCell*>(view);
            const auto row = static_cast<std::size_t>(cell->dataIndex);
            SCOPED_TRACE("row " + std::to_string(cell->dataIndex));
            EXPECT_TRUE(cell->active);
            EXPECT_TRUE(cell->gameObject().activeInHierarchy());
            EXPECT_EQ(cell->boundRow, cell->dataIndex);
            EXPECT_EQ(cell->generation, rows.generation);
            EXPECT_TRUE(actual.insert(cell->dataIndex).second);
            if (row >= starts.size()) {
                ADD_FAILURE() << "a cell for a row outside the list";
                continue;
            }
            const Rect rect = cell->rectTransform()->worldRect();
            EXPECT_NEAR(AlongContent(rect), starts[row], TOLERANCE);
            EXPECT_NEAR(Vertical() ? rect.height : rect.width, rows.sizes[row], TOLERANCE);
            if (Vertical()) {
                EXPECT_NEAR(rect.xMin(), content.xMin() + shape.padding.left, TOLERANCE);
                EXPECT_NEAR(rect.xMax(), content.xMax() - shape.padding.right, TOLERANCE);
            } else {
                EXPECT_NEAR(rect.yMin(), content.yMin() + shape.padding.bottom, TOLERANCE);
                EXPECT_NEAR(rect.yMax(), content.yMax() - shape.padding.top, TOLERANCE);
            }
        }
        // Recycled cells are hidden: only the active ones are in the content's live tree.
        const Transform& contentTransform = scroll->content()->transform();
        int live = 0;
        for (int i = 0; i < contentTransform.childCount(); ++i) {
            live += contentTransform.GetChild(i)->gameObject().activeInHierarchy() ? 1 : 0;
        }
        EXPECT_EQ(live, static_cast<int>(actual.size()));
        EXPECT_EQ(actual, expected) << "at scroll position " << position;
        EXPECT_EQ(shown, actual);
        maxWindow = std::max(maxWindow, static_cast<int>(expected.size()));
        return static_cast<int>(actual.size());
    }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RecyclingScroller* scroller = nullptr;
    Rows rows;
    ListShape shape{};
    int made = 0;
    // The most rows the window has met in any check.
    int maxWindow = 0;
    std::set<int> shown;
    Event<RecyclingCellView&>::Subscription visibility;
};

class RecyclingScrollerShapeTest : public RecyclingScrollerTest,
                                   public ::testing::WithParamInterface<ListShape> {};

TEST_P(RecyclingScrollerShapeTest, ThousandRowsHaveCellsOnlyInTheWindowWhileScrollingToTheEnd) {
    Build(GetParam(), 1000);
    Frame();
    EXPECT_NEAR(Vertical() ? scroll->content()->rect().height : scroll->content()->rect().width,
                ExpectedContentLength(), TOLERANCE);
    CheckCells();

    // By code, in steps that do not divide the row lengths, to the end and past it.
    for (float position = 0.0F; position < scroller->ScrollSize() + 500.0F; position += 73.0F) {
        scroller->SetScrollPosition(position);
        CheckCells();
        if (static_cast<int>(position) % 10 == 0) {
            Frame();
        }
    }
    EXPECT_NEAR(scroller->ScrollPosition(), scroller->ScrollSize(), TOLERANCE);
    EXPECT_NEAR(scroller->NormalizedScrollPosition(), 1.0F, 1e-5F);
    EXPECT_NE(scroller->GetCellViewAtDataIndex(999), nullptr);

    // By finger, back towards the start, then by inertia: the cells follow within each frame.
    const Vector2 start = Center(*scroll->GetComponent<RectTransform>());
    const Vector2 towardsStart = Vertical() ? Vector2{0, 60} : Vector2{60, 0};
    Press(start);
    for (int i = 1; i <= 5; ++i) {
        Move(start + towardsStart * static_cast<float>(i));
        CheckCells();
    }
    Release(start + towardsStart * 5.0F);
    const float released = scroller->ScrollPosition();
    for (int i = 0; i < 30; ++i) {
        Frame();
        CheckCells();
    }
    EXPECT_LT(scroller->ScrollPosition(), released - 50.0F) << "inertia carries the list on";

    // Cells are made only while every made cell is in use, so never more than the window held.
    EXPECT_LE(made, maxWindow);
    EXPECT_EQ(scroller->CellViewCount(), made);
}

// clang-format off
// name, direction, row length base and spread, spacing, padding (l r t b), look-ahead before/after
INSTANTIATE_TEST_SUITE_P(
    Shapes, RecyclingScrollerShapeTest,
    ::testing::Values(
        ListShape{"VerticalEqualRows", ScrollDirection::Vertical, 100, 1, 10, {16, 16, 16, 16}, 100, 100},
        ListShape{"VerticalVariableRows", ScrollDirection::Vertical, 40, 160, 6, {10, 20, 30, 40}, 0, 250},
        ListShape{"HorizontalVariableRows", ScrollDirection::Horizontal, 120, 301, 0, {5, 7, 12, 8}, 150, 0}),
    [](const ::testing::TestParamInfo<ListShape>& info) { return std::string(info.param.name); });
// clang-format on

// 1000 rows of 100 with spacing 20 and padding 30 at both ends: row i starts at 30 + 120 i;
// the content is 120,040 long and scrolls 119,240 in the 800 view.
const ListShape JUMP_LIST{"Jumps", ScrollDirection::Vertical, 100, 1, 20, {0, 0, 30, 30}, 0, 0};

struct JumpCase {
    int dataIndex;
    float scrollerOffset;
    float cellOffset;
    bool useSpacing;
    float expectedPosition;
};

TEST_F(RecyclingScrollerTest, ImmediateJumpsPutTheRowsPointAtTheViewsPointClampedToTheContent) {
    Build(JUMP_LIST, 1000);
    // clang-format off
    const JumpCase cases[] = {
        {10, 0.0F, 0.0F, false, 1230},      // the row's start at the view's start
        {10, 0.5F, 0.0F, false, 830},       // the row's start at the middle of the view
        {10, 0.5F, 0.5F, false, 880},       // centred
        {10, 1.0F, 1.0F, false, 530},       // the row's end at the view's end
        {10, 0.0F, 0.0F, true, 1220},       // half the spacing before the row counts
        {10, 1.0F, 1.0F, true, 540},        // and half the spacing after it
        {10, 0.5F, 0.5F, true, 880},        // centring is the same either way
        {2, 0.5F, 0.0F, false, 0},          // cannot scroll before the start
        {999, 0.0F, 0.0F, false, 119240},   // nor past the end
        {5000, 0.0F, 0.0F, false, 119240},  // an index past the last row clamps to it
        {-3, 0.0F, 0.0F, true, 30},         // a negative one to row 0, with no spacing before it
    };
    // clang-format on
    LogCapture log;
    for (const JumpCase& jump : cases) {
        SCOPED_TRACE("row " + std::to_string(jump.dataIndex) + " at " +
                     std::to_string(jump.scrollerOffset) + "/" + std::to_string(jump.cellOffset) +
                     (jump.useSpacing ? " with spacing" : ""));
        int completed = 0;
        scroller->JumpToDataIndex(jump.dataIndex, jump.scrollerOffset, jump.cellOffset,
                                  jump.useSpacing, std::nullopt, 0.0F,
                                  [&completed] { ++completed; });
        EXPECT_EQ(completed, 1);
        EXPECT_NEAR(scroller->ScrollPosition(), jump.expectedPosition, TOLERANCE);
        Frame();
        CheckCells();
        const int row = std::clamp(jump.dataIndex, 0, 999);
        auto* cell = static_cast<TestCell*>(scroller->GetCellViewAtDataIndex(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->boundRow, row);
        if (jump.expectedPosition > 0 && jump.expectedPosition < scroller->ScrollSize()) {
            // Unclamped: the point of the row's extent sits at the point of the view.
            const Rect rect = cell->rectTransform()->worldRect();
            const Rect view = scroll->viewport().worldRect();
            // With spacing, the extent takes in half the gap to each neighbour the row has.
            const float before = jump.useSpacing && row > 0 ? 10.0F : 0.0F;
            const float after = jump.useSpacing && row < 999 ? 10.0F : 0.0F;
            const float rowPoint =
                rect.yMax() + before - jump.cellOffset * (rect.height + before + after);
            EXPECT_NEAR(rowPoint, view.yMax() - jump.scrollerOffset * view.height, TOLERANCE);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "RecyclingScroller | JumpToDataIndex | data index"), 2U);
    EXPECT_LE(made, maxWindow);
}

TEST_F(RecyclingScrollerTest, TweenedJumpEasesOnRealTimeFromWhereTheListIsAndCompletesOnce) {
    Build(JUMP_LIST, 1000);
    // The garage's way: at once to a row near the target, then eased to the target.
    scroller->JumpToDataIndex(35, 0.5F, 0.0F, false);
    const float from = scroller->ScrollPosition();
    ASSERT_NEAR(from, 30 + 35 * 120 - 400, TOLERANCE);
    Time::SetTimeScale(0.0F);  // the game may be paused behind the menu
    int completed = 0;
    scroller->JumpToDataIndex(40, 0.5F, 0.0F, false, Ease::InOutSine, 0.5F,
                              [&completed] { ++completed; });
    const float to = 30 + 40 * 120 - 400;
    EXPECT_TRUE(scroller->IsTweening());
    Frame(16);
    const float halfway = scroller->ScrollPosition();
    EXPECT_GT(halfway, from + 0.2F * (to - from));
    EXPECT_LT(halfway, from + 0.8F * (to - from));
    EXPECT_EQ(completed, 0);
    CheckCells();
    Frame(30);
    EXPECT_NEAR(scroller->ScrollPosition(), to, TOLERANCE);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(scroller->IsTweening());
    CheckCells();
    const auto* target = static_cast<TestCell*>(scroller->GetCellViewAtDataIndex(40));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->boundRow, 40);

    // A tween past the end stops at the end.
    scroller->JumpToDataIndex(999, 0.0F, 0.0F, true, Ease::OutCubic, 0.3F);
    Frame(30);
    EXPECT_NEAR(scroller->ScrollPosition(), scroller->ScrollSize(), TOLERANCE);
    CheckCells();
}

TEST_F(RecyclingScrollerTest, SettingThePositionOrDraggingStopsATweenedJumpWithoutCompletingIt) {
    Build(JUMP_LIST, 1000);
    int completed = 0;
    scroller->JumpToDataIndex(300, 0.0F, 0.0F, false, Ease::Linear, 1.0F,
                              [&completed] { ++completed; });
    Frame(10);
    scroller->SetScrollPosition(500.0F);
    Frame(90);
    EXPECT_NEAR(scroller->ScrollPosition(), 500.0F, TOLERANCE);
    EXPECT_FALSE(scroller->IsTweening());

    scroller->JumpToDataIndex(300, 0.0F, 0.0F, false, Ease::Linear, 1.0F,
                              [&completed] { ++completed; });
    Frame(10);
    const Vector2 start = Center(*scroll->GetComponent<RectTransform>());
    Press(start);
    Move(start + Vector2{0, -40});
    Move(start + Vector2{0, -80});
    EXPECT_FALSE(scroller->IsTweening());
    Release(start + Vector2{0, -80});
    Frame(90);
    EXPECT_LT(scroller->ScrollPosition(), 300 * 120.0F);
    EXPECT_EQ(completed, 0);
    CheckCells();
}

TEST_F(RecyclingScrollerTest, ReloadKeepsThePlaceWhenAskedAndRebindsWithoutNewCells) {
    Build(JUMP_LIST, 1000);
    scroller->SetScrollPosition(5000.0F);
    CheckCells();
    const int pool = made;

    // New data, same place: every cell shows the new data, and the old cells are reused.
    rows.generation = 1;
    scroller->ReloadData(scroller->NormalizedScrollPosition());
    EXPECT_NEAR(scroller->ScrollPosition(), 5000.0F, 0.1F);
    CheckCells();
    EXPECT_EQ(made, pool);

    // Without a factor the list starts again at its start.
    rows.generation = 2;
    scroller->ReloadData();
    EXPECT_NEAR(scroller->ScrollPosition(), 0.0F, TOLERANCE);
    EXPECT_EQ(scroller->StartDataIndex(), 0);
    CheckCells();

    // Fewer rows than fit: three cells, the rest wait inactive, nothing scrolls; then back.
    rows.sizes.resize(3);
    scroller->ReloadData(0.7F);
    EXPECT_EQ(scroller->ScrollSize(), 0.0F);
    EXPECT_EQ(CheckCells(), 3);
    EXPECT_EQ(scroller->CellViewCount(), pool);
    rows.sizes = RowSizes(JUMP_LIST, 1000);
    scroller->ReloadData(1.0F);
    EXPECT_NEAR(scroller->ScrollPosition(), scroller->ScrollSize(), TOLERANCE);
    CheckCells();
    EXPECT_EQ(made, pool);

    // A refresh reaches every active cell once and no recycled one.
    std::vector<int> before;
    std::vector<TestCell*> cells;
    for (int i = 0; i < scroll->content()->transform().childCount(); ++i) {
        auto* cell =
            scroll->content()->transform().GetChild(i)->gameObject().GetComponent<TestCell>();
        cells.push_back(cell);
        before.push_back(cell->refreshCount);
    }
    scroller->RefreshActiveCellViews();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->refreshCount - before[i], cells[i]->active ? 1 : 0);
    }
}

// Row 3 gets no cell, row 4 throws, the factory of "Broken" throws, row 7 has a negative length
// and row 40 none at all: each is logged and the other rows keep their cells.
struct FaultyRows final : IRecyclingScrollerDelegate {
    int GetNumberOfCells(RecyclingScroller&) override { return 50; }
    float GetCellViewSize(RecyclingScroller&, int dataIndex) override {
        if (dataIndex == 40) {
            throw std::runtime_error("no size for row 40");
        }
        return dataIndex == 7 ? -5.0F : 100.0F;
    }
    RecyclingCellView* GetCellView(RecyclingScroller& scroller, int dataIndex, int) override {
        if (dataIndex == 3) {
            return scroller.GetCellView("Broken");
        }
        if (dataIndex == 4) {
            throw std::runtime_error("no data for row 4");
        }
        return scroller.GetCellView(dataIndex == 5 ? "Templates/Row" : "Row");
    }
};

TEST_F(RecyclingScrollerTest,
       FaultyDelegateFactoryOrTemplateIsLoggedAndTheOtherRowsKeepTheirCells) {
    Build(JUMP_LIST, 0);
    Templates::Register("Templates/Row", [](Transform* parent) -> GameObject& {
        RectTransform& rect = UiFactory::CreateRect("TemplateRow", *parent);
        rect.gameObject().AddComponent<TestCell>();
        return rect.gameObject();
    });
    scroller->RegisterCellView(
        "Broken", [](Transform&) -> RecyclingCellView* { throw std::runtime_error("broken"); });
    FaultyRows faulty;
    LogCapture log;
    scroller->SetDelegate(&faulty);
    scroller->ReloadData();
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "RecyclingScroller | GetCellView | the factory of \"Broken\" failed"),
              1U);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "RecyclingScroller | GetCellView | the delegate failed for data index 4"),
              1U);
    EXPECT_EQ(
        log.Count(LogLevel::Warning, "RecyclingScroller | ReloadData | negative or non-finite"),
        1U);
    // The rows before the one that failed stay.
    EXPECT_EQ(
        log.Count(LogLevel::Error, "RecyclingScroller | ReloadData | the delegate failed after 40"),
        1U);
    EXPECT_EQ(scroller->NumberOfCells(), 40);
    EXPECT_EQ(scroller->GetCellViewAtDataIndex(3), nullptr);
    EXPECT_EQ(scroller->GetCellViewAtDataIndex(4), nullptr);
    ASSERT_NE(scroller->GetCellViewAtDataIndex(5), nullptr);
    EXPECT_EQ(scroller->GetCellViewAtDataIndex(5)->gameObject().name, "TemplateRow");
    EXPECT_EQ(scroller->GetCellViewAtDataIndex(5)->cellIdentifier, "Templates/Row");
    // Row 7's invalid size counts as 0: row 8 starts one spacing after row 7.
    EXPECT_NEAR(
        scroller->GetScrollPositionForDataIndex(8) - scroller->GetScrollPositionForDataIndex(7),
        20.0F, TOLERANCE);
    for (const int row : {0, 1, 2, 6}) {
        ASSERT_NE(scroller->GetCellViewAtDataIndex(row), nullptr) << row;
        EXPECT_EQ(scroller->GetCellViewAtDataIndex(row)->dataIndex, row);
    }
    EXPECT_EQ(scroller->GetCellView("Unknown"), nullptr);
    EXPECT_TRUE(log.Contains(
        "RecyclingScroller | GetCellView | no factory and no template for \"Unknown\""));

    // Scrolling away and back recycles by identifier: the template row comes back as itself.
    scroller->SetScrollPosition(2000.0F);
    scroller->SetScrollPosition(0.0F);
    ASSERT_NE(scroller->GetCellViewAtDataIndex(5), nullptr);
    EXPECT_EQ(scroller->GetCellViewAtDataIndex(5)->gameObject().name, "TemplateRow");
}

TEST_F(RecyclingScrollerTest, DestroyedDelegateComponentEmptiesTheListAtTheNextReload) {
    struct ComponentRows final : Component, IRecyclingScrollerDelegate {
        int GetNumberOfCells(RecyclingScroller&) override { return 20; }
        float GetCellViewSize(RecyclingScroller&, int) override { return 100.0F; }
        RecyclingCellView* GetCellView(RecyclingScroller& scroller, int, int) override {
            return scroller.GetCellView("Row");
        }
    };
    Build(JUMP_LIST, 0);
    auto& source = GameObject::Create("Source").AddComponent<ComponentRows>();
    scroller->SetDelegate(&source);
    Frame();
    EXPECT_EQ(scroller->NumberOfCells(), 20);
    EXPECT_GT(scroller->ActiveCellViews().size(), 0U);
    Object::Destroy(source.gameObject());
    Frame();
    EXPECT_EQ(scroller->Delegate(), nullptr);
    LogCapture log;
    scroller->ReloadData();
    EXPECT_EQ(scroller->NumberOfCells(), 0);
    EXPECT_TRUE(scroller->ActiveCellViews().empty());
    EXPECT_TRUE(log.Contains("RecyclingScroller | ReloadData | no delegate"));
}

}  // namespace
}  // namespace velmora::ui::test
