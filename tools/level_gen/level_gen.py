#!/usr/bin/env python3
"""Writes the career level templates and the time mode (resources/Levels/<Name>.json) from the
compact description data/levels/career.json and the city descriptions.

A level is a route through its city's junctions; stops, coins and the fuel
station sit at distances along it, in the driving half of the road (vehicles
keep right), so the bus only ever drives forward from one to the next.

    level_gen.py --data <data dir> [--out <folder for the templates>]
"""
import argparse
import json
import math
import os
import re
import sys

JUNCTION_CLEAR = 20.0  # metres a zone keeps from a turn, where the bus is cornering


class LevelError(Exception):
    pass


def num(v):
    """Whole numbers print without a fraction, the rest rounded to centimetres."""
    r = round(v, 2)
    return int(r) if r == int(r) else r


def vec(*v):
    return [num(x) for x in v]


class City:
    def __init__(self, data, number):
        path = os.path.join(data, "cities", f"City_{number}.json")
        try:
            with open(path) as f:
                d = json.load(f)
        except (OSError, ValueError) as e:
            raise LevelError(f"city {number}: cannot read cities/City_{number}.json ({e})")
        self.lane = d.get("laneWidth", 3.5)
        self.roads = d["roads"]

    def road_along(self, a, b):
        for r in self.roads:
            (fx, fz), (tx, tz) = r["from"], r["to"]
            if fx == tx == a[0] == b[0] and min(fz, tz) <= min(a[1], b[1]) and max(a[1], b[1]) <= max(fz, tz):
                return r
            if fz == tz == a[1] == b[1] and min(fx, tx) <= min(a[0], b[0]) and max(a[0], b[0]) <= max(fx, tx):
                return r
        return None


class Route:
    """The level's way through the city: straight legs between junctions."""

    def __init__(self, city, via, label):
        self.legs = []
        for a, b in zip(via, via[1:]):
            road = city.road_along(a, b)
            if not road:
                raise LevelError(f"{label}: the route leg {a} to {b} follows no road of the city")
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
            if road.get("oneWay"):
                rd = (road["to"][0] - road["from"][0], road["to"][1] - road["from"][1])
                if rd[0] * d[0] + rd[1] * d[1] < 0:
                    raise LevelError(f"{label}: the route leg {a} to {b} drives the one-way road {road['name']} the wrong way")
                offset = 0.0  # both lanes run our way: keep to the middle
            else:
                offset = city.lane  # between the two lanes of the right half
            self.legs.append((a, d, length, offset, road))

    def at(self, s, label):
        """Position, heading (yaw in degrees) and road `s` metres along the route."""
        start = 0.0
        for k, (a, d, length, offset, road) in enumerate(self.legs):
            if s <= start + length or k == len(self.legs) - 1:
                along = s - start
                if along < 0 or along > length:
                    raise LevelError(f"{label}: {num(s)} m is beyond the route's end")
                near_turn = (k > 0 and along < JUNCTION_CLEAR) or (k + 1 < len(self.legs) and length - along < JUNCTION_CLEAR)
                if near_turn:
                    raise LevelError(f"{label}: {num(s)} m along the route is within {num(JUNCTION_CLEAR)} m of a turn")
                right = (d[1], -d[0])
                x = a[0] + d[0] * along + right[0] * offset
                z = a[1] + d[1] * along + right[1] * offset
                yaw = math.degrees(math.atan2(d[0], d[1])) % 360
                return x, z, yaw, road
            start += length
        raise LevelError(f"{label}: the route is empty")


def local_to_world(x, z, yaw, lx, lz):
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    return x + lx * c + lz * s, z - lx * s + lz * c


def rot(pitch, yaw, roll=0):
    return vec(pitch, ((yaw + 180) % 360) - 180, roll)


def transform_ref(path):
    return {"ref": path, "component": "Transform"}


def placed(name, x, y, z, yaw, pitch=0):
    o = {"name": name, "position": vec(x, y, z)}
    if yaw or pitch:
        o["rotation"] = rot(pitch, yaw)
    return o


