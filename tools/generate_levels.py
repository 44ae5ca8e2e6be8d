#!/usr/bin/env python3
"""Writes the level files green/, snow/, city/levelNN.json from the layouts below.

Each layout is the bus's route as a turtle path (straights and arcs of a fixed radius); stops,
checkpoints, coins, gates and water are placed by distance along that route, so moving a bend
keeps everything on the road. Run from anywhere: python3 tools/generate_levels.py [MODE...]
(every mode, or only those named, e.g. city; a few minutes).
The JSON files are what the game reads; edit a layout here and rerun rather than hand-editing.
"""
import itertools
import json
import math
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "levels")
FIGURES = ["Male1", "Male2", "Male3", "Female1", "Female2"]


def r2(v):
    v = round(v, 2)
    return 0 if v == 0 else (int(v) if v == int(v) else v)


def forward(yaw):
    a = math.radians(yaw)
    return (math.sin(a), math.cos(a))


def right(yaw):
    a = math.radians(yaw)
    return (math.cos(a), -math.sin(a))


class Path:
    """Turtle path on the ground plane; yaw 0 faces +z, 90 faces +x (a right turn adds yaw)."""

    def __init__(self, x, z, yaw, ops, step=10.0, arc_step_deg=6.0):
        self.points = [(x, z)]
        self.ops = list(ops)
        self.samples = [(0.0, x, z, yaw)]  # (s, x, z, yaw), dense, to place things by distance
        s = 0.0
        for op in ops:
            if op[0] == "S":
                length = op[1]
                n = max(1, int(math.ceil(length / step)))
                fx, fz = forward(yaw)
                for i in range(1, n + 1):
                    d = length * i / n
                    self.points.append((x + fx * d, z + fz * d))
                for i in range(1, int(length) + 1):
                    self.samples.append((s + i, x + fx * i, z + fz * i, yaw))
                x, z, s = x + fx * length, z + fz * length, s + length
                self.samples.append((s, x, z, yaw))
            else:  # ("R" | "L", radius, degrees)
                turn, radius, degrees = op
                sign = 1.0 if turn == "R" else -1.0
                rx, rz = right(yaw)
                cx, cz = x + sign * rx * radius, z + sign * rz * radius
                n = max(1, int(math.ceil(degrees / arc_step_deg)))
                fine = max(1, int(math.ceil(radius * math.radians(degrees))))
                for count, out in ((n, self.points), (fine, None)):
                    for i in range(1, count + 1):
                        y2 = yaw + sign * degrees * i / count
                        qx, qz = right(y2)
                        px, pz = cx - sign * qx * radius, cz - sign * qz * radius
                        if out is not None:
                            out.append((px, pz))
                        else:
                            self.samples.append((s + radius * math.radians(degrees) * i / count, px, pz, y2))
                yaw += sign * degrees
                qx, qz = right(yaw)
                x, z = cx - sign * qx * radius, cz - sign * qz * radius
                s += radius * math.radians(degrees)
        self.length = s

    def at(self, s, side=0.0):
        """Position (x, z) and yaw at distance s, moved `side` metres to the right."""
        best = min(self.samples, key=lambda p: abs(p[0] - s))
        _, x, z, yaw = best
        rx, rz = right(yaw)
        return x + rx * side, z + rz * side, yaw

    def straights(self):
        """The (from, to) distances of the straight stretches, to place stops."""
        runs, begin = [], None
        for a, b in zip(self.samples, self.samples[1:]):
            if abs(a[3] - b[3]) < 1e-9:
                begin = a[0] if begin is None else begin
            elif begin is not None:
                runs.append((round(begin, 1), round(a[0], 1)))
                begin = None
        if begin is not None:
            runs.append((round(begin, 1), round(self.samples[-1][0], 1)))
        return runs

    def straight_at(self, s, half=9.0):
        yaws = [p[3] for p in self.samples if abs(p[0] - s) <= half]
        return max(yaws) - min(yaws) < 0.01


def volume(x, y, z, yaw, size):
    return {"position": [r2(x), r2(y), r2(z)], "yaw_deg": r2(yaw), "size": [r2(v) for v in size]}


