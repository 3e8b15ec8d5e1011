-- The showcase level: the sample's start-up demonstration (two animated
-- arms lit by a light, a picture with a Japanese and an English line of
-- text) built by the demo command files.
-- A one-row menu in the corner (Enter) goes back to the title.

function OnLoad()
  return "Exec,back_menu;" ..
         "exec,demo_renderer.txt;" ..
         "exec,demo_actors.txt;" ..
         "exec,demo_drawing.txt;" ..
         "System.SetWindowText,Kelvo Engine - showcase;" ..
         "Transition.Fadeout.Start,,0,0,30,1,0,0,0;" ..
         "Caption.Setup,The showcase,180,"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