def trigger_zone(name, tag, x, z, yaw, trigger_size, mesh, mesh_size, material):
    """A tagged trigger the bus drives into, 1 m up, with the shape that shows it."""
    o = {"name": name, "tag": tag, "position": vec(x, 1, z)}
    if yaw:
        o["rotation"] = rot(0, yaw)
    o["components"] = [
        {"type": "BoxCollider", "size": trigger_size, "isTrigger": True},
        {"type": "MeshFilter", "mesh": mesh, "size": mesh_size},
        {"type": "MeshRenderer", "materials": [f"materials/{material}.json"]}]
    return o


LEVEL_KEYS = {"name", "city", "reward", "timeReward", "levelTime", "objective", "route", "start", "stops", "fuel",
              "coins", "timeBonus"}
REQUIRED_KEYS = {"name", "city", "reward", "objective", "route", "start"}


def build_level(desc, data):
    label = desc.get("name", "a level without a name")
    unknown = sorted(set(desc) - LEVEL_KEYS)
    if unknown:
        raise LevelError(f"{label}: unknown key {unknown[0]!r} (known: {', '.join(sorted(LEVEL_KEYS))})")
    missing = sorted(REQUIRED_KEYS - set(desc))
    if missing:
        raise LevelError(f"{label}: the key {missing[0]!r} is missing")
    name = desc["name"]
    city = City(data, desc["city"])
    route = Route(city, desc["route"], label)
    sx, sz, syaw, _ = route.at(desc["start"], f"{label}: start")
    children = [placed("StartPos", sx, 0.3, sz, syaw)]

    # The intro flight: from high behind the start down to just behind the bus.
    def behind(n, lx, y, lz, pitch, dyaw):
        x, z = local_to_world(sx, sz, syaw, lx, lz)
        return placed(n, x, y, z, syaw + dyaw, pitch)
    children.append({"name": "CameraPath", "children": [
        behind("A1", 2.5, 48, -77, 22, -4), behind("A2", 2.5, 9, -21, 14, -6),
        behind("B1", 2.5, 9, -21, 14, -6), behind("B2", 0, 5, -12, 10, 0)]})

    carrier = {
        "type": "LevelInfoCarrier",
        "levelReward": desc["reward"],
        "TimelevelReward": desc.get("timeReward", 0),
        "levelTime": desc.get("levelTime", 0),
        "objective": desc["objective"],
        "Busspoints": [],
        "truckStartPos": transform_ref(f"{name}/StartPos"),
        "EnvNo": desc["city"],
        "cameraAnimPositions": [
            {"startPos": transform_ref(f"{name}/CameraPath/A1"), "endPos": transform_ref(f"{name}/CameraPath/A2")},
            {"startPos": transform_ref(f"{name}/CameraPath/B1"), "endPos": transform_ref(f"{name}/CameraPath/B2")},
        ],
    }

    stops = desc.get("stops", [])
    seated = 0
    last_at = desc["start"]
    for i, st in enumerate(stops):
        slabel = f"{label}: stop {i}"
        # [metres along the route, passengers boarding, passengers alighting];
        # the final stop is [metres] and lets everybody off.
        at = st[0]
        if at <= last_at + 30:
            raise LevelError(f"{slabel}: at {num(at)} m it is not at least 30 m ahead of the one before")
        last_at = at
        x, z, yaw, _ = route.at(at, slabel)
        last = i + 1 == len(stops)
        if last != (len(st) == 1) or (not last and len(st) != 3):
            raise LevelError(f"{slabel}: a stop is [metres, boarding, alighting], the final one [metres]")
        board = 0 if last else st[1]
        alight = seated if last else st[2]
        if not last and board < 1:
            raise LevelError(f"{slabel}: a stop before the final one boards at least one passenger")
        if alight > seated:
            raise LevelError(f"{slabel}: {alight} get off but only {seated} ride")
        seated += board - alight
        carrier["Busspoints"].append({"ref": f"{name}/Stop{i}"})
        stop_path = f"{name}/Stop{i}"
        humans = [{"ref": f"{name}/Passengers{i}/P{k}"} for k in range(board)]
        away = max(alight, 1)
        stop = {
            "name": f"Stop{i}", "tag": "BusPoint", "active": False, "position": vec(x, 1, z),
        }
        if yaw:
            stop["rotation"] = rot(0, yaw)
        stop["components"] = [
            {"type": "BoxCollider", "size": [7, 4, 14], "isTrigger": True},
            {"type": "BusPointInfo",
             "truckPos": transform_ref(f"{stop_path}/TruckPos"),
             "cameraPos": transform_ref(f"{stop_path}/CameraPos"),
             "Humans": humans,
             "path": [transform_ref(f"{stop_path}/Away{k}") for k in range(away)],
             "HumansToLoad": board, "HumansToUnload": alight, "islastStop": last},
        ]
        stop["children"] = [
            {"name": "TruckPos", "position": [0, -0.7, 0]},
            {"name": "CameraPos", "position": [10, 5, -12], "rotation": [15, -35, 0]},
        ] + [{"name": f"Away{k}", "position": vec(9, -1, 6.0 + 2.5 * k)} for k in range(away)]
        children.append(stop)
        # The waiting passengers stand on the kerb beside the stop; they are
        # not under the stop, which is switched off when the bus arrives.
        group = {"name": f"Passengers{i}"}
        if board:
            group["children"] = []
            for k in range(board):
                px, pz = local_to_world(x, z, yaw, 6, -2 + 1.5 * k)
                p = {"name": f"P{k}", "position": vec(px, 0, pz)}
                if yaw:
                    p["rotation"] = rot(0, yaw)
                p["prefab"] = "Passengers/Passenger"  # a figure whose limbs swing as it walks
                group["children"].append(p)
        children.append(group)

    if "fuel" in desc:
        fx, fz, fyaw, _ = route.at(desc["fuel"], f"{label}: fuel station")
        carrier["truckendPos"] = transform_ref(f"{name}/TankerEnd")
        carrier["camerendPos"] = {"ref": f"{name}/RefuelCamera"}
        carrier["partical"] = {"ref": f"{name}/FuelParticles"}
        children.append(trigger_zone("FuelStation", "FuleTrigger", fx, fz, fyaw, [7, 4, 10], "Cube", [7, 0.1, 10], "Road"))
        children.append(placed("TankerEnd", fx, 0.3, fz, fyaw))
        cx, cz = local_to_world(fx, fz, fyaw, 11.5, -10)
        cam = {"name": "RefuelCamera", "active": False, "position": vec(cx, 6, cz), "rotation": rot(15, fyaw - 50),
               "components": [{"type": "Camera"}]}
        children.append(cam)
        children.append({"name": "FuelParticles", "active": False, "position": vec(fx, 3, fz)})
    if not stops and "fuel" not in desc:
        raise LevelError(f"{label}: a level needs stops or a fuel station")

    for k, s in enumerate(desc.get("coins", [])):
        cx, cz, _, _ = route.at(s, f"{label}: coin {k}")
        children.append(trigger_zone(f"Coin{k}", "Coins", cx, cz, 0, [2, 2, 2], "Cylinder", [1, 0.2, 1], "Coin"))
    for k, s in enumerate(desc.get("timeBonus", [])):
        bx, bz, byaw, _ = route.at(s, f"{label}: time bonus {k}")
        children.append(trigger_zone(f"Bonus{k + 1}", "timer", bx, bz, byaw, [14, 4, 3], "Cube", [2, 2, 0.2],
                                     "Building"))

    return {"objects": [{"name": name, "components": [carrier], "children": children}]}