def build(layout):
    width = layout["width"]
    lane = width / 4.0
    route = Path(*layout["route"])
    assert route.length > 0

    def along(place):
        if not isinstance(place, tuple):
            return place
        return min(route.samples, key=lambda p: math.hypot(p[1] - place[0], p[2] - place[1]))[0]

    for key in ("stops",):
        layout[key] = [(along(s), figures) for s, figures in layout[key]]
    for key in ("checkpoints", "coins"):
        layout[key] = [along(s) for s in layout.get(key, [])]
    level = {
        "mode": layout["mode"],
        "level": layout["level"],
        "level_time_s": layout["time"],
        "level_reward": layout["reward"],
    }
    sx, sz, syaw = route.at(layout.get("start_s", 8), lane)
    level["start"] = {"position": [r2(sx), 0, r2(sz)], "yaw_deg": r2(syaw)}
    level["ground"] = {"size_m": 600, "cell_m": 4, "base_height_m": 0, "road_margin_m": 6,
                       "hills": [{"x": h[0], "z": h[1], "radius_m": h[2], "height_m": h[3]} for h in layout.get("hills", [])]}

    roads = []
    if layout["mode"] == "city":
        streets = city_streets(width)
        roads += streets
        # The route's corners as their own rounded roads; its straights lie on the streets. Each
        # street gets a point where a corner leaves or joins it, so that the two roads meet there.
        for corner, seg in enumerate(corner_runs(route), start=1):
            roads.append({"name": "corner%d" % corner, "width_m": width, "points": [[r2(x), 0, r2(z)] for x, z in seg]})
            for x, z in (seg[0], seg[-1]):
                join_street(streets, r2(x), r2(z))
    else:
        roads.append({"name": "main", "width_m": width, "points": [[r2(x), 0, r2(z)] for x, z in route.points]})
    for i, (s, turn, ops) in enumerate(layout.get("branches", [])):
        # A side road from the route point nearest s, leaving at a right angle.
        bx, bz = min(route.points, key=lambda p: math.hypot(p[0] - route.at(s)[0], p[1] - route.at(s)[1]))
        _, _, yaw = route.at(s)
        branch = Path(bx, bz, yaw + (90 if turn == "R" else -90), ops)
        roads.append({"name": "side%d" % (i + 1), "width_m": width, "points": [[r2(x), 0, r2(z)] for x, z in branch.points]})
    level["roads"] = roads
    # Hills stay off the roads: each radius is capped so that a hill adds at most 0.3 m at any
    # road point, and flattening the ground under a road cuts no wall into it. So they do off the
    # rivers' water and banks, whose channels would otherwise rise above the water line.
    points = [p for road in roads for p in road["points"]]
    rivers = [river_course(*r) for r in layout.get("rivers", [])]
    for hill in level["ground"]["hills"]:
        nearest = min(math.hypot(p[0] - hill["x"], p[2] - hill["z"]) for p in points)
        for river in rivers:
            reach = river["width_m"] / 2 + RIVER_BANK + 5  # and half the 10 m between its points
            nearest = min([nearest] + [max(math.hypot(p[0] - hill["x"], p[1] - hill["z"]) - reach, 1.0) for p in river["points"]])
        cap = nearest / math.sqrt(math.log(hill["height_m"] / 0.3)) if hill["height_m"] > 0.3 else hill["radius_m"]
        hill["radius_m"] = r2(min(hill["radius_m"], math.floor(cap)))
    # A hill squeezed narrower than this would stand as a spike; it is left out.
    level["ground"]["hills"] = [h for h in level["ground"]["hills"] if h["radius_m"] >= MIN_HILL_RADIUS]

    stops = []
    for k, (s, figures) in enumerate(layout["stops"]):
        assert route.straight_at(s), "%s %d: stop %d at s=%g is not on a straight %s" % (layout["mode"], layout["level"], k, s, route.straights())
        x, z, yaw = route.at(s, lane)
        passengers = []
        for j, figure in enumerate(figures):
            px, pz, _ = route.at(s - 4.5 + 3.0 * j, width / 2 + 2.5)
            passengers.append({"figure": figure, "position": [r2(px), 0, r2(pz)], "walk_speed_mps": r2(1.2 + 0.1 * ((j + k) % 4))})
        stop = volume(x, 0, z, yaw, [lane * 2 - 0.5, 4, 14])
        stop["passengers"] = passengers
        stops.append((s, stop))
    level["stops"] = [stop for _, stop in stops]

    slots = []
    for s in layout["checkpoints"]:
        x, z, yaw = route.at(s)
        slots.append((s, volume(x, 0, z, yaw, [width, 5, 3])))
    slots += [(s, {"stop": k}) for k, (s, _) in enumerate(stops)]
    slots.sort(key=lambda item: item[0])
    level["checkpoints"] = [slot for _, slot in slots]
    dx, dz, dyaw = route.at(route.length - layout.get("drop_back", 20), lane)
    level["drop_point"] = volume(dx, 0, dz, dyaw, [lane * 2 - 0.5, 4, 14])
    level["map_destinations"] = [{"stop": k} for k in range(len(stops))] + [{"drop_point": True}]
    gates = []
    for s in layout.get("gates", []):
        x, z, yaw = route.at(s)
        gates.append({"position": [r2(x), 0, r2(z)], "yaw_deg": r2(yaw), "width_m": width + 1})
    level["gates"] = gates
    level["coins"] = [[r2(route.at(s)[0]), 1, r2(route.at(s)[1])] for s in layout.get("coins", [])]
    water = []
    for s, side, size in layout.get("water", []):
        # By distance along the route and metres to its right, or "at" a place of its own. The box
        # is the pond from its bed up to its water line, which lies below the land all around.
        x, z, yaw = (side[0], side[1], 0) if s == "at" else route.at(s, side)
        line = math.floor((lowest_land(level, x, z, yaw, size) - POND_BELOW_LAND) * 100) / 100
        water.append(volume(x, line - POND_DEPTH, z, yaw, [size[0], POND_DEPTH, size[1]]))
    level["water"] = water
    if rivers:
        level["rivers"] = rivers
    return level, route


