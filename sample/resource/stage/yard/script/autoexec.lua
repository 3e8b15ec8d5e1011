-- The yard of the third-person game: a stair to a high platform, a dirt patch and a door to the house.
-- Backspace goes back to the title.
-- Made by tools/make_tps_scene.py.

function OnLoad()
  return "Renderer.SetBackColor,0.45,0.6,0.8,1;" ..
         "GC.Setup,TPS;" ..
         "TPSGC.Load,yard;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - third-person game"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
