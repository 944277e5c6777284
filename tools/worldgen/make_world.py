#!/usr/bin/env python3
"""Lays out the open world (content/world/world.tmj): the city's street grid with its blocks,
squares and car parks, the village's country roads with houses and trees, the tunnel through the
ridge between them, and the spawn and respawn points. The result is a Tiled map that designers
edit by hand from here on; run this again only to start the layout afresh.

Map pixels are metres; world X = x - width / 2, world Z = height / 2 - y (the map's top is north).
"""
import json
import math
import random
import sys

W, H = 2560, 1200  # whole tiles of 16 m
rng = random.Random(20270102)

STREET_W = 12.0
PAVEMENT_W = 3.0
COUNTRY_W = 7.5
TUNNEL_X = 160.0
CITY_X = [-1130.0 + 120.0 * i for i in range(7)]      # north-south streets
CITY_Z = [-360.0 + 120.0 * i for i in range(7)]       # east-west streets

objects = {name: [] for name in
           ["regions", "roads", "squares", "buildings", "houses", "parked", "lamps", "trees",
            "tunnel", "zones", "spawns", "respawns", "barriers"]}
next_id = [1]


def px(X, Z):
    return X + W / 2, H / 2 - Z


def prop(name, value):
    kind = "float" if isinstance(value, float) else "int" if isinstance(value, bool) is False and isinstance(value, int) else "bool" if isinstance(value, bool) else "string"
    if isinstance(value, str) and value.startswith("#"):
        kind = "color"
    return {"name": name, "type": kind, "value": value}


def add(layer, name, cls, **fields):
    props = fields.pop("props", {})
    obj = {"id": next_id[0], "name": name, "type": cls, "rotation": 0.0, "visible": True,
           "width": 0.0, "height": 0.0}
    obj.update(fields)
    if props:
        obj["properties"] = [prop(k, v) for k, v in props.items()]
    next_id[0] += 1
    objects[layer].append(obj)
    return obj


def point(layer, name, cls, X, Z, **props):
    x, y = px(X, Z)
    return add(layer, name, cls, x=round(x, 2), y=round(y, 2), point=True, props=props)


def rect(layer, name, cls, X0, Z0, X1, Z1, rotation=0.0, **props):
    """An axis-aligned rectangle between two world corners (rotation about its top-left)."""
    x, y = px(min(X0, X1), max(Z0, Z1))
    return add(layer, name, cls, x=round(x, 2), y=round(y, 2), width=round(abs(X1 - X0), 2),
               height=round(abs(Z1 - Z0), 2), rotation=rotation, props=props)


def box(layer, name, cls, cX, cZ, width, depth, yaw, **props):
    """A rectangle by its world centre, size and yaw (clockwise from north, as Tiled turns)."""
    # Tiled turns a rectangle about its top-left corner: find that corner from the centre.
    a = math.radians(yaw)
    right = (math.cos(a), -math.sin(a))      # world (X, Z) of the box's right axis
    fwd = (math.sin(a), math.cos(a))         # its forward axis (the map's up)
    tlX = cX - right[0] * width / 2 + fwd[0] * depth / 2
    tlZ = cZ - right[1] * width / 2 + fwd[1] * depth / 2
    x, y = px(tlX, tlZ)
    return add(layer, name, cls, x=round(x, 2), y=round(y, 2), width=round(width, 2),
               height=round(depth, 2), rotation=round(yaw % 360.0, 2), props=props)


def polyline(layer, name, cls, pts, **props):
    x0, y0 = px(*pts[0])
    line = []
    for X, Z in pts:
        x, y = px(X, Z)
        line.append({"x": round(x - x0, 2), "y": round(y - y0, 2)})
    return add(layer, name, cls, x=round(x0, 2), y=round(y0, 2), polyline=line, props=props)


def smooth(pts, step=12.0):
    """A Catmull-Rom curve through the points, sampled about every `step` metres."""
    out = []
    ext = [pts[0]] + pts + [pts[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(1, int(math.dist(p1, p2) / step))
        for s in range(n):
            t = s / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                             for k in range(2)))
    out.append(pts[-1])
    return out


def seg_dist(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    L = ax * ax + az * az
    t = 0.0 if L == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / L))
    return math.dist(p, (a[0] + ax * t, a[1] + az * t))


road_lines = []   # (points, width) for keeping things off the roads


