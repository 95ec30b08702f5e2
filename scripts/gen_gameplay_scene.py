#!/usr/bin/env python3
"""Writes content/scenes/gameplay.json: ten levels, three characters, four cars."""
import argparse
import json
import math
import pathlib
import random
import zlib

LEVELS, CHARACTERS, CARS = 10, 3, 4
PLAYER_LAYER = 8
GROUND_LAYER = 9  # what the drivers' foot rays stand on
CITY_LAYER = 11  # the city's solid buildings, kerbs, lamps, trees and landmarks
# Trigger volumes; a car's enter zone and seat remember whoever comes in, and the city's walls
# and lamps are not to, so the zones are set apart from the city's layer.
ZONE_LAYER = 2
DAY_SECONDS = 720  # a whole day and night: twelve minutes
INSTRUCTIONS = [
    "Follow the bomb carrier and stop him before the city blows up.",
    "Reach the crossing and watch what happens at the lights.",
    "Find the gang's hideout across the river.",
    "Deliver the pizza to the house on the hill.",
    "Chase the getaway car to the harbour.",
    "Stop the truck before it reaches the bridge.",
    "Pick up the girl at the mall and drive her home.",
    "Get to the stadium before the match starts.",
    "Escape the police and reach the safe house.",
    "Roam the city freely and collect the coins.",
]


def obj(oid, name=None, active=True, components=None, children=None, **extra):
    o = {"id": oid, "name": name or oid}
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def group(oid, prefix, count, active=False, components=None, **extra):
    return obj(oid, children=[obj(f"{prefix}{i}", active=active, components=components, **extra)
                              for i in range(count)])


def button(*bindings):
    return [{"type": "Image"}, {"type": "Button", "onClick": [dict(b) for b in bindings]}]


def hold(down, up, pedal):
    """A touch control held down: the vehicle manager's pedal or steer op while the pointer is on it."""
    def manager(pressed):
        return {"target": "VehicleManager", "type": "VehicleManager", "op": pedal, "arg": pressed}
    return [{"type": "Image"}, {"type": "EventTrigger",
                                "onPointerDown": [b for b in (down, manager(True)) if b],
                                "onPointerUp": [b for b in (up, manager(False)) if b]}]