# A pond's depth and its water line under the lowest land around it; the game's shore (one
# ground cell) and half its bank (5 m) beyond the box are where the drawn water meets the land.
POND_DEPTH, POND_BELOW_LAND = 1.5, 0.5
POND_RIM = 4 + 2.5


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def land_height(level, x, z):
    """The game's ground before water cuts it: the hills, flattened to the roads (height 0)."""
    g = level["ground"]
    natural = g["base_height_m"] + sum(h["height_m"] * math.exp(-((x - h["x"]) ** 2 + (z - h["z"]) ** 2) / h["radius_m"] ** 2)
                                       for h in g["hills"] if h["radius_m"] > 0)
    edge = min(segment_distance(x, z, a, b) - road["width_m"] / 2
               for road in level["roads"] for a, b in zip(road["points"], road["points"][1:]))
    return natural * smoothstep(g["road_margin_m"], g["road_margin_m"] + 10, edge)


def segment_distance(x, z, a, b):
    dx, dz = b[0] - a[0], b[2] - a[2]
    length2 = dx * dx + dz * dz
    t = 0 if length2 == 0 else min(max(((x - a[0]) * dx + (z - a[2]) * dz) / length2, 0), 1)
    return math.hypot(a[0] + dx * t - x, a[2] + dz * t - z)


def lowest_land(level, x, z, yaw, size):
    """The lowest land over a pond's box grown by its drawn rim, every metre."""
    fx, fz = forward(yaw)
    rx, rz = right(yaw)
    w, l = size[0] + 2 * POND_RIM, size[1] + 2 * POND_RIM
    nw, nl = int(math.ceil(w)), int(math.ceil(l))
    return min(land_height(level, x + rx * (w * (i / nw - 0.5)) + fx * (l * (k / nl - 0.5)),
                           z + rz * (w * (i / nw - 0.5)) + fz * (l * (k / nl - 0.5)))
               for i in range(nw + 1) for k in range(nl + 1))


MIN_HILL_RADIUS = 15
RIVER_SURFACE_Y, RIVER_DEPTH = -2.0, 2.0
RIVER_BANK = 6.0  # the game's bank slope beyond the water line


def river_course(anchors, width):
    """A river across the whole ground from west to east through its anchor points (x, z), easing
    between them so that it crosses the road at right angles at each."""
    return {"width_m": width, "depth_m": RIVER_DEPTH, "surface_y": RIVER_SURFACE_Y,
            "points": [[r2(x), r2(river_z(x, anchors))] for x in range(-300, 301, 10)]}


def river_z(x, anchors):
    if x <= anchors[0][0]:
        return anchors[0][1]
    for (ax, az), (bx, bz) in zip(anchors, anchors[1:]):
        if x <= bx:
            t = (x - ax) / (bx - ax)
            return az + (bz - az) * (1 - math.cos(math.pi * t)) / 2
    return anchors[-1][1]


def river_crossings(route, anchors):
    """Distances along the route where it crosses the river, from the route's dense samples."""
    out = []
    for a, b in zip(route.samples, route.samples[1:]):
        da = a[2] - river_z(a[1], anchors)
        db = b[2] - river_z(b[1], anchors)
        if (da < 0) != (db < 0):  # a zero counts as above, so a touch is one crossing
            out.append(a[0])
    return out


def river_keeps_off_road(route, anchors, crossings, width, road_width=8):
    """Away from its bridges the river and its banks keep off the road, edges included."""
    pts = [(x, river_z(x, anchors)) for x in range(-300, 301, 10)]
    span = width / 2 + RIVER_BANK + 1  # half a square bridge
    need = width / 2 + RIVER_BANK + 1
    for s, x, z, yaw in route.samples[::2]:
        if any(abs(s - c) <= span + 2 for c in crossings):
            continue
        rx, rz = right(yaw)
        for side in (-road_width / 2, 0, road_width / 2):
            px, pz = x + rx * side, z + rz * side
            for (ax, az), (bx, bz) in zip(pts, pts[1:]):
                dx, dz = bx - ax, bz - az
                t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz)))
                if math.hypot(ax + dx * t - px, az + dz * t - pz) < need:
                    return False
    return True