def road(name, kind, pts, width, region):
    road_lines.append((pts, width))
    polyline("roads", name, "road", pts, width=width, kind=kind, region=region)


def road_distance(p):
    best = 1e9
    for pts, width in road_lines:
        for a, b in zip(pts, pts[1:]):
            best = min(best, seg_dist(p, a, b) - width / 2)
    return best


# --- Regions and their skies ----------------------------------------------------------------
rect("regions", "City", "region", -W / 2, -H / 2, 0.0, H / 2, index=0, zenith="#ff2f5d9e",
     horizon="#ffc9d3dc", ambient="#ff6a6e76", fogStart=90.0, fogEnd=520.0, sunPitch=46.0,
     sunYaw=140.0)
rect("regions", "Village", "region", 0.0, -H / 2, W / 2, H / 2, index=1, zenith="#ff4f8fd6",
     horizon="#fff2dcb2", ambient="#ff7a7463", fogStart=120.0, fogEnd=640.0, sunPitch=28.0,
     sunYaw=230.0)

# --- City streets ---------------------------------------------------------------------------
zN, zS = CITY_Z[-1], CITY_Z[0]
xW, xE = CITY_X[0], CITY_X[-1]
for i, X in enumerate(CITY_X):
    road("Street %d" % (i + 1), "street", [(X, zS), (X, zN)], STREET_W, 0)
for j, Z in enumerate(CITY_Z):
    road("Avenue %d" % (j + 1), "street", [(xW, Z), (xE, Z)], STREET_W, 0)
# The boulevard from the city's east edge to the tunnel, and the tunnel itself.
road("Tunnel Road West", "street", [(xE, 0.0), (-TUNNEL_X, 0.0)], STREET_W, 0)
road("Tunnel", "tunnel", [(-TUNNEL_X, 0.0), (TUNNEL_X, 0.0)], 11.0, 0)

# Blocks by their grid cell: a few are open squares or car parks.
SPECIAL = {(2, 2): "plaza", (4, 1): "carpark", (1, 4): "covered", (4, 4): "park"}
inset = STREET_W / 2 + PAVEMENT_W
for i in range(len(CITY_X) - 1):
    for j in range(len(CITY_Z) - 1):
        x0, x1 = CITY_X[i] + inset, CITY_X[i + 1] - inset
        z0, z1 = CITY_Z[j] + inset, CITY_Z[j + 1] - inset
        kind = SPECIAL.get((i, j))
        if kind:
            names = {"plaza": "Market Square", "carpark": "Car Park", "covered": "Covered Car Park",
                     "park": "City Park"}
            rect("squares", names[kind], "square", x0, z0, x1, z1, kind=kind, region=0)
            continue
        # Buildings round the block's edge, an open yard in the middle.
        for side in range(4):
            along = 0.0
            length = (x1 - x0) if side % 2 == 0 else (z1 - z0)
            while along < length - 8.0:
                frontage = min(rng.uniform(14.0, 30.0), length - along)
                depth = rng.uniform(18.0, 28.0)
                height = rng.choice([rng.uniform(9.0, 18.0), rng.uniform(16.0, 34.0),
                                     rng.uniform(30.0, 62.0)])
                style = rng.randrange(6)
                a, b = along, along + frontage - 1.0
                if side == 0:      # south face
                    r = (x0 + a, z0, x0 + b, z0 + depth)
                elif side == 1:    # east face
                    r = (x1 - depth, z0 + a, x1, z0 + b)
                elif side == 2:    # north face
                    r = (x1 - b, z1 - depth, x1 - a, z1)
                else:              # west face
                    r = (x0, z1 - b, x0 + depth, z1 - a)
                # Corners are taken by the first face to reach them.
                if side in (1, 3):
                    r = (r[0], max(r[1], z0 + 29.0), r[2], min(r[3], z1 - 29.0))
                    if r[3] - r[1] < 8.0:
                        along += frontage
                        continue
                rect("buildings", "Building", "building", *r, height=round(height, 1),
                     style=style)
                along += frontage

# Street lights on the pavements, away from junctions.
def junction_near(X, Z, margin):
    return any(abs(X - cx) < margin and abs(Z - cz) < margin for cx in CITY_X for cz in CITY_Z)


lamp_off = STREET_W / 2 + PAVEMENT_W * 0.55
for X in CITY_X:
    for k, Z in enumerate(range(int(zS) + 30, int(zN), 30)):
        for s in (-1, 1):
            if not junction_near(X, Z, 12) and (k + (s > 0)) % 2 == 0:
                point("lamps", "Street Light", "lamp", X + s * lamp_off, float(Z))
