-- The message game level. Load it from the console with "ChangeLevel,eroge":
-- the scenario "eroge_sample" types its pages out in the window at the
-- bottom and then over the whole screen; Enter (logical button 0) goes on
-- once a page is typed; Backspace goes back to the title. The message game fixes the camera on the character
-- "kelvo5a", shown here as an actor where the game stands its own model.
-- The model, the cursor and the frame pictures are written by
-- tools/make_message_game_assets.py.

function OnLoad()
  return "Renderer.SetBackColor,0.55,0.7,0.85,1;" ..
         "Light.SetPosition,-3,4,-6,0;" ..
         "Light.SetFrontByTarget,0,1,0;" ..
         "Light.SetColor,1,1,1,1;" ..
         "Actor.Add,kelvo,kelvo5a,-0.2,0,0,0.2,0,-1;" ..
         "Actor.SetShader,kelvo,Normal;" ..
         "Actor.SetMotion,kelvo,stand,1;" ..
         "GC.Setup, Eroge;" ..
         "EroGC.Load,eroge_sample;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - message game"
end

function OnUnload()
  return "Actor.Delete,kelvo;" ..
         "System.SetWindowText,Kelvo Engine"
end
