"""Building blocks for the level templates written by scripts/make_levels.py: solid
ground, planks between two points, flights of stairs, bouncy pads, the built-in traps
(saws, turrets, pistons, steam jets, gloves, kegs, meteor showers), prop slots, the
backdrop and the decoration groups. Every piece is a plain JSON object in the template
format the game loads; positions are world metres with y up.
"""
import math
import random

LAYER_GROUND, LAYER_TRAP, LAYER_TURRET, LAYER_SLOT, LAYER_DECOR = 1, 4, 5, 6, 7

# How far the sky boxes reach past the course's bounds, how much they overlap, and the
# height over which the high colour fades into the low one round the horizon.
SKY_MARGIN, SKY_OVERLAP, SKY_BLEND = 80.0, 2.0, 30.0


def r3(v):
    return round(v, 3)


def shape(kind, size, fill, outline='#1c1a20', width=0.06, order=0, offset=None, points=None, rotation=None,
          bottom=None):
    s = {'type': 'ShapeRenderer', 'shape': kind, 'fillColor': fill, 'outlineColor': outline,
         'outlineWidth': width, 'sortingOrder': order}
    if bottom:
        s['bottomColor'] = bottom
    if size is not None:
        s['size'] = [r3(size[0]), r3(size[1])]
    if offset:
        s['offset'] = [r3(offset[0]), r3(offset[1])]
    if points:
        s['points'] = [[r3(x), r3(y)] for x, y in points]
    return s


class Theme:
    """The colours of one level: sky above and below, ground, steps, slides, outline,
    bouncy pads and the decoration tint."""

    def __init__(self, sky, sky_low, ground, step, slide, outline, pad, hex_a, hex_b):
        self.sky, self.sky_low, self.ground, self.step, self.slide = sky, sky_low, ground, step, slide
        self.outline, self.pad, self.hex_a, self.hex_b = outline, pad, hex_a, hex_b