for Z in CITY_Z + [0.0]:
    xs = range(int(xW) + 30, int(xE), 30) if Z in CITY_Z else range(int(xE) + 20, int(-TUNNEL_X), 25)
    for k, X in enumerate(xs):
        for s in (-1, 1):
            if not junction_near(X, Z, 12) and (k + (s > 0)) % 2 == 0:
                point("lamps", "Street Light", "lamp", float(X), Z + s * lamp_off)

# Parked cars along the kerbs, and the respawn points in the lanes between junctions.
lane = 1.9
park_lane = STREET_W / 2 - 1.3
for X in CITY_X:
    for a, b in zip(CITY_Z, CITY_Z[1:]):
        mid = (a + b) / 2
        point("respawns", "City Respawn", "respawn", X + lane, mid - 20.0, heading=0.0, region=0)
        point("respawns", "City Respawn", "respawn", X - lane, mid + 20.0, heading=180.0, region=0)
        for Z in (a + 18.0, a + 28.0, b - 22.0, b - 30.0):
            if rng.random() < 0.45:
                s = rng.choice((-1, 1))
                point("parked", "Parked Car", "parkedCar", X + s * park_lane, Z,
                      heading=0.0 if s > 0 else 180.0, style=rng.randrange(5))
for Z in CITY_Z:
    for a, b in zip(CITY_X, CITY_X[1:]):
        mid = (a + b) / 2
        point("respawns", "City Respawn", "respawn", mid - 20.0, Z - lane, heading=90.0, region=0)
        point("respawns", "City Respawn", "respawn", mid + 20.0, Z + lane, heading=270.0, region=0)
        for X in (a + 18.0, a + 28.0, b - 22.0, b - 30.0):
            if rng.random() < 0.45:
                s = rng.choice((-1, 1))
                point("parked", "Parked Car", "parkedCar", X, Z + s * park_lane,
                      heading=270.0 if s > 0 else 90.0, style=rng.randrange(5))
point("respawns", "Boulevard Respawn", "respawn", -260.0, -lane, heading=90.0, region=0)
point("respawns", "Boulevard Respawn", "respawn", -300.0, lane, heading=270.0, region=0)

# Cars in the open car park, in rows of bays.
cx0 = CITY_X[4] + inset
cz0 = CITY_Z[1] + inset
for row in range(4):
    for bay in range(14):
        if rng.random() < 0.55:
            point("parked", "Parked Car", "parkedCar", cx0 + 10.0 + bay * 2.9 + 1.45,
                  cz0 + 12.0 + row * 22.0 + (0.0 if row % 2 else 5.0),
                  heading=0.0 if row % 2 else 180.0, style=rng.randrange(5))

# The spawn points: quiet places on the city's streets, facing along them.
for X, Z, heading in ((CITY_X[3] + lane, -240.0, 0.0), (CITY_X[5] - lane, 40.0, 180.0),
                      (-700.0, CITY_Z[5] - lane, 90.0), (-940.0, CITY_Z[1] + lane, 270.0),
                      (-450.0, -lane, 90.0), (CITY_X[1] + lane, 180.0, 0.0)):
    point("spawns", "Spawn Point", "spawn", X, Z, heading=heading)

# --- The ridge and the tunnel ---------------------------------------------------------------
rect("tunnel", "Tunnel", "tunnel", -TUNNEL_X, -6.0, TUNNEL_X, 6.0, height=6.5)
rect("tunnel", "Ridge North", "ridge", -TUNNEL_X, 6.0, TUNNEL_X, H / 2, height=62.0)
rect("tunnel", "Ridge South", "ridge", -TUNNEL_X, -H / 2, TUNNEL_X, -6.0, height=62.0)
point("tunnel", "City Gate", "cityGate", -TUNNEL_X + 6.0, 0.0)
point("tunnel", "Village Gate", "villageGate", TUNNEL_X - 6.0, 0.0)
for X in range(int(-TUNNEL_X) + 4, int(TUNNEL_X) - 3, 8):
    point("tunnel", "Reverb Point", "reverbPoint", float(X), 0.0)
point("tunnel", "Tunnel Reverb", "tunnelReverb", 0.0, 0.0, checkRadius=7.0)
point("tunnel", "Tunnel Gates", "tunnelGates", 0.0, 0.0, checkRadius=6.0)

