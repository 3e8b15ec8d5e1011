-- The yard of the third-person game: a stair to a high platform, a dirt patch and a door to the house.
-- Made by tools/make_tps_scene.py.

function OnLoad()
  return "Renderer.SetBackColor,0.45,0.6,0.8,1;" ..
         "GC.Setup,TPS;" ..
         "TPSGC.Load,yard;" ..
         "System.SetWindowText,Kelvo Engine - third-person game"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
