"""Pieces of Pourly level scenes and their winning replays.

A level description builds a `Level`, adds scenery with the helpers below and calls
`write_level(n, level, replay)`, which writes assets/scenes/N.json and
assets/solutions/N.json. Every level shares the same camera, UI copies, glass and tap
shapes, so a change made here reaches all levels when they are generated again.

World units: the camera sees x from -4.5 to 4.5 and y from -8 to 8 (orthographic size 8
on a 1080x1920 portrait screen, 120 pixels per unit). The level UI (buttons, pen, stars)
covers the band above y = 5.2; keep the play field below it.
"""

import json
import math
import os

# ---- screen and world ----------------------------------------------------------

SCREEN_W = 1080
SCREEN_H = 1920
CAMERA_SIZE = 8.0
CAMERA_POS = (0.0, 0.0)
HALF_W = CAMERA_SIZE * SCREEN_W / SCREEN_H  # 4.5
TOP_OF_FIELD = 5.2  # the level UI sits above this
GROUND_Y = -7.5  # centre of the ground strip
GROUND_TOP = GROUND_Y + 0.5
FULL_PEN = 25.0  # world units of pointer travel in a full pen
THREE_STAR_TRAVEL = 6.0  # at most this much travel keeps 76 % of the pen

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def world_to_screen(x, y):
    """Screen pixels (top-left origin, y down) of a world point, as the camera maps it."""
    sx = ((x - CAMERA_POS[0]) / (2 * CAMERA_SIZE * (SCREEN_W / SCREEN_H)) + 0.5) * SCREEN_W
    sy = (0.5 - (y - CAMERA_POS[1]) / (2 * CAMERA_SIZE)) * SCREEN_H
    return sx, sy


def screen_to_world(sx, sy):
    """World point under a screen pixel."""
    x = CAMERA_POS[0] + (sx / SCREEN_W - 0.5) * 2 * CAMERA_SIZE * (SCREEN_W / SCREEN_H)
    y = CAMERA_POS[1] + (0.5 - sy / SCREEN_H) * 2 * CAMERA_SIZE
    return x, y


def r3(v):
    """Rounds a number (or each number of a list) to 3 decimals for tidy files."""
    if isinstance(v, (list, tuple)):
        return [r3(x) for x in v]
    f = round(float(v), 3)
    return int(f) if f == int(f) and abs(f) < 1e6 else f


# ---- generic object and component builders -------------------------------------


