#!/usr/bin/env python3
# Builds the six hero dolls (content/dolls/doll1.json .. doll6.json) from the stick doll:
# the same body, joints, tuning and poses, each with its own colours, accessories, name,
# skill sound and power gear. Run it again whenever content/dolls/doll0.json changes.
import json, copy
import os
ROOT=os.path.join(os.path.dirname(os.path.abspath(__file__)),'..')
SRC=os.path.join(ROOT,'content/dolls/doll0.json')
base=json.load(open(SRC))
INK='#1c1a20'

def shape(kind,size,fill,offset=None,order=14,outline=0.04,points=None):
    c={"type":"ShapeRenderer","shape":kind,"size":size,"fillColor":fill,"outlineColor":INK,"outlineWidth":outline,"sortingOrder":order}
    if offset: c["offset"]=offset
    if points: c["points"]=points
    return c

def find(o,path):
    for name in path.split('/'):
        o=next(ch for ch in o['children'] if ch['name']==name)
    return o

def recolour(o, main, alter, inLeft=False):
    left = inLeft or ('Left' in o['name'])
    for ch in o.get('children',[]):
        if ch['name']=='Look':
            for c in ch['components']:
                if c['type']=='ShapeRenderer': c['fillColor']= alter if left else main
        recolour(ch, main, alter, left if ch['name']!='Look' else left)

def accessory(o, path, name, comp):
    part=find(o,path)
    part.setdefault('children',[]).append({"name":name,"tag":"SpecialPart","components":[comp]})

HEAD='Hip/Spine/Chest/Head'
CHEST='Hip/Spine/Chest'
RHAND='Hip/Spine/Chest/RightArm/RightHand'
LHAND='Hip/Spine/Chest/LeftArm/LeftHand'

def hero(i, rootName, itemName, price, main, alter, decorate, gear):
    d=copy.deepcopy(base)
    d['name']=rootName
    doll=d['components'][0]
    assert doll['type']=='Doll'
    doll.update({"id":i,"price":price,"itemName":itemName,"mainColor":main,"alterColor":alter,
                 "skill":"Skill","skillClip":"hero_skill"})
    recolour(d, main, alter)
    decorate(d)
    d['children'].append({"name":"Skill","components":[{"type":"AudioSource","volume":0.8}]})
    gear(d, doll)
    assert d['children'][0]['name']=='Hip'
    with open(os.path.join(ROOT,'content/dolls/doll%d.json'%i),'w') as f:
        json.dump(d,f,indent=1); f.write('\n')

def rope(d, name, colour):
    d['children'].append({"name":name,"components":[{"type":"LineRenderer","useWorldSpace":True,"width":0.08,
        "color":colour,"sortingOrder":20,"visible":False}]})

def shower(d, name, comp, pos, rot, box, enabled=False):
    hip=find(d,'Hip')
    h={"name":name,"layer":5,"position":pos,"components":[comp]}
    if rot: h["rotation"]=rot
    if box:
        h["components"].append({"type":"BoxCollider","isTrigger":True,"size":box[0],"center":box[1],"enabled":enabled})
    hip['children'].append(h)

# 1: rope swing
def deco1(d):
    accessory(d,HEAD,'Bandana',shape('box',[0.86,0.16],'#f4a261',[0,0.6]))
    accessory(d,HEAD,'BandanaTail',shape('polygon',[1,1],'#f4a261',points=[[-0.38,0.62],[-0.75,0.72],[-0.7,0.5]]))
    accessory(d,'Hip','RopeCoil',shape('circle',[0.42,0.42],'#e9c46a',[0.3,0.05],order=14,outline=0.06))
def gear1(d, doll):
    rope(d,'SwingRope','#e9c46a')
    find(d,RHAND)['components'].append({"type":"Grapplingg","line":"SwingRope","moveSpeed":22,"layerMask":19,
        "startPoint":RHAND+"/HoldGrip"})
    doll["grappling"]=RHAND
