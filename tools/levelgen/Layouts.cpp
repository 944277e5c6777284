// The level layouts. Map metres: x to the right, y down, heading 0 towards the top of the map.
// Every layout closes the lot along the map's edge with something no car drives through: walls
// round a car park or a walled lane, road barriers behind a street's pavements. Neighbouring
// objects touch but never overlap.
#include "Layouts.h"

#include <algorithm>  // std::sort, std::min, std::max
#include <cmath>      // std::ceil, std::lround
#include <cstdint>    // std::uint64_t
#include <set>

#include "platform/content/LevelContent.h"  // LevelContent::BayMarginM

namespace velmora::levelgen {

namespace {

constexpr double EDGE_M = 0.3;
// A lot's connector strip at each end of the lanes: room to turn from one lane into the next.
constexpr double CONNECTOR_M = 9.0;
// The opening in a divider between two lanes, at the lot's outer edge.
constexpr double PASSAGE_M = 6.0;
constexpr double DIVIDER_M = 0.5;
constexpr double GATE_ARM_M = 0.3;

// How much more than the required margin each mode leaves, on the short and on the long side;
// a parallel gap leaves the car room to swing in.
constexpr double WIDTH_SLACK_M[4] = {0.5, 0.35, 0.15, 0.05};
constexpr double LENGTH_SLACK_M[4] = {0.8, 0.6, 0.35, 0.2};
constexpr double PARALLEL_EXTRA_M[4] = {2.6, 2.2, 1.7, 1.3};
// A parallel gap's width beyond the required margin: mode 3's gaps are the shortest, and across
// them the widest-turning car needs a little more room than mode 3's other bays leave before the
// drive check can shuffle it in; they stay narrower than mode 2's.
constexpr double PARALLEL_WIDTH_SLACK_M[4] = {0.5, 0.35, 0.15, 0.2};

// A small deterministic random stream (xorshift64*), so a level comes out the same every run.
class Stream {
public:
    explicit Stream(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    std::uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }

private:
    std::uint64_t state_;
};

struct LevelRecipe {
    int mode;
    int level;
    const LevelPlan& plan;
    const DesignContext& context;
    // Bay short and long sides.
    double bayWidth;
    double bayLength;
    Stream random;