def place_rivers(route, count, width, keep_clear, ponds, level):
    """Rivers crossing each column of the route once, on a north-south straight, each bridge
    clear of stops, gates, the start, the drop point and the ponds, and far from the other river."""
    span = width / 2 + RIVER_BANK + 1  # half a bridge, across
    clear = lambda s: route.straight_at(s, span + 3) and all(abs(s - k) > span + 30 for k in keep_clear)
    def square(s, anchors):
        # A north-south road met by the river running east-west: the bridge is short and straight.
        x, _, yaw = route.at(s)
        slope = (river_z(x + 2, anchors) - river_z(x - 2, anchors)) / 4
        return abs(math.sin(math.radians(yaw))) < 1e-6 and abs(slope) < 0.15

    columns = []
    for s, x, z, yaw in route.samples:
        if abs(math.sin(math.radians(yaw))) > 1e-6 or not clear(s):
            continue
        for column in columns:
            if abs(column["x"] - x) < 50:
                column["places"].append((x, z))
                break
        else:
            columns.append({"x": x, "places": [(x, z)]})
    columns.sort(key=lambda c: c["x"])
    rivers = []
    for k in range(count):
        found = None
        for target in (10 + (k - (count - 1) / 2) * 120, -60, 80, -120, 140):
            options = []
            for column in columns:
                places = [p for p in column["places"] if all(abs(p[1] - river_z(p[0], r)) >= 60 for r in rivers)]
                places.sort(key=lambda p: abs(p[1] - target))
                options.append(places[::3][:8])  # a few well apart
            for tried, anchors in enumerate(itertools.product(*options)):
                if tried > 1500:
                    break
                anchors = sorted(anchors)
                if any(abs(b[0] - a[0]) < 40 for a, b in zip(anchors, anchors[1:])):
                    continue
                crossings = river_crossings(route, anchors)
                # Ponds (at most 40 m long) stay off the channel and its banks.
                dry = all(abs(pz - river_z(px + dx, anchors)) > 20 + width / 2 + RIVER_BANK + 6
                          for px, pz in ponds for dx in (-20, 0, 20))
                if (dry and len(crossings) == len(anchors) and all(clear(s) and square(s, anchors) for s in crossings)
                        and river_keeps_off_road(route, anchors, crossings, width)):
                    found = anchors
                    break
            if found:
                break
        if not found:
            print("green %d: room for %d of %d rivers" % (level, len(rivers), count))
            break  # the route leaves room for fewer
        rivers.append(found)
    return [(anchors, width) for anchors in rivers]


def city_streets(width):
    lines = [-200, -100, 0, 100, 200]
    along = [-250 + 10 * i for i in range(51)]
    roads = []
    for x in lines:
        roads.append({"name": "north%d" % x, "width_m": width, "points": [[x, 0, z] for z in along]})
    for z in lines:
        roads.append({"name": "east%d" % z, "width_m": width, "points": [[x, 0, z] for x in along]})
    return roads


def join_street(streets, x, z):
    """Adds the point (x, z) to the street it lies on, in order along it."""
    for street in streets:
        pts = street["points"]
        along = 2 if pts[0][0] == pts[-1][0] else 0  # north streets run along z, east streets along x
        across = 2 - along
        if abs(pts[0][across] - (x, 0, z)[across]) > 1e-6:
            continue
        at = (x, 0, z)[along]
        if any(abs(p[along] - at) < 1e-6 for p in pts):
            return
        i = next(k for k, p in enumerate(pts) if p[along] > at)
        pts.insert(i, [x, 0, z])
        return
    raise AssertionError("corner end (%g, %g) is on no street" % (x, z))


def corner_runs(route):
    """The route's arcs as point runs, each from its first to its last point on the streets."""
    runs, run = [], None
    pts = route.points
    for i in range(1, len(pts)):
        ax, az = pts[i - 1]
        bx, bz = pts[i]
        straight = abs(ax - bx) < 1e-6 or abs(az - bz) < 1e-6
        if not straight:
            if run is None:
                run = [pts[i - 1]]
            run.append(pts[i])
        elif run is not None:
            runs.append(run)
            run = None
    if run is not None:
        runs.append(run)
    return runs


# Radius of the route's corners in the city, metres. A corner is its own road, joining the streets
# where it leaves them, this far from the crossing; along the street it still covers the asphalt
# for a while. The street between the crossing and that join needs room for the turns at both
# ends and a lane between them: at 30 m the corner overlapped it all along and traffic could not
# use it; from 35 m on it leaves a lane (the asset test checks every City level).
CITY_CORNER_M = 36


def city_ops(points):
    """Turtle ops along grid points; each turn is a CITY_CORNER_M corner centred on its junction."""
    ops, heading = [], None
    r = CITY_CORNER_M
    for i in range(1, len(points)):
        (ax, az), (bx, bz) = points[i - 1], points[i]
        h = 0 if bz > az else 180 if bz < az else 90 if bx > ax else 270
        if heading is not None:
            d = (h - heading) % 360
            assert d in (90, 270), points
            ops.append(("R" if d == 90 else "L", r, 90))
        d = abs(bx - ax) + abs(bz - az)
        trim = (r if i > 1 else 0) + (r if i < len(points) - 1 else 0)
        assert d - trim >= 25, (points, i)
        ops.append(("S", d - trim))
        heading = h
    return ops


