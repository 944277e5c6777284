// TileLot: the static ground both step benchmarks stand on, 25 x 20 box tiles of 4 x 1 x 4 m
// (500 static colliders) with their tops at y = 0, built as game components or placed by hand in
// a Bullet world of the baseline.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace velmora::bench {

inline constexpr int TILE_COLUMNS = 25;
inline constexpr int TILE_ROWS = 20;
inline const Vector3 TILE_SIZE{4.0F, 1.0F, 4.0F};

// The centre of one tile.
inline Vector3 TilePosition(int column, int row) {
    return {(static_cast<float>(column) - TILE_COLUMNS / 2.0F) * TILE_SIZE.x, -TILE_SIZE.y / 2.0F,
            (static_cast<float>(row) - TILE_ROWS / 2.0F) * TILE_SIZE.z};
}

// The lot as game objects with box colliders, in the current runtime.
inline void BuildTileLot() {
    for (int column = 0; column < TILE_COLUMNS; ++column) {
        for (int row = 0; row < TILE_ROWS; ++row) {
            GameObject& tile = GameObject::Create("Tile");
            tile.transform().SetPosition(TilePosition(column, row));
            tile.AddComponent<BoxCollider>().SetSize(TILE_SIZE);
        }
    }
}

}  // namespace velmora::bench
