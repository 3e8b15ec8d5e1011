-- The dungeon level: a first-person walk from cell to cell through the land
-- map "dungeon", drawn by the land-map background and seen through its
-- camera. Load it from the console with "ChangeLevel,dungeon". Up and Down
-- step one cell forward or back, Left and Right turn by a quarter. The
-- stair north of the first corridor climbs to a walkway on the walls; the
-- hole in the middle drops into the basement, whose stair leads back up.
-- Backspace goes back to the title (a menu would take the arrow keys from
-- the walk); a line on the screen says so.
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
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "SimpleText.Add,dungeon_keys,16,16,640,56;" ..
         "SimpleText.BeginTextUpdate,dungeon_keys;" ..
         "SimpleText.DrawText,dungeon_keys,0,0,16,Up / Down: step    Left / Right: turn;" ..
         "SimpleText.DrawText,dungeon_keys,0,22,16,Backspace: back to the title;" ..
         "SimpleText.EndTextUpdate,dungeon_keys;" ..
         "System.SetWindowText,Kelvo Engine - dungeon"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
