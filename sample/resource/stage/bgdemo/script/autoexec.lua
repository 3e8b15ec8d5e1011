-- The background level. Load it from the console with "ChangeLevel,bgdemo".
-- Its meshes and the land map "tiles" are written by
-- tools/make_backgrounds.py. The tile background shows the 5 x 5 cells of
-- the land map around the background camera, which follows the main
-- camera as it pans over the map; under the tiles the scrolling loop moves
-- a striped ground along z.
-- A one-row menu in the corner (Enter) goes back to the title.
-- The tile background keeps its settings from level to level (the dungeon
-- fogs it from 8 to 40), so every one this level relies on is set here.

function OnLoad()
  return "Exec,back_menu;" ..
         "Renderer.SetBackColor,0.15,0.2,0.3,1;" ..
         "Camera.SetAngleOfView,0.3;" ..
         "Camera.SetPosition,20,60,-19,0;" ..
         "Camera.SetFrontByTarget,20,0,-28,0;" ..
         "Camera.SetPosition,60,60,-59,600;" ..
         "Camera.SetFrontByTarget,60,0,-68,600;" ..
         "BG.SetFogRange,0,0;" ..
         "FakeBG.SetFogRange,0,0;" ..
         "FakeBG.Load,tiles;" ..
         "FakeBG.SetMapChipSize,10;" ..
         "FakeBG.SetDrawMode,0;" ..
         "FakeBG.Show;" ..
         "FakeCamera.SetSyncObject,Camera;" ..
         "BGLoop.SetMesh,ground;" ..
         "BGLoop.SetCellSize,10,0,10;" ..
         "BGLoop.SetLimit,-2,10,-10,2;" ..
         "BGLoop.SetScrollVector,0,0,0.25;" ..
         "BGLoop.Show;" ..
         "System.SetWindowText,Kelvo Engine - background level;" ..
         "ConsoleText.Add,background level loaded,288,32,2"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