def call(op, arg=None):
    b = {"target": "GameManager", "type": "Gameplay", "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def slider(oid, op, label_id, value):
    return obj(oid, components=[{"type": "Slider", "minValue": 0, "maxValue": 100, "value": value,
                                 "onValueChanged": [call(op)]}],
               children=[obj(label_id, "Label", components=[{"type": "Text", "text": f"{value}%"}])])


def text(oid, value, name=None, active=True):
    return obj(oid, name, active=active, components=[{"type": "Text", "text": value}])


def panels():
    return [
        obj("PausePanel", active=False, children=[
            obj("ResumeButton", components=button(call("Resume"))),
            obj("RestartButton", components=button(call("restart"))),
            obj("HomeButton", components=button(call("Time1"), call("Home"))),
            slider("MusicSlider", "MusicControl", "MusicLabel", 100),
            slider("SoundSlider", "SoundControl", "SoundLabel", 100),
            slider("SensitivitySlider", "SenstivityControl", "SensitivityLabel", 50),
        ]),
        obj("CompletePanel", active=False, children=[
            text("CompleteText", "Mission complete! +10000"),
            obj("NextButton", components=button(call("Next"))),
        ]),
        obj("FailPanel", active=False, children=[text("Response", "Response In: 05")]),
        obj("FailedPanel", active=False, children=[
            text("FailedText", "Mission failed"),
            obj("RetryButton", components=button(call("restart"))),
        ]),
        obj("SparePanel", active=False),
        obj("InstructionPanel", active=False, children=[text("Instruction", "")]),
        obj("MessagePanel", active=False, children=[text("MessageText", "Well done!")]),
    ]


def canvas():
    fade = [{"type": "Image", "color": [1, 1, 1, 1]}]
    # The prompt comes first, so every control draws over it and takes the touch.
    crosshair = {"type": "FireModeCrosshair", "crosshair": "Crosshair", "controls": "Controls"}
    return laid_out(obj("Canvas", layer=5, position=SCREEN_CENTRE,
                        components=[{"type": "Canvas", "clickSound": "ButtonClick"}, rect(*SCREEN), crosshair],
                        children=
        interaction_prompt() + [
        obj("Controls", active=False, children=[
            obj("Joystick", components=fade + [{"type": "VirtualJoystick"}]),
            obj("FireButton", components=fade + fire_pad()),
            run_button(),
            obj("PauseButton", components=button(call("Pause"))),
            # Shown by the car's door zone while the player stands at the door.
            obj("DriveButton", active=False, components=button(
                {"target": "GameController", "type": "GameController", "op": "ActivateDrev"}, call("B"))),
            obj("BringCarButton", components=button(call("Controltocar"))),
        ] + on_foot_hud()),
        obj("TopBar", active=False, children=[
            text("Levelno", "Level 1"),
            obj("MiniMap", components=fade),
        ]),
        obj("MobileImage", active=False, components=[{"type": "Image"}]),
        obj("BigMobile", active=False, components=button(call("mobileon"))),
        # The phone rings while its prompt is up.
        obj("Smallmobile", active=False, components=button(call("smallmobileoff")) + [
            {"type": "AudioSource", "clip": "PhoneRing", "loop": True, "playOnAwake": True, "volume": 0.6}]),
        obj("Phone", components=[{"type": "Animator", "controller": "Phone"}], children=[
            obj("ClosePhone", components=button(call("mobileoff"))),
        ]),
        text("AdNotice", "An ad is coming in 5 seconds", active=False),
        # Pressed, the skip button goes: the opening it skips is over.
        obj("SkipButton", active=False, components=button(
            call("SkipBtn"), {"target": "SkipButton", "op": "SetActive", "arg": False})),
        obj("DriveControls", active=False, children=[
            obj("DrivePauseButton", components=button(call("Pause"))),
            obj("Accelerate", components=hold(call("pointerdown"), call("pointerup"), "Gas")),
            obj("Brake", components=hold(None, None, "Brake")),
            # Shown by the vehicle manager while the control type is touch.
            obj("SteerButtons", children=[obj("SteerLeft", components=hold(None, None, "SteerLeft")),
                                          obj("SteerRight", components=hold(None, None, "SteerRight"))]),
            obj("ExitCarButton", components=button(
                *[{"target": f"Player{i}", "type": "Transform", "op": "SetParent", "arg": None}
                  for i in range(CHARACTERS)],
                {"target": "GameController", "type": "GameController", "op": "ActivateTPS"},
                call("cartocontrol"))),
        ]),
        obj("EnterButtons", children=[obj(f"EnterCar{i}", active=False, components=button(
            {"target": f"EnterZone{i}", "type": "VehicleData", "op": "EnterCarButtonFunction"}))
            for i in range(CARS)]),
        obj("LoadingPanel", active=False, children=[text("LoadingText", "Loading...")]),
    ] + hud_overlay() + panels()))


# The canvas is a screen-space overlay for a 1280x720 screen: an element's world position is its
# screen point in pixels, its local position is relative to its parent's centre.
SCREEN = (1280, 720)
SCREEN_CENTRE = [SCREEN[0] / 2, SCREEN[1] / 2, 0]
CROSSHAIR_Y = 86


def rect(width, height):
    return {"type": "RectTransform", "width": width, "height": height}


def widget(oid, components, at=(0, 0), size=(100, 30), active=True, children=None):
    r = dict(rect(*size), anchoredPosition=list(at))
    return obj(oid, active=active, components=[r] + components, children=children)


def on_foot_hud():
    """The player's health bar and the held-item panel, shown with the on-foot controls."""
    health_bar = widget("HealthBar", [{"type": "UIHealhBar", "IsPlayerHealthBar": True,
                                       "HealthBarImage": "HealthFill", "HealthPointsText": "HealthNumbers"}],
                        at=(-440, 300), size=(300, 24), children=[
        widget("HealthFill", [{"type": "Image", "color": [0, 1, 0, 1]}], size=(300, 24)),
        widget("HealthNumbers", [{"type": "Text", "text": ""}], size=(300, 24)),
    ])
    item_panel = widget("ItemPanel", [{"type": "UIItemInformation", "EmptySprite": "HandIcon", "Icon": "ItemIcon",
                                       "ItemName": "ItemName", "ItemQuantity": "ItemQuantity",
                                       "BulletLabel": "BulletLabel", "BulletQuantity": "BulletQuantity",
                                       "ItemHealth": "ItemHealth"}], at=(480, 280), size=(240, 120), children=[
        widget("ItemIcon", [{"type": "Image", "sprite": "HandIcon"}], at=(-80, 10), size=(64, 64)),
        widget("ItemName", [{"type": "Text", "text": "Hand"}], at=(30, 30)),
        widget("ItemQuantity", [{"type": "Text", "text": ""}], at=(30, 0)),
        widget("BulletLabel", [], at=(30, -30), active=False, children=[
            widget("BulletQuantity", [{"type": "Text", "text": ""}])]),
        widget("ItemHealth", [{"type": "Image", "color": [1, 1, 1, 1]}], at=(0, -55), size=(220, 8)),
    ])
    return [health_bar, item_panel]


def interaction_prompt():
    """The pick-up and drive prompt, floating above the item or the car it names."""
    return [
        obj("InteractMessages", components=[{"type": "UIInteractMessages", "PickUpMessageObject": "PickUpPrompt",
                                             "ShowItemNameOnText": True, "WarningText": "PromptText",
                                             "Offset": [0, 1, 0], "VehicleOffset": [0, 2.5, 0]}]),
        # Held down, the prompt holds Interact, as E and the gamepad's X do: a held touch picks up.
        widget("PickUpPrompt", [{"type": "VirtualButton", "buttonName": "Interact"}, {"type": "TouchButton"}],
               active=False, size=(220, 36), children=[
            widget("PromptText", [{"type": "Text", "text": ""}], size=(220, 36))]),
    ]


def hud_overlay():
    """The crosshair with the hit marker and the damage number, over everything else."""
    return [
        # Shown in fire mode; letting presses through to the world, which fire.
        widget("Crosshair", [{"type": "Image", "color": [0.65, 1, 0.3, 1], "raycastTarget": False}], active=False,
               size=(56, 56)),
        widget("HitMarker", [{"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False}, {"type": "AudioSource"},
                             {"type": "HitMarkerEffect", "HitAudioClip": "HitTick",
                              "CriticalDamageAudioClip": "CriticalHit", "HitTags": ["Enemy"],
                              "HitColor": [1, 1, 1, 1], "ShowDamage": True, "DamageText": "DamageNumber"}],
               size=(48, 48)),
        widget("DamageNumber", [{"type": "Text", "text": ""}], size=(80, 30)),
    ]


def fire_pad():
    """Held down, the on-screen fire pad holds the Fire button, as the mouse and Ctrl do."""
    return [{"type": "VirtualButton", "buttonName": "Fire"}, {"type": "TouchButton"}]


def run_button():
    return obj("RunButton", components=[{"type": "Image", "color": [1, 1, 1, 1]},
                                        {"type": "VirtualButton", "buttonName": "Run"}] + run_lock(),
               children=[obj("RunLock", active=False, components=[{"type": "Image"}])])


def run_lock():
    """Sliding onto the run button with the stick pushed runs; resting there locks the run."""
    return [{"type": "RunButton", "playerJoystick": "Joystick", "lockImage": "RunLock"}]


# Where the canvas's elements sit: anchored to the corners and edges of a landscape phone screen
# (1280x720 units) that any window stretches; colours that read over the city; button captions.
PANEL_SHADE = [0.04, 0.06, 0.11, 0.96]
CARD_SHADE = [0.11, 0.14, 0.22, 0.94]
TOAST_SHADE = [0.05, 0.07, 0.12, 0.85]
ORANGE, BLUE, GREEN, RED, SLATE = [1, 0.58, 0.12, 1], [0.22, 0.5, 0.9, 1], [0.2, 0.68, 0.32, 1], \
    [0.82, 0.26, 0.22, 1], [0.2, 0.25, 0.36, 0.9]
WHITE, DARK, GOLD, MUTED = [1, 1, 1, 1], [0.08, 0.08, 0.1, 1], [1, 0.84, 0.3, 1], [0.75, 0.8, 0.9, 1]


def anchored(w, h, anchor, pos=(0, 0), pivot=None):
    return {"width": w, "height": h, "anchoredPosition": list(pos), "anchorMin": list(anchor),
            "anchorMax": list(anchor), "pivot": list(pivot or anchor)}


def top_left(w, h, x, y):
    return anchored(w, h, (0, 1), (x, -y))


def top_right(w, h, x, y):
    return anchored(w, h, (1, 1), (-x, -y))


def bottom_left(w, h, x, y):
    return anchored(w, h, (0, 0), (x, y))


def bottom_right(w, h, x, y):
    return anchored(w, h, (1, 0), (-x, y))


def top(w, h, y):
    return anchored(w, h, (0.5, 1), (0, -y))


def middle(w, h, x=0, y=0):
    return anchored(w, h, (0.5, 0.5), (x, y))


def shade(oid, color):
    """A panel's backdrop: an image filling the panel, drawn under the rest of it."""
    return obj(oid, "Backdrop", components=[{"type": "Image", "color": color}])


def see_through(o):
    """A drawn object that lets pointers through to what is under it."""
    for c in o["components"]:
        if c["type"] == "Image":
            c["raycastTarget"] = False
    return o


def caption(oid, value, at, size, color=WHITE):
    return obj(oid, components=[dict({"type": "RectTransform"}, **at),
                                {"type": "Text", "text": value, "fontSize": size, "color": color}])


def health_back():
    """The health bar's track, reaching under the numbers below it."""
    return obj("HealthBack", "Backdrop", components=[
        {"type": "RectTransform", "width": 8, "height": 34, "anchoredPosition": [0, 4], "anchorMin": [0, 0],
         "anchorMax": [1, 1], "pivot": [0.5, 1]}, {"type": "Image", "color": [0.05, 0.06, 0.1, 0.8]}])


def pressable(at, color, label, size=26, key=None):
    return {"rect": at, "color": color, "label": (label, size), "key": key}


def slider_place(x, y, name, title):
    return {f"{name}Slider": {"rect": middle(320, 28, x, y)},
            f"{name}Label": {"rect": anchored(110, 40, (1, 0.5), (12, 0), (0, 0.5)), "text": (24, WHITE)},
            f"{name}Caption": caption(f"{name}Caption", title, middle(320, 34, x, y + 40), 24, MUTED)}


def pause_layout():
    rows = {}
    for i, (name, title) in enumerate([("Music", "Music"), ("Sound", "Sound"), ("Sensitivity", "Sensitivity")]):
        rows.update(slider_place(230, 80 - 110 * i, name, title))
    captions = [rows.pop(k) for k in [k for k in rows if k.endswith("Caption")]]
    return dict(rows, **{
        "PausePanel": {"before": [shade("PauseBackdrop", PANEL_SHADE)],
                       "after": [caption("PauseTitle", "Paused", top(600, 60, 40), 44)] + captions},
        "ResumeButton": pressable(middle(280, 70, -260, 90), GREEN, "Resume", 30, "Escape"),
        "RestartButton": pressable(middle(280, 70, -260, 0), ORANGE, "Restart", 30),
        "HomeButton": pressable(middle(280, 70, -260, -90), BLUE, "Home", 30),
    })


def end_panels_layout():
    return {
        "CompletePanel": {"before": [shade("CompleteBackdrop", [0.03, 0.09, 0.05, 0.9])]},
        "CompleteText": {"rect": middle(900, 90, 0, 60), "text": (48, GOLD)},
        "NextButton": pressable(middle(280, 80, 0, -90), GREEN, "Next", 34, "Return"),
        "FailPanel": {"before": [shade("FailBackdrop", [0.3, 0.02, 0.02, 0.6])]},
        "Response": {"rect": middle(700, 100), "text": (56, WHITE)},
        "FailedPanel": {"before": [shade("FailedBackdrop", PANEL_SHADE)]},
        "FailedText": {"rect": middle(800, 90, 0, 60), "text": (52, [1, 0.4, 0.35, 1])},
        "RetryButton": pressable(middle(280, 80, 0, -90), ORANGE, "Retry", 34, "Return"),
        # Clear of the health bar above it and of the car buttons beside it.
        "InstructionPanel": {"rect": middle(600, 160, 0, 5), "before": [shade("InstructionBackdrop", CARD_SHADE)],
                             "after": [caption("InstructionTitle", "Mission", top(400, 40, 10), 28, GOLD)]},
        "Instruction": {"rect": middle(560, 90, 0, -20), "text": (26, WHITE)},
        "MessagePanel": {"rect": top(440, 90, 160), "before": [shade("MessageBackdrop", TOAST_SHADE)]},
        "MessageText": {"text": (36, GOLD)},
        "LoadingPanel": {"before": [shade("LoadingBackdrop", [0.03, 0.04, 0.08, 1])]},
        "LoadingText": {"text": (48, WHITE)},
    }


def hud_layout():
    return {
        # At the screen's centre, where the camera's crosshair ray aims.
        "Joystick": {"rect": bottom_left(220, 220, 50, 40), "sprite": "Circle"},
        "FireButton": {"rect": bottom_right(160, 160, 40, 40), "sprite": "Circle",
                       "after": [caption("FireLabel", "FIRE", middle(160, 50), 30, DARK)]},
        "RunButton": {"rect": bottom_right(120, 120, 220, 50), "sprite": "Circle",
                      "after": [caption("RunLabel", "RUN", middle(120, 40), 26, DARK)]},
        "RunLock": {"rect": anchored(40, 40, (0.5, 1), (0, 6), (0.5, 0)), "color": GOLD},
        "PauseButton": pressable(top_right(90, 70, 20, 20), SLATE, "Pause", 22, "Escape"),
        # Shown only at the door, and first in the scene: F walks to the door, then F drives.
        "DriveButton": pressable(bottom_right(160, 64, 40, 220), ORANGE, "Drive", 28, "F"),
        "BringCarButton": pressable(bottom_right(160, 64, 40, 296), BLUE, "Bring car", 24),
        "HealthBar": {"rect": top_left(300, 24, 20, 206), "before": [health_back()]},
        "HealthNumbers": {"rect": middle(300, 24, 0, -27), "text": (18, WHITE)},
        "ItemPanel": {"rect": top_right(240, 120, 130, 20), "before": [shade("ItemBackdrop", TOAST_SHADE)]},
        "ItemName": {"text": (22, WHITE)},
        "ItemQuantity": {"text": (20, MUTED)},
        "BulletQuantity": {"text": (20, MUTED)},
        # Below the top banner, which stays up from the menu on.
        "Levelno": {"rect": top(300, 44, 60), "text": (30, WHITE)},
        "MiniMap": {"rect": top_left(170, 170, 20, 20)},
        "MobileImage": {"rect": middle(70, 120, -170, -150), "color": [0.1, 0.1, 0.14, 0.95]},
        "BigMobile": pressable(bottom_right(160, 64, 40, 372), GREEN, "Phone", 26),
        "Smallmobile": pressable(middle(240, 64, 0, -150), GREEN, "Answer", 28),
        "ClosePhone": pressable(bottom_right(160, 56, 40, 448), RED, "Hang up", 24),
        "AdNotice": {"rect": top(700, 40, 110), "text": (28, GOLD)},
        "SkipButton": pressable(anchored(200, 64, (0.5, 0), (0, 30)), SLATE, "Skip", 28),
        "Accelerate": {"rect": bottom_right(160, 160, 40, 40), "sprite": "Circle",
                       "after": [caption("AccelerateLabel", "GAS", middle(160, 50), 30, DARK)]},
        "Brake": {"rect": bottom_right(130, 130, 220, 40), "sprite": "Circle",
                  "after": [caption("BrakeLabel", "BRAKE", middle(130, 44), 26, DARK)]},
        "SteerLeft": {"rect": bottom_left(130, 130, 40, 40), "sprite": "Circle",
                      "after": [caption("SteerLeftLabel", "<", middle(130, 60), 44, DARK)]},
        "SteerRight": {"rect": bottom_left(130, 130, 200, 40), "sprite": "Circle",
                       "after": [caption("SteerRightLabel", ">", middle(130, 60), 44, DARK)]},
        "DrivePauseButton": pressable(top_right(90, 70, 20, 20), SLATE, "Pause", 22, "Escape"),
        "ExitCarButton": pressable(top_right(180, 64, 130, 23), RED, "Exit car", 26, "F"),
        "DamageNumber": {"rect": middle(80, 30), "text": (26, WHITE)},
        # Above the point it names, not over it.
        "PickUpPrompt": {"rect": anchored(220, 36, (0.5, 0.5), (0, 0), (0.5, 0)),
                         "before": [see_through(shade("PromptBackdrop", TOAST_SHADE))]},
        "PromptText": {"text": (22, WHITE)},
        # Where a shot straight ahead meets the road's far end, as the camera behind the player sees it.
        "Crosshair": {"rect": middle(56, 56, 0, CROSSHAIR_Y), "sprite": "Crosshair"},
        "HitMarker": {"rect": middle(28, 28, 0, CROSSHAIR_Y), "sprite": "Circle"},
    }


def canvas_layout():
    layout = dict(hud_layout(), **pause_layout(), **end_panels_layout())
    for i in range(CARS):
        layout[f"EnterCar{i}"] = pressable(bottom_right(160, 64, 220, 220), ORANGE, "Enter car", 26, "F")
    return layout


def component(o, kind):
    return next((c for c in o.get("components", []) if c["type"] == kind), None)


def lay_out(o, spec):
    # Copies: several objects share one list of components (the fading images).
    comps = o["components"] = [dict(c) for c in o.get("components", [])]
    if "rect" in spec:
        r = component(o, "RectTransform")
        if r:
            r.update({k: v for k, v in spec["rect"].items() if k not in ("width", "height")})
        else:
            comps.insert(0, dict({"type": "RectTransform"}, **spec["rect"]))
    if "color" in spec:
        component(o, "Image").setdefault("color", spec["color"])
    if "sprite" in spec:
        component(o, "Image").setdefault("sprite", spec["sprite"])
    if "text" in spec:
        size, color = spec["text"]
        component(o, "Text").update(fontSize=size, color=color)
    if "label" in spec:
        value, size = spec["label"]
        comps.append({"type": "Text", "text": value, "fontSize": size, "color": WHITE})
    if spec.get("key"):
        comps.append({"type": "KeyShortcut", "key": spec["key"]})
    o["children"] = spec.get("before", []) + o.get("children", []) + spec.get("after", [])
    if not o["children"]:
        del o["children"]


def laid_out(canvas_object):
    layout = canvas_layout()

    def walk(o):
        for c in o.get("children", []):
            walk(c)
        if o["id"] in layout:
            lay_out(o, layout[o["id"]])
    walk(canvas_object)
    return canvas_object


LEVEL_X = 100.0


def start_of(i):
    return [LEVEL_X * i, 0, 0]


def target_of(i):
    return [LEVEL_X * i, 0, 60]


def coins(i):
    return obj(f"Coins{i}", children=[
        obj(f"Coin{i}_{c}", position=[LEVEL_X * i + 2.0 * c, 0, 30],
            components=[{"type": "SphereCollider", "isTrigger": True, "center": [0, 1, 0]},
                        {"type": "RotateObject", "Coinsound": "CoinSound", "rotationSpeed": 100}])
        for c in range(21)])


def level(i):
    finish = {"type": "Finish"}
    children = [obj(f"Start{i}", position=start_of(i), rotation=[0, 15.0 * i, 0]),
                obj(f"Target{i}", position=target_of(i))]
    if i == 3:
        children.append(obj("Delivery3", position=target_of(i), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]}, {"type": "Level4Pizza"}]))
        children.append(obj("Finish3", position=[LEVEL_X * 3 + 30, 0, 90], components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]}, finish]))
    elif i == 6:
        children.append(obj("Pickup6", position=target_of(i), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]},
            {"type": "Level7Girl", "Girl": ["WaitingGirl", "WalkingGirl"], "Particle": "PickupMarker",
             "Particle2": "DropMarker"}]))
        children += [obj("WaitingGirl", position=target_of(i)), obj("WalkingGirl", active=False),
                     obj("PickupMarker", position=target_of(i)),
                     obj("DropMarker", active=False, position=[LEVEL_X * 6, 0, 150])]
        children.append(obj("Finish6", position=[LEVEL_X * 6, 0, 150], components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]}, dict(finish, girl="DroppedGirl")]))
        children.append(obj("DroppedGirl", active=False, position=[LEVEL_X * 6 + 2, 0, 150]))
    elif i == 8:
        children.append(obj("Finish8", position=target_of(i), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]},
            dict(finish, Person=[f"Person{p}" for p in range(13)])]))
        children.append(obj("Crowd", children=[obj(f"Person{p}", active=p >= 6) for p in range(13)]))
    elif i != 9:
        children.append(obj(f"Finish{i}", position=target_of(i), components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]}, finish]))
    if i in (8, 9):
        children.append(coins(i))
    return obj(f"Level{i}", active=False, children=children)