def city_route(points):
    """The turtle route (x, z, yaw, ops) through grid points, starting along the first street."""
    (x0, z0), (x1, z1) = points[0], points[1]
    h = 0 if z1 > z0 else 180 if z1 < z0 else 90 if x1 > x0 else 270
    return (x0, z0, h, city_ops(points))


def fig(*indices):
    return [FIGURES[i] for i in indices]


LAYOUTS = [
    # ---- Green: country roads with wide bends ----
    dict(mode="green", level=1, time=250, reward=200, width=8,
         route=(-120, -260, 0, [("S", 150), ("R", 40, 90), ("S", 120), ("L", 40, 90), ("S", 140)]),
         stops=[(275, fig(0, 3))], checkpoints=[90, 200, 400, 470],
         coins=[60, 120, 330, 360, 440], gates=[], water=[(150, -45, (30, 40))],
         hills=[(150, -200, 70, 14), (-200, 80, 90, 20), (200, 200, 80, 16)]),
    dict(mode="green", level=2, time=300, reward=250, width=8,
         route=(-200, -260, 0, [("S", 120), ("R", 50, 90), ("S", 150), ("L", 50, 90), ("S", 100), ("L", 50, 90),
                                ("S", 100), ("R", 50, 90), ("S", 80)]),
         stops=[(270, fig(1, 4)), (655, fig(2, 0, 3))], checkpoints=[80, 180, 420, 560, 760],
         coins=[50, 100, 320, 500, 700], gates=[470], water=[(300, 40, (30, 30)), (640, -45, (30, 40))],
         branches=[(450, "R", [("S", 60), ("L", 40, 45), ("S", 40)])],
         hills=[(180, -200, 70, 16), (-50, 20, 45, 8), (200, 200, 70, 18)]),
    dict(mode="green", level=3, time=350, reward=300, width=8,
         route=(-240, -270, 0, [("S", 100), ("R", 40, 90), ("S", 200), ("L", 40, 90), ("S", 60), ("L", 40, 90),
                                ("S", 150), ("R", 40, 90), ("S", 60), ("R", 40, 90), ("S", 250)]),
         stops=[(230, fig(0)), (620, fig(3, 1)), (960, fig(4, 2, 0))],
         checkpoints=[70, 170, 330, 440, 680, 800, 1050],
         coins=[40, 190, 300, 480, 650, 800, 1000], gates=[460, 1010],
         water=[(280, 45, (40, 30)), (700, -40, (30, 30))],
         branches=[(350, "R", [("S", 80)]), (820, "L", [("S", 50), ("R", 40, 60), ("S", 30)])],
         hills=[(220, 200, 80, 20), (-150, 250, 60, 14), (200, -200, 60, 12)]),
    # ---- Snow: mountain roads, gentler and with long S-bends ----
    dict(mode="snow", level=1, time=250, reward=200, width=8,
         route=(-200, -240, 30, [("S", 120), ("L", 60, 60), ("S", 100), ("R", 60, 75), ("S", 120), ("L", 60, 45),
                                 ("S", 60)]),
         stops=[(230, fig(2, 4))], checkpoints=[80, 150, 420, 540],
         coins=[50, 150, 350, 460], water=[(200, 40, (30, 30))],
         hills=[(150, -200, 90, 30), (-220, 150, 80, 25), (220, 220, 60, 18)]),
    dict(mode="snow", level=2, time=350, reward=250, width=8,
         route=(-240, -280, 45, [("S", 100), ("L", 60, 45), ("S", 120), ("R", 60, 90), ("S", 120), ("L", 60, 90),
                                 ("S", 100), ("R", 60, 45), ("S", 60)]),
         stops=[(230, fig(0, 1)), (620, fig(3, 4, 2))], checkpoints=[80, 150, 400, 500, 700],
         coins=[60, 250, 400, 650, 730], gates=[440], water=[(350, -40, (30, 30)), (620, 40, (30, 30))],
         branches=[(420, "R", [("S", 70)])],
         hills=[(100, -220, 80, 28), (-200, 100, 70, 22), (200, 150, 90, 30)]),
    dict(mode="snow", level=3, time=300, reward=300, width=8,
         route=(-230, -270, 45, [("S", 100), ("L", 50, 45), ("S", 140), ("R", 50, 90), ("S", 140), ("L", 50, 90),
                                 ("S", 120), ("L", 50, 45), ("S", 60)]),
         stops=[(180, fig(1)), (440, fig(4, 0)), (640, fig(2, 3))],
         checkpoints=[80, 320, 540, 720],
         coins=[60, 240, 380, 560, 720], gates=[],
         water=[(260, -40, (30, 30)), (600, 45, (30, 30))],
         branches=[(520, "L", [("S", 60)])],
         hills=[(200, -200, 80, 26), (-200, 180, 90, 32)]),
    # ---- City: a 100 m grid of streets, corners rounded (CITY_CORNER_M) where the route turns; places by (x, z) ----
    dict(mode="city", level=1, time=250, reward=200, width=10,
         route=city_route([(-200, -235), (-200, -100), (100, -100), (100, 150)]),
         stops=[((-50, -100), fig(0, 3)), ((100, 50), fig(2, 4))],
         checkpoints=[(-200, -180), (-125, -100), (50, -100), (100, -40), (100, 90)],
         coins=[(-200, -150), (-110, -100), (20, -100), (100, 20)], water=[]),
    dict(mode="city", level=2, time=350, reward=250, width=10,
         route=city_route([(-100, -235), (-100, -100), (100, -100), (100, 100), (-100, 100), (-100, 225)]),
         stops=[((50, -100), fig(1, 2)), ((50, 100), fig(3, 0, 4))],
         checkpoints=[(-100, -180), (-20, -100), (100, -10), (100, 60), (-20, 100), (-100, 150)],
         drop_back=50, coins=[(-100, -150), (-40, -100), (100, 20), (0, 100), (-100, 160)],
         water=[("at", (-50, 50), (20, 20))]),
    dict(mode="city", level=3, time=300, reward=300, width=10,
         route=city_route([(-200, -235), (-200, -100), (0, -100), (0, 100), (200, 100), (200, 225)]),
         stops=[((-50, -100), fig(4)), ((0, 50), fig(0, 1)), ((150, 100), fig(2, 3, 4))],
         checkpoints=[(-200, -180), (-120, -100), (0, -40), (0, 20), (60, 100), (200, 145)],
         drop_back=50, coins=[(-200, -150), (-110, -100), (0, -20), (90, 100), (200, 140)],
         water=[("at", (150, -50), (20, 20))]),
]


