#!/usr/bin/env python3
"""Writes content/levels/level5.json to level38.json and the hidden last level40.json.

Each level is designed by hand below, one function per course, from the pieces of
scripts/level_kit.py; the only randomness is the scatter of the decoration hexagons,
seeded by the level id, so running the script twice writes the same files.

  scripts/make_levels.py            write every level
  scripts/make_levels.py 7 12       write only those
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_kit import Level, Theme  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

# Mission types and reward categories as the game numbers them.
SCORE, SCORE_VEHICLE, SET_PROP, USE_KIT, DRIVE, PLAY, FLIP = 1, 2, 3, 4, 5, 6, 7
DOLL, VEHICLE, KIT, PROP, COIN, LEVEL, NONE = 0, 1, 2, 3, 4, 5, 6


def mission(kind, times, first, second=(NONE, 0), amount=0):
    return {'missionType': kind, 'amount': amount, 'requireTime': times,
            'unlockTypeFirst': first[0], 'unlockSIDFirst': first[1],
            'unlockTypeSecond': second[0], 'unlockSIDSecond': second[1]}


# Coins a level costs in the catalogue (the level list charges half unless the remote
# setting says otherwise) and its unlock mission. The pacing table in content/PACING.md
# comes from scripts/level_sweep.py --pacing over these numbers.
PRICES = {
    5: 5200, 6: 5400, 7: 5600, 8: 5800, 9: 6000, 10: 6200, 11: 6400, 12: 6600,
    13: 6800, 14: 7000, 15: 7200, 16: 7400, 17: 7600, 18: 7800, 19: 8000, 20: 8200,
    21: 8400, 22: 8600, 23: 11400, 24: 12300, 25: 13100, 26: 14000, 27: 14800, 28: 18200,
    29: 26100, 30: 27400, 31: 29400, 32: 31300, 33: 38000, 34: 40300, 35: 42500, 36: 44100,
    37: 46300, 38: 48600, 40: 58600,
}

MISSIONS = {
    5: mission(PLAY, 3, (LEVEL, 6), (COIN, 300)),
    6: mission(SCORE, 2, (COIN, 600), amount=3000),
    7: mission(DRIVE, 3, (LEVEL, 8), (VEHICLE, 16)),
    8: mission(SET_PROP, 3, (PROP, 0), (COIN, 200)),
    9: mission(FLIP, 6, (LEVEL, 10), (COIN, 400)),
    10: mission(USE_KIT, 2, (KIT, 0), (COIN, 250)),
    11: mission(SCORE, 3, (COIN, 800), amount=4000),
    12: mission(SCORE_VEHICLE, 2, (VEHICLE, 14), amount=3500),
    13: mission(PLAY, 5, (PROP, 6), (COIN, 300)),
    14: mission(FLIP, 8, (COIN, 900)),
    15: mission(DRIVE, 4, (VEHICLE, 8), (COIN, 350)),
    16: mission(SET_PROP, 4, (PROP, 7), (COIN, 400)),
    17: mission(SCORE, 3, (COIN, 1100), amount=5000),
    18: mission(USE_KIT, 3, (KIT, 2), (COIN, 450)),
    19: mission(PLAY, 6, (COIN, 1200)),
    20: mission(FLIP, 10, (VEHICLE, 1), (COIN, 500)),
    21: mission(SET_PROP, 4, (PROP, 2), (COIN, 550)),
    22: mission(SCORE, 3, (COIN, 1400), amount=6000),
    23: mission(SCORE_VEHICLE, 3, (VEHICLE, 9), amount=5000),
    24: mission(DRIVE, 5, (COIN, 1500)),
    25: mission(PLAY, 6, (VEHICLE, 4), (COIN, 600)),
    26: mission(USE_KIT, 4, (KIT, 1), (COIN, 650)),
    27: mission(SET_PROP, 5, (PROP, 5), (COIN, 700)),
    28: mission(FLIP, 12, (COIN, 1800)),
    29: mission(SCORE, 4, (DOLL, 4), (COIN, 750), amount=7000),
    30: mission(SCORE_VEHICLE, 3, (VEHICLE, 2), amount=6500),
    31: mission(PLAY, 8, (COIN, 2100)),
    32: mission(FLIP, 14, (DOLL, 1), (COIN, 800)),
    33: mission(SET_PROP, 6, (PROP, 8), (COIN, 850)),
    34: mission(DRIVE, 6, (VEHICLE, 10), (COIN, 900)),
    35: mission(SCORE, 4, (COIN, 2500), amount=8000),
    36: mission(USE_KIT, 5, (COIN, 2600)),
    37: mission(SCORE_VEHICLE, 4, (VEHICLE, 13), amount=8000),
    38: mission(PLAY, 10, (DOLL, 6), (COIN, 1000)),
    40: mission(SCORE, 5, (VEHICLE, 6), (COIN, 5000), amount=10000),
}

THEMES = {
    'meadow': Theme('#9fd3f5', '#d8f0ff', '#7b6a58', '#d9cfc1', '#88b7b5', '#2b2b33', '#ff8c42', '#ffffff55', '#ffe9a8cc'),
    'dusk': Theme('#f6a27a', '#ffd6a5', '#6b4f4f', '#e7c6a5', '#c9a7eb', '#2f2a2a', '#ef476f', '#ffffff44', '#fff1d6cc'),
    'night': Theme('#141a3a', '#232c5c', '#3d405b', '#8d99ae', '#7fc8f8', '#0b0d1c', '#ff8c42', '#ffffff33', '#ffe9a8cc'),
    'cave': Theme('#2d2a32', '#1d1b21', '#5a4e44', '#8c7b6b', '#a0937d', '#121014', '#f4a261', '#ffffff18', '#f4a26199'),
    'desert': Theme('#f7d59c', '#fbe7c6', '#b07d48', '#e6c79c', '#d4a373', '#3b2a1a', '#e76f51', '#ffffff55', '#fff3b0cc'),
    'sea': Theme('#7ec8e3', '#0e4d64', '#3c6e71', '#d9d9d9', '#9ad1d4', '#1b262c', '#ff6b6b', '#ffffff44', '#caf0f8cc'),
    'lab': Theme('#d8e2dc', '#b8c0ff', '#4a4e69', '#9a8c98', '#80ed99', '#22223b', '#ff70a6', '#ffffff66', '#70d6ffcc'),
    'factory': Theme('#adb5bd', '#6c757d', '#495057', '#ced4da', '#ffd166', '#212529', '#f77f00', '#ffffff33', '#ffd166aa'),
    'hell': Theme('#3d0c02', '#7f1d1d', '#2b0f0e', '#8c2f39', '#ff7b00', '#0f0505', '#ffba08', '#ff7b0033', '#ffba08aa'),
    'space': Theme('#0b0c2a', '#1b1d4f', '#4e5283', '#b8b8ff', '#9d8df1', '#050614', '#ff9f1c', '#ffffff22', '#fdfd96cc'),
    'snow': Theme('#cfe8ff', '#f8fbff', '#8fa3b8', '#f1f5f9', '#bde0fe', '#334155', '#fb7185', '#ffffff88', '#e0f2fecc'),
    'jungle': Theme('#a7c957', '#386641', '#6a4e2f', '#c9b27c', '#90be6d', '#1f2d16', '#f94144', '#ffffff44', '#f9c74fcc'),
    'candy': Theme('#ffc8dd', '#ffafcc', '#9d4edd', '#fde2e4', '#bde0fe', '#3c1642', '#ff006e', '#ffffff66', '#fff0f3cc'),
    'hazard': Theme('#ffe066', '#f4a261', '#343a40', '#adb5bd', '#ffd166', '#111111', '#e63946', '#00000022', '#ffffffaa'),
    'steel': Theme('#9bb1c8', '#51667d', '#2f3e4e', '#c6d2de', '#8ecae6', '#10161d', '#fb8500', '#ffffff33', '#e0fbfcaa'),
    'gold': Theme('#1a1423', '#372549', '#b08d57', '#f2d492', '#f6bd60', '#120d18', '#ff5d8f', '#ffd70033', '#ffe8a3cc'),
}


def sun(lv, x, y, r=7, fill='#fff3b0'):
    lv.decor('Sun', x, y, 'circle', (r, r), fill, order=-90)


def hills(lv, x0, x1, y, fill, n=3, h=14):
    span = (x1 - x0) / n
    for i in range(n):
        lv.decor('Hill', x0 + span * (i + 0.5), y, 'circle', (span * 1.3, h), fill, order=-80)


# --- the courses ----------------------------------------------------------------------------


def jump_hole(lv):
    """A hole right past the deck: a full launch clears it and tumbles down the far side,
    a short one drops in, and a vent at the bottom blows it back up the far wall."""
    lv.start()
    lv.floor(3, 20, -26, 4)
    lv.steam(11, -26, force=32, height=18)
    lv.box('FarRim', 22, -14, 4, 24, face=0)
    lv.plank('FarSide', 24, -2, 60, -16, friction=0.5)
    lv.floor(58, 96, -16, 5)
    lv.wall(95.5, -18, 0, 1.5)
    lv.slot(11, -10)
    lv.slot(40, -6)
    lv.shadow(11, -14, 16, 24, '#00000044')
    sun(lv, -8, 16)
    hills(lv, 45, 95, -16, '#9cc98a')
    lv.point(10, -2)
    lv.point(11, -20)
    lv.point(60, -12)


def double_stairs(lv):
    """Two flights of stairs with a landing between them and a turret watching the landing."""
    lv.start()
    x, y = lv.stairs(3, 0, 10, base_y=-40)
    lv.box('Landing', x + 5, y - 2, 10, 4, face=30)
    lv.arrow_turret(x + 9, y + 0.8, zone=(14, 10), zone_center=(-6, -3), count=4, delay=0.3)
    x, y = lv.stairs(x + 10, y, 12, w=2.0, h=0.9, base_y=-60)
    lv.floor(x, x + 40, y, 6)
    lv.wall(x + 39.5, y - 2, y + 18, 1.5)
    lv.slot(x - 20, y + 14)
    lv.slot(x + 4, y + 3)
    sun(lv, -10, 18)
    hills(lv, 0, x + 40, y - 2, '#b5d99c', n=4)
    lv.point(10, -4)
    lv.point(x - 22, y + 10)
    lv.point(x + 15, y + 2)


def double_slides(lv):
    """Two long slick slides, the second under the first, joined by a bumper that turns
    the doll round."""
    lv.start()
    lv.slide('SlideA', 3, -0.5, 37, -19)
    lv.pad(42, -17, 1.5, 16, force=12)
    lv.support(42, -17, -64, w=2.0)
    lv.slide('SlideB', 41, -26, 6, -44)
    lv.pad(3.5, -41, 1.5, 14, force=12)
    lv.slide('SlideC', 5, -48, 48, -64)
    lv.blade_turret(30, -40, zone=(24, 18), zone_center=(0, -14), count=3, delay=0.4)
    lv.floor(46, 90, -64, 5)
    lv.wall(89.5, -66, -50, 1.5)
    lv.slot(24, -9)
    lv.slot(52, -62.5)
    sun(lv, 70, -20, 16, '#ffd6a5')
    lv.point(20, -10)
    lv.point(24, -36)
    lv.point(60, -60)


def rat_ways(lv):
    """Narrow tunnels: the doll flies straight into a low burrow, is shoved along it by
    pistons in the floor and the roof, and drops into a second burrow below."""
    lv.start()
    lv.box('Roof', 22.5, 4, 35, 2)
    lv.floor(3, 40, -4, 6, friction=0.5)
    # Only the roof strikes in the first burrow: a floor piston would keep a slow ride
    # jolting where it stops.
    lv.piston(14, 3, amount=1.5, time=0.5, delay=0.5, width=3.6, rot=180)
    lv.piston(28, 3, amount=1.5, time=0.45, delay=0.7, width=3.6, rot=180)
    lv.box('Roof2', 64, -6, 40, 2)
    lv.floor(36, 88, -14, 6, friction=0.5)
    lv.piston(55, -14, amount=1.8, time=0.4, delay=0.6, width=3.6)
    lv.piston(70, -14, amount=1.8, time=0.5, delay=0.4, width=3.6)
    lv.piston(62, -7, amount=1.5, time=0.45, delay=0.5, width=3.6, rot=180)
    lv.wall(87.5, -16, -4, 1.5)
    lv.slot(10, -1.5)
    lv.slot(48, -11.5)
    lv.decor('Earth', 45, -10, 'box', (130, 36), '#5a4e4466', order=-85)
    lv.point(10, -1)
    lv.point(30, -2)
    lv.point(65, -11)


def arrows_field(lv):
    """A long gentle field with three turrets on posts along it: whoever tumbles past is
    shot at from every side."""
    lv.start()
    lv.plank('Slope', 3, 0, 30, -12)
    lv.plank('Field', 30, -12, 110, -22, friction=0.7)
    lv.wall(109.5, -26, -8, 1.5)
    for i, x in enumerate((40, 62, 84)):
        top = -1 - i * 2.5
        lv.box('Post', x, top - 0.8 - 4, 0.8, 8, '#6b705c')
        lv.arrow_turret(x, top, zone=(16, 12), zone_center=(-6, -9), count=5, delay=0.25)
    lv.slot(25, -6)
    lv.slot(72, -16)
    hills(lv, 20, 115, -22, '#c9e4a6', n=4, h=10)
    sun(lv, 100, 14, 9)
    lv.point(20, -6)
    lv.point(60, -15)
    lv.point(95, -19)


def hourglass(lv):
    """Two funnels, one above the other, meeting at a narrow neck with a saw in it."""
    lv.start()
    lv.plank('Lip', 3, 0, 10, -3)
    lv.slide('TopLeft', 10, -3, 26, -18)
    lv.slide('TopRight', 42, 4, 30, -18)
    lv.saw(28, -21, side=1, post=False)
    lv.plank('LowLeft', 26, -20, 12, -38)
    lv.plank('LowRight', 30, -20, 44, -38)
    lv.floor(8, 48, -38, 4)
    lv.wall(8.5, -40, -28, 1.2)
    lv.wall(47.5, -40, -28, 1.2)
    lv.pad(28, -37.6, 6, 0.8, force=10)
    lv.slot(18, -7)
    lv.slot(38, -32)
    lv.decor('Glass', 28, -18, 'polygon', None, '#ffffff22', order=-85,
             points=[(-20, 22), (20, 22), (2, 0), (20, -22), (-20, -22), (-2, 0)])
    lv.point(18, -8)
    lv.point(28, -22)
    lv.point(28, -34)


def shark_jaw(lv):
    """A mouth: a slide into a pit whose floor is a row of saw teeth, with a jaw of
    pistons slamming down from above."""
    lv.start()
    lv.slide('Tongue', 3, -0.5, 20, -10)
    lv.box('UpperJaw', 38, 4, 36, 3)
    # The jaw stands on two pillars behind the pit, out of the doll's way.
    for x in (21.5, 54.5):
        lv.decor('JawPillar', x, -8, 'box', (2.4, 24), '#2c5558', order=-5)
    for x in (26, 34, 42, 50):
        lv.piston(x, 2.5, amount=3, time=0.3, delay=0.9, width=3.2, rot=180)
    lv.floor(18, 60, -20, 4)
    for i, x in enumerate((26, 32, 38, 44, 50)):
        lv.saw(x, -18.6, radius=1.0, side=1 if i % 2 else -1, post=False)
    lv.wall(18.5, -22, -9, 1.2)
    lv.plank('Gums', 56, -20, 64, -14)
    lv.floor(64, 96, -14, 5)
    lv.wall(95.5, -16, 2, 1.5)
    lv.slot(30, -8)
    lv.slot(70, -12.5)
    lv.decor('Fin', 80, 2, 'polygon', None, '#2b4c7e88', order=-82, points=[(-8, -6), (8, -6), (2, 8)])
    lv.decor('Water', 45, -28, 'box', (140, 20), '#0e4d6488', order=-84)
    lv.point(12, -4)
    lv.point(38, -12)
    lv.point(78, -11)


def danger_zone(lv):
    """A striped plain strewn with powder kegs and gloves: every step sets something off."""
    lv.start()
    lv.plank('Ramp', 3, 0, 20, -8)
    lv.floor(20, 110, -8, 6, friction=0.7)
    for x in (28, 44, 60, 78):
        lv.keg(x, -8)
    lv.glove(36, -7, rot=60, force=70)
    lv.glove(52, -7, rot=70, force=80)
    lv.glove(70, -7, rot=60, force=70)
    lv.wall(109.5, -10, 8, 1.5)
    # Hazard stripes painted in a band along the floor's face, just under its top.
    for i in range(8):
        lv.decor('Stripe', 25 + i * 11, -8.8, 'polygon', None, '#ffd166', order=1,
                 points=[(-2.2, -0.5), (0.6, -0.5), (2.2, 0.5), (-0.6, 0.5)])
    lv.slot(40, -4)
    lv.slot(86, -6.5)
    lv.point(20, -4)
    lv.point(55, -5)
    lv.point(95, -5)


def meteor(lv):
    """A long steep hillside under a storm of falling rocks."""
    lv.start()
    lv.plank('Hill', 3, 0, 70, -36, friction=0.5)
    lv.floor(68, 110, -36, 5)
    lv.wall(109.5, -38, -20, 1.5)
    lv.meteors(30, 14, -16, 16, 2)
    lv.meteors(80, -4, -14, 14, 1)
    lv.slot(30, -11)
    lv.slot(62, -29)
    sun(lv, 95, 8, 12, '#ff9f1c')
    lv.point(15, -4)
    lv.point(40, -20)
    lv.point(85, -32)


def pit_fall(lv):
    """A deep shaft with ledges sticking out of both walls and a bouncy bed at the bottom."""
    lv.start()
    lv.plank('Edge', 3, 0, 12, -2)
    lv.wall(13, -70, -2, 2)
    lv.wall(31, -70, 6, 2)
    for i in range(6):
        y = -10 - i * 9
        if i % 2 == 0:
            lv.plank('Ledge', 14, y, 21, y - 3)
        else:
            lv.plank('Ledge', 30, y, 23, y - 3)
    lv.pad(22, -69, 16, 1.2, force=9)
    lv.floor(12, 32, -70, 4)
    lv.steam(22, -69, force=20, height=9)
    lv.slot(22, -20)
    lv.slot(22, -46)
    lv.shadow(22, -36, 16, 68, '#00000066')
    lv.point(8, -2)
    lv.point(22, -30)
    lv.point(22, -62)


def slide_up(lv):
    """Down a slick chute and up a steep half-pipe on the other side, with a jet at the
    bottom that keeps things moving."""
    lv.start()
    lv.slide('Down', 3, -0.5, 34, -26)
    lv.slide('Bottom', 34, -26, 44, -27)
    lv.slide('Up', 44, -27, 66, -6)
    lv.slide('Lip', 66, -6, 70, 2)
    lv.steam(39, -26, force=26, height=10)
    lv.box('Ledge', 78, 1, 16, 2)
    lv.wall(85.5, -2, 12, 1.5)
    lv.slot(30, -16)
    lv.slot(60, -6)
    sun(lv, 100, 16)
    lv.point(18, -10)
    lv.point(40, -24)
    lv.point(70, -4)


def factory(lv):
    """A production line: stepped conveyor decks with pistons, gloves and a saw."""
    lv.start()
    x, y = 3, 0
    for i in range(4):
        lv.box('Deck', x + 8, y - 2 - 1, 16, 2)
        lv.decor('Girder', x + 8, y - 4 - 11, 'box', (2, 22), '#495057aa', order=-5, bottom='#49505700')
        if i > 0:  # the first deck is where a slow ride stops: nothing there keeps it jolting
            lv.piston(x + 8, y - 2, amount=2, time=0.35, delay=0.6 + 0.1 * i, width=3.8)
        x, y = x + 16, y - 7
    lv.glove(22, -8, rot=90)
    lv.glove(54, -22, rot=90, force=80)
    lv.saw(44, -15, side=1)
    lv.floor(67, 110, -30, 5)
    lv.wall(109.5, -32, -12, 1.5)
    lv.slot(30, -12)
    lv.slot(75, -28)
    for i in range(4):
        # Tall enough to reach down behind the course, fading into the haze at the foot.
        lv.decor('Chimney', 20 + i * 25, -4, 'box', (4, 44), '#6c757d88', order=-82, bottom='#6c757d00')
    lv.point(12, -3)
    lv.point(40, -14)
    lv.point(85, -26)


def two_stairs(lv):
    """Stairs down into a dip and stairs up out of it, then a last flight down."""
    lv.start()
    x, y = lv.stairs(3, 0, 12, base_y=-45)
    lv.box('Dip', x + 4, y - 2, 8, 4, face=20)
    x, y = lv.stairs(x + 8, y, 6, h=0.75, down=False, base_y=-45)
    x, y = lv.stairs(x, y, 14, w=2.0, h=1.0, base_y=-60)
    lv.floor(x, x + 36, y, 5)
    lv.wall(x + 35.5, y - 2, y + 16, 1.5)
    lv.slot(x - 40, y + 14)
    lv.slot(x + 6, y + 2)
    sun(lv, 20, 14, 8, '#fff1d6')
    hills(lv, 0, x + 40, y, '#e7c6a588', n=4)
    lv.point(12, -4)
    lv.point(34, -6)
    lv.point(x + 10, y + 2)


def saws_hole(lv):
    """A hole whose walls are lined with saws, and a glove at the bottom to throw the doll
    back into them."""
    lv.start()
    lv.plank('Slope', 3, 0, 14, -4)
    lv.wall(15, -44, -4, 2)
    lv.wall(33, -44, 2, 2)
    for i in range(4):
        lv.saw(16.9, -10 - i * 8, side=-1, wall=-0.9)
        lv.saw(31.1, -14 - i * 8, side=1, wall=0.9)
    lv.floor(14, 34, -44, 4)
    lv.glove(20, -43, rot=60, force=90)
    lv.box('Rim', 44, -1, 20, 2)
    lv.slot(24, -14)
    lv.slot(24, -32)
    lv.shadow(24, -24, 16, 40, '#00000055')
    lv.point(8, -2)
    lv.point(24, -22)
    lv.point(24, -40)


def meteors_valley(lv):
    """A wide V-shaped valley, rocks falling on both sides of it."""
    lv.start()
    lv.plank('WestSide', 3, 0, 45, -34, friction=0.5)
    lv.plank('Floor', 45, -34, 60, -34)
    lv.plank('EastSide', 60, -34, 100, -4, friction=0.5)
    lv.wall(100.5, -8, 10, 1.5)
    lv.meteors(25, 12, -14, 14, 2)
    lv.meteors(78, 12, -14, 14, 2)
    lv.slot(30, -20)
    lv.slot(70, -22)
    hills(lv, -10, 110, 8, '#b07d4866', n=3, h=30)
    lv.point(20, -10)
    lv.point(52, -30)
    lv.point(80, -16)


def bouncing_up(lv):
    """A drop onto a ladder of trampolines that climb to the right, each kicking the doll
    up to the next."""
    lv.start(deck_top=0)
    lv.plank('Drop', 3, 0, 10, -4)
    lv.floor(8, 90, -30, 4)
    for i, (x, y) in enumerate(((16, -26), (28, -22), (40, -18), (52, -14), (64, -10))):
        lv.pad(x, y, 7, 1.0, force=14)
        # The stilt's collider stops short of the floor and of the pad, as it always did;
        # its drawing reaches both.
        lv.box('Stilt', x, (y - 0.5 - 28) / 2 - 0.5, 0.8, y - 0.5 + 28, '#00000055', face=1.5, cap=0.5)
    lv.box('Top', 80, -6, 18, 2)
    lv.wall(89.5, -30, 6, 1.5)
    lv.slot(22, -20)
    lv.slot(58, -8)
    sun(lv, 90, 18, 9)
    lv.point(10, -4)
    lv.point(40, -16)
    lv.point(78, -6)


def punch_machine(lv):
    """A corridor down a slope where gloves punch from the floor and the ceiling in turn."""
    lv.start()
    lv.plank('Floor', 3, 0, 80, -30, friction=0.5)
    lv.plank('Ceiling', 12, 8, 80, -18, t=2)
    for i in range(6):
        x = 16 + i * 10
        yf = -30 * (x - 3) / 77
        if i % 2 == 0:
            lv.glove(x, yf + 1.2, rot=70, force=75)
        else:
            lv.glove(x, yf + 9.0, rot=-110, force=75)
    lv.floor(78, 108, -30, 5)
    lv.wall(107.5, -32, -14, 1.5)
    lv.slot(30, -7)
    lv.slot(88, -28)
    lv.point(20, -6)
    lv.point(50, -18)
    lv.point(92, -27)


def the_fall(lv):
    """The deck stands on top of a tower; beyond it there is nothing but a long fall onto
    a slope far below."""
    lv.start()
    lv.box('Tower', 6, -45, 6, 90, lv.theme.step)
    lv.plank('FarSlope', 20, -80, 80, -96, friction=0.6)
    lv.floor(78, 112, -96, 5)
    lv.wall(111.5, -98, -80, 1.5)
    lv.wall(-1, -90, -36, 0.5)
    lv.floor(-2, 20, -90, 4)
    lv.slot(16, -30)
    lv.slot(40, -84)
    for i in range(5):
        lv.decor('Cloud', 30 + i * 14, -20 - i * 12, 'capsule', (14, 4), '#ffffff66', order=-82)
    lv.point(6, 0)
    lv.point(20, -45)
    lv.point(60, -88)


def slot_machine(lv):
    """Three reels of pegs under a chute: the doll rattles down one of three columns and
    lands on a pad, a keg or a saw."""
    lv.start()
    lv.plank('Chute', 3, 0, 14, -6)
    lv.wall(12, -60, -6, 1.0)
    lv.wall(48, -60, 4, 1.0)
    lv.wall(24, -60, -20, 0.8)
    lv.wall(36, -60, -20, 0.8)
    for row in range(5):
        for k in range(5):
            x = 15 + k * 7 + (3.5 if row % 2 else 0)
            if x > 46:
                continue
            lv.box('Peg', x, -10 - row * 2.2, 0.8, 0.8, '#ffd166', rot=45)
    lv.floor(12, 48, -60, 4)
    lv.pad(18, -59.5, 10, 1.0, force=12)
    lv.keg(30, -60)
    lv.saw(42, -58.5, side=1, post=False)
    lv.slot(30, -12)
    lv.slot(18, -40)
    lv.decor('Cabinet', 30, -30, 'box', (44, 66), '#9d020866', order=-85)
    lv.decor('Light', 30, 8, 'circle', (6, 6), '#ffd166', order=-84)
    lv.point(8, -2)
    lv.point(30, -20)
    lv.point(30, -52)


def trap_door(lv):
    """A floor that gives way: right past the deck the hall is a row of piston doors that
    drop the doll into a cellar with saws and a jet."""
    lv.start()
    for i, x in enumerate((6, 11, 16, 21, 26)):
        lv.piston(x, -3.8, amount=4.5, time=0.25, delay=0.3 + 0.15 * i, width=4.8)
    lv.box('HallEnd', 44.25, -1, 31.5, 2)
    lv.floor(3, 30, -26, 4)
    lv.wall(3.5, -28, -6, 1.0)
    lv.wall(28.75, -28, -2, 1.0)
    lv.saw(9, -24.6, side=1, post=False)
    lv.saw(23, -24.6, side=-1, post=False)
    lv.steam(16, -26, force=30, height=16)
    lv.wall(59.5, -2, 12, 1.5)
    lv.slot(16, 3)
    lv.slot(16, -16)
    lv.decor('Cellar', 16, -14, 'box', (26, 24), '#00000044', order=-85)
    lv.point(10, 1)
    lv.point(16, -8)
    lv.point(16, -22)


def road_to_void(lv):
    """A road that runs downhill and breaks off at a dark chasm; far below, a net."""
    lv.start()
    lv.slide('OnRamp', 3, -0.5, 20, -6)
    lv.plank('Road', 20, -6, 46, -11, friction=0.15)
    for i in range(4):
        lv.decor('Stripe', 24 + i * 6.5, -7.2 - i * 1.25, 'box', (3.5, 0.35), '#ffffff', order=1, rot=-10.9)
    lv.box('Kerb', 45.5, -10.6, 1.0, 1.0, '#e63946')
    lv.wall(46.6, -72, -11.2, 1.2)
    lv.floor(46, 100, -70, 4)
    lv.pad(73, -69.4, 50, 1.2, force=8)
    lv.wall(99.5, -72, -40, 1.5)
    lv.slot(34, -6)
    lv.slot(60, -40)
    lv.decor('Void', 73, -40, 'box', (54, 64), '#00000088', order=-85)
    lv.point(20, -3)
    lv.point(44, -9)
    lv.point(73, -60)


def crazy_lab(lv):
    """Glassware and gadgets: jets, bouncy pads at odd angles and a blade launcher."""
    lv.start()
    lv.plank('Bench', 3, 0, 24, -8)
    lv.pad(30, -12, 6, 1.0, force=14, rot=30)
    lv.steam(40, -24, force=32, height=14)
    lv.floor(22, 80, -24, 4)
    lv.pad(52, -18, 1.0, 10, force=12)
    lv.steam(62, -24, force=28, height=12, rot=-20)
    lv.blade_turret(66, -8, zone=(26, 18), zone_center=(-8, -8), count=3, delay=0.35)
    lv.box('Shelf', 72, -12, 12, 1.2)
    lv.support(30, -12, -24)
    lv.support(52, -18, -24, w=0.8)
    lv.decor('Bracket', 78.9, -12.6, 'box', (2.0, 0.8), '#4a4e69', order=-5)
    lv.wall(79.5, -26, 0, 1.5)
    lv.slot(34, -16)
    lv.slot(58, -20)
    for i in range(4):
        lv.decor('Flask', 20 + i * 16, 6, 'circle', (6, 8), ['#80ed9966', '#70d6ff66', '#ff70a666', '#ffd16666'][i], order=-82)
    lv.point(14, -4)
    lv.point(40, -18)
    lv.point(66, -16)


def chain_reaction(lv):
    """A staircase of powder kegs: each blast throws the doll onto the next one."""
    lv.start()
    x, y = lv.stairs(3, 0, 16, w=3.0, h=1.5, base_y=-50)
    for i in range(1, 16, 3):
        lv.keg(3 + 3.0 * i + 1.5, -1.5 * (i + 1), force=55, radius=5)
    lv.floor(x, x + 40, y, 5)
    lv.keg(x + 8, y)
    lv.keg(x + 14, y)
    lv.wall(x + 39.5, y - 2, y + 16, 1.5)
    lv.slot(20, -6)
    lv.slot(x + 20, y + 2)
    lv.point(12, -4)
    lv.point(30, -14)
    lv.point(x + 12, y + 2)


def two_holes(lv):
    """Two pits one after the other with a narrow bridge between; a piston lifts
    whatever drops into the second."""
    lv.start()
    lv.plank('Slope', 3, 0, 14, -5)
    lv.floor(14, 34, -30, 4)
    lv.wall(14.5, -32, -5, 1.2)
    lv.box('Bridge', 38, -6, 8, 2, face=24)
    lv.floor(42, 62, -30, 4)
    lv.piston(52, -30, amount=3, time=0.3, delay=0.8, width=6)
    lv.wall(62.5, -32, -4, 1.2)
    lv.floor(62, 90, -4, 4)
    lv.wall(89.5, -6, 12, 1.5)
    lv.saw(24, -28.6, side=1, post=False)
    lv.slot(24, -14)
    lv.slot(52, -14)
    lv.shadow(24, -18, 18, 24, '#00000055')
    lv.shadow(52, -18, 18, 24, '#00000055')
    lv.point(12, -3)
    lv.point(38, -16)
    lv.point(70, -3)


def punch_hero(lv):
    """A tower of gloves on both sides of a drop, each waiting to bat the doll to the
    other."""
    lv.start()
    lv.plank('Edge', 3, 0, 10, -2)
    lv.wall(11, -60, -2, 1.5)
    lv.wall(31, -60, 4, 1.5)
    for i in range(5):
        y = -8 - i * 10
        lv.glove(12.5, y, rot=10, force=90, mount=0)
        lv.glove(29.5, y - 5, rot=170, force=90, mount=180)
    lv.floor(10, 32, -60, 4)
    lv.pad(21, -59.4, 18, 1.0, force=10, face=0.1)
    lv.slot(21, -20)
    lv.slot(21, -45)
    lv.decor('Cape', 21, -30, 'polygon', None, '#e6394655', order=-85, points=[(-8, 20), (8, 20), (12, -28), (-12, -28)])
    lv.point(8, -2)
    lv.point(21, -30)
    lv.point(21, -56)


def the_complexto(lv):
    """A zigzag maze of platforms that turns the doll back and forth on its way down,
    with something on every floor."""
    lv.start()
    lv.plank('P1', 3, 0, 36, -8)
    lv.wall(38, -14, 2, 1.2)
    lv.plank('P2', 36, -12, 8, -18)
    lv.wall(6, -24, -12, 1.2)
    lv.plank('P3', 8, -22, 36, -28)
    lv.wall(38, -36, -22, 1.2)
    lv.plank('P4', 36, -32, 8, -38)
    lv.wall(6, -46, -32, 1.2)
    # Each platform hangs from the wall at its high end on a bracket behind it.
    for x0, x1, y in ((35.5, 37.5, -12.6), (6.5, 8.5, -22.6), (35.5, 37.5, -32.6)):
        lv.decor('Bracket', (x0 + x1) / 2, y, 'box', (x1 - x0, 0.8), '#4a4e69', order=-5)
    lv.floor(6, 60, -46, 4)
    lv.saw(22, -13.5, side=-1, post=False)
    lv.piston(20, -25.2, amount=1.6, time=0.4, delay=0.6, width=3.2, rot=-12)
    lv.glove(30, -34.4, rot=170, force=80)
    lv.keg(48, -46)
    lv.pad(58, -40, 1.0, 12, force=12)
    lv.slot(20, -4)
    lv.slot(24, -41)
    lv.point(20, -4)
    lv.point(22, -24)
    lv.point(34, -42)


def minced_machine(lv):
    """A hopper that funnels the doll into a block of saws turning against each other."""
    lv.start()
    lv.slide('HopperL', 3, -0.5, 24, -18)
    lv.slide('HopperR', 46, 6, 30, -18)
    for i, (x, y) in enumerate(((25.5, -21), (28.5, -21), (24, -24.5), (27, -24.5), (30, -24.5))):
        lv.saw(x, y, radius=1.1, side=1 if i % 2 else -1, speed=600, torque=160, post=False)
    lv.plank('OutL', 22, -27, 10, -40)
    lv.plank('OutR', 32, -27, 46, -40)
    lv.floor(8, 50, -40, 4)
    lv.wall(8.5, -42, -30, 1.2)
    lv.wall(49.5, -42, -30, 1.2)
    lv.slot(16, -7)
    lv.slot(38, -34)
    lv.decor('Grinder', 27, -22, 'box', (14, 12), '#49505799', order=-82)
    lv.point(14, -6)
    lv.point(27, -22)
    lv.point(28, -36)


def floating_point(lv):
    """Islands in the sky, held up by steam jets that toss the doll from one to the next."""
    lv.start()
    islands = ((16, -6, 8), (32, -12, 7), (48, -8, 7), (64, -16, 8), (82, -12, 10))
    for x, y, w in islands:
        lv.box('Island', x, y - 1, w, 2, lv.theme.ground)
        lv.decor('Rock', x, y - 3.5, 'polygon', None, '#6a4e2f', order=-1,
                 points=[(-w / 2, 1.5), (w / 2, 1.5), (0, -4)])
    for x in (24, 40, 56, 73):
        lv.steam(x, -26, force=36, height=22)
    lv.floor(-2, 100, -30, 4)
    lv.wall(99.5, -32, -4, 1.5)
    lv.slot(24, -8)
    lv.slot(56, -10)
    for i in range(4):
        lv.decor('Cloud', 10 + i * 26, 4 - (i % 2) * 8, 'capsule', (16, 5), '#ffffff88', order=-82)
    lv.point(16, -4)
    lv.point(48, -8)
    lv.point(82, -10)


def closed_contraption(lv):
    """A closed box of machinery the doll cannot leave: pads, pistons, a saw and a glove
    keep throwing it around inside."""
    lv.start()
    lv.plank('Inlet', 3, 0, 12, -4)
    lv.box('Lid', 34, 8, 40, 2)
    lv.wall(10.5, -36, -4, 1.5)
    lv.wall(54, -36, 9, 2)
    lv.floor(10, 55, -36, 4)
    lv.pad(20, -20, 8, 1, force=13, rot=-25)
    lv.pad(44, -14, 8, 1, force=13, rot=25)
    lv.piston(32, -36, amount=3, time=0.3, delay=0.5, width=8)
    lv.saw(50, -28, side=1, post=False)
    lv.glove(13, -30, rot=20, force=80)
    lv.steam(24, -36, force=30, height=18)
    lv.slot(32, -8)
    lv.slot(40, -26)
    lv.decor('Casing', 32, -17, 'box', (44, 38), '#49505766', order=-85)
    lv.point(8, -2)
    lv.point(32, -16)
    lv.point(32, -32)


def fly(lv):
    """A ski jump: down a long slick in-run, off a lip into the air over a long landing
    slope, with turrets shooting at the flyer."""
    lv.start()
    lv.slide('InRun', 3, -0.5, 40, -26)
    lv.slide('Table', 40, -26, 48, -23)
    lv.plank('Landing', 52, -34, 140, -60, friction=0.5)
    lv.floor(138, 170, -60, 5)
    lv.wall(169.5, -62, -44, 1.5)
    lv.arrow_turret(80, -28, zone=(36, 18), zone_center=(-10, 0), count=8, delay=0.2)
    lv.box('TurretPost', 80, -36.5, 0.8, 16, '#00000055')
    lv.slot(64, -26)
    lv.slot(110, -48)
    sun(lv, 150, 0, 14)
    hills(lv, 40, 170, -60, '#ffffff88', n=4)
    lv.point(20, -12)
    lv.point(70, -32)
    lv.point(140, -56)


def slide_to_hell(lv):
    """A slide that steepens as it goes down into a burning pit of saws and jets."""
    lv.start()
    lv.slide('Slope1', 3, -0.5, 30, -10)
    lv.slide('Slope2', 30, -10, 55, -30)
    lv.slide('Slope3', 55, -30, 72, -58)
    lv.floor(70, 110, -62, 4)
    lv.wall(70.5, -64, -56, 1.2)
    lv.saw(80, -60.6, side=1, post=False)
    lv.saw(94, -60.6, side=-1, post=False)
    lv.steam(87, -62, force=30, height=14)
    lv.keg(102, -62)
    lv.wall(109.5, -64, -40, 1.5)
    lv.slot(44, -18)
    lv.slot(87, -50)
    for i in range(6):
        lv.decor('Flame', 76 + i * 6, -56, 'polygon', None, '#ff7b0088', order=-82,
                 points=[(-2.5, -4), (2.5, -4), (0, 5)])
    lv.point(20, -6)
    lv.point(50, -26)
    lv.point(90, -56)


def up_and_down(lv):
    """Rolling hills: up, down, up, down, each crest a little lower than the last."""
    lv.start()
    pts = [(3, 0), (18, -10), (28, -4), (40, -18), (50, -12), (62, -26), (72, -20), (84, -34), (120, -36)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        lv.plank('Hill', x0, y0, x1, y1, friction=0.4)
    lv.wall(119.5, -38, -20, 1.5)
    lv.piston(50, -12, amount=1.6, time=0.3, delay=0.7, width=3.4)
    lv.slot(28, -1)
    lv.slot(72, -17)
    hills(lv, 0, 120, -30, '#90be6d88', n=5, h=20)
    lv.point(18, -8)
    lv.point(50, -12)
    lv.point(90, -32)


def grand_design(lv):
    """Everything in one course: stairs, a slide, a kicker, gloves, a saw, a turret and a
    keg, each one feeding the next."""
    lv.start()
    x, y = lv.stairs(3, 0, 8, base_y=-40)
    lv.slide('Slide', x, y, x + 24, y - 16)
    x, y = x + 24, y - 16
    lv.plank('Kicker', x, y, x + 6, y + 3)
    lv.glove(x + 9, y - 3, rot=45, force=80)
    lv.floor(x + 4, x + 60, y - 10, 4)
    lv.saw(x + 20, y - 8.6, side=1)
    lv.blade_turret(x + 30, y + 4, zone=(22, 16), zone_center=(0, -8), count=3, delay=0.4)
    lv.keg(x + 40, y - 10)
    lv.steam(x + 48, y - 10, force=28, height=10)
    lv.wall(x + 59.5, y - 12, y + 6, 1.5)
    lv.slot(12, -1)
    lv.slot(x + 26, y - 6)
    lv.decor('Blueprint', x, y, 'box', (120, 60), '#ffffff11', order=-85, outline=('#ffffff55', 0.4))
    lv.point(10, -4)
    lv.point(x - 10, y + 6)
    lv.point(x + 30, y - 6)


def the_world(lv):
    """A little planet: the doll falls onto a round world of many faces and rolls round
    its curve past oceans and a volcano."""
    import math
    lv.start()
    cx, cy, r = 40, -40, 26
    n = 18
    for i in range(n):
        a0 = math.radians(170 - i * 200 / n)
        a1 = math.radians(170 - (i + 1) * 200 / n)
        lv.plank('Globe', cx + r * math.cos(a0), cy + r * math.sin(a0),
                 cx + r * math.cos(a1), cy + r * math.sin(a1), t=2.0,
                 fill=['#3c6e71', '#6a994e', '#bc6c25'][i % 3], friction=0.5)
    lv.decor('Planet', cx, cy, 'circle', (2 * r - 1, 2 * r - 1), '#2a6f97', order=-1)
    lv.floor(0, 90, -74, 4)
    lv.wall(0.5, -76, -40, 1.2)
    lv.wall(89.5, -76, -50, 1.5)
    lv.steam(cx + 14, -74, force=24, height=14)
    lv.saw(cx - 12, -72.6, side=1, post=False)
    lv.slot(cx - 10, -8)
    lv.slot(cx + 22, -20)
    lv.point(12, -4)
    lv.point(cx, cy + r)
    lv.point(cx + 20, -66)


def grand_finale(lv):
    """The last level: a long tour through every trap the game has, ending in a golden
    bowl."""
    lv.start()
    x, y = lv.stairs(3, 0, 8, base_y=-50)
    lv.slide('Slide1', x, y, x + 26, y - 14)
    x, y = x + 26, y - 14
    lv.pad(x + 3, y - 4, 1.2, 10, force=12)
    lv.support(x + 3, y - 4, y - 30, w=1.6)
    lv.slide('Slide2', x, y - 10, x - 18, y - 20)
    lv.support(x - 0.6, y - 10.5, y - 30, w=1.0)
    lv.floor(x - 22, x + 60, y - 30, 4)
    fx, fy = x - 22, y - 30
    lv.saw(fx + 10, fy + 1.4, side=1, post=False)
    lv.piston(fx + 18, fy, amount=2.4, time=0.35, delay=0.6, width=4.0)
    lv.glove(fx + 26, fy + 1, rot=60, force=85)
    lv.keg(fx + 34, fy)
    lv.steam(fx + 42, fy, force=30, height=14)
    lv.blade_turret(fx + 50, fy + 14, zone=(24, 16), zone_center=(-4, -8), count=3, delay=0.4)
    lv.arrow_turret(fx + 58, fy + 6, zone=(16, 10), zone_center=(-6, -4), count=5, delay=0.25)
    lv.meteors(fx + 40, fy + 26, -14, 14, 1)
    lv.plank('BowlL', fx + 60, fy, fx + 72, fy - 10)
    lv.plank('BowlR', fx + 84, fy - 10, fx + 96, fy)
    lv.floor(fx + 70, fx + 86, fy - 10, 4, fill='#f6bd60')
    lv.wall(fx + 96.5, fy - 2, fy + 14, 1.5)
    lv.slot(20, -6)
    lv.slot(fx + 30, fy + 4)
    lv.slot(fx + 78, fy - 6)
    for i in range(8):
        lv.decor('Spark', 10 + i * 18, 12 - (i % 3) * 10, 'circle', (2.5, 2.5), '#ffd700aa', order=-82)
    lv.point(12, -4)
    lv.point(x - 6, y - 16)
    lv.point(fx + 40, fy + 4)
    lv.point(fx + 78, fy - 6)


COURSES = {
    5: ('jump hole', jump_hole, 'meadow'),
    6: ('double stairs', double_stairs, 'dusk'),
    7: ('double slides', double_slides, 'night'),
    8: ('rat ways', rat_ways, 'cave'),
    9: ('arrows field', arrows_field, 'meadow'),
    10: ('hourglass', hourglass, 'desert'),
    11: ('shark jaw', shark_jaw, 'sea'),
    12: ('danger zone', danger_zone, 'hazard'),
    13: ('meteor', meteor, 'dusk'),
    14: ('pit fall', pit_fall, 'cave'),
    15: ('slide up', slide_up, 'snow'),
    16: ('factory', factory, 'factory'),
    17: ('two stairs', two_stairs, 'desert'),
    18: ('saws hole', saws_hole, 'night'),
    19: ('meteors valley', meteors_valley, 'desert'),
    20: ('bouncing up', bouncing_up, 'candy'),
    21: ('punch machine', punch_machine, 'steel'),
    22: ('the fall', the_fall, 'snow'),
    23: ('slot machine', slot_machine, 'gold'),
    24: ('trap door', trap_door, 'cave'),
    25: ('road to void', road_to_void, 'space'),
    26: ('crazy lab', crazy_lab, 'lab'),
    27: ('chain reaction', chain_reaction, 'dusk'),
    28: ('two holes', two_holes, 'jungle'),
    29: ('punch hero', punch_hero, 'candy'),
    30: ('the complexto', the_complexto, 'lab'),
    31: ('minced machine', minced_machine, 'factory'),
    32: ('floating point', floating_point, 'meadow'),
    33: ('closed contraption', closed_contraption, 'night'),
    34: ('fly', fly, 'snow'),
    35: ('slide to hell', slide_to_hell, 'hell'),
    36: ('up and down', up_and_down, 'jungle'),
    37: ('the grand design', grand_design, 'sea'),
    38: ('the world', the_world, 'space'),
    40: ('grand finale', grand_finale, 'gold'),
}


# Where a designed prop slot lay off the doll's way, it sits instead at the closest point
# a body part passes in launches between power 0.3 and 1 (found by the prop slot reach
# test's measurement), so a prop put there is met; None drops a slot that would land on
# top of another.
SLOT_PATH = {
    5: {1: (33.0, -5.1)},
    6: {0: (24.3, -5.2), 1: None},
    8: {0: (9.2, -3.5), 1: None},
    9: {1: (39.8, -12.7)},
    11: {0: (27.6, -9.4), 1: (32.0, -17.2)},
    12: {0: (27.1, -7.0), 1: None},
    15: {1: (49.2, -21.2)},
    16: {0: (30.4, -8.9), 1: (42.6, -15.3)},
    17: {0: (31.4, -6.6), 1: None},
    19: {1: (57.4, -33.6)},
    20: {1: (39.5, -20.5)},
    21: {1: (50.5, -18.3)},
    24: {1: (12.9, -16.0)},
    25: {1: (44.5, -10.4)},
    26: {0: (31.4, -10.6), 1: None},
    27: {1: (73.0, -19.9)},
    28: {1: (34.0, -22.4)},
    30: {1: (35.6, -39.9)},
    32: {1: (51.5, -7.9)},
    33: {0: (27.9, -10.4)},
    34: {0: (45.1, -23.9), 1: None},
    35: {1: (75.9, -56.1)},
    36: {0: (27.4, -3.7), 1: None},
    37: {1: (44.9, -20.1)},
    38: {0: (27.6, -9.6), 1: (33.6, -14.7)},
    40: {2: None},
}


def make(level_id):
    name, design, theme = COURSES[level_id]
    lv = Level(level_id, name, THEMES[theme], seed=level_id)
    design(lv)
    moved = SLOT_PATH.get(level_id, {})
    slots = [c for c in lv.children if c['name'].startswith('PropSlot')]
    for i, child in enumerate(slots):
        if i in moved and moved[i] is None:
            lv.children.remove(child)
        elif i in moved:
            child['position'] = list(moved[i])
    for n, child in enumerate(c for c in lv.children if c['name'].startswith('PropSlot')):
        child['name'] = f'PropSlot{n + 1}'
    return lv.build(PRICES[level_id], MISSIONS[level_id])


def main(argv):
    ids = [int(a) for a in argv] or sorted(COURSES)
    for level_id in ids:
        path = os.path.join(ROOT, 'content', 'levels', f'level{level_id}.json')
        with open(path, 'w') as f:
            json.dump(make(level_id), f, indent=1)
            f.write('\n')
        print(path)


if __name__ == '__main__':
    main(sys.argv[1:])