def minimap_camera():
    return obj("MinimapCamera", components=[{"type": "MinimapRenderer", "target": "Player0", "display": "MiniMap",
                                             "zoom": 1}])


def markers():
    return obj("StartMarkers", children=[
        obj(f"Marker{i}", position=[LEVEL_X * i, 0, 10],
            components=[{"type": "BoxCollider", "isTrigger": True, "size": [4, 4, 4]}, {"type": "StartLevel", "level": i}])
        for i in range(LEVELS)])


# The car controller turns the car itself: the physics never tips or spins it.
FREEZE_ROTATION = 16 | 32 | 64


def car(i):
    return obj(f"Car{i}", active=False, tag="Player", position=[2.5, 0, 0], components=[
        {"type": "Rigidbody", "mass": 1200, "drag": 2, "constraints": FREEZE_ROTATION,
         "collisionDetectionMode": 1},
        # The body rides on its wheels, clear of the kerbs.
        {"type": "BoxCollider", "center": [0, 0.85, 0], "size": [2, 1.3, 4.5]},
        {"type": "CarController", **CAR_TUNING[i]},
        vehicle(i),
        {"type": "DamagePopulation"},
        {"type": "CarSounds", "engine": f"Car{i}Engine", "tyres": f"Car{i}Tyres", "crashSound": "Crash",
         "doorSound": "Door"}], children=[
        obj(f"Car{i}Engine", components=[car_loop("EngineLoop", 0.4)]),
        obj(f"Car{i}Tyres", components=[car_loop("TyreSqueal", 0.5)]),
        obj(f"Girl{i}", active=False),
        obj(f"Door{i}", position=[-1.5, 0, 0.5], rotation=[0, 90, 0]),
        obj(f"EnterZone{i}", components=[
            # Lifted clear of the ground: whatever enters becomes the remembered object.
            {"type": "SphereCollider", "isTrigger": True, "center": [0, 4.3, 0], "radius": 4},
            {"type": "VehicleData", "vehicleEnterPosition": f"Door{i}", "vehicleExitPosition": f"Door{i}",
             "npcThrowPosition": f"Door{i}", "enterCarButton": f"EnterCar{i}", "driveButton": "DriveButton"}]),
        obj(f"Seat{i}", active=False, components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [-1, 1.2, 0.5], "size": [2, 2, 2]},
            {"type": "CarPlayer", "Player1": "Driver", "CarControll": "DriveControls", "PlayerControl": "Controls"}]),
    ] + driver_places(i) + wheels(i))


# Each garage car's top speed (km/h) and pull (m/s²).
CAR_TUNING = [{"maxSpeed": 130, "acceleration": 7}, {"maxSpeed": 150, "acceleration": 8},
              {"maxSpeed": 170, "acceleration": 9}, {"maxSpeed": 200, "acceleration": 10}]


def wheels(i):
    """Four wheels under the body's corners, the front pair steering."""
    return [obj(f"Car{i}Wheel{name}", position=[x, 0.35, z],
                components=[{"type": "WheelCollider", "radius": 0.35, "steer": z > 0}])
            for name, x, z in (("FL", -0.85, 1.45), ("FR", 0.85, 1.45), ("RL", -0.85, -1.45), ("RR", 0.85, -1.45))]


# The rig's hips stand this high over the character's origin.
HIPS_HEIGHT = 1.0
SEAT_HEIGHT = 0.6


def driver_places(i):
    """The driver's seat, hands on the steering wheel and feet on the pedals, left of the car's middle.

    The seat is where the seated driver's origin goes: low enough that the hips rest on the seat
    inside the body, and the wheel and pedals lie within the rig's arms and legs from there."""
    return [
        obj(f"Car{i}DriverSeat", "DriverSeat", position=[-0.4, SEAT_HEIGHT - HIPS_HEIGHT, -0.2]),
        obj(f"Car{i}SteeringWheel", "SteeringWheel", position=[-0.4, 1.1, 0.25], rotation=[-20, 0, 0], children=[
            obj(f"Car{i}LeftHand", "LeftHandTarget", position=[-0.18, 0, 0]),
            obj(f"Car{i}RightHand", "RightHandTarget", position=[0.18, 0, 0])]),
        obj(f"Car{i}LeftPedal", "LeftFootTarget", position=[-0.5, 0.35, 0.55], rotation=[-30, 0, 0]),
        obj(f"Car{i}RightPedal", "RightFootTarget", position=[-0.3, 0.35, 0.55], rotation=[-30, 0, 0]),
    ]


def car_loop(clip, volume):
    """A car's looping sound, heard from the car (the camera rides a few metres behind it)."""
    return {"type": "AudioSource", "clip": clip, "loop": True, "volume": volume, "spatialBlend": 1,
            "minDistance": 8, "priority": 64}


def vehicle(i):
    return {"type": "Vehicle", "ikTargets": {
        "playerLocation": f"Car{i}DriverSeat", "leftHandTarget": f"Car{i}LeftHand",
        "rightHandTarget": f"Car{i}RightHand", "leftFootTarget": f"Car{i}LeftPedal",
        "rightFootTarget": f"Car{i}RightPedal"}}


def level2_car():
    """Level 1's car comes up the avenue towards the crossing, where its opening stops it."""
    return [dict(c, path=["L0Path"], cruiseSpeed=4) if c["type"] == "AICarController" else c for c in ai_car()]


def ai_car():
    return [{"type": "AudioSource"}, {"type": "Rigidbody", "useGravity": False},
            {"type": "CarController"}, {"type": "AICarController", "cruiseSpeed": 8}, {"type": "carAIplayer"}]


# A 1.8 m figure standing on its origin, arms down: (bone, parent, local position).
RIG = [
    ("Hips", None, [0, HIPS_HEIGHT, 0]), ("Spine", "Hips", [0, 0.1, 0]), ("Chest", "Spine", [0, 0.2, 0]),
    ("Neck", "Chest", [0, 0.25, 0]), ("Head", "Neck", [0, 0.1, 0]),
    ("LeftUpperLeg", "Hips", [-0.1, -0.05, 0]), ("LeftLowerLeg", "LeftUpperLeg", [0, -0.45, 0]),
    ("LeftFoot", "LeftLowerLeg", [0, -0.42, 0]),
    ("RightUpperLeg", "Hips", [0.1, -0.05, 0]), ("RightLowerLeg", "RightUpperLeg", [0, -0.45, 0]),
    ("RightFoot", "RightLowerLeg", [0, -0.42, 0]),
    ("LeftUpperArm", "Chest", [-0.2, 0.18, 0]), ("LeftLowerArm", "LeftUpperArm", [0, -0.28, 0]),
    ("LeftHand", "LeftLowerArm", [0, -0.25, 0]),
    ("RightUpperArm", "Chest", [0.2, 0.18, 0]), ("RightLowerArm", "RightUpperArm", [0, -0.28, 0]),
    ("RightHand", "RightLowerArm", [0, -0.25, 0]),
]


def humanoid_rig(i, prefix="Player", bone_extra=None):
    """The rig's bone objects, ids prefix + i + bone; bone_extra(name) adds to each bone's object."""
    def bone(name, position):
        return obj(f"{prefix}{i}{name}", name, position=position,
                   children=[bone(n, p) for n, parent, p in RIG if parent == name],
                   **(bone_extra(name) if bone_extra else {}))
    return bone("Hips", RIG[0][2])


def rig_bones(i, prefix="Player"):
    return [f"{prefix}{i}{name}" for name, _, _ in RIG]


# The players' own capsules are on PLAYER_LAYER, which the crosshair ray passes through: the
# camera looks at the player from behind, so the screen centre's ray would meet the player first.
# Trigger volumes (zones, markers, a car's enter zone and seat, pickups) lie on ZONE_LAYER, which
# the crosshair ray passes through too: the pointer aims at what the player sees, not at them.
CROSSHAIR_MASK = 0xFFFFFFFF & ~(1 << PLAYER_LAYER) & ~(1 << ZONE_LAYER)


def zones_on_their_layer(o):
    """Puts every object with a trigger volume and no layer of its own on the zones' layer."""
    if "layer" not in o and any(c.get("isTrigger") for c in o.get("components", [])):
        o["layer"] = ZONE_LAYER
    for child in o.get("children", []):
        zones_on_their_layer(child)


def with_rig(components, i):
    """The character's components, its animator posing the rig."""
    return [dict(c, humanBones=rig_bones(i)) if c["type"] == "Animator" else c
            for c in components]


def player_character(i):
    # It walks as a capsule as tall as its rig, stepping up kerbs and stopped by walls.
    return [{"type": "PlayerCharacter", "cameraController": "TCam", "joystick": "Joystick",
             "itemPivot": f"Player{i}ItemPivot", "rightHandItem": f"Player{i}Pistol", "isItemEquipped": True},
            {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
             "stepOffset": 0.3},
            # The drive prompt within 3 of the car: inside its door zone, where "Enter car" shows.
            {"type": "DrivingAbility"}, {"type": "Inventory", "vehicleRange": 3, "pickUpSound": "Pickup"},
            {"type": "Footsteps", "hardStep": "FootstepConcrete", "softStep": "FootstepGrass",
             "hardGround": ["Roads", "Sidewalks"]}]


def weapon(name, icon, magazine, spare, fire_rate, flash):
    """A gun whose shots flash at its muzzle and trail a tracer."""
    return {"type": "Weapon", "itemName": name, "icon": icon, "magazineSize": magazine,
            "bulletsInMagazine": magazine, "totalBullets": spare, "damage": 25, "fireRate": fire_rate,
            "hitMask": SHOT_MASK, "muzzleFlash": flash, "tracer": "Tracer", "shotSound": name + "Shot",
            "emptySound": "EmptyClick", "reloadSound": "Reload", "stoneImpact": "ImpactStone",
            "metalImpact": "ImpactMetal", "bodyImpact": "ImpactBody"}


def muzzle_flash(oid, ahead):
    """A burst wider than the character's head, so the camera behind the character sees it."""
    return obj(oid, "MuzzleFlash", active=False, position=[0, 0.02, ahead], scale=[1, 0.7, 0.12],
               components=[{"type": "MeshRenderer", "mesh": 1, "materials": ["MuzzleFlash"]}])


def pistol(i):
    """Each player starts with a pistol in the right hand, at its item pivot."""
    flash = f"Player{i}PistolFlash"
    return obj(f"Player{i}Pistol", "Pistol", components=[weapon("Pistol", "PistolIcon", 12, 36, 5, flash)],
               children=[muzzle_flash(flash, 0.45)])


def combat_objects():
    """The framework's current-player lookup, its slow motion, and a rifle lying near level 0's start."""
    return [obj("CharacterGameManager", components=[{"type": "CharacterGameManager"}]),
            obj("SlowMotion", components=[{"type": "SlowMotion"}]),
            obj("Rifle", position=[1.5, 0, 3], components=[weapon("Rifle", "RifleIcon", 30, 90, 10, "RifleFlash")],
                children=[pickup_glow("RifleGlow"), muzzle_flash("RifleFlash", 0.6)])]