    const CarSize& AnyCar() {
        return context
            .cars[static_cast<std::size_t>(random.Below(static_cast<int>(context.cars.size())))];
    }
};

double Ceil(double metres) {
    return std::ceil(metres - 1e-9);
}

LevelBuilder Straight(LevelRecipe& recipe) {
    const double width = 30.0;
    const double height = 40.0;
    LevelBuilder level(recipe.mode, recipe.level, recipe.plan.title, width, height);
    level.Boundary(EDGE_M, LevelBuilder::Edge::Wall);
    const double cx = width / 2.0;
    const double bayTop = 6.0;
    const double bayCy = bayTop + recipe.bayLength / 2.0;
    level.Target({cx, bayCy, recipe.bayWidth, recipe.bayLength, 0.0});
    if (recipe.plan.neighbours) {
        level.ParkedCar(cx - recipe.bayWidth, bayCy, 0.0, recipe.AnyCar());
        level.ParkedCar(cx + recipe.bayWidth, bayCy, 180.0, recipe.AnyCar());
        level.WallSpan(cx - 2.0 * recipe.bayWidth, bayTop - 1.5, cx + 2.0 * recipe.bayWidth,
                       bayTop - 1.0);
    }
    const double coneRows[3] = {27.0, 22.0, 17.0};
    for (int pair = 0; pair < std::min(recipe.plan.cones, 3); ++pair) {
        level.Cone(cx - recipe.bayWidth / 2.0 - 1.5, coneRows[pair]);
        level.Cone(cx + recipe.bayWidth / 2.0 + 1.5, coneRows[pair]);
    }
    level.Start(cx, 32.0, 0.0);
    return level;
}

// Lanes (bands) stacked from the top; band k runs east when k is even and west when odd, and a
// divider with a passage at the lane's far end leads into the next one.
LevelBuilder Lot(LevelRecipe& recipe) {
    const LevelPlan& plan = recipe.plan;
    const int bands = std::max(1, plan.bands);
    const int columns = plan.bays;
    const bool southRows = bands > 1 || plan.southRow;
    const double aisle = plan.width;

    struct Band {
        double top;
        double aisleTop;
        double aisleBottom;
        double bottom;
    };
    std::vector<Band> layout;
    double y = EDGE_M + 0.7;
    for (int k = 0; k < bands; ++k) {
        Band band;
        band.top = y;
        band.aisleTop = y + recipe.bayLength;
        band.aisleBottom = band.aisleTop + aisle;
        band.bottom = band.aisleBottom + (southRows ? recipe.bayLength : 0.0);
        layout.push_back(band);
        y = band.bottom + DIVIDER_M;
    }
    const double firstColumnX = EDGE_M + CONNECTOR_M;
    const double width = Ceil(firstColumnX + columns * recipe.bayWidth + CONNECTOR_M + EDGE_M);
    const double height = Ceil(layout.back().bottom + 1.0 + EDGE_M);
    LevelBuilder level(recipe.mode, recipe.level, plan.title, width, height);
    level.Boundary(EDGE_M, LevelBuilder::Edge::Wall);

    auto columnX = [&](int column) { return firstColumnX + recipe.bayWidth * (column + 0.5); };
    auto rowY = [&](const Band& band, bool south) {
        return south ? band.aisleBottom + recipe.bayLength / 2.0
                     : band.top + recipe.bayLength / 2.0;
    };

    // Targets: spread over the lanes in order, the last in the last lane; in each lane ordered
    // along the direction of travel.
    struct Slot {
        int band;
        int column;
        bool south;
    };
    std::vector<std::vector<Slot>> perBand(static_cast<std::size_t>(bands));
    for (int j = 0; j < plan.targets; ++j) {
        const int band = plan.targets == 1
                             ? bands - 1
                             : static_cast<int>(std::lround(static_cast<double>(j) * (bands - 1) /
                                                            (plan.targets - 1)));
        perBand[static_cast<std::size_t>(band)].push_back({band, 0, false});
    }
    std::set<std::pair<int, int>> taken;
    std::vector<Slot> targets;
    std::vector<int> firstOrderOfBand(static_cast<std::size_t>(bands), 0);
    for (int k = 0; k < bands; ++k) {
        auto& slots = perBand[static_cast<std::size_t>(k)];
        std::set<int> used;
        for (Slot& slot : slots) {
            do {
                slot.column = 1 + recipe.random.Below(std::max(1, columns - 2));
            } while (used.count(slot.column) != 0 && static_cast<int>(used.size()) < columns - 2);
            used.insert(slot.column);
            slot.south = southRows && (bands == 1 ? plan.targetSouth : recipe.random.Below(2) == 1);
        }
        std::sort(slots.begin(), slots.end(), [k](const Slot& a, const Slot& b) {
            return k % 2 == 0 ? a.column < b.column : a.column > b.column;
        });
        for (const Slot& slot : slots) {
            const Band& band = layout[static_cast<std::size_t>(k)];
            const int order = level.Target({columnX(slot.column), rowY(band, slot.south),
                                            recipe.bayWidth, recipe.bayLength, 0.0});
            if (firstOrderOfBand[static_cast<std::size_t>(k)] == 0) {
                firstOrderOfBand[static_cast<std::size_t>(k)] = order;
            }
            taken.insert({k * 2 + (slot.south ? 1 : 0), slot.column});
            targets.push_back(slot);
        }
    }

    // Parked cars and cones in the other bays; in the hard modes a target always has cars beside
    // it.
    for (int k = 0; k < bands; ++k) {
        const Band& band = layout[static_cast<std::size_t>(k)];
        for (int side = 0; side < (southRows ? 2 : 1); ++side) {
            const int row = k * 2 + side;
            for (int column = 0; column < columns; ++column) {
                if (taken.count({row, column}) != 0) {
                    continue;
                }
                const bool besideTarget =
                    taken.count({row, column - 1}) != 0 || taken.count({row, column + 1}) != 0;
                const bool park =
                    (recipe.mode >= 2 && besideTarget) || recipe.random.Unit() < plan.fill;
                const double cx = columnX(column);
                const double cy = rowY(band, side == 1);
                if (park) {
                    level.ParkedCar(cx, cy, recipe.random.Below(2) == 0 ? 0.0 : 180.0,
                                    recipe.AnyCar());
                } else if (plan.cones > 0 && recipe.random.Below(3) == 0) {
                    level.Cone(cx, cy);
                }
            }
        }
    }

    // Dividers with their passages (and gates leading to the next lane's first target).
    for (int k = 0; k + 1 < bands; ++k) {
        const double top = layout[static_cast<std::size_t>(k)].bottom;
        const bool eastPassage = k % 2 == 0;
        const double passageX0 = eastPassage ? width - EDGE_M - PASSAGE_M : EDGE_M;
        if (eastPassage) {
            level.WallSpan(EDGE_M, top, passageX0, top + DIVIDER_M);
        } else {
            level.WallSpan(passageX0 + PASSAGE_M, top, width - EDGE_M, top + DIVIDER_M);
        }
        if (plan.gates) {
            int leadsTo = 0;
            for (int next = k + 1; next < bands && leadsTo == 0; ++next) {
                leadsTo = firstOrderOfBand[static_cast<std::size_t>(next)];
            }
            if (leadsTo != 0) {
                level.Gate({passageX0 + PASSAGE_M / 2.0, top + DIVIDER_M / 2.0, PASSAGE_M,
                            GATE_ARM_M, 0.0},
                           eastPassage, leadsTo);
            }
        }
    }

    const Band& first = layout.front();
    const double laneY = (first.aisleTop + first.aisleBottom) / 2.0;
    if (plan.startPast && !targets.empty()) {
        const double x = columnX(targets.front().column) + recipe.bayWidth / 2.0 +
                         recipe.context.carLengthM / 2.0 + 0.5;
        level.Start(x, laneY, 90.0);
    } else {
        level.Start(EDGE_M + 1.0 + recipe.context.carLengthM / 2.0 + 0.3, laneY, 90.0);
    }
    return level;
}

LevelBuilder Corridor(LevelRecipe& recipe) {
    const double lane = recipe.bayWidth + recipe.plan.width;
    const double width = Ceil(lane + 10.0);
    const double height = 44.0;
    LevelBuilder level(recipe.mode, recipe.level, recipe.plan.title, width, height);
    level.Boundary(EDGE_M, LevelBuilder::Edge::Wall);
    const double left = (width - lane) / 2.0;
    const double right = left + lane;
    level.WallSpan(left - 1.0, 1.0, left, height - 1.0);
    level.WallSpan(right, 1.0, right + 1.0, height - 1.0);
    level.WallSpan(left, 1.0, right, 2.0);
    level.WallSpan(left, height - 2.0, right, height - 1.0);
    const double cx = (left + right) / 2.0;
    level.Target(
        {cx, height - 2.0 - recipe.bayLength / 2.0, recipe.bayWidth, recipe.bayLength, 0.0});
    level.Start(cx, 2.0 + 0.6 + recipe.context.carLengthM / 2.0, 0.0);
    return level;
}

// A lane along the top from the west end to a pocket at the east end, and from the pocket a lane
// down to the bay. The car starts facing the west end.
LevelBuilder CornerCorridor(LevelRecipe& recipe) {
    const double lane = recipe.bayWidth + recipe.plan.width;
    const double pocket = CONNECTOR_M;
    const double width = 32.0;
    const double height = 40.0;
    const double east = width - 2.0;
    const double bottom = height - 2.0;
    LevelBuilder level(recipe.mode, recipe.level, recipe.plan.title, width, height);
    level.Boundary(EDGE_M, LevelBuilder::Edge::Wall);
    level.WallSpan(1.0, 1.0, east + 1.0, 2.0);
    level.WallSpan(1.0, 2.0, 2.0, 2.0 + lane);
    level.WallSpan(east, 2.0, east + 1.0, bottom + 1.0);
    level.WallSpan(1.0, 2.0 + lane, east - pocket, 3.0 + lane);
    level.WallSpan(east - pocket - 1.0, 3.0 + lane, east - pocket, 2.0 + pocket);
    level.WallSpan(east - pocket - 1.0, 2.0 + pocket, east - lane, 3.0 + pocket);
    level.WallSpan(east - lane - 1.0, 3.0 + pocket, east - lane, bottom + 1.0);
    level.WallSpan(east - lane, bottom, east, bottom + 1.0);
    level.Target({east - lane / 2.0, bottom - recipe.bayLength / 2.0, recipe.bayWidth,
                  recipe.bayLength, 0.0});
    level.Start(2.0 + 0.5 + recipe.context.carLengthM / 2.0, 2.0 + lane / 2.0, 270.0);
    return level;
}

// A street running east with cars parked along its south kerb and gaps between them; the car
// starts beside the car just past the first gap, ready to reverse in.
LevelBuilder Parallel(LevelRecipe& recipe) {
    const LevelPlan& plan = recipe.plan;
    const double northKerb = 1.2;
    const double laneTop = northKerb + 0.3 + (plan.neighbours ? 2.6 : 0.0);
    const double laneBottom = laneTop + plan.width;
    const double stripBottom = laneBottom + recipe.bayWidth;

    // West to east: two cars, then each gap followed by two cars, then the rest of the cars.
    struct Item {
        bool gap;
        CarSize car;
        double x0;
        double length;
    };
    std::vector<Item> items;
    int carsLeft = std::max(plan.bays, 2 + 2 * plan.targets);
    auto addCar = [&] {
        items.push_back({false, recipe.AnyCar(), 0.0, 0.0});
        --carsLeft;
    };
    addCar();
    addCar();
    for (int gap = 0; gap < plan.targets; ++gap) {
        items.push_back({true, {}, 0.0, recipe.bayLength});
        addCar();
        addCar();
    }
    while (carsLeft > 0) {
        addCar();
    }
    double x = 2.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (!item.gap) {
            item.length = item.car.lengthM;
            // Cars keep a little room between them; a gap's edges touch its neighbours.
            if (i > 0 && !items[i - 1].gap) {
                x += 1.2;
            }
        }
        item.x0 = x;
        x += item.length;
    }
    const double width = Ceil(x + 10.0);
    const double height = Ceil(stripBottom + 0.3 + 1.5 + EDGE_M);
    LevelBuilder level(recipe.mode, recipe.level, plan.title, width, height);
    level.Boundary(EDGE_M, LevelBuilder::Edge::Barrier);
    level.Kerb({width / 2.0, northKerb + 0.15, width - 2.0 * EDGE_M, 0.3, 0.0});
    level.Kerb({width / 2.0, stripBottom + 0.15, width - 2.0 * EDGE_M, 0.3, 0.0});

