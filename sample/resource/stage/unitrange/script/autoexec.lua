-- The firing range of the game unit. Load it from the console with
-- "ChangeLevel,unitrange": the guard unit (record "guard") stands at the
-- origin and a homing ray flies at it every second; each hit shows its
-- damage above the unit, and a destroyed unit blows up and stands again.
-- "Debug.UnitRange,kelvo5" (or another record of the "parameter" folder)
-- puts another unit on the range. The corner menu (Enter) goes back to
-- the title.

function OnLoad()
  return "Exec,back_menu;" ..
         "Renderer.SetBackColor,0.05,0.05,0.15,1;" ..
         "Camera.SetPosition,-2,5,-16,0;" ..
         "Camera.SetFrontByTarget,0,1,0,0;" ..
         "System.SetWindowText,Kelvo Engine - unit range;" ..
         "Debug.UnitRange,guard"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