def pickup_glow(oid):
    """The pickup's mesh, blinking with an emissive glow so that the player sees it lying there."""
    return obj(oid, "Glow", components=[{"type": "MeshRenderer", "mesh": 0, "materials": ["PickupGlow"]},
                                        {"type": "GlowBlink"}])


def pickup_materials():
    return [obj("PickupGlow", components=[{"type": "Material", "shader": NIGHT_SHADER, "color": [0.2, 0.2, 0.2, 1]}])]


def driving_pose():
    """The driver's procedural pose; with FootPlacer on, a standing driver's feet go down onto the ground layer."""
    return {"type": "ProceduralDrivingAnimation", "GroundLayer": 1 << GROUND_LAYER}


def bicycle():
    """A parked bicycle at the stand: its crank turns with the rear wheel's drive, pedals level."""
    def part(oid, position, components=None, children=None):
        return obj(oid, position=position, components=components, children=children)
    pedals = [part("BicycleRightPedal", [0.12, -0.17, 0], children=[part("BicycleRightFoot", [0, 0.03, 0])]),
              part("BicycleLeftPedal", [-0.12, 0.17, 0], children=[part("BicycleLeftFoot", [0, 0.03, 0])])]
    crank = {"type": "BikePedal", "BackWheel": "BicycleRearWheel", "RightPedal": "BicycleRightPedal",
             "LeftPedal": "BicycleLeftPedal", "RightFootTarget": "BicycleRightFoot", "LeftFootTarget": "BicycleLeftFoot"}
    targets = {"playerLocation": "BicycleSeat", "leftHandTarget": "BicycleLeftGrip",
               "rightHandTarget": "BicycleRightGrip", "leftFootTarget": "BicycleLeftFoot",
               "rightFootTarget": "BicycleRightFoot"}
    return obj("Bicycle", components=[
        # Parked: nothing rides it, so the simulation leaves it standing.
        {"type": "Rigidbody", "mass": 15, "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [0.3, 1.2, 1.8]},
        {"type": "Vehicle", "maxVelocity": 8, "ikTargets": targets}], children=[
        part("BicycleSeat", [0, 1, -0.2]),
        part("BicycleLeftGrip", [-0.3, 1.1, 0.5]),
        part("BicycleRightGrip", [0.3, 1.1, 0.5]),
        part("BicycleRearWheel", [0, 0.35, -0.5], components=[{"type": "WheelCollider", "radius": 0.35}]),
        part("BicycleFrontWheel", [0, 0.35, 0.55], components=[{"type": "WheelCollider", "radius": 0.35}]),
        part("BicycleCrank", [0, 0.3, 0], components=[crank], children=pedals),
    ])


def root_motion_states():
    # A roll moves the character by its animation, while it stands upright or upside down.
    return [{"type": "ForceRootMotion", "state": "Roll"}]


ENEMY_LAYER = 10


def aim_components():
    """The phone build aims with the right stick; the pointer aim waits, disabled, for the desktop."""
    return [{"type": "AimOnRightJoystickDirection"}, {"type": "AimOnMousePosition", "enabled": False}]


def aim_assist():
    return {"type": "CameraAimAssistent", "TargetLayer": 1 << ENEMY_LAYER}


def aim_targets():
    """Enemies the aim assist locks onto, off level 0's road to its start marker."""
    spots = [[-6, 0, 12], [-8, 0, 18], [0.3, 0, 24]]
    return obj("AimTargets", children=[
        obj(f"Thug{i}", tag="Enemy", layer=ENEMY_LAYER, position=p,
            components=[{"type": "CapsuleCollider", "center": [0, 1, 0]}] + thug_body(i),
            children=[humanoid_rig(i, "Thug", thug_hit_zone)])
        for i, p in enumerate(spots)])


# Shots pass the thugs' aim capsules and meet the hit zones on their bones.
SHOT_MASK = 0xFFFFFFFF & ~(1 << ENEMY_LAYER)


# Hit zones on the body-part layer, sized to the bones: boxes a shoulder wide on the torso, so a
# shot at the middle of a thug's capsule lands on it, and spheres on the head and limbs.
BODY_PART_LAYER = 15
TORSO_ZONES = {"Hips": ([0, 0, 0], [0.8, 0.2, 0.3]), "Spine": ([0, 0, 0], [0.8, 0.2, 0.3]),
               "Chest": ([0, 0.05, 0], [0.8, 0.4, 0.35])}
ZONE_RADIUS = {"Neck": 0.05, "Head": 0.12, "UpperLeg": 0.09, "LowerLeg": 0.07, "Foot": 0.06,
               "UpperArm": 0.06, "LowerArm": 0.05, "Hand": 0.05}


# The orbit camera is pulled in by walls and props, not by the people in the way.
CAMERA_MASK = 0xFFFFFFFF & ~(1 << PLAYER_LAYER) & ~(1 << ENEMY_LAYER) & ~(1 << BODY_PART_LAYER)


def thug_hit_zone(bone):
    if bone in TORSO_ZONES:
        center, size = TORSO_ZONES[bone]
        shape = {"type": "BoxCollider", "center": center, "size": size}
    else:
        shape = {"type": "SphereCollider", "radius": ZONE_RADIUS[bone.removeprefix("Left").removeprefix("Right")]}
    return {"layer": BODY_PART_LAYER, "components": [shape]}


def thug_body(i):
    """A thug's rig, health and damageable body: it flinches at each hit, and at 0 health it falls
    (forward, away from the road's start behind it) and lies a while before it goes."""
    return [{"type": "Animator", "controller": "Humanoid", "humanBones": rig_bones(i, "Thug")},
            {"type": "Health", "currentHealth": 100, "maxHealth": 100,
             "onDeath": [{"target": f"Thug{i}", "type": "HitReaction", "op": "Fall"}]},
            {"type": "DamageableBody"}, {"type": "HitReaction"}]


def breakable_props():
    """Props off level 0's road beyond its start marker that a shot or a hard knock breaks."""
    crate = {"type": "DestructibleObject", "FracturedObject": "CrateFractured", "DestructionFX": "PropDust", "BreakSound": "Break",
             "TimeToFracture": 0.1, "TimeToDestroy": 5}
    barrel = {"type": "DestructibleObject", "FracturedObject": "BarrelFractured", "DestructionFX": "PropDust", "BreakSound": "Break",
              "TimeToFracture": 0.05, "TimeToDestroy": 5, "DoSlowmotionWhenDestroy": True}
    # Both stand taller than the height the player's gun aims at (1.4 m), so a shot can reach them.
    return obj("Props", children=[
        obj("Crate", position=[-3, 0, 14], components=[
            {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1, 1.6, 1]}, crate]),
        obj("Barrel", position=[-2, 0, 17], components=[
            {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6}, barrel]),
    ])


def ammo_boxes():
    """Two pickups either side of the road just ahead of level 0's start: any gun, and the pistol."""
    def box(name, x, weapon):
        return obj(name, position=[x, 0, 4], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [1, 1, 1]},
            {"type": "AmmoBox", "WeaponName": weapon, "Effect": "AmmoPickupSparkle", "PickupSound": "Pickup"}])
    return obj("AmmoBoxes", children=[box("AnyWeapon", 2, "AnyWeapon"), box("PistolAmmo", -2, "Pistol")])


ROUTE_MARKERS = 10


def route_guide():
    """The route guide and its trail: markers the trail lays towards the destination each frame."""
    markers = [f"RouteMarker{k}" for k in range(ROUTE_MARKERS)]
    return obj("RouteGuide", components=[
        {"type": "RouteGuide", "player": "Player0"},
        {"type": "RouteTrail", "guide": "RouteGuide", "markers": markers, "spacing": 5, "height": 0.12}],
        children=[obj(m, active=False) for m in markers])


def route_looks():
    """Each route marker is a glowing chevron lying flat, pointing along the route."""
    def chevron(oid):
        return [shape(f"{oid}{side}", "Box", "RouteArrow", (x, 0, 0.03), (0.35, 0.06, 1.6), turn=[0, yaw, 0])
                for side, x, yaw in (("Left", -0.566, 45), ("Right", 0.566, -45))]
    return {f"RouteMarker{k}": chevron(f"RouteMarker{k}") for k in range(ROUTE_MARKERS)}


def aim(frm, to):
    """The Euler angles (pitch, yaw) of a camera at frm looking at to."""
    dx, dy, dz = (b - a for a, b in zip(frm, to))
    return [round(math.degrees(math.atan2(-dy, math.hypot(dx, dz))), 3), round(math.degrees(math.atan2(dx, dz)), 3), 0]


# Where the openings' actors stand: level 1's crossing 35 m up its avenue (its car comes from the
# start and brakes there), level 2's gang walking
# to its hideout, level 4's getaway car, level 5's stopped truck.
LEVEL2_SPOTS = {0: [LEVEL_X + 3, 0, -5], 1: [LEVEL_X + 1.5, 0, 37], 2: [LEVEL_X + 4.5, 0, 37],
                12: [LEVEL_X + 6.5, 0, 38], 13: [LEVEL_X + 6, 0, 33], 14: [LEVEL_X + 6, 0, 36],
                15: [LEVEL_X + 7, 0, 34.5], 20: [LEVEL_X + 9, 0, 30],
                **{i: [LEVEL_X + (-0.5 if i % 2 else 6.5), 0, 33.5 + 2 * (i - 3)] for i in range(3, 7)},
                **{i: [LEVEL_X + 0.5 * (i - 7) + 1, 0, 31.5] for i in range(7, 12)},
                **{i: [LEVEL_X + 7.5, 0, 40 + 1.2 * (i - 16)] for i in range(16, 20)}}
ENEMY_SPOTS = {2: [2 * LEVEL_X + 3, 0, 30], 3: [2 * LEVEL_X + 5, 0, 40], 4: [2 * LEVEL_X + 6.5, 0, 50],
               5: [2 * LEVEL_X + 6, 0, 58], 6: [2 * LEVEL_X + 7.5, 0, 57],
               7: [4 * LEVEL_X + 3, 0, 30], 8: [4 * LEVEL_X + 3, 0, 45], 9: [4 * LEVEL_X + 6, 0, 47],
               10: [5 * LEVEL_X + 3, 0, 40], 12: [5 * LEVEL_X + 1, 0, 37], 13: [5 * LEVEL_X + 5.5, 0, 41],
               16: [5 * LEVEL_X - 1, 0, 34], 17: [5 * LEVEL_X + 7, 0, 34], 18: [5 * LEVEL_X + 3, 0, 43]}


# Each opening's camera: (seconds, where it is, what it looks at), from the moment the level shows.
def opening_shots(i):
    x = LEVEL_X * i
    crossing = [x + 3, 1, 36]
    shots = {
        1: [(0, [x - 4, 6, 12], crossing), (8, [x - 5, 5, -16], [x + 3, 1, 0]), (17, [x - 3, 4, 22], crossing),
            (28, [x + 6, 3.5, 24], crossing), (42, [x + 6.5, 5, 20], [x + 4, 1, 36])],
        2: [(0, [x - 5, 5, 15], [x + 3, 1, 30]), (4.25, [x - 5, 5, 16], [x + 3, 1, 30]),
            (8.25, [x - 2, 5, 26], [x + 5, 1, 40]), (11.25, [x - 1, 5, 36], [x + 6.5, 1, 50]),
            (15.25, [x, 5, 44], [x + 7, 1, 57])],
        3: [(0, [x - 4, 3, 4], [x, 1, 60]), (10, [x + 5, 9, 40], [x, 0, 60])],
        4: [(0, [x - 4, 4, 14], [x + 3, 1, 30]), (8, [x - 3, 5, 30], [x + 4, 1, 45])],
        5: [(0, [x - 6, 5, 20], [x + 3, 1, 40]), (21, [x + 6, 4, 28], [x + 3, 1, 39])],
    }
    end = {6: 5, 7: 3.25, 8: 5}
    if i in end:
        return [(0, [x - 3, 4, 2], [x, 1, 60]), (end[i], [x + 3, 9, 32], [x, 0, 60])]
    return shots.get(i, [])