# The covered car park's echo: a trigger volume under its roof.
ci0, ci1 = CITY_X[1] + inset, CITY_X[2] - inset
cj0, cj1 = CITY_Z[4] + inset, CITY_Z[5] - inset
rect("zones", "Covered Car Park Echo", "reverbVolume", ci0 + 1.0, cj0 + 1.0, ci1 - 1.0, cj1 - 1.0,
     height=4.5)
for row in range(3):
    for bay in range(12):
        if rng.random() < 0.5:
            point("parked", "Parked Car", "parkedCar", ci0 + 14.0 + bay * 2.9,
                  cj0 + 14.0 + row * 30.0, heading=0.0, style=rng.randrange(5))

# --- Village roads --------------------------------------------------------------------------
main_road = smooth([(TUNNEL_X, 0.0), (300.0, 0.0), (420.0, -50.0), (560.0, -80.0),
                    (700.0, -20.0), (820.0, 80.0), (980.0, 120.0), (1120.0, 60.0),
                    (1230.0, -60.0)])
loop_road = smooth([(560.0, -80.0), (600.0, -250.0), (760.0, -380.0), (950.0, -330.0),
                    (1050.0, -180.0), (1120.0, 60.0)])
north_road = smooth([(700.0, -20.0), (720.0, 150.0), (640.0, 320.0), (760.0, 460.0),
                     (950.0, 420.0), (980.0, 120.0)])
farm_lane = smooth([(950.0, -330.0), (1060.0, -420.0), (1180.0, -470.0)])
west_lane = smooth([(420.0, -50.0), (380.0, 120.0), (420.0, 300.0), (520.0, 380.0),
                    (640.0, 320.0)])
village_roads = [("Village Road", main_road), ("Mill Loop", loop_road),
                 ("Hill Road", north_road), ("Farm Lane", farm_lane), ("Orchard Lane", west_lane)]
for name, pts in village_roads:
    road(name, "country", pts, COUNTRY_W, 1)

square_v = (850.0, 150.0, 930.0, 210.0)
rect("squares", "Village Green", "square", *square_v, kind="green", region=1)


def inside(p, r, margin):
    return r[0] - margin < p[0] < r[2] + margin and r[1] - margin < p[1] < r[3] + margin


def walk(pts, spacing):
    """Points every `spacing` metres along a polyline, with the direction there."""
    left = 0.0
    for a, b in zip(pts, pts[1:]):
        L = math.dist(a, b)
        d = left
        while d < L:
            t = d / L
            yield (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), ((b[0] - a[0]) / L,
                                                                         (b[1] - a[1]) / L)
            d += spacing
        left = d - L


placed = []  # footprints of houses: centre and radius


def free(p, radius):
    if road_distance(p) < radius + 2.0 or inside(p, square_v, radius):
        return False
    if not (TUNNEL_X + 40.0 < p[0] < W / 2 - 30.0 and -H / 2 + 30.0 < p[1] < H / 2 - 30.0):
        return False
    return all(math.dist(p, q) > radius + r + 2.0 for q, r in placed)


# Village respawn points along the roads, in the right-hand lane.
for name, pts in village_roads:
    for (p, d), k in zip(walk(pts, 140.0), range(1000)):
        if name == "Village Road" and p[0] < TUNNEL_X + 40.0:
            continue
        c = (p[0] + d[1] * 1.6, p[1] - d[0] * 1.6)
        heading = math.degrees(math.atan2(d[0], d[1])) % 360.0
        placed.append((c, 4.0))
        point("respawns", "Village Respawn", "respawn", round(c[0], 2), round(c[1], 2),
              heading=round(heading, 1), region=1)
# The village's spawn point, in the right-hand lane 100 m out of the tunnel.
(p, d) = list(walk(main_road, 100.0))[1]
c = (round(p[0] + d[1] * 1.6, 2), round(p[1] - d[0] * 1.6, 2))
placed.append((c, 4.0))
point("spawns", "Spawn Point", "spawn", c[0], c[1], heading=round(math.degrees(math.atan2(d[0], d[1])) % 360.0, 1))

