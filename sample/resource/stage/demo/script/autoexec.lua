-- The demo level's script. Load it from the console with "ChangeLevel,demo";
-- "ResetLevel" loads it again. What each event returns runs as commands.
-- A level change leaves the scene empty, so the level sets up its own: a
-- dark green back colour, depth edges, the camera, and one arm of the sample
-- swinging, then it fades in from black with a caption and a speech balloon.
-- "ChangeLevel,demo,1" fades the old scene out over one second first.
-- A one-row menu in the corner (Enter) goes back to the title.

function OnLoad()
  return "Exec,back_menu;" ..
         "Renderer.SetBackColor,0.1,0.2,0.1,1;" ..
         "Renderer.SetEdgeBufferMode,1;" ..
         "Renderer.SetEdgeColor,1,1,0.8,0;" ..
         "Camera.SetPosition,0,2.5,-7,0;" ..
         "Camera.SetFrontByTarget,0,1,0,0;" ..
         "Actor.Add,demo_arm,arm,0,0,0,0,0,1,0;" ..
         "Actor.SetShader,demo_arm,Normal;" ..
         "Actor.SetMotion,demo_arm,swing,0;" ..
         "System.SetWindowText,Kelvo Engine - demo level;" ..
         "ConsoleText.Add,demo level loaded,288,32,2;" ..
         "Transition.Fadeout.Start,,0,0,30,1,0,0,0;" ..
         "Caption.Setup,The demo level,180,;" ..
         "Balloon.Show;" ..
         "Balloon.Add,520,96,talk,Hello!\\nI am the demo arm."
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