def camera_points(oid, shots):
    return ({"path": [f"{oid}Point{k}" for k in range(len(shots))], "times": [t for t, _, _ in shots]},
            [obj(f"{oid}Point{k}", position=at, rotation=aim(at, to)) for k, (_, at, to) in enumerate(shots)])


def opening_camera(i):
    """Level i's opening camera, running from the moment its opening shows the level until the
    cutscene is hidden; level 0's follows the bomb carrier. Level 9 has no opening to show."""
    if i == 0:
        shots = [(0, [7, 3, 22], [0, 1, 30]), (6, [8, 4, 34], [0, 1, 36])]
        extra = {"lookAt": "Bombman"}
    else:
        shots, extra = opening_shots(i), {}
    if not shots:
        return None
    oid = f"OpeningCamera{i}"
    fields, points = camera_points(oid, shots)
    return [obj(oid, tag="MainCamera", position=shots[0][1], rotation=aim(shots[0][1], shots[0][2]), components=[
        {"type": "Camera", "fieldOfView": 50},
        dict({"type": "CutsceneCamera", "cue": f"Level{i}"}, **fields, **extra)])] + points


def balloon_camera():
    """The first visit's balloon ride, seen from beside the basket, then down to the start while
    the controls are still hidden."""
    shots = [(0, [14, 43, -16], [0, 40, 0]), (7, [-10, 41, -14], [0, 40, 0]), (13.5, [0, 4, -10], [0, 1, 5])]
    fields, points = camera_points("BalloonCamera", shots)
    # The balloon sits 40 m up: its children are placed relative to it.
    def local(o):
        o["position"] = [o["position"][0], o["position"][1] - 40, o["position"][2]]
        return o
    return [local(obj("BalloonCamera", tag="MainCamera", position=shots[0][1], components=[
        {"type": "Camera", "fieldOfView": 55},
        dict({"type": "CutsceneCamera", "cue": "Controls", "cueShown": False}, **fields)]))] + [local(p) for p in points]


def world_objects():
    player = [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
              {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 1, 0]},
              {"type": "NavMeshAgent", "speed": 3.5},
              {"type": "Animator", "controller": "Humanoid", "ikPassLayers": [0]},
              {"type": "Health", "currentHealth": 1000, "maxHealth": 1500, "onDeath": [call("fail")]}]
    levels = [level(i) for i in range(LEVELS)]
    cutscenes = [obj(f"Cutscene{i}", components=[{"type": "AudioSource"}] if i == 3 else None,
                     children=opening_camera(i))
                 for i in range(LEVELS)]
    characters = [obj(f"Player{i}", tag="Player", layer=PLAYER_LAYER,
                      components=with_rig(player, i) + player_character(i) + [driving_pose()] + root_motion_states()
                      + aim_components(),
                      children=[obj(f"Player{i}ItemPivot", "ItemPivot", position=[0, 1.4, 0.2], children=[pistol(i)]),
                                humanoid_rig(i)])
                  for i in range(CHARACTERS)]
    cars = [car(i) for i in range(CARS)]
    level2 = [obj(f"L{i}", active=i in (12, 16, 17, 18, 19), position=LEVEL2_SPOTS.get(i, [0, 0, 0]),
                  components=level2_car() if i == 0 else
                  [{"type": "Animator", "enabled": False}] if i in (1, 2) else None) for i in range(21)]
    enemies = [obj(f"Enemy{i}", active=False, position=ENEMY_SPOTS.get(i, [0, 0, 0]),
                   components=ai_car() if i == 11 else None) for i in range(19)]
    braking_path = [obj("L0Path", position=[LEVEL_X + 3, 0, 80])]
    return [
        obj("GameManager", components=[gameplay()]),
        # The settings set these sources' volumes themselves.
        obj("Music", components=[{"type": "AudioSource", "clip": "GameMusic", "loop": True, "playOnAwake": True,
                                  "volume": 0.5, "channel": 1, "followsSettings": True}]),
        obj("Sounds", children=[obj(f"Sound{i}", components=[{"type": "AudioSource", "clip": "ButtonClick",
                                                              "volume": 0.5, "followsSettings": True}])
                                for i in range(2)]),
        obj("BgMusic", active=False, components=[{"type": "AudioSource", "clip": "GameMusic", "loop": True,
                                                  "channel": 1}]),
        city_sounds(),
        canvas(),
        obj("Levels", children=levels),
        markers(),
        obj("Cutscenes", children=cutscenes),
    ] + characters + [
        obj("Cars", children=cars),
        obj("Ground", position=[0, -0.5, 0], layer=GROUND_LAYER,
            components=[{"type": "BoxCollider", "size": [2000, 1, 2000]}]),
        route_guide(),
        obj("VehicleManager", components=[{"type": "VehicleManager", "driveControls": "DriveControls",
                                                          "steerButtons": "SteerButtons"}]),
        obj("GameController", components=[{"type": "GameController", "player": "Player0",
                                           "minimapRenderer": "MinimapCamera",
                                           "tPSPackage": ["Controls", "TCam", "EnterButtons"],
                                           "drevPackage": ["DriveControls"] + [f"Seat{i}" for i in range(CARS)],
                                           "minimapPackage": ["MinimapCamera"],
                                           "deactivations": []}]),
        minimap_camera(),
        obj("CoinSound", components=[{"type": "AudioSource", "clip": "Coin"}]),
        obj("BikeStand", position=[-10, 0, 0], components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 1, 0], "size": [2, 2, 2]}, {"type": "Bike"}],
            children=[bicycle()]),
        obj("Windmill", position=[-20, 0, 40], components=[{"type": "moveObstacle", "speed": 5}]),
        obj("Ferry", position=[-40, 0, 0], components=[{"type": "waypoints", "speed": 1, "target": "FerryDock"}]),
        obj("FerryDock", position=[-40, 0, 10]),
        obj("PlayerBridge", components=[{"type": "TestPlayerBridge"}]),
        gravity_planet(),
        obj("Pedestrians", children=[obj(f"Pedestrian{i}", tag="Population", position=[-6.0 - 3 * i, 0, 20],
                                         components=[{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                                                     {"type": "CapsuleCollider", "center": [0, 1, 0]},
                                                     {"type": "NpcHealth", "health": 100}])
                                     for i in range(3)]),
        group("Maps", "Map", CHARACTERS),
        group("Meshes", "MeshComp", CHARACTERS),
        obj("Balloon", position=[0, 40, 0], children=[obj(f"BaloonPerson{i}", active=False) for i in range(CHARACTERS)]
            + [obj(f"BaloonMan{i}", active=False) for i in range(CHARACTERS)] + balloon_camera()),
        obj("Enemies", children=enemies),
        aim_targets(),
        breakable_props(),
        ammo_boxes(),
        group("Tutorial", "Hand", 3),
        obj("LevelComplete", children=[obj(f"ComObj{i}", active=i == 4) for i in range(5)]),
        obj("Level2Actors", children=level2 + braking_path),
        obj("Level4Props", children=[obj(f"Prop{i}", position=[LEVEL_X * 3 + 30, 0, 90] if i == 5 else [0, 0, 0])
                                     for i in range(9)]),
        obj("MagicParticles", children=[obj(f"Magic{i}", components=[{"type": "ParticleSystem"}]) for i in range(2)]),
        obj("Bombman", position=[0, 0, 30], components=[
            {"type": "Animator"},
            {"type": "WaypointMover", "enabled": False, "speed": 4, "path": ["BombPath0", "BombPath1"]}],
            children=[obj("Bomb", components=[{"type": "AudioSource", "clip": "BombTick", "loop": True}])]),
        obj("BombPath0", position=[0, 0, 50]),
        obj("BombPath1", position=[20, 0, 50]),
        driving_camera(),
        obj("TCam", tag="MainCamera", position=[0, 3, -8], components=[
            {"type": "Camera", "fieldOfView": 60}, {"type": "CameraController", "camera": "TCam", "target": "Player0",
                                                    "crosshairRayMask": CROSSHAIR_MASK,
                                                    "collisionMask": CAMERA_MASK},
            aim_assist()]),
    ] + ambience() + combat_objects()


DAY_SHADER, NIGHT_SHADER = "Legacy Shaders/Self-Illumin/VertexLit", "Standard"
SKIES = {"DaySky": [0.5, 0.75, 1, 1], "NightSky": [0.05, 0.05, 0.15, 1], "YellowSky": [1, 0.8, 0.4, 1]}
WORLD_MATERIALS = {"Road": [0.16, 0.16, 0.17, 1], "Building": [0.62, 0.58, 0.54, 1], "Grass": [0.2, 0.36, 0.15, 1]}


def city_sounds():
    """Traffic, birds and crickets, their volumes following the sun."""
    def loop(oid, clip):
        return obj(oid, components=[{"type": "AudioSource", "clip": clip, "loop": True, "playOnAwake": True,
                                     "volume": 0, "priority": 200}])
    return obj("CitySounds", components=[{"type": "CityAmbience", "sun": "Sun", "fullDayIntensity": 2.5,
                                          "traffic": "Traffic", "birds": "Birds", "crickets": "Crickets"}],
               children=[loop("Traffic", "Traffic"), loop("Birds", "Birds"), loop("Crickets", "Crickets")])


def ambience():
    """The day/night cycle before the materials it switches (objects go in file order on a scene load)."""
    materials = [obj(name, components=[{"type": "Material", "color": color}]) for name, color in SKIES.items()]
    materials += [obj(name, components=[{"type": "Material", "shader": NIGHT_SHADER, "color": color}])
                  for name, color in WORLD_MATERIALS.items()]
    materials += pickup_materials()
    return [
        obj("Environment", components=[{"type": "DayNightManager", "directionalLight": "Sun", "targetIntensity": 2.5,
                                        "transitionDuration": DAY_SECONDS, "daySkybox": "DaySky", "nightSkybox": "NightSky",
                                        "yellowSkybox": "YellowSky", "dayShaderName": DAY_SHADER,
                                        "nightShaderName": NIGHT_SHADER, "allShaders": list(WORLD_MATERIALS)}]),
        obj("Materials", children=materials),
        obj("RenderSettings", components=[{"type": "RenderSettings", "skybox": "DaySky"}]),
        # The players' own trigger capsules need not hear of the ground and the city they walk on.
        obj("PhysicsSettings", components=[{"type": "PhysicsSettings", "ignoredLayerCollisions": [
            {"layerA": ZONE_LAYER, "layerB": CITY_LAYER}, {"layerA": PLAYER_LAYER, "layerB": CITY_LAYER},
            {"layerA": PLAYER_LAYER, "layerB": GROUND_LAYER}]}]),
        # 4 units from the origin: each night half starts with the sun tilted 8 / 4 = 2 degrees about x.
        obj("Sun", position=[0, 4, 0], rotation=[50, 330, 0],
            components=[{"type": "Light", "intensity": 1, "shadows": 2}]),
    ]


def driving_camera():
    """RCam, shown while driving: it follows the driven car; its field of view, wind and rain follow its speed."""
    # Tagged as the main camera like TCam: only one of the two shows, and the picture and the
    # world-pinned HUD follow whichever does.
    return obj("RCam", active=False, tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 40}, {"type": "VehicleCamera"},
        {"type": "SpeedCamManager", "drevCam": "RCam", "rainDrops": "RainDrops", "windEffect": "WindEffect"}],
        children=[obj("WindEffect", components=[{"type": "ParticleSystem", "playOnAwake": False, "rateOverTime": 0}]),
                  obj("RainDrops", components=[{"type": "ParticleSystem", "rateOverTime": 0}])])


PLANET_CENTRE = [-40, 3, -40]