    double startX = 0.0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const double cx = item.x0 + item.length / 2.0;
        if (item.gap) {
            level.Target(
                {cx, laneBottom + recipe.bayWidth / 2.0, recipe.bayWidth, item.length, 90.0});
            if (startX == 0.0) {
                const Item& ahead = items[i + 1];
                startX = ahead.x0 + ahead.length / 2.0 + 0.3;
            }
        } else {
            level.ParkedCar(cx, stripBottom - 0.25 - item.car.widthM / 2.0,
                            recipe.random.Below(4) == 0 ? 270.0 : 90.0, item.car);
        }
    }
    if (plan.neighbours) {
        double farX = 3.0;
        while (true) {
            const CarSize& car = recipe.AnyCar();
            if (farX + car.lengthM > width - 3.0) {
                break;
            }
            level.ParkedCar(farX + car.lengthM / 2.0, northKerb + 0.3 + 0.25 + car.widthM / 2.0,
                            270.0, car);
            farX += car.lengthM + 1.8;
        }
    }
    level.Start(startX, laneBottom - 0.9 - recipe.context.carWidthM / 2.0, 90.0);
    return level;
}

}  // namespace

LevelBuilder BuildLevel(int mode, int levelNumber, const LevelPlan& plan,
                        const DesignContext& context) {
    const auto m = static_cast<std::size_t>(mode);
    const double margin = LevelContent::BayMarginM(mode, levelNumber);
    LevelRecipe recipe{mode,
                       levelNumber,
                       plan,
                       context,
                       context.carWidthM + margin + WIDTH_SLACK_M[m],
                       context.carLengthM + margin + LENGTH_SLACK_M[m],
                       Stream(static_cast<std::uint64_t>(mode * 100 + levelNumber))};
    switch (plan.layout) {
        case Layout::Straight:
            return Straight(recipe);
        case Layout::Lot:
            return Lot(recipe);
        case Layout::Corridor:
            return Corridor(recipe);
        case Layout::CornerCorridor:
            return CornerCorridor(recipe);
        case Layout::Parallel:
            recipe.bayLength = context.carLengthM + PARALLEL_EXTRA_M[m] - 0.01 * (levelNumber - 1);
            recipe.bayWidth = context.carWidthM + margin + PARALLEL_WIDTH_SLACK_M[m];
            return Parallel(recipe);
    }
    return Straight(recipe);
}

}  // namespace velmora::levelgen
