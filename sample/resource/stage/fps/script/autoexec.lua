-- The first-person level: the first-person mode made current over a small
-- scene (the debug grid as a floor, two arms of the sample, one swinging).
-- Load it from the console with "ChangeLevel,fps". The mode has no rules of
-- its own: it puts the direction keys on W, S, A, D (and the games chosen
-- after it that keep the keys, the third-person, run, demo and message
-- games, go on with them) and leaves the view to the camera commands. The
-- level walks the eye in towards the arms; then move it from the console,
-- for instance "Camera.SetPosition,3,1.6,-3,120" and
-- "Camera.SetFrontByTarget,0,1.2,0,60". A one-row menu in the corner
-- (Enter) goes back to the title.

function OnLoad()
  return "Exec,back_menu;" ..
         "Renderer.SetBackColor,0.25,0.35,0.5,1;" ..
         "Static.Grid.Show,1,0;" ..
         "Camera.SetAngleOfView,0.35;" ..
         "Camera.SetPosition,0,1.6,-12,0;" ..
         "Camera.SetFrontByTarget,0,1.2,0,0;" ..
         "Camera.SetPosition,0,1.6,-6,240;" ..
         "Light.SetPosition,-6,6,-4,0;" ..
         "Light.SetFrontByTarget,0,1,0;" ..
         "Actor.Add,fps_arm_left,arm,-1.5,0,0,0,0,1,0;" ..
         "Actor.SetShader,fps_arm_left,Normal;" ..
         "Actor.SetMotion,fps_arm_left,swing,0;" ..
         "Actor.Add,fps_arm_right,arm,1.5,0,0,0,0,1,0;" ..
         "Actor.SetShader,fps_arm_right,Normal;" ..
         "GC.Setup,FPS;" ..
         "Caption.Setup,First-person mode: W S A D,180,;" ..
         "System.SetWindowText,Kelvo Engine - first-person mode"
end

function OnUnload()
  return "Static.Grid.Show,0,0;" ..
         "System.SetWindowText,Kelvo Engine"
end
