#!/usr/bin/env python3
"""Writes content/scenes/gameplay.json: ten levels, three characters, four cars."""
import json
import pathlib

LEVELS, CHARACTERS, CARS = 10, 3, 4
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
    return obj("Canvas", layer=5, components=[{"type": "Canvas"}], children=[
        obj("Controls", active=False, children=[
            obj("Joystick", components=fade),
            obj("FireButton", components=fade),
            obj("PauseButton", components=button(call("Pause"))),
        ]),
        obj("TopBar", active=False, children=[
            text("Levelno", "Level 1"),
            text("BulletText", "30 / 120"),
            obj("MiniMap", components=fade),
        ]),
        obj("MobileImage", active=False, components=[{"type": "Image"}]),
        obj("BigMobile", active=False, components=button(call("mobileon"))),
        obj("Smallmobile", active=False, components=button(call("smallmobileoff"))),
        obj("Phone", components=[{"type": "Animator", "controller": "Phone"}], children=[
            obj("ClosePhone", components=button(call("mobileoff"))),
        ]),
        text("AdNotice", "An ad is coming in 5 seconds", active=False),
        obj("SkipButton", active=False, components=[{"type": "Image"}, {"type": "Button"}]),
        obj("LoadingPanel", active=False, children=[text("LoadingText", "Loading...")]),
    ] + panels())


def world_objects():
    player = [{"type": "CapsuleCollider"}, {"type": "Health", "currentHealth": 1000, "maxHealth": 1500,
                                              "onDeath": [call("fail")]}]
    car = [{"type": "Rigidbody", "mass": 1200, "drag": 2}, {"type": "BoxCollider", "size": [2, 1.5, 4.5]}]
    levels = []
    for i in range(LEVELS):
        start = obj(f"Start{i}", position=[10.0 * i, 0, 5], rotation=[0, 15.0 * i, 0])
        target = obj(f"Target{i}", position=[10.0 * i, 0, 120])
        levels.append(obj(f"Level{i}", active=False, children=[start, target]))
    cutscenes = [obj(f"Cutscene{i}", components=[{"type": "AudioSource"}] if i == 3 else None)
                 for i in range(LEVELS)]
    tagged_players = [obj(f"Player{i}", tag="Player", components=player) for i in range(CHARACTERS)]
    cars = [obj(f"Car{i}", active=False, position=[3, 0, 0], components=car,
                children=[obj(f"Girl{i}", active=False)]) for i in range(CARS)]
    level2 = [obj(f"L{i}", active=i in (12, 16, 17, 18, 19),
                  components=[{"type": "AudioSource"}, {"type": "Rigidbody"}] if i == 0 else
                  [{"type": "Animator"}] if i in (1, 2) else None) for i in range(21)]
    return [
        obj("GameManager", components=[gameplay()]),
        obj("Music", components=[{"type": "AudioSource", "clip": "GameMusic", "loop": True, "playOnAwake": True,
                                  "volume": 0.5}]),
        obj("Sounds", children=[obj(f"Sound{i}", components=[{"type": "AudioSource", "clip": "ButtonClick",
                                                              "volume": 0.5}]) for i in range(2)]),
        obj("BgMusic", active=False, components=[{"type": "AudioSource", "clip": "GameMusic", "loop": True}]),
        canvas(),
        obj("Levels", children=levels),
        obj("Cutscenes", children=cutscenes),
        obj("Players", children=tagged_players),
        obj("Cars", children=cars),
        group("Maps", "Map", CHARACTERS),
        group("Meshes", "MeshComp", CHARACTERS),
        obj("Balloon", position=[0, 40, 0], children=[obj(f"BaloonPerson{i}", active=False) for i in range(CHARACTERS)]
            + [obj(f"BaloonMan{i}", active=False) for i in range(CHARACTERS)]),
        group("Enemies", "Enemy", 19),
        group("Tutorial", "Hand", 3),
        obj("LevelComplete", children=[obj(f"ComObj{i}", active=i == 4) for i in range(5)]),
        obj("Level2Actors", children=level2),
        group("Level4Props", "Prop", 9, active=True),
        obj("MagicParticles", children=[obj(f"Magic{i}", components=[{"type": "ParticleSystem"}]) for i in range(2)]),
        obj("Bombman", position=[0, 0, 30], components=[{"type": "Animator"}], children=[
            obj("Bomb", components=[{"type": "AudioSource", "clip": "BombTick", "loop": True}])]),
        obj("RCam", active=False, components=[{"type": "Camera", "fieldOfView": 60}]),
        obj("TCam", position=[0, 3, -8], components=[{"type": "Camera", "fieldOfView": 60}]),
        obj("Sun", rotation=[50, 330, 0], components=[{"type": "Light", "intensity": 1, "shadows": 2}]),
    ]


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
        "BulletText": "BulletText",
        "adshow": "AdNotice",
        "Skipbtn": "SkipButton",
        "LoadingPannel": "LoadingPanel",
        "Levelno": "Levelno",
        "Instruction": "Instruction",
        "Response": "Response",
    }


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "gameplay.json"
    out.write_text(json.dumps({"objects": world_objects()}, indent=1) + "\n")


if __name__ == "__main__":
    main()
