-- The arena shooter level: waves of enemies on a lit rectangle of ground
-- seen from above and behind. Load it from the console with
-- "ChangeLevel,arena". The arrow keys walk; Z the blade (three presses in a
-- row: the combo), X the gun, C Reflex, A the next target, S held with Z, A,
-- C or X starts Impossible Odds, Lightning Haund, Celestial Star or Strike
-- of Disrupter (the same skills also by command inputs); Z and X together
-- dash. Z is logical button 0 here: the level takes it from Enter and
-- gives it back when it ends. Twelve kills bring the boss. After the third
-- life the game goes back to the level "title"; Backspace goes back at
-- once. The units' records, meshes, pictures and
-- sounds are written by tools/make_unit_records.py,
-- tools/make_arena_assets.py and tools/make_menu_sounds.sh.

-- The link readout takes the bottom left of the screen: the bottom bar is
-- hidden while the level is up.
function OnLoad()
  return "exec,hide_bottom_bar.txt;" ..
         "Renderer.SetBackColor,0.05,0.05,0.12,1;" ..
         "Input.Keyboard.Bind,0,44;" ..
         "GC.Setup,PFShooting;" ..
         "PFSGC.SetShootingDownCountMax,12;" ..
         "PFSGC.SetCameraOffset,0,8,-9,0;" ..
         "this.EventDriver.Register,OnProcessFrame,-1,1;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - arena shooter"
end

-- Phase 1 begins when the twelfth enemy falls: the boss arrives.
function OnProcessFrame(frame, phase)
  if phase == 1 then
    return "PFSGC.AddEnemy"
  end
  return ""
end

function OnUnload()
  return "exec,show_bottom_bar.txt;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "System.SetWindowText,Kelvo Engine"
end