class Level:
    """One level template under construction."""

    def __init__(self, level_id, name, theme, seed):
        self.id, self.name, self.theme = level_id, name, theme
        self.rng = random.Random(seed)
        self.children = []
        self.count = 0
        self.points = []
        self.slot_count = 0

    def _name(self, base):
        self.count += 1
        return f'{base}{self.count}'

    # --- solid ground -------------------------------------------------------------------

    def box(self, base, cx, cy, w, h, fill=None, rot=0.0, friction=0.6, bounce=0.0, face=None, order=0, cap=None):
        """A solid box centred at (cx, cy); `face` draws it taller, reaching down by that
        many metres below its collider, so a deck looks like it stands on something, and
        `cap` likewise above it."""
        fill = fill or self.theme.ground
        draw_h = h + (face or 0) + (cap or 0)
        obj = {'name': self._name(base), 'layer': LAYER_GROUND, 'position': [r3(cx), r3(cy)],
               'components': [
                   {'type': 'BoxCollider', 'size': [r3(w), r3(h), 1],
                    'material': {'friction': friction, 'bounciness': bounce}},
                   shape('box', (w, draw_h), fill, self.theme.outline, 0.06, order,
                         offset=(0, ((cap or 0) - (face or 0)) / 2) if face or cap else None),
                   {'type': 'Ground'}]}
        if rot:
            obj['rotation'] = r3(rot)
        self.children.append(obj)
        return obj

    def plank(self, base, x0, y0, x1, y1, t=1.2, fill=None, friction=0.6, bounce=0.0):
        """A straight board whose top surface runs from (x0, y0) to (x1, y1)."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        ang = math.degrees(math.atan2(dy, dx))
        nx, ny = -dy / length, dx / length  # left normal: the top side for a left-to-right board
        cx, cy = (x0 + x1) / 2 - nx * t / 2, (y0 + y1) / 2 - ny * t / 2
        return self.box(base, cx, cy, length, t, fill, ang, friction, bounce)

    def slide(self, base, x0, y0, x1, y1, t=1.2):
        """A slick board: almost no friction, so the doll keeps its speed."""
        return self.plank(base, x0, y0, x1, y1, t, self.theme.slide, friction=0.02)

    def stairs(self, x0, y0, steps, w=1.8, h=0.75, down=True, base_y=None, fill=None):
        """A flight of solid steps from (x0, y0), each w wide and h high, going down to the
        right (or up when `down` is False); each step is a column reaching `base_y`. Answers
        the top corner at the flight's far end."""
        fill = fill or self.theme.step
        y = y0
        for i in range(steps):
            top = y - h if down else y + h
            bottom = base_y if base_y is not None else top - 6
            self.box('Step', x0 + w * i + w / 2, (top + bottom) / 2, w, top - bottom, fill)
            y = top
        return x0 + w * steps, y

    def wall(self, x, y_bottom, y_top, w=1.0, fill=None):
        return self.box('Wall', x, (y_bottom + y_top) / 2, w, y_top - y_bottom, fill or self.theme.ground)

    def floor(self, x0, x1, y_top, h=4.0, fill=None, friction=0.9):
        return self.box('Floor', (x0 + x1) / 2, y_top - h / 2, x1 - x0, h, fill, friction=friction)

    def pad(self, cx, cy, w, h, force=12, rot=0.0, face=None):
        """A bouncy pad that kicks doll parts away from where they hit it."""
        obj = self.box('Bouncer', cx, cy, w, h, self.theme.pad, rot, friction=0.3, bounce=0.6, face=face)
        obj['components'].insert(2, {'type': 'BounceWhenHit', 'force': force, 'bounceClip': 'bounce'})
        return obj

    def start(self, deck_top=0.0, deck_right=3.0, back_height=40.0):
        """The launch deck, its back wall and both spawn points: the doll stands at x 0 and
        a vehicle waits at x -17, both just above the deck."""
        width = deck_right + 22
        self.box('StartDeck', deck_right - width / 2, deck_top - 3, width, 6, self.theme.ground, face=30)
        self.wall(-22.5, deck_top - 6, deck_top + back_height - 6, 1.0)
        self.children.append({'name': 'NoVehicleSpawn', 'position': [0.0, r3(deck_top + 1.6)]})
        self.children.append({'name': 'VehicleSpawn', 'position': [-17.0, r3(deck_top + 1.2)]})
        self.point(0, deck_top + 2)

    def point(self, x, y):
        self.points.append((x, y))

    # --- traps --------------------------------------------------------------------------

    def saw(self, x, y, radius=1.15, side=-1, speed=480, torque=140, post=True, wall=None):
        """A spinning blade on a post below it, or with `wall` (the signed distance from the
        hub to a wall's face, negative for a wall on the left) on a bracket bolted to that
        wall: a plate on the face reaching past the blade's rim and an arm to the hub."""
        name = self._name('TrapSaw')
        n = 16
        pts = [((radius + 0.1) * (1 if i % 2 == 0 else 0.8) * math.cos(2 * math.pi * i / n),
                (radius + 0.1) * (1 if i % 2 == 0 else 0.8) * math.sin(2 * math.pi * i / n)) for i in range(n)]
        self.children.append({
            'name': name, 'layer': LAYER_TRAP, 'position': [r3(x), r3(y)],
            'components': [
                {'type': 'SphereCollider', 'radius': radius, 'material': {'friction': 0.9, 'bounciness': 0}},
                {'type': 'Saw', 'rotator': f'{name}/Blade', 'rotateSide': side, 'rotateSpeed': speed,
                 'torqueHit': torque, 'sawHitClip': 'saw'}],
            'children': [
                {'name': 'Blade', 'components': [shape('polygon', (1, 1), '#ced4da', '#1c1a20', 0.05, 6, points=pts)],
                 'children': [{'name': 'Hub', 'components': [
                     shape('circle', (0.5, 0.5), '#343a40', '#1c1a20', 0.05, 7)]}]},
                {'name': 'Sight', 'components': [{'type': 'IsVisibleByCam', 'go': name}]}]})
        if wall is not None:
            side_of = 1 if wall > 0 else -1
            face = x + wall
            self.children.append({'name': name + 'Arm', 'position': [r3((x + face) / 2), r3(y)],
                                  'components': [shape('box', (abs(wall), 0.5), '#6c757d', '#1c1a20', 0.05, 4)]})
            self.children.append({'name': name + 'Plate', 'position': [r3(face - side_of * 0.2), r3(y)],
                                  'components': [shape('box', (0.5, 2 * radius + 1.2), '#adb5bd', '#1c1a20', 0.05, 4)]})
        elif post:
            self.children.append({'name': name + 'Post', 'position': [r3(x), r3(y - 1.7)],
                                  'components': [shape('box', (0.4, 3.4), '#495057', '#1c1a20', 0.05, 3)]})

    def _turret(self, kind, x, y, zone, zone_center, count, delay, tint):
        name = self._name('Trap' + kind)
        comp = {'type': kind, 'itemName': '', 'aimer': f'{name}/Aimer', 'arrowCount': count,
                'delayShoot': delay, 'canAttack': True, 'barrel': f'{name}/Aimer/Barrel'}
        if kind == 'ArrowTurret':
            comp['arrow'] = 'Arrow'
        else:
            comp['explodingBlade'] = 'ExplodingBlade'
        self.children.append({
            'name': name, 'layer': LAYER_TURRET, 'position': [r3(x), r3(y)],
            'components': [comp, {'type': 'BoxCollider', 'isTrigger': True, 'size': [r3(zone[0]), r3(zone[1]), 1],
                                  'center': [r3(zone_center[0]), r3(zone_center[1])]}],
            'children': [
                {'name': 'Base', 'components': [shape('polygon', (1, 1), '#5c6770', '#1c1a20', 0.05, 5,
                                                      points=[(-0.9, -0.8), (0.9, -0.8), (0.6, 0.2), (-0.6, 0.2)])]},
                {'name': 'Aimer', 'position': [0, 0.35],
                 'components': [shape('circle', (0.8, 0.8), tint, '#1c1a20', 0.05, 6)],
                 'children': [
                     {'name': 'Tube', 'components': [shape('box', (0.9, 0.32), '#3a3f44', '#1c1a20', 0.05, 5,
                                                           offset=(0.45, 0))]},
                     {'name': 'Barrel', 'position': [1.0, 0]}]}]})

    def arrow_turret(self, x, y, zone=(30, 24), zone_center=(-12, -10), count=8, delay=0.2):
        """Fires a volley of arrows at the first doll part inside its zone (relative box)."""
        self._turret('ArrowTurret', x, y, zone, zone_center, count, delay, '#8a5a36')

    def blade_turret(self, x, y, zone=(22, 16), zone_center=(0, -8), count=3, delay=0.4):
        """The same with blades that stick and blow up a second later."""
        self._turret('BladeTurret', x, y, zone, zone_center, count, delay, '#a33b3b')

    def piston(self, x, y, amount=2.5, time=0.6, delay=0.8, width=4.6, rot=0.0, randomise=False):
        """A plate mounted on the surface at (x, y) that stands `amount` metres out along its
        up axis (rotated by `rot`), strokes back into the surface and out again."""
        name = self._name('TrapPiston')
        ux, uy = -math.sin(math.radians(rot)), math.cos(math.radians(rot))
        reach = amount + 0.3
        obj = {'name': name, 'position': [r3(x + ux * reach), r3(y + uy * reach)],
               'components': [{'type': 'Piston', 'mover': f'{name}/Plate', 'amount': amount, 'time': time,
                               'delay': delay, 'random': randomise}],
               'children': [
                   {'name': 'Housing', 'components': [shape('box', (width * 0.5, reach), '#5e548e', '#1c1a20', 0.05, 3,
                                                            offset=(0, -reach / 2))]},
                   {'name': 'Plate', 'layer': LAYER_GROUND, 'components': [
                       {'type': 'RigidBody', 'mass': 20, 'isKinematic': True, 'useGravity': False},
                       {'type': 'BoxCollider', 'size': [r3(width), 0.6, 1], 'material': {'friction': 0.8, 'bounciness': 0}},
                       {'type': 'Ground'}],
                    'children': [{'name': 'Top', 'components': [
                        shape('box', (width, 0.6), '#9f86c0', '#1c1a20', 0.05, 6)]}]}]}
        if rot:
            obj['rotation'] = r3(rot)
        self.children.append(obj)

    def steam(self, x, y, force=34, height=11, rot=0.0):
        """A jet that lifts every body inside it, `height` metres along its up axis."""
        name = self._name('TrapSteam')
        obj = {'name': name, 'layer': LAYER_TURRET, 'position': [r3(x), r3(y)],
               'components': [
                   {'type': 'Steam', 'itemName': '', 'windForce': force, 'steamSound': f'{name}/Hiss',
                    'steamClip': 'steam', 'IsVisibleByCam': f'{name}/Sight'},
                   {'type': 'BoxCollider', 'isTrigger': True, 'size': [2.6, r3(height), 1], 'center': [0, r3(height / 2)]}],
               'children': [
                   {'name': 'Vent', 'components': [shape('box', (2.4, 0.6), '#4a4e69', '#1c1a20', 0.05, 5,
                                                         offset=(0, -0.2))]},
                   {'name': 'Plume', 'components': [{
                       'type': 'ParticleSystem', 'effect': 'steam', 'looping': True, 'playOnAwake': True,
                       'duration': 1, 'startLifetime': r3(1.2 * height / 11), 'startSpeed': 8, 'startSize': 0.5,
                       'startColor': '#f1f1f1', 'rateOverTime': 25, 'spreadAngle': 20, 'gravityModifier': 0,
                       'maxParticles': 60}]},
                   {'name': 'Hiss', 'components': [{'type': 'AudioSource', 'clip': 'steam', 'volume': 0.3, 'loop': True}]},
                   {'name': 'Sight', 'components': [{'type': 'IsVisibleByCam', 'go': name}]}]}
        if rot:
            obj['rotation'] = r3(rot)
        self.children.append(obj)

    def glove(self, x, y, rot=0.0, force=70, reach=1.6, mount=None):
        """A spring glove on a post that punches once along its right axis when touched. The
        post stands across the punch; `mount` turns it to that angle instead (0 upright), so
        it lies flat on the wall or floor it is fixed to whatever way the glove aims."""
        name = self._name('TrapGlove')
        if mount is None:
            post = {'name': 'Post', 'components': [shape('box', (0.5, 2.2), '#6b705c', '#1c1a20', 0.05, 4,
                                                         offset=(-0.6, 0))]}
        else:
            post = {'name': 'Post', 'position': [-0.6, 0], 'rotation': r3(mount - rot),
                    'components': [shape('box', (0.5, 2.2), '#6b705c', '#1c1a20', 0.05, 4)]}
        obj = {'name': name, 'position': [r3(x), r3(y)], 'components': [],
               'children': [
                   post,
                   {'name': 'Spring', 'components': [shape('box', (0.9, 0.2), '#b7b7a4', '#1c1a20', 0.03, 4, offset=(-0.1, 0))]},
                   {'name': 'Glove', 'layer': LAYER_TRAP, 'position': [0.6, 0], 'components': [
                       {'type': 'RigidBody', 'mass': 3, 'isKinematic': True, 'useGravity': False},
                       {'type': 'SphereCollider', 'radius': 0.6},
                       {'type': 'PositionTween', 'from': [0.6, 0], 'to': [r3(0.6 + reach), 0], 'duration': 0.08},
                       {'type': 'Boxing', 'canActive': True, 'punchForce': force, 'glove': f'{name}/Glove'}],
                    'children': [
                        {'name': 'Mitt', 'components': [shape('circle', (1.2, 1.2), '#d62828', '#1c1a20', 0.05, 7)]},
                        {'name': 'Thumb', 'components': [shape('circle', (0.45, 0.45), '#d62828', '#1c1a20', 0.05, 8,
                                                               offset=(0.1, 0.5))]}]}]}
        if rot:
            obj['rotation'] = r3(rot)
        self.children.append(obj)

    def keg(self, x, y, force=60, radius=5):
        """A powder keg that blows up when hit hard and throws everything around it."""
        name = self._name('TrapKeg')
        self.children.append({
            'name': name, 'layer': LAYER_TRAP, 'position': [r3(x), r3(y + 0.7)],
            'components': [
                {'type': 'BoxCollider', 'size': [1.2, 1.4, 1]},
                {'type': 'Explosive', 'triggerForce': 8, 'blowForce': force, 'blowRadius': radius,
                 'shakeDuration': 0.4, 'explosionClip': 'explosion', 'explodingIronManRocket': False}],
            'children': [
                {'name': 'Barrel', 'components': [shape('box', (1.2, 1.4), '#9c6644', '#1c1a20', 0.05, 5)]},
                {'name': 'Hoop', 'components': [shape('box', (1.25, 0.14), '#3c3c3c', '#1c1a20', 0.02, 6, offset=(0, 0.35))]},
                {'name': 'Hoop2', 'components': [shape('box', (1.25, 0.14), '#3c3c3c', '#1c1a20', 0.02, 6, offset=(0, -0.35))]},
                {'name': 'Mark', 'components': [shape('circle', (0.45, 0.45), '#ffd166', '#1c1a20', 0.02, 7)]}]})

    def meteors(self, x, y, left=-9, right=9, num=1):
        """Rocks that fall from a cloud bank at (x, y) while the dismount runs."""
        self.children.append({
            'name': self._name('TrapMeteors'), 'position': [r3(x), r3(y)],
            'components': [{'type': 'MeteorShower', 'meteor': 'Meteor', 'boundLeft': left, 'boundRight': right,
                            'numSpawn': num},
                           shape('capsule', (right - left + 4, 3), '#4a4e69', '#1c1a20', 0, -3)]})

    def slot(self, x, y):
        """A prop slot, on the doll's way."""
        self.slot_count += 1
        self.children.append({
            'name': f'PropSlot{self.slot_count}', 'layer': LAYER_SLOT, 'position': [r3(x), r3(y)],
            'components': [{'type': 'PropPlacer'}, {'type': 'SphereCollider', 'isTrigger': True, 'radius': 1.0},
                           shape('circle', (1.8, 1.8), '#ffffff66', '#f2c14e', 0.08, 30)]})

    # --- backdrop -----------------------------------------------------------------------

    def decor(self, base, x, y, kind, size, fill, order=-80, rot=0.0, points=None, bottom=None, outline=None):
        """A backdrop piece without collider; a box with `bottom` fades from `fill` at its top
        to that colour at its foot, and `outline` (colour, width) draws its edge."""
        line, width = outline or ('#00000000', 0)
        obj = {'name': self._name(base), 'layer': LAYER_DECOR, 'position': [r3(x), r3(y)],
               'components': [shape(kind, size, fill, line, width, order, points=points, bottom=bottom)]}
        if rot:
            obj['rotation'] = r3(rot)
        self.children.append(obj)

    def shadow(self, cx, cy, w, h, fill):
        """The dark inside a hole: clear at the hole's mouth, deepening to `fill` at its floor."""
        self.decor('Dark', cx, cy, 'box', (w, h), fill[:7] + '00', order=-85, bottom=fill)

    def support(self, cx, top, bottom, w=1.2, fill='#00000044'):
        """A column drawn behind the course from `top` down to `bottom`, holding up what
        would otherwise hang in the air; it has no collider."""
        self.decor('Support', cx, (top + bottom) / 2, 'box', (w, top - bottom), fill, order=-5)

    def _bounds(self):
        xs, ys = [], []
        for c in self.children:
            if c.get('layer') != LAYER_GROUND or 'position' not in c:
                continue
            size = c['components'][0]['size']
            half = max(size[0], size[1]) / 2 if c.get('rotation') else None
            hx, hy = (half, half) if half else (size[0] / 2, size[1] / 2)
            xs += [c['position'][0] - hx, c['position'][0] + hx]
            ys += [c['position'][1] - hy, c['position'][1] + hy]
        return min(xs), max(xs), min(ys), max(ys)

    def _hexagons(self, group, count, lo_r, hi_r, fill, order, xb, yb):
        kids = []
        for i in range(count):
            r = self.rng.uniform(lo_r, hi_r)
            pts = [(r * math.cos(math.radians(30 + 60 * k)) * 1.0, r * math.sin(math.radians(30 + 60 * k)))
                   for k in range(6)]
            kids.append({'name': f'Hex{i + 1}', 'layer': LAYER_DECOR,
                         'position': [r3(self.rng.uniform(*xb)), r3(self.rng.uniform(*yb))],
                         'rotation': r3(self.rng.uniform(0, 60)),
                         'components': [shape('polygon', None, fill, '#00000000', 0, order, points=pts)]})
        return {'name': group, 'layer': LAYER_DECOR, 'components': [{'type': 'RandomHexagon'}], 'children': kids}

    def build(self, price, mission):
        x0, x1, y0, y1 = self._bounds()
        xb = [r3(x0 - 3), r3(x1 + 3)]
        yb = [r3(y0 - 2), 18.0 if y1 < 16 else r3(y1 + 2)]
        # The sky is three boxes: the low colour from below the course up past the horizon,
        # the high colour from above the course down past it, and over both a band
        # SKY_BLEND high that fades from the one colour into the other, so no edge shows
        # where they meet. All reach SKY_MARGIN past the course on every side, more than
        # the widest follow view shows past a doll at its edge, and overlap by SKY_OVERLAP
        # under the band, so no seam opens whatever the height.
        horizon = yb[0] + 0.3 * (yb[1] - yb[0]) - 2
        left, right = xb[0] - SKY_MARGIN, xb[1] + SKY_MARGIN
        top, bottom = yb[1] + SKY_MARGIN, yb[0] - SKY_MARGIN
        band_top, band_bottom = horizon + SKY_BLEND / 2, horizon - SKY_BLEND / 2
        high_bottom, low_top = band_top - SKY_OVERLAP, band_bottom + SKY_OVERLAP
        mid_x, width = (left + right) / 2, right - left
        sky = [
            {'name': 'SkyLow', 'layer': LAYER_DECOR, 'position': [r3(mid_x), r3((low_top + bottom) / 2)],
             'components': [shape('box', (width, low_top - bottom), self.theme.sky_low, '#00000000', 0, -100)]},
            {'name': 'Sky', 'layer': LAYER_DECOR, 'position': [r3(mid_x), r3((top + high_bottom) / 2)],
             'components': [shape('box', (width, top - high_bottom), self.theme.sky, '#00000000', 0, -100)]},
            {'name': 'Horizon', 'layer': LAYER_DECOR, 'position': [r3(mid_x), r3(horizon)],
             'components': [shape('box', (width, SKY_BLEND), self.theme.sky, '#00000000', 0, -100,
                                  bottom=self.theme.sky_low)]},
            self._hexagons('Hexagons1', 12, 1.2, 2.8, self.theme.hex_a, -70, xb, yb),
            self._hexagons('Hexagons2', 10, 0.2, 0.45, self.theme.hex_b, -60, xb, yb),
        ]
        overview = {'name': 'Overview', 'children': [
            {'name': f'Point{i + 1}', 'position': [r3(x), r3(y)]} for i, (x, y) in enumerate(self.points)]}
        level = {
            'type': 'Level', 'levelID': self.id, 'price': price, 'noVehicleSpawn': 'NoVehicleSpawn',
            'vehicleSpawn': 'VehicleSpawn', 'levelName': self.name, 'specialUnlock': mission,
            'xBound': xb, 'yBound': yb,
            'points': [f'Overview/Point{i + 1}' for i in range(len(self.points))]}
        return {'name': f'level{self.id}', 'components': [level], 'children': sky + self.children + [overview]}
