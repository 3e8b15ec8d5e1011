-- The dungeon level: a first-person walk from cell to cell through the land
-- map "dungeon", drawn by the land-map background and seen through its
-- camera. Load it from the console with "ChangeLevel,dungeon". Up and Down
-- step one cell forward or back, Left and Right turn by a quarter. The
-- stair north of the first corridor climbs to a walkway on the walls; the
-- hole in the middle drops into the basement, whose stair leads back up.
-- The land map and its meshes are written by tools/make_dungeon.py, the
-- sounds "step" and "stair" by tools/make_menu_sounds.sh.

function OnLoad()
  return "Renderer.SetBackColor,0.05,0.05,0.12,1;" ..
         "FakeBG.SetMapChipSize,10;" ..
         "FakeBG.SetDrawMode,1;" ..
         "FakeBG.SetFogRange,8,40;" ..
         "FakeBG.Show;" ..
         "GC.Setup,Dungeon;" ..
         "System.DGC.Load,dungeon;" ..
         "System.DGC.SetPosition,1,-1,-7;" ..
         "System.DGC.SetDirection,1;" ..
         "System.SetWindowText,Kelvo Engine - dungeon"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
