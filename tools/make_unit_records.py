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

# The arena shooter's units ("GC.Setup,PFShooting"): the player's unit, the
# four enemy kinds, the boss, the skills with their bullets and blade shocks,
# and the wall hit of a hard bounce. Times are seconds.
def arena_unit(unit, mesh, hp, size, fire, sounds=("enemy_die", "", "enemy_hit"), bomb=5, barrier=0.05):
    return dict(category=3, pilot=("", ""), unit=unit, kind=("キャラクタ", "Character"), caption=("", ""), mesh=mesh,
                sounds=sounds, ability=dict(FireInterval=fire, DyingBombDiameter=bomb, SphereCollisionDiameter=size,
                                            HPMax=hp, KnockBackBarrierFactor=barrier),
                hit=dict(AP=10))


def arena_skill(unit, ability, hit, sounds=("", "", "")):
    return dict(category=1, pilot=("", ""), unit=unit, kind=("スキル", "Attack Skill"), caption=("", ""), mesh="",
                sounds=sounds, ability=ability, hit=hit)


RECORDS.update({
    "character_k_3rd_extended": arena_unit(("ケイ三式改", "K-3rd Extended"), "k_3rd", 100, 1.5, 4,
                                           sounds=("bomb_player", "", "enemy_hit"), bomb=6, barrier=1),
    "character_zab_small_gray": arena_unit(("ザブ小型灰", "Zab Small Gray"), "zab_small_gray", 40, 1.4, 9),
    "character_zab_small_brown": arena_unit(("ザブ小型茶", "Zab Small Brown"), "zab_small_brown", 60, 1.4, 8),
    "character_zab_brown": arena_unit(("ザブ茶", "Zab Brown"), "zab_brown", 110, 2.0, 7.5),
    "character_zab_blue": arena_unit(("ザブ青", "Zab Blue"), "zab_blue", 150, 2.0, 7),
    "character_boss0": arena_unit(("要塞ゼロ", "Fortress Zero"), "boss0", 2000, 8.0, 4, bomb=16),
    "skill_bullet1": arena_skill(("通常弾", "Bullet"), dict(SphereCollisionDiameter=1.0, ActivationTime=1),
                                 dict(AP=8, KnockBackVectorLength=0.2)),
    "skill_bullet2": arena_skill(("重弾", "Heavy Bullet"), dict(SphereCollisionDiameter=1.2, ActivationTime=1),
                                 dict(AP=14, KnockBackVectorLength=0.3)),
    "skill_bullet3": arena_skill(("速射弾", "Quick Bullet"), dict(SphereCollisionDiameter=0.8, ActivationTime=0.2),
                                 dict(AP=5, KnockBackVectorLength=0.1)),
    "skill_wall": arena_skill(("壁", "Wall"), dict(SphereCollisionDiameter=4), dict(AP=6, KnockBackVectorLength=0)),
    "skill_blade_narrow": arena_skill(("斬撃", "Slash"), dict(SphereCollisionDiameter=4),
                                      dict(AP=25, KnockBackVectorLength=0.2), sounds=("", "", "slash")),
    "skill_blade_strong": arena_skill(("強斬撃", "Strong Slash"), dict(SphereCollisionDiameter=4.5),
                                      dict(AP=45, PenetrationFactor=1, KnockBackVectorLength=0.45),
                                      sounds=("", "", "slash")),
    "skill_blade_impossibleodds": arena_skill(("インポッシブル・オッズ", "Impossible Odds"),
                                              dict(SphereCollisionDiameter=60, ActivationTime=0.5, RechargeTime=10),
                                              dict(AP=60, PenetrationFactor=1, KnockBackVectorLength=0.3, FPCost=0),
                                              sounds=("", "", "slash")),
    "skill_celestialstar": arena_skill(("セレスティアル・スター", "Celestial Star"),
                                       dict(ActivationTime=0.5, RechargeTime=8), dict(AP=0)),
    "skill_chargeoflightninghaund": arena_skill(("ライトニング・ハウンド", "Charge of Lightning Haund"),
                                                dict(ActivationTime=0.3, RechargeTime=5), dict(AP=0)),
    "skill_disrupter": arena_skill(("ディスラプター", "Strike of Disrupter"),
                                   dict(SphereCollisionDiameter=3, ActivationTime=0.5, RechargeTime=6),
                                   dict(AP=150, PenetrationFactor=1, KnockBackVectorLength=0.6)),
    "skill_reflex": arena_skill(("リフレックス", "Reflex"), dict(ActivationTime=0, RechargeTime=3), dict(AP=0)),
    "skill_reflex4": arena_skill(("リフレックス改", "Reflex 4"), dict(ActivationTime=0, RechargeTime=0), dict(AP=0)),
})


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