hero(1,'SwingStick','Swing Stick',6000,'#2a9d8f','#1d6f66',deco1,gear1)

# 2: hook
def deco2(d):
    accessory(d,HEAD,'GoggleLeft',shape('circle',[0.24,0.24],'#ffd166',[0.12,0.56]))
    accessory(d,HEAD,'GoggleRight',shape('circle',[0.24,0.24],'#ffd166',[0.34,0.52]))
    accessory(d,'Hip','Belt',shape('box',[0.74,0.14],'#ffd166',[0,0.28]))
def gear2(d, doll):
    rope(d,'HookRope','#adb5bd')
    find(d,LHAND)['components'].append({"type":"GrapplingHook","line":"HookRope","moveSpeed":2.5,"layerMask":19})
    doll["grapplingHook"]=LHAND
hero(2,'HookStick','Hook Stick',6500,'#6d597a','#4a3b55',deco2,gear2)

# 3: blade volley
def deco3(d):
    accessory(d,HEAD,'Visor',shape('box',[0.5,0.2],'#a7c957',[0.16,0.54]))
    accessory(d,CHEST,'Pack',shape('box',[0.36,0.6],'#6a994e',[-0.42,0.3],order=1))
def gear3(d, doll):
    shower(d,'BladeShower',{"type":"ExplodingBladeShower","explodingBlade":"RocketBlade","canAttack":True,
        "arrowCount":4,"delayShoot":0.2,"shootRange":3},[0,9],180,([8,14,1],[0,8]))
    doll["explodingBladeShowerCol"]="Hip/BladeShower"
hero(3,'RocketStick','Rocket Stick',7000,'#c0c5ce','#8d99ae',deco3,gear3)

# 4: doubled score, no gear
def deco4(d):
    accessory(d,HEAD,'Headband',shape('box',[0.84,0.14],'#2b2d42',[0,0.66]))
    accessory(d,HEAD,'Brow',shape('polygon',[1,1],'#2b2d42',points=[[0.08,0.66],[0.36,0.58],[0.34,0.62],[0.08,0.71]]))
def gear4(d, doll):
    pass
hero(4,'RageStick','Rage Stick',8000,'#e76f51','#b5452e',deco4,gear4)

# 5: spear volley
def deco5(d):
    accessory(d,HEAD,'Feather',shape('polygon',[1,1],'#588157',points=[[-0.1,0.8],[-0.32,1.3],[-0.18,1.32],[0.02,0.82]]))
    accessory(d,CHEST,'Sash',shape('polygon',[1,1],'#bc4749',points=[[-0.3,0.5],[-0.2,0.6],[0.3,0.05],[0.2,-0.05]]))
def gear5(d, doll):
    shower(d,'SpearShower',{"type":"ArrowShower","arrow":"Spear","canAttack":True,"arrowCount":4,
        "delayShoot":0.25,"shootRange":2.5},[0,9],180,([8,14,1],[0,8]))
    doll["arrowShowerCol"]="Hip/SpearShower"
hero(5,'SpearStick','Spear Stick',7500,'#e9c46a','#b8953f',deco5,gear5)

# 6: boomerang shield
def deco6(d):
    accessory(d,HEAD,'Helm',shape('capsule',[0.9,0.3],'#606c38',[0,0.72]))
    accessory(d,CHEST,'Badge',shape('circle',[0.22,0.22],'#fefae0',[0.12,0.35]))
def gear6(d, doll):
    shower(d,'ShieldShower',{"type":"ShieldShower","captainShield":"ThrownShield","canAttack":True,
        "arrowCount":3,"delayShoot":0.3,"shootRange":1},[-7,3],0,None)
    doll["shieldShower"]="Hip/ShieldShower"
hero(6,'ShieldStick','Shield Stick',9000,'#cd9b5a','#9c7040',deco6,gear6)
print('hero dolls written')