def gravity_planet():
    """A small planet off to the side of level 0's start, away from its roads, that pulls in and
    stands up what floats around it."""
    def rock(name, at, mass, radius):
        return obj(name, position=at, components=[
            {"type": "Rigidbody", "mass": mass, "useGravity": False},
            {"type": "SphereCollider", "radius": radius}])
    return obj("GravityPlanet", position=PLANET_CENTRE, components=[
        {"type": "SphereCollider", "radius": 3},
        {"type": "GravitySphere", "Radious": 10, "Force": -9.8, "AlignRigidbodies": True}], children=[
        rock("Boulder", [6, 0, 0], 200, 0.5),
        rock("Rock0", [0, 7, 0], 1, 0.3),
        rock("Rock1", [-4, 4, 0], 2, 0.3),
    ])


def gameplay():
    ids = lambda prefix, n: [f"{prefix}{i}" for i in range(n)]
    return {
        "type": "Gameplay",
        "fadeDuration": 1,
        "Magicparticles": ids("Magic", 2),
        "Panel": ["PausePanel", "CompletePanel", "FailPanel", "FailedPanel", "SparePanel", "InstructionPanel",
                  "MessagePanel"],
        "Levels": ids("Level", LEVELS),
        "Player": ids("Player", CHARACTERS),
        "Playercar": ids("Car", CARS),
        "Map": ids("Map", CHARACTERS),
        "MeshComp": ids("MeshComp", CHARACTERS),
        "Startpos": ids("Start", LEVELS),
        "Cutscene": ids("Cutscene", LEVELS),
        "UI": ["Controls", "TopBar"],
        "cube": ids("Target", LEVELS),
        "Enemy": ids("Enemy", 19),
        "ForHandTutorial": ids("Hand", 3),
        "levelComObj": ids("ComObj", 5),
        "Level2Objects": ids("L", 21),
        "level4objects": ids("Prop", 9),
        "Baloonperson": ids("BaloonPerson", CHARACTERS),
        "BaloonMan": ids("BaloonMan", CHARACTERS),
        "Girls": ids("Girl", CARS),
        "level4Audios": ["Voice4a", "Voice4b", "Voice4c"],
        "level6Audios": ["Voice6a", "Voice6b"],
        "Instructionstexts": INSTRUCTIONS,
        "images": ["Joystick", "FireButton", "MiniMap"],
        "Sound": ids("Sound", 2),
        "Music": "Music",
        "MusicSlider": "MusicSlider",
        "SoundSlider": "SoundSlider",
        "SenstivitySlider": "SensitivitySlider",
        "musictext": "MusicLabel",
        "soundtext": "SoundLabel",
        "senstivitytext": "SensitivityLabel",
        "BgMusic": "BgMusic",
        "breaks": "Brakes",
        "Mobile": "Phone",
        "RCam": "RCam",
        "TCam": "TCam",
        "Bomb": "Bomb",
        "Bombman": "Bombman",
        "Baloon": "Balloon",
        "BigMobile": "BigMobile",
        "Smallmobile": "Smallmobile",
        "MobileImage": "MobileImage",
        "BulletText": "ItemPanel",
        "adshow": "AdNotice",
        "Skipbtn": "SkipButton",
        "LoadingPannel": "LoadingPanel",
        "Levelno": "Levelno",
        "Instruction": "Instruction",
        "Response": "Response",
    }


# The look of the world: materials, the city around the levels and a mesh on every visible
# object. The looks hung on the game's objects carry only a MeshRenderer (their objects have
# colliders of their own); the city's buildings, kerbs, lamps, trees and landmarks carry a
# collider of their mesh's shape, so what stands there is solid. dress() hangs the looks under
# the objects built above, by id.
MESH = {"Box": 0, "Sphere": 1, "Capsule": 2, "Cylinder": 3, "Plane": 4}
# The collider matching a unit mesh (scaled with it): a cylinder is a capsule of its height.
SOLID = {"Box": {"type": "BoxCollider"}, "Sphere": {"type": "SphereCollider"},
         "Cylinder": {"type": "CapsuleCollider", "height": 2}, "Capsule": {"type": "CapsuleCollider"}}

# name: (colour, emission); the city's part of these takes the day/night shader switch.
CITY_MATERIALS = {
    "LaneMark": ([0.7, 0.7, 0.66, 1], None), "Sidewalk": ([0.33, 0.32, 0.31, 1], None),
    "BuildingBrick": ([0.62, 0.33, 0.25, 1], None), "BuildingSand": ([0.72, 0.62, 0.45, 1], None),
    "BuildingSlate": ([0.42, 0.47, 0.55, 1], None), "BuildingWhite": ([0.76, 0.76, 0.74, 1], None),
    "BuildingTeal": ([0.3, 0.55, 0.55, 1], None), "Windows": ([0.16, 0.2, 0.28, 1], [0.55, 0.45, 0.2, 1]),
    "Water": ([0.15, 0.35, 0.6, 1], None), "Wood": ([0.5, 0.34, 0.18, 1], None),
    "TreeTrunk": ([0.38, 0.26, 0.15, 1], None), "TreeCrown": ([0.2, 0.45, 0.18, 1], None),
    "Stone": ([0.5, 0.48, 0.45, 1], None), "PlanetRock": ([0.55, 0.4, 0.55, 1], [0.08, 0.04, 0.1, 1]),
    "LampLight": ([1, 0.92, 0.7, 1], [0.9, 0.8, 0.5, 1]), "LampPost": ([0.3, 0.32, 0.34, 1], None),
    "SignRed": ([0.7, 0.15, 0.2, 1], [1, 0.25, 0.3, 1]), "SignBlue": ([0.2, 0.35, 0.7, 1], [0.3, 0.6, 1, 1]),
    "SignGreen": ([0.25, 0.6, 0.3, 1], [0.4, 1, 0.5, 1]),
}
THING_MATERIALS = {
    "Skin": ([0.87, 0.68, 0.55, 1], None), "Hair": ([0.22, 0.13, 0.07, 1], None), "Pants": ([0.18, 0.2, 0.3, 1], None),
    "Shoes": ([0.1, 0.08, 0.07, 1], None), "ShirtBlue": ([0.2, 0.4, 0.85, 1], None),
    "ShirtOrange": ([0.95, 0.55, 0.15, 1], None), "ShirtGreen": ([0.3, 0.7, 0.35, 1], None),
    "ThugShirt": ([0.55, 0.05, 0.08, 1], [0.12, 0, 0, 1]), "ThugPants": ([0.08, 0.08, 0.08, 1], None),
    "CarRed": ([0.8, 0.1, 0.1, 1], None), "CarBlue": ([0.15, 0.3, 0.8, 1], None),
    "CarYellow": ([0.95, 0.8, 0.1, 1], None), "CarWhite": ([0.92, 0.92, 0.92, 1], None),
    "CarGlass": ([0.12, 0.16, 0.22, 1], None), "Tyre": ([0.06, 0.06, 0.06, 1], None),
    "Headlight": ([1, 1, 0.85, 1], [0.9, 0.9, 0.7, 1]), "Taillight": ([0.8, 0.05, 0.05, 1], [0.6, 0, 0, 1]),
    "Metal": ([0.55, 0.57, 0.6, 1], None), "Gun": ([0.12, 0.12, 0.13, 1], None),
    "CoinGold": ([1, 0.8, 0.1, 1], [0.7, 0.5, 0, 1]), "StartZone": ([1, 0.85, 0.1, 1], [0.6, 0.45, 0, 1]),
    "FinishZone": ([0.2, 0.9, 0.3, 1], [0.1, 0.5, 0.15, 1]), "PickupZone": ([0.2, 0.6, 1, 1], [0.1, 0.3, 0.6, 1]),
    "TargetBeacon": ([1, 0.3, 0.2, 1], [0.8, 0.2, 0.1, 1]), "AmmoCrate": ([0.3, 0.38, 0.2, 1], None),
    "AmmoStripe": ([0.95, 0.75, 0.1, 1], [0.3, 0.2, 0, 1]), "CratePlank": ([0.66, 0.47, 0.26, 1], None),
    "BarrelRed": ([0.7, 0.12, 0.1, 1], None), "BalloonCloth": ([0.95, 0.3, 0.25, 1], None),
    "Wicker": ([0.55, 0.4, 0.2, 1], None), "BombShell": ([0.05, 0.05, 0.05, 1], None),
    "BombLight": ([1, 0.1, 0.1, 1], [1, 0.1, 0.1, 1]), "TrafficGreen": ([0.1, 0.9, 0.25, 1], [0.05, 0.7, 0.15, 1]),
    "Tracer": ([1, 0.8, 0.2, 1], [1, 0.6, 0.05, 1]), "MuzzleFlash": ([1, 0.7, 0.15, 1], [1, 0.55, 0.05, 1]), "HullPaint": ([0.9, 0.9, 0.9, 1], None),
    "RouteArrow": ([0.25, 0.85, 1, 1], [0.15, 0.65, 0.9, 1]),
}
# Lit by night only: they take the day/night shader switch with the city.
NIGHT_LIGHTS = ["Headlight", "Taillight"]


# Light from the sky on faces the sun misses: shadowed facades stay readable.
AMBIENT_LIGHT = [0.42, 0.44, 0.5, 1]


def look_materials():
    def material(name, colour, emission):
        m = {"type": "Material", "shader": NIGHT_SHADER, "color": colour}
        if emission:
            m["emissionColor"] = emission
        return obj(name, components=[m])
    return [material(name, *look) for name, look in {**CITY_MATERIALS, **THING_MATERIALS}.items()]


def shape(oid, mesh, material, at=(0, 0, 0), size=(1, 1, 1), turn=None, solid=False):
    """One primitive of a look: unit mesh scaled to size, centred at `at` on its parent; a solid
    one has the collider of its shape."""
    components = [{"type": "MeshRenderer", "mesh": MESH[mesh], "materials": [material]}]
    if solid:
        components.append(dict(SOLID[mesh]))
    o = obj(oid, position=[round(v, 3) for v in at], scale=[round(v, 3) for v in size], components=components)
    if solid:
        o["layer"] = CITY_LAYER
    if turn:
        o["rotation"] = list(turn)
    return o


def slab(oid, material, x0, x1, z0, z1, top, solid=False):
    """A flat box over [x0, x1] × [z0, z1] whose top is at height top."""
    return shape(oid, "Box", material, ((x0 + x1) / 2, top - 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0),
                 solid=solid)


# The city: avenues along z through every level's road, streets along x, blocks of buildings
# between them; west of level 0 a park with the harbour pond, the windmill and the planet.
AVENUES = [LEVEL_X * i for i in range(LEVELS)]
STREETS = [-40, 90, 150]
CITY_Z = (-100, 210)
CITY_EAST = LEVEL_X * LEVELS - 8
ROAD_HALF, WALK = 5, 3
ROAD_TOP, WALK_TOP, MARK_TOP = 0.02, 0.04, 0.03
# Kept free of buildings: the coin rows beside levels 8 and 9's roads, the bomb carrier's path.
CLEAR = [(LEVEL_X * i - 5, LEVEL_X * i + 45, 22, 38) for i in (8, 9)] + [(-5, 30, 42, 58)]


def spans_between(cuts, lo, hi, half):
    """The stretches of [lo, hi] left between crossings at cuts, each crossing half wide."""
    edges = [lo] + [e for c in cuts for e in (c - half, c + half)] + [hi]
    return [(edges[k], edges[k + 1]) for k in range(0, len(edges), 2)]


def roads():
    parts = [slab(f"Avenue{i}", "Road", x - ROAD_HALF, x + ROAD_HALF, *CITY_Z, ROAD_TOP) for i, x in enumerate(AVENUES)]
    parts += [slab(f"Street{j}", "Road", -ROAD_HALF - WALK, CITY_EAST, z - ROAD_HALF, z + ROAD_HALF, ROAD_TOP)
              for j, z in enumerate(STREETS)]
    return obj("Roads", children=parts)


def either_side(centre):
    """The two sidewalk strips beside a road along centre."""
    return [(centre - ROAD_HALF - WALK, centre - ROAD_HALF), (centre + ROAD_HALF, centre + ROAD_HALF + WALK)]


