// The kinds of career level the generator builds and the compact plan each level is made from.
// Bay sizes come from the largest catalogue car and the level's margin; everything else from the
// plan, with a random stream seeded by the level so the output never changes between runs.
#pragma once

#include <string>
#include <vector>

#include "LevelBuilder.h"

namespace velmora::levelgen {

enum class Layout {
    // One bay straight ahead of the car.
    Straight,
    // Lanes of 90-degree bays; with several bands a serpentine lot joined by passages.
    Lot,
    // A closed lane as wide as the bay plus a little: only reversing gets the car in.
    Corridor,
    // A lane that turns a corner in a small pocket before the bay: reversing around a corner.
    CornerCorridor,
    // Cars along a kerb with gaps to park in.
    Parallel,
};

struct LevelPlan {
    Layout layout = Layout::Straight;
    std::string title;
    int targets = 1;
    // Lot: lanes of the lot; each lane after the first adds a row of bays on both sides.
    int bands = 1;
    // Lot: bays per row; Parallel: parked cars along the kerb.
    int bays = 6;
    // Lot: aisle width; Parallel: the street's free width; Corridor kinds: width beyond the bay.
    double width = 8.0;
    // Lot: the share of free bays holding a parked car.
    double fill = 0.5;
    // Lot with one lane: a second row of bays across the aisle.
    bool southRow = false;
    // Lot with one lane: the target is in the row across the aisle.
    bool targetSouth = false;
    // Lot with one lane: the car starts just past the target, facing away from it.
    bool startPast = false;
    // Straight: pairs of cones lining the approach; Lot: cones in some empty bays.
    int cones = 0;
    // Straight: parked cars on both sides of the bay; Parallel: cars along the far kerb too.
    bool neighbours = false;
    // Lot: barrier gates in the passages between lanes.
    bool gates = false;
};

struct DesignContext {
    // The largest catalogue car.
    double carLengthM = 0.0;
    double carWidthM = 0.0;
    // Cars to park around the bays.
    std::vector<CarSize> cars;
};

LevelBuilder BuildLevel(int mode, int levelNumber, const LevelPlan& plan,
                        const DesignContext& context);

}  // namespace velmora::levelgen
