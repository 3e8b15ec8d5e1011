#!/usr/bin/env python3
"""Writes the sample game folder's unit parameter records (parameter/*.xml,
root element "KelvoObject"): the ray skill the engine loads at start-up, two
characters and one piece of equipment, listed by the status window."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "resource", "sample", "parameter")

# name: (category, pilot ja/en, unit ja/en, category ja/en, caption long/short,
#        mesh, sounds (dying, vanish, hit), ability, hit factor)
RECORDS = {
    "skill_ray": dict(category=1, pilot=("", ""), unit=("光線", "Ray"), kind=("スキル", "Attack Skill"),
                      caption=("追尾する光線を放つ。", "光線"), mesh="", sounds=("", "", "beep"),
                      ability=dict(FireInterval=4, SphereCollisionDiameter=1, HPMax=1, ActivationTime=0.5,
                                   RechargeTime=2),
                      hit=dict(AP=12, PenetrationFactor=0, FPCost=5, KnockBackVectorLength=0.5)),
    "kelvo5": dict(category=0, pilot=("ケルヴォ", "Kelvo"), unit=("腕型試作機", "Arm Prototype"),
                   kind=("キャラクタ", "Character"), caption=("動く腕の試作機。", "試作機"), mesh="arm",
                   sounds=("beep", "beep", "beep"),
                   ability=dict(FireInterval=4, DyingBombDiameter=8, SphereCollisionDiameter=3.5, HPMax=250,
                                FPMax=40, EndMax=10, BarrierFactor=2, SkillActivationTimeMP=1,
                                ActivationTime=1, RechargeTime=1, KnockBackBarrierFactor=1),
                   hit=dict(AP=20, PenetrationFactor=1, FPCost=0, KnockBackVectorLength=1.5)),
    "guard": dict(category=0, pilot=("守衛", "Guard"), unit=("守りの腕", "Guard Arm"),
                  kind=("キャラクタ", "Character"), caption=("固い守りの腕。", "守衛"), mesh="arm",
                  sounds=("beep", "", "beep"),
                  ability=dict(SphereCollisionDiameter=4, HPMax=400, FPMax=20, EndMax=30, BarrierFactor=6),
                  hit=dict(AP=8, PenetrationFactor=0, KnockBackVectorLength=0.5)),
    "shield": dict(category=2, pilot=("", ""), unit=("盾", "Shield"), kind=("装備品", "Equipment"),
                   caption=("受ける打撃を和らげる盾。", "盾"), mesh="", sounds=("", "", ""),
                   ability=dict(HPMax=50, BarrierFactor=3), hit=dict(AP=0)),
}


def pair(tag, ja, en):
    return f"<{tag}><Japanese>{ja}</Japanese><English>{en}</English></{tag}>"


def record(r):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<KelvoObject>", f"  <CategoryID>{r['category']}</CategoryID>",
             "  <Name>" + pair("Pilot", *r["pilot"]) + pair("Unit", *r["unit"]) + pair("Category", *r["kind"]) +
             "</Name>",
             f"  <Caption><Japanese><Long>{r['caption'][0]}</Long><Short>{r['caption'][1]}</Short></Japanese>"
             "</Caption>",
             f"  <Resource><MeshID>{r['mesh']}</MeshID><MeshType>0</MeshType>"
             f"<DyingSoundID>{r['sounds'][0]}</DyingSoundID><VanishSoundID>{r['sounds'][1]}</VanishSoundID>"
             f"<HitSoundID>{r['sounds'][2]}</HitSoundID></Resource>",
             "  <Ability>" + "".join(f"<{k}>{v}</{k}>" for k, v in r["ability"].items()) + "</Ability>",
             "  <HitFactor>" + "".join(f"<{k}>{v}</{k}>" for k, v in r["hit"].items()) + "</HitFactor>",
             "</KelvoObject>", ""]
    return "\n".join(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, r in RECORDS.items():
        with open(os.path.join(OUT, name + ".xml"), "w", encoding="utf-8", newline="\n") as f:
            f.write(record(r))


if __name__ == "__main__":
    main()
