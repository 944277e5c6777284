// TileLot: the static ground the step benchmarks stand on, a grid of 4 x 1 x 4 m box tiles with
// their tops at y = 0 centred on the origin (by default 25 x 20 tiles, 500 static colliders),
// built as game components or placed by hand in a Bullet world of the baseline.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace velmora::bench {

struct TileGrid {
    int columns = 25;
    int rows = 20;
    int count() const { return columns * rows; }
};

inline constexpr TileGrid TILE_LOT{};
// 5,000 tiles around the same centre: the lot of the default grid lies inside it.
inline constexpr TileGrid LARGE_TILE_LOT{100, 50};
inline constexpr int TILE_COLUMNS = TILE_LOT.columns;
inline constexpr int TILE_ROWS = TILE_LOT.rows;
inline const Vector3 TILE_SIZE{4.0F, 1.0F, 4.0F};

// The centre of one tile.
inline Vector3 TilePosition(int column, int row, TileGrid grid = TILE_LOT) {
    return {(static_cast<float>(column) - static_cast<float>(grid.columns) / 2.0F) * TILE_SIZE.x,
            -TILE_SIZE.y / 2.0F,
            (static_cast<float>(row) - static_cast<float>(grid.rows) / 2.0F) * TILE_SIZE.z};
}

// The lot as game objects with box colliders, in the current runtime.
inline void BuildTileLot(TileGrid grid = TILE_LOT) {
    for (int column = 0; column < grid.columns; ++column) {
        for (int row = 0; row < grid.rows; ++row) {
            GameObject& tile = GameObject::Create("Tile");
            tile.transform().SetPosition(TilePosition(column, row, grid));
            tile.AddComponent<BoxCollider>().SetSize(TILE_SIZE);
        }
    }
}

}  // namespace velmora::bench