def obj(name, position=None, rotation=None, scale=None, tag=None, layer=None, active=None,
        components=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def sprite(name, size, order=3, color=None):
    c = {"type": "SpriteRenderer", "sprite": name, "size": r3(size), "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def box(size, friction=None, trigger=False, offset=None):
    c = {"type": "BoxCollider2D"}
    if trigger:
        c["isTrigger"] = True
    c["size"] = r3(size)
    if offset is not None:
        c["offset"] = r3(offset)
    if friction is not None:
        c["friction"] = friction
    return c


def circle(radius, friction=None):
    c = {"type": "CircleCollider2D", "radius": r3(radius)}
    if friction is not None:
        c["friction"] = friction
    return c


def body(mass=None, frozen=False, freeze_x=False, freeze_y=False, freeze_rotation=False,
         gravity=None, body_type=None, **extra):
    """A Rigidbody2D. `frozen` holds position and rotation once the physics starts (an
    "Obstacle" turns dynamic then), so the movement behaviours alone move it."""
    c = {"type": "Rigidbody2D"}
    if body_type:
        c["bodyType"] = body_type
    if mass is not None:
        c["mass"] = mass
    if gravity is not None:
        c["gravityScale"] = gravity
    if frozen or freeze_x:
        c["freezePositionX"] = True
    if frozen or freeze_y:
        c["freezePositionY"] = True
    if frozen or freeze_rotation:
        c["freezeRotation"] = True
    c.update(extra)
    return c


def under(a, b, x, radius=0.25, gap=0.1):
    """Where a peg of `radius` sits so that its top is `gap` below the straight line a-b at
    x (measured square to the line): a stroke drawn along a-b settles onto it."""
    (ax, ay), (bx, by) = a, b
    t = (x - ax) / (bx - ax)
    ly = ay + (by - ay) * t
    length = math.hypot(bx - ax, by - ay)
    nx, ny = (by - ay) / length, -(bx - ax) / length  # unit normal
    if ny > 0:
        nx, ny = -nx, -ny  # the one pointing down
    d = radius + gap
    return (x + nx * d, ly + ny * d)


# ---- movement behaviours (each returns one component) --------------------------


def _v3(v):
    v = list(v)
    while len(v) < 3:
        v.append(0)
    return r3(v)


def movement(distance, frequency, circular=False):
    """TrignometricMovement: sine sway (y on a cosine when circular) about the placed spot."""
    c = {"type": "TrignometricMovement", "Distance": _v3(distance),
         "MovementFrequency": _v3(frequency)}
    if circular:
        c["circular"] = True
    return c


def tan_movement(distance, frequency):
    """TrignometricTanMovement: a tangent slide; it shoots off at each pole and comes back
    from the other side."""
    return {"type": "TrignometricTanMovement", "Distance": _v3(distance),
            "MovementFrequency": _v3(frequency)}


def swing(angle_limit_deg, frequency, axis="z"):
    """TrignometricRotation about one axis (z turns in the picture's plane)."""
    i = "xyz".index(axis)
    a = [0, 0, 0]
    f = [0, 0, 0]
    a[i] = angle_limit_deg
    f[i] = frequency
    return {"type": "TrignometricRotation", "AngleLimit": r3(a), "RotationFrequency": r3(f)}


def pulse(limit, frequency):
    """TrignometricScale: the scale pulses by `limit` (x, y[, z]) about the placed scale."""
    return {"type": "TrignometricScale", "ScaleLimit": _v3(limit),
            "ScaleFrequency": _v3(frequency)}


def rotate():
    """Rotate: spins about the y axis at 100 degrees per second."""
    return {"type": "Rotate"}


# ---- fixed level pieces -------------------------------------------------------


def camera(background="#BDE8FF"):
    burst = dict(type="ParticleSystem", lifetime=1.5, speed=4, sortingOrder=20)
    return obj("Main Camera", tag="MainCamera", position=[0, 0, -10], components=[
        {"type": "Camera", "orthographicSize": r3(CAMERA_SIZE), "backgroundColor": background},
        {"type": "AudioSource", "clip": "win.ogg", "playOnAwake": False},
    ], children=[
        obj("Confetti", position=[0, 1, 10], components=[dict(
            burst, sprite="sparkle", color="#FFE066", count=40, size=0.4)]),
        obj("Bubbles", position=[0, -1, 10], components=[dict(
            burst, sprite="particle_water", color="#6CC4FF", count=30, size=0.3)]),
    ])


def background():
    return obj("Background", position=[0, 0, 1],
               components=[sprite("background", [9, 16], order=-10)])


def event_system():
    return obj("EventSystem", components=[{"type": "EventSystem"}])


def game_manager(line_color="#2B3A55"):
    return obj("Level", components=[{
        "type": "GameManager",
        "lineColor": line_color,
        "lineMaterial": "Line",
        "Pencil": "/Pencil",
        "SurpriseGlass": "glass_surprised",
        "HappyGlass": "glass_happy",
        "PenCapacity": "/LevelUI/PenCapacity",
        "PenPercent": "/LevelUI/PenPercent",
        "Star1": "/LevelUI/Star1",
        "Star2": "/LevelUI/Star2",
        "Star3": "/LevelUI/Star3",
        "LevComp": "/LevelComplete",
    }])


def ground(y=GROUND_Y, x=0.0, width=9.0, name="Ground"):
    return obj(name, position=[x, y], components=[
        box([width, 1]), sprite("ground", [width + 0.2, 1.15], order=3)])


def walls():
    return [obj("Wall Left", position=[-4.9, 0], components=[box([0.8, 20])]),
            obj("Wall Right", position=[4.9, 0], components=[box([0.8, 20])])]


# The glass: its outer bottom is 1.389 below its origin, its rim 1.281 above.
GLASS_BOTTOM = -1.389
GLASS_RIM = 1.281
GLASS_INNER_HALF_TOP = 0.67
GLASS_OUTER_HALF_TOP = 0.81
# Trigger areas go on the layer the line test never casts against.
TRIGGER_LAYER = "Ignore Raycast"


def glass_y_on(surface_y):
    """The glass origin's y when its bottom stands on a surface at surface_y."""
    return surface_y - GLASS_BOTTOM


def glass_on_plank(px, py, length, rotation, along, thickness=0.3):
    """(x, y, rotation) of a glass standing on a plank centred at (px, py) and turned by
    `rotation` degrees, `along` units from the plank's centre along it (+ towards its
    right end)."""
    a = math.radians(rotation)
    ux, uy = math.cos(a), math.sin(a)  # along the plank
    nx, ny = -uy, ux  # its up
    h = thickness / 2 - GLASS_BOTTOM
    return (px + ux * along + nx * h, py + uy * along + ny * h, rotation)


# The glass's outline as three convex pieces: its left wall, its floor and its right wall.
# One concave outline would be cut into long slivers that taper to a point at the rim, and a
# heavy line that tips the glass sinks through such a sliver.
GLASS_WALLS = [
    [[-0.81, 1.281], [-0.616, -1.389], [-0.5, -1.059], [-0.67, 1.281]],
    [[-0.616, -1.389], [0.616, -1.389], [0.5, -1.059], [-0.5, -1.059]],
    [[0.616, -1.389], [0.81, 1.281], [0.67, 1.281], [0.5, -1.059]],
]


def glass_walls(friction=0.2):
    return [{"type": "PolygonCollider2D", "points": piece, "friction": friction}
            for piece in GLASS_WALLS]


def glass(x, y=None, rotation=0, mass=30, name="Glass", behaviours=None, **body_extra):
    """The target glass, as level 1 has it. y defaults to standing on the ground.
    body_extra goes to its Rigidbody2D (freezePositionX=True, gravityScale=..., ...)."""
    if y is None:
        y = glass_y_on(GROUND_TOP)
    rb = {"type": "Rigidbody2D", "mass": mass}
    rb.update(body_extra)
    comps = [rb] + list(behaviours or [])
    return obj(name, tag="GlassParent", position=[x, y], rotation=rotation, components=comps,
               children=[
                   obj("Face", components=[sprite("glass_neutral", [2, 3], order=2)]),
                   obj("Walls", components=glass_walls()),
                   # The counting areas are not in the line test's way: a stroke may start
                   # just above the rim or inside the glass.
                   obj("Fill", position=[0, -0.15], layer=TRIGGER_LAYER, components=[
                       box([1.0, 1.7], trigger=True), {"type": "GlassFill"}]),
                   obj("Out", position=[0, 1.55], layer=TRIGGER_LAYER, components=[
                       box([1.8, 0.4], trigger=True), {"type": "GlassOut"}]),
               ])


def chocks(x, surface_y=GROUND_TOP, name="Chock"):
    """Two small wooden blocks at the foot of a glass standing at x, so fluid spilled on
    the floor cannot shove it along."""
    half = 0.66 + 0.12  # clear of the walls, which flare out above the foot
    return [obj("%s Left" % name, position=[x - half, surface_y + 0.13], components=[
                box([0.24, 0.26], friction=1.0), sprite("obstacle_block", [0.26, 0.3])]),
            obj("%s Right" % name, position=[x + half, surface_y + 0.13], components=[
                box([0.24, 0.26], friction=1.0), sprite("obstacle_block", [0.26, 0.3])])]


def tap(x, y, state="WATER", force=(0, -10), name="Tap", facing="right", lifetime=None):
    """A tap whose spout mouth (where the stream starts) is at (x, y). facing="left"
    mirrors the art so the spout points down-left. state "LAVA" pours lava from the hot tap."""
    gen = {"type": "ParticleGenerator", "enabled": False, "particleForce": r3(list(force)),
           "particlesState": state, "particlesParent": "/Fluid"}
    if lifetime is not None:
        gen["PARTICLE_LIFETIME"] = lifetime
    art = "tap_lava" if state == "LAVA" else "tap"
    if facing == "left":
        art_obj = obj("Art", position=[0.39, 0.432], scale=[-1, 1, 1],
                      components=[sprite(art, [1.2, 1.2], order=4)])
    else:
        art_obj = obj("Art", position=[-0.39, 0.432],
                      components=[sprite(art, [1.2, 1.2], order=4)])
    return obj(name, tag="Interactive", position=[x, y], components=[
        gen, {"type": "AudioSource", "clip": "pour.ogg", "playOnAwake": False, "volume": 0.6},
    ], children=[art_obj])


def lava_tap(x, y, force=(0, -10), name="Lava Tap", facing="right"):
    return tap(x, y, state="LAVA", force=force, name=name, facing=facing)


def plank(name, x, y, length, rotation=0, thickness=0.3, friction=1.0, tag=None,
          rigidbody=None, behaviours=None, children=None, order=3):
    """A wooden plank. With tag "Obstacle" it needs a rigidbody (see body()); with a
    movement behaviour and no tag it is moving scenery on a static body."""
    comps = []
    if rigidbody is not None:
        comps.append(rigidbody)
    comps.append(box([length, thickness], friction=friction))
    comps.append(sprite("obstacle_block", [length, thickness + 0.1], order=order))
    comps += list(behaviours or [])
    return obj(name, position=[x, y], rotation=rotation, tag=tag, components=comps,
               children=children)


def post(name, x, y, height, thickness=0.3):
    """An upright plank."""
    return plank(name, x, y, height, rotation=90, thickness=thickness)


def peg(name, x, y, radius=0.25, friction=1.0, tag=None, rigidbody=None, behaviours=None):
    """A round red bumper."""
    comps = []
    if rigidbody is not None:
        comps.append(rigidbody)
    comps += [circle(radius, friction=friction), sprite("obstacle_round", [2 * radius] * 2)]
    comps += list(behaviours or [])
    return obj(name, position=[x, y], tag=tag, components=comps)


def heat(x, y, name="Heat", rotation=0, size=1.0, rigidbody=None, behaviours=None, tag="Hot"):
    """A flame on a hot plate; its collider is the plate and the lower flame. Particles
    that touch it rise and fade away."""
    comps = []
    if rigidbody is not None:
        comps.append(rigidbody)
    comps += [box([0.9 * size, 0.5 * size], offset=[0, -0.2 * size]),
              sprite("heat", [size, size], order=3)]
    comps += list(behaviours or [])
    return obj(name, tag=tag, position=[x, y], rotation=rotation, components=comps)


def flare(x, y, name="Flare", size=1.0, limit=(0.3, 0.9), frequency=(2.0, 2.0),
          base=(1.0, 1.0)):
    """A flame standing on a surface at (x, y) that flares up and dies down
    (TrignometricScale about its foot): the scaled parent sits at the foot, the flame with
    its "Hot" collider above it. Its scale swings by `limit` about `base`; a limit as large
    as the base would turn the flame upside down, so it is refused."""
    if limit[0] >= base[0] or limit[1] >= base[1]:
        raise ValueError("%s: a flare's limit must stay below its base scale" % name)
    flame = obj("Flame", tag="Hot", position=[0, 0.5 * size], components=[
        box([0.9 * size, 0.5 * size], offset=[0, -0.2 * size]),
        sprite("heat", [size, size], order=3)])
    return obj(name, position=[x, y], scale=[base[0], base[1], 1],
               components=[pulse(limit, frequency)], children=[flame])


def hot_plate(name, x, y, length, rotation=0, flames=None, behaviours=None):
    """A long hot strip (tag "Hot"): a metal bar with a row of flames on it; `flames`
    defaults to one flame per unit of length."""
    n = flames or max(1, int(round(length)))
    kids = []
    for i in range(n):
        fx = -length / 2 + length * (i + 0.5) / n
        kids.append(obj("Flame%d" % (i + 1), position=[fx, 0.4],
                        components=[sprite("heat", [0.8, 0.8], order=3)]))
    comps = [box([length, 0.3]), sprite("obstacle_block", [length, 0.3], order=3,
                                        color="#8C99A8")]
    comps += list(behaviours or [])
    return obj(name, tag="Hot", position=[x, y], rotation=rotation, components=comps,
               children=kids)


def hint(points, name="Hint"):
    """The hint drawing: a golden line through marker children along a working stroke."""
    kids = [obj("Marker%d" % (i + 1), position=[p[0], p[1]]) for i, p in enumerate(points)]
    return obj(name, tag="Hint", components=[
        {"type": "LineRenderer", "startWidth": 0.12, "endWidth": 0.12,
         "startColor": "#FFC93CCC", "endColor": "#FFC93CCC", "sortingOrder": 6},
        {"type": "HintScript"},
    ], children=kids)


def fluid():
    return obj("Fluid")


def pencil():
    return obj("Pencil", components=[swing(10, 12)], children=[
        obj("Art", position=[0.34, 0.34], components=[sprite("pencil", [0.8, 0.8], order=10)])])


def ui_copies():
    """The level's UI. The score-eligibility copy goes at once when the run already keeps one,
    so the level's own name-entry panel is a root object of its own that the kept one is
    handed."""
    return [{"name": "LevelUI", "template": "LevelUI"},
            {"name": "LevelComplete", "template": "LevelComplete", "active": False},
            {"name": "ScoreEligibility", "template": "ScoreEligibility",
             "override": {"CHeckScoreEligibility": {"EnterName": "/NameEntry",
                                                    "nameinput": "/NameEntry/Field"}}},
            {"name": "AudioAd", "template": "AudioAd"},
            {"name": "NameEntry", "template": "NameEntry", "active": False},
            {"name": "LevelExtras", "template": "LevelExtras"}]


class Level:
    """A level scene: camera, background, event system and controller first; then the
    ground, walls and whatever the description adds; then the hint, the fluid parent,
    the pencil and the UI copies."""

    def __init__(self, comment, background_color="#BDE8FF", line_color="#2B3A55",
                 with_ground=True, with_walls=True):
        self.comment = comment
        self.objects = [camera(background_color), background(), event_system(),
                        game_manager(line_color)]
        if with_ground:
            self.objects.append(ground())
        if with_walls:
            self.objects += walls()
        self.hint_points = None

    def add(self, *objects):
        for o in objects:
            if isinstance(o, list):
                self.objects += o
            else:
                self.objects.append(o)
        return self

    def set_hint(self, points):
        self.hint_points = [list(p) for p in points]
        return self

    def to_json(self):
        objs = list(self.objects)
        if self.hint_points:
            objs.append(hint(self.hint_points))
        objs += [fluid(), pencil()] + ui_copies()
        names = [o["name"] for o in objs]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise ValueError("two root objects share a name: %s" % ", ".join(sorted(dup)))
        return {"comment": self.comment, "objects": objs}


# ---- replays -----------------------------------------------------------------


def _frame(x, y, **flags):
    sx, sy = world_to_screen(x, y)
    f = dict(flags)
    f["x"] = round(sx, 1)
    f["y"] = round(sy, 1)
    return f


def polyline_points(points, step=0.2):
    """Points along a polyline (world units) at most `step` apart, corners kept."""
    out = [tuple(points[0])]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        d = math.hypot(bx - ax, by - ay)
        n = max(1, int(math.ceil(d / step)))
        for i in range(1, n + 1):
            out.append((ax + (bx - ax) * i / n, ay + (by - ay) * i / n))
    return out


def stroke(points, step=0.2):
    """Replay frames of one stroke through world points: a press at the first point, one
    held frame there (it lays the first point at no ink), one held frame per step along
    the polyline, then the release."""
    pts = polyline_points(points, step)
    frames = [_frame(*pts[0], pressed=True, held=True), _frame(*pts[0], held=True)]
    frames += [_frame(x, y, held=True) for x, y in pts[1:]]
    frames.append(_frame(*pts[-1], released=True))
    return frames


def idle(n):
    """n frames with the pointer up."""
    return [{} for _ in range(n)]


def tap_at(x, y):
    """A plain tap (press and release) at a world point: starts the level without ink."""
    return [_frame(x, y, pressed=True, held=True), _frame(x, y, released=True)]


def replay(*parts):
    """Joins strokes, idles and taps into one replay."""
    frames = []
    for p in parts:
        frames += p
    return {"screen": {"width": SCREEN_W, "height": SCREEN_H}, "frames": frames}


def travel(rep):
    """World units of pointer travel while held (what the pen pays for), from the frames
    as written (rounded pixels)."""
    total = 0.0
    last = None
    held_prev = False
    for f in rep["frames"]:
        if "x" in f:
            cur = screen_to_world(f["x"], f["y"])
        else:
            cur = last
        held = f.get("held", False)
        if held and held_prev and last is not None and cur is not None:
            total += math.hypot(cur[0] - last[0], cur[1] - last[1])
        held_prev = held
        last = cur
    return total


def ink_left(rep):
    return max(0.0, 1.0 - travel(rep) / FULL_PEN)


def stars_for(rep):
    p = math.floor(ink_left(rep) * 100)
    return 3 if p >= 76 else 2 if p >= 51 else 1 if p >= 26 else 0


# ---- files -------------------------------------------------------------------


def scene_path(n):
    return os.path.join(REPO, "assets", "scenes", "%s.json" % n)


def solution_path(n):
    return os.path.join(REPO, "assets", "solutions", "%s.json" % n)


def write_replay(path, rep):
    """Writes a replay; the stars it promises (its "expect" member, read by
    pourly --check-levels) come from rep or are kept from the file it replaces."""
    expect = rep.get("expect")
    if expect is None and os.path.exists(path):
        with open(path) as old:
            expect = json.load(old).get("expect")
    head = '{"expect": %s, ' % json.dumps(expect) if expect else "{"
    lines = [head + '"screen": {"width": %d, "height": %d}, "frames": [' % (
        rep["screen"]["width"], rep["screen"]["height"])]
    body_lines = [json.dumps(f) for f in rep["frames"]]
    lines.append(",\n".join(body_lines))
    lines.append("]}")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def note(name, lines, x, y, width, arrow=None):
    """A lesson board in the style of the second level's ink note: white lines of text on a
    dark board at (x, y) (reference pixels from the screen's centre, y up), shown until the
    level is set in motion. `arrow` is an optional (text, x, y) mark placed beside it, relative
    to the board's centre."""
    font = 34
    height = 26 + len(lines) * 44
    kids = []
    if arrow:
        mark, ax, ay = arrow
        kids.append(obj("Arrow", position=[ax, ay], components=[{
            "type": "Text", "text": mark, "fontSize": 54, "color": "#FFFFFF", "size": [80, 60]}]))
    kids.append(obj("Board", components=[{
        "type": "Image", "sprite": "", "size": [width, height],
        "color": [0.17, 0.23, 0.33, 0.82], "raycastTarget": False}]))
    kids.append(obj("Text", components=[{
        "type": "Text", "text": "\n".join(lines), "fontSize": font, "color": "#FFFFFF",
        "size": [width - 20, height - 16]}]))
    return obj(name, components=[{"type": "Canvas", "sortOrder": 2},
                                 {"type": "FirstPressGuide", "untilMotion": True}],
               children=[obj("Note", position=[x, y], children=kids)])


# A lesson for each new element, on the level that first shows it, placed where the level's
# taps, pegs and the lines it needs stay in view; each board goes once the level moves.
LESSON_NOTES = {
    1: [("HeavyNote", ["Your line is heavy: it falls and pushes.",
                       "Flames burn the water away."], 0, 420, 700)],
    2: [("LossNote", ["Lost when no new drop reaches the glass for 5 s,",
                      "or when the glass is not full 10 s after the start."], 0, 290, 860)],
    3: [("LavaNote", ["Lava is heavy: it holds", "the seesaw down.",
                      "Water that meets lava", "turns to gas."], -290, -400, 400)],
    4: [("TapsNote", ["Both taps pour", "at once; the flame",
                      "grows and shrinks."], 330, 360, 360)],
    # the first thing that moves from its place stands still until the level moves
    10: [("MoverNote", ["This bar stands still", "until the level starts,", "then it swings."],
          -40, -190, 400)],
}


def add_lessons(n, data):
    """The first level's hand traces its hint line until the first press; the second level
    points at the ink bar; the first levels with heat and heavy lines, the loss rules, lava,
    two taps and a moving thing, and the first thing that swings, each carry a note on it
    (LESSON_NOTES)."""
    names = [o["name"] for o in data["objects"]]
    if n == 1 and "Lesson" not in names:
        hint_object = next(o for o in data["objects"] if o["name"] == "Hint")
        ends = [c["position"] for c in hint_object["children"]]
        data["objects"].append({"name": "Lesson", "template": "Lesson", "override": {
            "FirstPressGuide": {"from": ends[0], "to": ends[-1]}}})
    if n == 2 and "InkNote" not in names:
        data["objects"].append({"name": "InkNote", "template": "InkNote"})
    for name, lines, x, y, width in LESSON_NOTES.get(n, []):
        if name not in names:
            data["objects"].append(note(name, lines, x, y, width))


def write_level(n, scene, rep):
    """Writes assets/scenes/N.json (scene: a Level or a finished dict) and
    assets/solutions/N.json (rep: a replay() dict, or None to leave it alone)."""
    data = scene.to_json() if isinstance(scene, Level) else scene
    add_lessons(n, data)
    with open(scene_path(n), "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")
    if rep is not None:
        write_replay(solution_path(n), rep)
    return data
