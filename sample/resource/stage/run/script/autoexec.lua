-- The 100 m run: "ChangeLevel,run" from the console. The main menu opens
-- (arrow keys and Z to choose, X to close it): "Start" begins a run. When
-- the countdown's last three beeps sound, alternate Z and X (logical
-- buttons 0 and 1) to build up speed; press C (button 2) at the signal to
-- start at once, before it is a foul. Keep alternating Z and X to the line.
-- A (button 3) opens the menu again. Backspace, while no menu is open,
-- goes back to the title. After a run the replay browser offers
-- to upload it into one of the server's five ranking slots (log in first,
-- "UILogin.Show"); "Replay" in the menu downloads one and plays it back.
-- The runner, the track and the picture are written by
-- tools/make_run_assets.py, the sounds by tools/make_menu_sounds.sh.
-- The speed bar and its lines take the bottom of the screen: the bottom
-- bar is hidden while the level is up.

function OnLoad()
  return "exec,hide_bottom_bar.txt;" ..
         "Renderer.SetBackColor,0.45,0.65,0.9,1;" ..
         "Input.Keyboard.Bind,0,44;" ..
         "GC.Setup,Run;" ..
         "RunGC.Load,run;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - 100 m run"
end

function OnUnload()
  return "exec,show_bottom_bar.txt;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "System.SetWindowText,Kelvo Engine"
end