def dumps(doc):
    """Indented JSON with every list of numbers on one line, as the editor writes it."""
    text = json.dumps(doc, indent=2)
    return re.sub(r"\[\s+(-?[\d.]+(?:,\s+-?[\d.]+)*)\s+\]",
                  lambda m: "[" + ", ".join(m.group(1).replace(",", " ").split()) + "]", text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", help="folder for the templates (default: <data>/resources/Levels)")
    a = ap.parse_args()
    out = a.out or os.path.join(a.data, "resources", "Levels")
    desc_path = os.path.join(a.data, "levels", "career.json")
    try:
        with open(desc_path) as f:
            desc = json.load(f)
    except (OSError, ValueError) as e:
        print(f"level_gen: levels/career.json: {e}", file=sys.stderr)
        return 2
    os.makedirs(out, exist_ok=True)
    try:
        if not isinstance(desc.get("levels"), list) or not isinstance(desc.get("timeMode"), dict):
            raise LevelError("it needs a list \"levels\" and an object \"timeMode\"")
        for level in desc["levels"] + [desc["timeMode"]]:
            doc = build_level(level, a.data)
            with open(os.path.join(out, level["name"] + ".json"), "w") as f:
                f.write(dumps(doc) + "\n")
    except LevelError as e:
        print(f"level_gen: levels/career.json: {e}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