def sidewalks():
    parts = []
    for i, x in enumerate(AVENUES):
        for k, (z0, z1) in enumerate(spans_between(STREETS, *CITY_Z, ROAD_HALF)):
            for side, (a, b) in enumerate(either_side(x)):
                parts.append(slab(f"AvenueWalk{i}_{k}_{side}", "Sidewalk", a, b, z0, z1, WALK_TOP, solid=True))
    for j, z in enumerate(STREETS):
        for k, (x0, x1) in enumerate(spans_between(AVENUES[1:], AVENUES[0] + ROAD_HALF, CITY_EAST, ROAD_HALF)):
            for side, (a, b) in enumerate(either_side(z)):
                parts.append(slab(f"StreetWalk{j}_{k}_{side}", "Sidewalk", x0, x1, a, b, WALK_TOP, solid=True))
    return obj("Sidewalks", children=parts)


def lane_marks():
    """Dashed centre lines on the avenues along the levels' stretch, solid lines elsewhere."""
    parts = []
    for i, x in enumerate(AVENUES):
        for k, (z0, z1) in enumerate(spans_between(STREETS, *CITY_Z, ROAD_HALF)):
            if z0 < 0 < z1:
                parts += [slab(f"AvenueDash{i}_{d}", "LaneMark", x - 0.1, x + 0.1, z, z + 3, MARK_TOP)
                          for d, z in enumerate(range(int(z0) + 3, int(z1) - 3, 8))]
            else:
                parts.append(slab(f"AvenueLine{i}_{k}", "LaneMark", x - 0.1, x + 0.1, z0 + 1, z1 - 1, MARK_TOP))
    for j, z in enumerate(STREETS):
        for k, (x0, x1) in enumerate(spans_between(AVENUES[1:], AVENUES[0] + ROAD_HALF, CITY_EAST, ROAD_HALF)):
            parts.append(slab(f"StreetLine{j}_{k}", "LaneMark", x0 + 1, x1 - 1, z - 0.1, z + 0.1, MARK_TOP))
    return obj("LaneMarks", children=parts)


BUILDING_LOOKS = ["Building", "BuildingBrick", "BuildingSand", "BuildingSlate", "BuildingWhite", "BuildingTeal"]


# The sun shines from the east: the buildings on a block's west side, east of an avenue, stay low
# so that their shadows end at the sidewalk.
HEIGHTS = [9, 12, 15, 18, 24, 30, 38]
LOW_ROW = 12


SIGNS = {"SignRed": [1, 0.25, 0.3, 1], "SignBlue": [0.3, 0.6, 1, 1], "SignGreen": [0.4, 1, 0.5, 1]}