# ---- Levels 4-15: laid out from a few numbers each, so difficulty rises in one place ----
# Per level (4..15): stops, and the share of the level's time the drive is planned to take at
# 30 km/h with 20 s a stop (the assets test allows 70 %; the autopilot finishes a little faster).
STOPS = {4: 2, 5: 2, 6: 3, 7: 3, 8: 3, 9: 3, 10: 3, 11: 4, 12: 4, 13: 4, 14: 5, 15: 5}
SHARE = {4: 0.50, 5: 0.52, 6: 0.54, 7: 0.55, 8: 0.56, 9: 0.57, 10: 0.58, 11: 0.59, 12: 0.60,
         13: 0.61, 14: 0.62, 15: 0.63}
GREEN_TIMES = {4: 300, 5: 350, 6: 300, 7: 450, 8: 350, 9: 400, 10: 450, 11: 350, 12: 350, 13: 450, 14: 470, 15: 500}
SNOW_CITY_TIMES = {4: 300, 5: 300, 6: 330, 7: 300, 8: 350, 9: 250, 10: 270, 11: 270, 12: 350, 13: 350, 14: 350, 15: 400}
SPEED_MPS = 30 / 3.6


def reward(level):
    return 200 + 50 * (level - 1)


def figures_for(level, stop):
    """1 passenger a stop early on, up to 5 late; the mix turns over so stops look different."""
    count = min(5, 1 + (level + stop - 3) // 3)
    return [FIGURES[(level * 3 + stop * 2 + j) % 5] for j in range(count)]


def serpentine_ops(length, columns, radius, gap, jog_deg, jog_every):
    """Columns north and south joined by U-turns; a full column may carry a jog out and back (two
    pairs of jog_deg bends) toward the next column, covering the same height as a plain one."""
    turn_len = math.pi * radius + gap
    column = (length - (columns - 1) * turn_len) / columns
    ops = []
    for c in range(columns):
        north = c % 2 == 0
        last = c == columns - 1
        jog = jog_deg > 0 and c % jog_every == 0 and column > 260 and not last
        if jog:
            out, back = ("R", "L") if north else ("L", "R")
            a = math.radians(jog_deg)
            piece = (column - 2 * (2 * radius * math.sin(a) + 20 * math.cos(a))) / 3
            ops += [("S", piece), (out, radius, jog_deg), ("S", 20), (back, radius, jog_deg), ("S", piece),
                    (back, radius, jog_deg), ("S", 20), (out, radius, jog_deg), ("S", piece)]
        else:
            ops.append(("S", column))
        if not last:
            turn = "R" if north else "L"
            ops += [(turn, radius, 90), ("S", gap), (turn, radius, 90)]
    return ops


def place_on_straights(route, wanted, keep_clear, margin=12.0, spacing=30.0):
    """Each wanted distance moved to the nearest straight point with `margin` metres of straight
    on both sides and `spacing` metres from every place already taken."""
    taken, placed = list(keep_clear), []
    candidates = [s for a, b in route.straights() if b - a > 2 * margin for s in range(int(a + margin), int(b - margin) + 1)]
    for s in wanted:
        ok = [c for c in candidates if all(abs(c - t) >= spacing for t in taken)]
        best = min(ok, key=lambda c: abs(c - s))
        taken.append(best)
        placed.append(best)
    return placed


def spread(length, every, first, avoid, clear=12.0, end_clear=30.0):
    out, s = [], first
    while s < length - end_clear:
        if all(abs(s - a) >= clear for a in avoid):
            out.append(s)
        s += every
    return out


def country_layout(mode, level):
    time = GREEN_TIMES[level] if mode == "green" else SNOW_CITY_TIMES[level]
    stops = STOPS[level]
    length = (SHARE[level] * time - 20 * stops) * SPEED_MPS
    if mode == "green":
        radius, gap = 40 if level < 10 else 35, 30
        jog_deg, jog_every = (45, 1) if level >= 10 else ((45, 2) if level >= 7 else (0, 1))
    else:
        radius, gap = 50, 20
        jog_deg, jog_every = (30, 1) if level >= 8 else (30, 2)
    turn_len = math.pi * radius + gap
    columns = 2 + (level - 4) // 4
    while (length - (columns - 1) * turn_len) / columns > 500 - radius:
        columns += 1
    while columns > 2 and (length - (columns - 1) * turn_len) / columns < 200:
        columns -= 1
    x0, z0 = -250, -230
    route = Path(x0, z0, 0, serpentine_ops(length, columns, radius, gap, jog_deg, jog_every))
    wanted = [route.length * (k + 1) / (stops + 1) for k in range(stops)]
    stop_s = place_on_straights(route, wanted, keep_clear=[0, route.length - 20], spacing=40)
    gates = []
    if mode == "green" and level % 2 == 1:
        gates = place_on_straights(route, [route.length * 0.3, route.length * 0.75][: 1 + level // 10],
                                   keep_clear=stop_s + [0, route.length - 20], spacing=25)
    rivers, bridges = [], []
    if mode == "green":
        rivers = place_rivers(route, 1 if level < 8 else 2, 12 + 2 * (level // 5),
                              stop_s + gates + [0, route.length - 20], [], level)
        bridges = [s for anchors, _ in rivers for s in river_crossings(route, anchors)]
    water = []
    for a, b in sorted(route.straights(), key=lambda r: r[0] - r[1]):
        mid = (a + b) / 2
        if (b - a >= 70 and all(abs(mid - s) > 40 for s in stop_s) and all(abs(mid - s) > 60 for s in bridges)
                and len(water) < 1 + level // 6):
            water.append((mid, 4 + 10 + 12, (20, min(40, b - a - 20))))  # road, half the pond, its hollow
    for anchors, width in rivers:
        for s, side, _ in water:
            px, pz, _ = route.at(s, side)
            assert all(abs(pz - river_z(px + dx, anchors)) > 20 + width / 2 + RIVER_BANK for dx in (-20, 0, 20)), (level, s)
    spacing = 2 * radius + gap
    hills = [(x0 + spacing * (c + 0.5), z, 50, h) for c, (z, h) in enumerate([(0, 12), (-120, 16), (120, 14), (40, 10)])]
    return dict(mode=mode, level=level, time=time, reward=reward(level), width=8, rivers=rivers,
                route=(x0, z0, 0, route_ops_of(route)),
                stops=[(s, figures_for(level, k)) for k, s in enumerate(stop_s)],
                checkpoints=spread(route.length, 130, 70, stop_s), coins=spread(route.length, 70, 40, stop_s + gates, clear=6),
                gates=gates, water=water, hills=hills)


def route_ops_of(route):
    return route.ops


def city_layout(level, points, stop_places, water=()):
    start = city_route(points)
    route = Path(*start)
    stop_s = [min(route.samples, key=lambda p: math.hypot(p[1] - x, p[2] - z))[0] for x, z in stop_places]
    return dict(mode="city", level=level, time=SNOW_CITY_TIMES[level], reward=reward(level), width=10,
                route=start,
                stops=[(s, figures_for(level, k)) for k, s in enumerate(stop_s)],
                checkpoints=spread(route.length, 130, 70, stop_s), coins=spread(route.length, 80, 40, stop_s, clear=6),
                water=[("at", place, (20, 20)) for place in water])


CITY_ROUTES = {
    4: ([(-200, -235), (-200, -100), (0, -100), (0, 100), (100, 100), (100, 245)], [(-60, -100), (0, 40)], [(-50, 50)]),
    5: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 100), (100, 100), (100, 245)],
        [(-150, -100), (0, 50)], [(50, -50)]),
    6: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 100), (100, 100), (100, 200), (245, 200)],
        [(-150, -100), (-50, 0), (100, 150)], [(-150, 50), (150, 50)]),
    7: ([(-200, -235), (-200, 0), (-100, 0), (-100, 100), (0, 100), (0, 0), (100, 0), (100, -100), (245, -100)],
        [(-200, -60), (-50, 100), (100, -50)], [(50, 50)]),
    8: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 100), (100, 100), (100, 200), (200, 200),
         (200, -245)], [(-150, -100), (0, 50), (150, 200)], [(150, -50), (-150, 150)]),
    9: ([(-235, -200), (-100, -200), (-100, -100), (0, -100), (0, 0), (100, 0), (100, 100), (200, 100), (200, 245)],
        [(-100, -150), (50, 0), (200, 170)], [(-50, 50)]),
    10: ([(-200, -135), (-200, 0), (-100, 0), (-100, 100), (0, 100), (0, 200), (100, 200), (100, 100), (200, 100),
          (200, -45)], [(-150, 0), (50, 200), (150, 100)], [(50, 50), (-150, -50)]),
    11: ([(-200, -85), (-200, 0), (-100, 0), (-100, 100), (0, 100), (0, 0), (100, 0), (100, -100), (245, -100)],
         [(-150, 0), (-50, 100), (50, 0), (100, -50)], [(-50, 50), (150, 50)]),
    12: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 200), (100, 200), (100, 100), (200, 100),
          (200, -245)], [(-150, -100), (0, 60), (50, 200), (200, 40)], [(50, 50), (-150, 50)]),
    13: ([(-235, -200), (-100, -200), (-100, -100), (0, -100), (0, 0), (100, 0), (100, 200), (-245, 200)],
         [(-150, -200), (0, -50), (100, 60), (40, 200)], [(50, 50), (-50, -150)]),
    14: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 100), (100, 100), (100, 0), (200, 0),
          (200, -245)], [(-200, -160), (-100, -50), (50, 100), (150, 0), (200, -150)], [(50, 50), (-150, 50)]),
    15: ([(-200, -235), (-200, -100), (-100, -100), (-100, 0), (0, 0), (0, 200), (100, 200), (100, 100), (200, 100),
          (200, -100), (100, -100), (100, -245)], [(-150, -100), (0, 60), (50, 200), (200, 20), (100, -170)],
         [(50, 50), (-150, 50), (150, -150)]),
}