for name, pts in village_roads:
    for (p, d), k in zip(walk(pts, 46.0), range(1000)):
        if rng.random() < 0.35:
            continue
        side = rng.choice((-1, 1))
        normal = (d[1] * side, -d[0] * side)
        setback = COUNTRY_W / 2 + rng.uniform(12.0, 18.0)
        c = (p[0] + normal[0] * setback, p[1] + normal[1] * setback)
        width, depth = rng.uniform(8.0, 12.0), rng.uniform(7.0, 10.0)
        if not free(c, max(width, depth) * 0.6):
            continue
        # The house faces the road: its front (forward axis) towards it.
        yaw = math.degrees(math.atan2(-normal[0], -normal[1]))
        placed.append((c, max(width, depth) * 0.6))
        box("houses", "House", "house", c[0], c[1], width, depth, yaw,
            height=round(rng.uniform(4.5, 7.0), 1), style=rng.randrange(4))

# A church on the green's north side and a barn at the farm.
placed.append(((890.0, 232.0), 14.0))
box("houses", "Church", "house", 890.0, 232.0, 12.0, 24.0, 0.0, height=11.0, style=4)
placed.append(((1185.0, -440.0), 14.0))
box("houses", "Barn", "house", 1185.0, -440.0, 16.0, 24.0, 75.0, height=8.0, style=5)

# Trees: lines along the roads and woods in the fields.
for name, pts in village_roads:
    for p, d in walk(pts, 17.0):
        for side in (-1, 1):
            c = (p[0] + d[1] * side * (COUNTRY_W / 2 + 4.0), p[1] - d[0] * side * (COUNTRY_W / 2 + 4.0))
            if rng.random() < 0.55 and free(c, 1.5):
                placed.append((c, 1.5))
                point("trees", "Tree", "tree", round(c[0], 2), round(c[1], 2),
                      size=round(rng.uniform(0.8, 1.3), 2), kind=rng.choice(["leaf", "leaf", "pine"]))
for wood in ((500.0, 200.0, 90.0), (860.0, -200.0, 80.0), (1100.0, 330.0, 110.0),
             (350.0, -300.0, 100.0), (660.0, 520.0, 70.0)):
    for _ in range(90):
        a = rng.uniform(0, 2 * math.pi)
        r = wood[2] * math.sqrt(rng.random())
        c = (wood[0] + math.cos(a) * r, wood[1] + math.sin(a) * r)
        if free(c, 1.8):
            placed.append((c, 1.8))
            point("trees", "Tree", "tree", round(c[0], 2), round(c[1], 2),
                  size=round(rng.uniform(0.9, 1.5), 2), kind=rng.choice(["leaf", "pine", "pine"]))
# Trees in the city park.
pi0, pi1 = CITY_X[4] + inset, CITY_X[5] - inset
pj0, pj1 = CITY_Z[4] + inset, CITY_Z[5] - inset
for k in range(40):
    c = (rng.uniform(pi0 + 6, pi1 - 6), rng.uniform(pj0 + 6, pj1 - 6))
    if abs(c[0] - (pi0 + pi1) / 2) > 8 and abs(c[1] - (pj0 + pj1) / 2) > 8:
        point("trees", "Tree", "tree", round(c[0], 2), round(c[1], 2),
              size=round(rng.uniform(0.9, 1.3), 2), kind="leaf")

# --- The world's edge -----------------------------------------------------------------------
rect("barriers", "North Edge", "barrier", -W / 2, H / 2 - 4.0, W / 2, H / 2)
rect("barriers", "South Edge", "barrier", -W / 2, -H / 2, W / 2, -H / 2 + 4.0)
rect("barriers", "West Edge", "barrier", -W / 2, -H / 2, -W / 2 + 4.0, H / 2)
rect("barriers", "East Edge", "barrier", W / 2 - 4.0, -H / 2, W / 2, H / 2)

layers = []
for i, (name, objs) in enumerate(objects.items(), start=1):
    layers.append({"id": i, "name": name, "type": "objectgroup", "draworder": "index",
                   "objects": objs, "opacity": 1, "visible": True, "x": 0, "y": 0})
world = {"compressionlevel": -1, "type": "map", "version": "1.10", "tiledversion": "1.10.2",
         "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
         "width": W // 16, "height": H // 16, "tilewidth": 16, "tileheight": 16,
         "nextlayerid": len(layers) + 1, "nextobjectid": next_id[0], "tilesets": [],
         "properties": [prop("pixelsPerMetre", 1.0)], "layers": layers}
json.dump(world, open(sys.argv[1], "w"), indent=1)
print("objects", next_id[0] - 1, "roads m",
      round(sum(sum(math.dist(a, b) for a, b in zip(p, p[1:])) for p, _ in road_lines)))