def shop_sign(oid, face_x, outward, z, length):
    """Every other shop (by its name) has a glowing sign over the door, and its light on the walk."""
    pick = zlib.crc32(oid.encode())
    if pick % 2:
        return []
    name = list(SIGNS)[pick // 2 % len(SIGNS)]
    return [shape(f"{oid}Sign", "Box", name, (face_x + outward * 0.15, 3.2, z), (0.2, 0.8, min(6, length * 0.5)),
                  solid=True),
            lamp(f"{oid}SignLight", (face_x + outward * 1.2, 3, z), {**SIGN_GLOW, "color": SIGNS[name]})]


def building(oid, rng, x0, x1, z0, z1, tallest, face=0):
    """A box of a random height and colour with bands of lit windows round it; a shop sign on the
    side toward the avenue (face -1: west, 1: east)."""
    height = rng.choice([h for h in HEIGHTS if h <= tallest])
    w, d = x1 - x0, z1 - z0
    centre = ((x0 + x1) / 2, height / 2, (z0 + z1) / 2)
    parts = [shape(oid, "Box", rng.choice(BUILDING_LOOKS), centre, (w, height, d), solid=True)]
    bands = min(3, height // 6)
    for b in range(bands):
        y = 4 + b * (height - 6) / max(1, bands - 1) if bands > 1 else height / 2
        parts.append(shape(f"{oid}Windows{b}", "Box", "Windows", (centre[0], y, centre[2]), (w + 0.1, 1.2, d + 0.1),
                           solid=True))
    if face:
        parts += shop_sign(oid, (x0, x1)[face > 0], face, centre[2], d)
    return parts


def clear_of(x0, x1, z0, z1):
    return all(x1 < a or x0 > b or z1 < c or z0 > d for a, b, c, d in CLEAR)


def block_buildings(oid, rng, x0, x1, z0, z1):
    """Buildings along the block's two sides that face the avenues, a courtyard between."""
    parts = []
    for side, (a, b) in enumerate([(x0, x0 + rng.uniform(12, 18)), (x1 - rng.uniform(12, 18), x1)]):
        z = z0
        while z1 - z > 8:
            length = min(rng.uniform(12, 24), z1 - z)
            if clear_of(a, b, z, z + length):
                parts += building(f"{oid}_{side}_{len(parts)}", rng, a, b, z, z + length, (LOW_ROW, HEIGHTS[-1])[side],
                                  (-1, 1)[side])
            z += length + rng.uniform(2, 5)
    return parts


def buildings():
    rng = random.Random(15)
    setback = ROAD_HALF + WALK + 1
    parts = []
    for i, x in enumerate(AVENUES):
        east = AVENUES[i + 1] if i + 1 < len(AVENUES) else CITY_EAST + ROAD_HALF + WALK + 10
        for k, (z0, z1) in enumerate(spans_between(STREETS, *CITY_Z, ROAD_HALF + WALK + 1)):
            parts += block_buildings(f"Building{i}_{k}", rng, x + setback, east - setback, z0 + 1, z1 - 1)
    return obj("Buildings", children=parts)


def tree(oid, x, z):
    return [shape(f"{oid}Trunk", "Cylinder", "TreeTrunk", (x, 1.5, z), (0.4, 1.5, 0.4), solid=True),
            shape(f"{oid}Crown", "Sphere", "TreeCrown", (x, 4, z), (3, 3, 3), solid=True)]


PARK_TREES = [(-30, 28), (-16, 58), (-32, 58), (-56, 30), (-62, -22), (-20, -22), (-24, -62), (-58, -60),
              (-66, 50), (-14, -48)]


def park():
    """West of level 0: the harbour pond the ferry crosses, its dock, trees."""
    parts = [slab("HarbourWater", "Water", -64, -22, -10, 12.5, 0.05),
             slab("HarbourQuay", "Stone", -66, -20, -13, -10, 0.25, solid=True)]
    for n, (x, z) in enumerate(PARK_TREES):
        parts += tree(f"ParkTree{n}", x, z)
    return obj("Park", children=parts)


LAMP_Z = [-30, 0, 25, 55, 80]


def street_lights():
    """Lamps on both sides of each avenue along the levels' stretch, lit for the night."""
    parts = []
    for i, x in enumerate(AVENUES):
        for side in (-1, 1):
            pole_x = x + side * (ROAD_HALF + WALK - 0.4)
            for z in LAMP_Z:
                oid = f"Lamp{i}_{'WE'[side > 0]}{z}"
                parts += [shape(f"{oid}Pole", "Cylinder", "LampPost", (pole_x, 3, z), (0.16, 3, 0.16), solid=True),
                          shape(f"{oid}Head", "Box", "LampLight", (pole_x - side * 0.9, 6, z), (1.8, 0.16, 0.4),
                                solid=True),
                          lamp(f"{oid}Light", (pole_x - side * 1.5, 5.85, z))]
    return obj("StreetLights", children=parts)


# Point and spot lights (Light.lightType 2 and 0); the renderer lights them only by night.
LAMP_LIGHT = {"lightType": 0, "color": [1, 0.82, 0.55, 1], "intensity": 70, "range": 11, "spotAngle": 110}
HEAD_BEAM = {"lightType": 0, "color": [1, 0.95, 0.8, 1], "intensity": 120, "range": 20, "spotAngle": 50}
TAIL_GLOW = {"lightType": 2, "color": [1, 0.05, 0.02, 1], "intensity": 3, "range": 3}
SIGN_GLOW = {"lightType": 2, "intensity": 10, "range": 6}


def lamp(oid, at, light=LAMP_LIGHT, turn=(90, 0, 0)):
    """A light at `at`, shining along its forward axis: straight down unless turned."""
    return obj(oid, position=[round(v, 3) for v in at], rotation=list(turn),
               components=[{"type": "Light", **light}])


def city():
    return obj("City", children=[roads(), sidewalks(), lane_marks(), street_lights(), buildings(), park()])


# A character's look on its rig: (bone, shape, material slot, centre on the bone, size).
FIGURE = [
    ("Hips", "Box", "pants", (0, 0, 0), (0.34, 0.2, 0.2)),
    ("Spine", "Box", "shirt", (0, 0.1, 0), (0.34, 0.22, 0.2)),
    ("Chest", "Box", "shirt", (0, 0.1, 0), (0.42, 0.34, 0.24)),
    ("Neck", "Cylinder", "skin", (0, 0.05, 0), (0.1, 0.06, 0.1)),
    ("Head", "Sphere", "skin", (0, 0.1, 0), (0.24, 0.26, 0.24)),
    ("UpperLeg", "Capsule", "pants", (0, -0.225, 0), (0.15, 0.25, 0.15)),
    ("LowerLeg", "Capsule", "pants", (0, -0.21, 0), (0.13, 0.23, 0.13)),
    ("Foot", "Box", "shoes", (0, -0.04, 0.06), (0.12, 0.08, 0.25)),
    ("UpperArm", "Capsule", "shirt", (0, -0.14, 0), (0.11, 0.16, 0.11)),
    ("LowerArm", "Capsule", "skin", (0, -0.125, 0), (0.09, 0.14, 0.09)),
    ("Hand", "Sphere", "skin", (0, -0.05, 0), (0.09, 0.1, 0.09)),
]
OUTFITS = {"Player": [{"shirt": s, "pants": "Pants", "skin": "Skin", "shoes": "Shoes", "hair": "Hair"}
                      for s in ("ShirtBlue", "ShirtOrange", "ShirtGreen")],
           "Thug": [{"shirt": "ThugShirt", "pants": "ThugPants", "skin": "Skin", "shoes": "Shoes",
                     "hair": "ThugPants"}] * 3}
# Hair (or a cap) over the back and top of the head.
HAIR = ("Head", "Sphere", "hair", (0, 0.15, -0.02), (0.26, 0.18, 0.26))


def bone_looks():
    """Looks by bone id: each rig's bones wear their part, so the pose moves the figure."""
    looks = {}
    for prefix, outfits in OUTFITS.items():
        for i, outfit in enumerate(outfits):
            for bone, _, _ in RIG:
                for part, mesh, slot, at, size in FIGURE + [HAIR]:
                    if bone.removeprefix("Left").removeprefix("Right") == part:
                        oid = f"{prefix}{i}{bone}"
                        looks.setdefault(oid, []).append(shape(f"{oid}{slot.title()}", mesh, outfit[slot], at, size))
    return looks


def simple_figure(oid, shirt, dx=0.0, y=0.0):
    """A standing person without a rig: legs, body, head."""
    return [shape(f"{oid}Legs", "Box", "Pants", (dx, y + 0.45, 0), (0.32, 0.9, 0.2)),
            shape(f"{oid}Body", "Capsule", shirt, (dx, y + 1.2, 0), (0.44, 0.33, 0.28)),
            shape(f"{oid}Head", "Sphere", "Skin", (dx, y + 1.7, 0), (0.24, 0.26, 0.24))]


CAR_PAINT = ["CarRed", "CarBlue", "CarYellow", "CarWhite"]


def car_look(i):
    return vehicle_body(f"Car{i}", CAR_PAINT[i])


def vehicle_body(c, paint):
    """Body, cabin and roof, four wheels, head and tail lights; the car faces +z."""
    parts = [shape(f"{c}Body", "Box", paint, (0, 0.65, 0), (1.9, 0.7, 4.4)),
             shape(f"{c}Cabin", "Box", "CarGlass", (0, 1.25, -0.2), (1.7, 0.5, 2.2)),
             shape(f"{c}Roof", "Box", paint, (0, 1.53, -0.3), (1.74, 0.07, 1.9))]
    parts += [shape(f"{c}Wheel{w}", "Cylinder", "Tyre", (x, 0.35, z), (0.7, 0.14, 0.7), turn=[0, 0, 90])
              for w, (x, z) in enumerate([(-0.95, 1.4), (0.95, 1.4), (-0.95, -1.4), (0.95, -1.4)])]
    parts += [shape(f"{c}Headlight{s}", "Box", "Headlight", (x, 0.75, 2.2), (0.4, 0.15, 0.05))
              for s, x in enumerate([-0.65, 0.65])]
    parts += [shape(f"{c}Taillight{s}", "Box", "Taillight", (x, 0.8, -2.2), (0.4, 0.12, 0.05))
              for s, x in enumerate([-0.65, 0.65])]
    parts += [lamp(f"{c}HeadBeam{s}", (x, 0.75, 2.3), HEAD_BEAM, (6, 0, 0)) for s, x in enumerate([-0.65, 0.65])]
    parts += [lamp(f"{c}TailGlow{s}", (x, 0.8, -2.35), TAIL_GLOW, (0, 180, 0)) for s, x in enumerate([-0.65, 0.65])]
    return parts


def bicycle_looks():
    """Frame on the bicycle, wheels on its wheels, pedals on its pedals, so they turn with them."""
    wheel = lambda oid: [shape(f"{oid}Tyre", "Cylinder", "Tyre", size=(0.7, 0.02, 0.7), turn=[0, 0, 90])]
    return {
        "Bicycle": [shape("BicycleTopTube", "Box", "CarRed", (0, 0.85, 0.05), (0.05, 0.05, 0.95)),
                    shape("BicycleDownTube", "Box", "CarRed", (0, 0.6, 0.3), (0.05, 0.05, 0.75), turn=[40, 0, 0]),
                    shape("BicycleSeatTube", "Box", "CarRed", (0, 0.62, -0.12), (0.05, 0.68, 0.05), turn=[-18, 0, 0]),
                    shape("BicycleFork", "Box", "Metal", (0, 0.72, 0.53), (0.04, 0.75, 0.04)),
                    shape("BicycleChainStay", "Box", "Metal", (0, 0.33, -0.25), (0.04, 0.04, 0.5))],
        "BicycleSeat": [shape("BicycleSaddle", "Box", "Shoes", size=(0.14, 0.05, 0.26))],
        "BicycleLeftGrip": [shape("BicycleBar", "Box", "Metal", (0.3, 0, 0), (0.64, 0.04, 0.04))],
        "BicycleRearWheel": wheel("BicycleRearWheel"),
        "BicycleFrontWheel": wheel("BicycleFrontWheel"),
        "BicycleCrank": [shape("BicycleChainring", "Cylinder", "Metal", size=(0.2, 0.01, 0.2), turn=[0, 0, 90])],
        "BicycleRightPedal": [shape("BicycleRightPedalLook", "Box", "Gun", size=(0.1, 0.03, 0.08))],
        "BicycleLeftPedal": [shape("BicycleLeftPedalLook", "Box", "Gun", size=(0.1, 0.03, 0.08))],
    }


def zone(oid, material, radius=1.8):
    """A glowing flat disc on the ground where a zone is."""
    return [shape(f"{oid}Disc", "Cylinder", material, (0, 0.06, 0), (2 * radius, 0.03, 2 * radius))]


def level_looks():
    looks = {}
    for i in range(LEVELS):
        looks[f"Marker{i}"] = zone(f"Marker{i}", "StartZone") + [
            shape(f"Marker{i}Beacon", "Sphere", "StartZone", (0, 2.5, 0), (0.6, 0.6, 0.6))]
        # High above the target: seen from afar, over the camera's view when the player stands on it.
        looks[f"Target{i}"] = [shape(f"Target{i}Beacon", "Box", "TargetBeacon", (0, 9, 0), (0.8, 0.8, 0.8),
                                     turn=[45, 0, 45])]
    looks.update({f"Finish{i}": zone(f"Finish{i}", "FinishZone") for i in (0, 1, 2, 3, 4, 5, 7, 8)})
    looks.update({f"Coin{i}_{c}": [shape(f"Coin{i}_{c}Disc", "Cylinder", "CoinGold", (0, 1, 0), (0.7, 0.04, 0.7),
                                         turn=[90, 0, 0])] for i in (8, 9) for c in range(21)})
    # Level 6 shows its pick-up and drop points by their markers, which the level switches.
    looks.update({"Delivery3": zone("Delivery3", "PickupZone"), "PickupMarker": zone("PickupMarker", "PickupZone"),
                  "DropMarker": zone("DropMarker", "FinishZone"),
                  "WaitingGirl": simple_figure("WaitingGirl", "ShirtGreen"),
                  "DroppedGirl": simple_figure("DroppedGirl", "ShirtGreen")})
    return looks


def vehicle_looks():
    looks = {f"Car{i}": car_look(i) for i in range(CARS)}
    # A passenger sits beside the driver.
    looks.update({f"Girl{i}": simple_figure(f"Girl{i}", "ShirtGreen", dx=0.4, y=-0.35) for i in range(CARS)})
    looks.update(bicycle_looks())
    return looks


def pickup_looks():
    def ammo(oid, stripe):
        return [shape(f"{oid}Crate", "Box", "AmmoCrate", (0, 0.25, 0), (0.8, 0.5, 0.5)),
                shape(f"{oid}Stripe", "Box", stripe, (0, 0.3, 0), (0.82, 0.1, 0.52))]
    looks = {"AnyWeapon": ammo("AnyWeapon", "AmmoStripe"), "PistolAmmo": ammo("PistolAmmo", "Headlight")}
    looks.update({f"Player{i}Pistol": [shape(f"Player{i}PistolGrip", "Box", "Gun", (0, -0.05, 0), (0.04, 0.12, 0.06)),
                                      shape(f"Player{i}PistolSlide", "Box", "Gun", (0, 0.02, 0.07), (0.045, 0.05, 0.2))]
                  for i in range(CHARACTERS)})
    return looks


def prop_looks():
    return {
        "Crate": [shape("CrateLook", "Box", "CratePlank", (0, 0.8, 0), (1, 1.6, 1))],
        "Barrel": [shape("BarrelLook", "Cylinder", "BarrelRed", (0, 0.8, 0), (0.7, 0.8, 0.7))],
        "GravityPlanet": [shape("GravityPlanetLook", "Sphere", "PlanetRock", size=(6, 6, 6))],
        "Boulder": [shape("BoulderLook", "Sphere", "Stone", size=(1, 1, 1))],
        "Rock0": [shape("Rock0Look", "Sphere", "Stone", size=(0.6, 0.6, 0.6))],
        "Rock1": [shape("Rock1Look", "Sphere", "Stone", size=(0.6, 0.6, 0.6))],
    }


def landmark_looks():
    """The windmill (it turns about its post), the ferry and its dock, the balloon, the bomb carrier."""
    balloon_riders = {f"{who}{i}": simple_figure(f"{who}{i}", "ShirtBlue", dx=dx, y=-0.9)
                      for who, dx in (("BaloonPerson", -0.4), ("BaloonMan", 0.4)) for i in range(CHARACTERS)}
    return {
        "Ground": [shape("GroundLook", "Box", "Grass", size=(2000, 1, 2000))],
        "Windmill": [shape("WindmillTower", "Cylinder", "BuildingWhite", (0, 3.5, 0), (1.6, 3.5, 1.6), solid=True),
                     shape("WindmillCap", "Sphere", "BuildingBrick", (0, 7.2, 0), (1.8, 1.4, 1.8), solid=True),
                     shape("WindmillBladeA", "Box", "Wood", (0, 7, 1), (0.5, 8, 0.1), solid=True),
                     shape("WindmillBladeB", "Box", "Wood", (0, 7, 1), (8, 0.5, 0.1), solid=True)],
        "Ferry": [shape("FerryHull", "Box", "HullPaint", (0, 0.3, 0), (4, 1, 5), solid=True),
                  shape("FerryCabin", "Box", "CarBlue", (0, 1.5, -0.8), (2.6, 1.4, 2), solid=True)],
        "FerryDock": [shape("FerryDockDeck", "Box", "Wood", (0, 0.2, 4.5), (8, 0.4, 4), solid=True)],
        "Balloon": [shape("BalloonEnvelope", "Sphere", "BalloonCloth", (0, 6, 0), (8, 10, 8), solid=True),
                    shape("BalloonBasket", "Box", "Wicker", (0, -0.6, 0), (2, 1.2, 2), solid=True)],
        **balloon_riders,
        "Bombman": simple_figure("Bombman", "ThugPants"),
        "Bomb": [shape("BombBody", "Sphere", "BombShell", (0, 1.1, 0.3), (0.35, 0.35, 0.35)),
                 shape("BombLamp", "Sphere", "BombLight", (0, 1.3, 0.3), (0.08, 0.08, 0.08))],
        **{f"Pedestrian{i}": simple_figure(f"Pedestrian{i}", s)
           for i, s in enumerate(("ShirtOrange", "CarYellow", "BuildingTeal"))},
    }


def opening_looks():
    """The actors the openings switch: level 1's car, crossing light and people, level 2's gang,
    level 4's getaway car and level 5's stopped truck with the people around it."""
    shirts = ["ThugShirt", "ShirtOrange", "BuildingTeal", "CarYellow", "ShirtGreen", "ShirtBlue"]
    looks = {"L0": vehicle_body("L0", "CarWhite"),
             "L12": [shape("L12Pole", "Cylinder", "Metal", (0, 1.5, 0), (0.15, 1.5, 0.15)),
                     shape("L12Lamp", "Sphere", "TrafficGreen", (0, 3.1, 0), (0.35, 0.35, 0.35))]}
    looks.update({f"L{i}": simple_figure(f"L{i}", shirts[i % len(shirts)]) for i in range(1, 21) if i != 12})
    looks.update({f"Enemy{i}": simple_figure(f"Enemy{i}", "ThugShirt") for i in (2, 3, 4, 5, 6, 9, 12, 13, 16, 17)})
    looks.update({"Enemy7": vehicle_body("Enemy7", "CarYellow"), "Enemy8": vehicle_body("Enemy8", "CarYellow"),
                  "Enemy10": vehicle_body("Enemy10", "CarBlue"),
                  "Enemy18": [shape("Enemy18Lamp", "Sphere", "BombLight", (0, 2.2, 0), (0.4, 0.4, 0.4))]})
    return looks


def rifle_look(glow):
    """The rifle's blinking mesh is its long body, lying on the ground."""
    glow.update(position=[0, 0.07, 0], scale=[0.08, 0.14, 0.95])


def dress(objects):
    """Hangs every look under its object, adds the materials and makes the city's day/night ones."""
    looks = {**bone_looks(), **level_looks(), **vehicle_looks(), **pickup_looks(), **prop_looks(),
             **landmark_looks(), **route_looks(), **opening_looks()}

    def visit(o):
        o.setdefault("children", []).extend(looks.pop(o["id"], []))
        if not o["children"]:
            del o["children"]
        if o["id"] == "Materials":
            o["children"] += look_materials()
        elif o["id"] == "Environment":
            o["components"][0]["allShaders"] += list(CITY_MATERIALS) + NIGHT_LIGHTS
        elif o["id"] == "RenderSettings":
            o["components"][0]["ambientLight"] = AMBIENT_LIGHT
        elif o["id"] == "RifleGlow":
            rifle_look(o)
        for child in o.get("children", []):
            visit(child)

    for o in objects:
        visit(o)
    assert not looks, f"looks for missing objects: {sorted(looks)}"
    return objects + [city()]


def main():
    committed = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "gameplay.json"
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", type=pathlib.Path, default=committed,
                        help="where to write the scene (default: %(default)s)")
    args = parser.parse_args()
    # Bytes, not text: the file is the same on every platform.
    objects = world_objects()
    for o in objects:
        zones_on_their_layer(o)
    args.out.write_bytes((json.dumps({"objects": dress(objects)}, indent=1) + "\n").encode())


if __name__ == "__main__":
    main()