LAYOUTS += [country_layout("green", level) for level in range(4, 16)]
LAYOUTS += [country_layout("snow", level) for level in range(4, 16)]
LAYOUTS += [city_layout(level, *CITY_ROUTES[level]) for level in range(4, 16)]

class Writer:
    """JSON with one entry a line where that keeps diffs small."""

    @staticmethod
    def inline(value):
        return json.dumps(value, separators=(", ", ": "))

    # Records that end in a list: the record's head on one line, its list so many a line.
    RECORDS = {"roads": ("points", 4), "rivers": ("points", 6), "stops": ("passengers", 1)}

    def records(self, out, key, value, list_key, per_line, comma):
        out.append('  "%s": [' % key)
        for i, record in enumerate(value):
            head = {k: v for k, v in record.items() if k != list_key}
            out.append("    " + self.inline(head)[:-1] + ', "%s": [' % list_key)
            items = record[list_key]
            for j in range(0, len(items), per_line):
                chunk = ", ".join(self.inline(p) for p in items[j:j + per_line])
                out.append("      " + chunk + ("," if j + per_line < len(items) else ""))
            out.append("    ]}" + ("," if i < len(value) - 1 else ""))
        out.append("  ]" + comma)

    def dump(self, level):
        out = ["{"]
        keys = list(level.keys())
        for n, key in enumerate(keys):
            value = level[key]
            comma = "," if n < len(keys) - 1 else ""
            if key in self.RECORDS:
                self.records(out, key, value, *self.RECORDS[key], comma)
            elif isinstance(value, list) and value:
                out.append('  "%s": [' % key)
                for i, item in enumerate(value):
                    out.append("    " + self.inline(item) + ("," if i < len(value) - 1 else ""))
                out.append("  ]" + comma)
            elif key == "ground":
                head = {k: v for k, v in value.items() if k != "hills"}
                if not value["hills"]:
                    out.append('  "ground": ' + self.inline(head)[:-1] + ', "hills": []}' + comma)
                    continue
                out.append('  "ground": ' + self.inline(head)[:-1] + ', "hills": [')
                for i, h in enumerate(value["hills"]):
                    out.append("    " + self.inline(h) + ("," if i < len(value["hills"]) - 1 else ""))
                out.append("  ]}" + comma)
            else:
                out.append('  "%s": %s%s' % (key, self.inline(value), comma))
        out.append("}")
        return "\n".join(out) + "\n"


def main(modes=None):
    for layout in LAYOUTS:
        if modes and layout["mode"] not in modes:
            continue
        level, route = build(layout)
        folder = os.path.join(HERE, layout["mode"])
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "level%02d.json" % layout["level"])
        with open(path, "w") as f:
            f.write(Writer().dump(level))
        xs = [p[0] for p in route.points]
        zs = [p[1] for p in route.points]
        stops = len(layout["stops"])
        drive = route.length / (30 / 3.6) + 20 * stops
        print("%-6s %2d: route %4.0f m, x %4.0f..%4.0f, z %4.0f..%4.0f, %d stops, ~%3.0f s of %d" % (
            layout["mode"], layout["level"], route.length, min(xs), max(xs), min(zs), max(zs), stops, drive, layout["time"]))
        assert max(map(abs, xs + zs)) <= 290, "route leaves the ground"


if __name__ == "__main__":
    import sys
    main(sys.argv[1:])  # modes to write (green, snow, city); none: all
