-- The logo level, the first level of the sample: the engine's logo on black,
-- faded in, for three seconds; then the title. A login made here also leaves
-- for the home level ("System.SetHomeLevelName", "title" unless set).
-- Any game's "title" or "logo" change ends up here or at the title.

function OnLoad()
  return "Renderer.SetBackColor,0,0,0,1;" ..
         "System.SetWindowText,Kelvo Engine;" ..
         "StaticTexture2DFront.Add,kelvo_logo,256,216,0,1000000,0;" ..
         "Transition.Fadeout.Start,,0,0,30,1,0,0,0;" ..
         "this.EventDriver.Register,OnProcessFrame,180,0"
end

function OnProcessFrame(frame, phase)
  if frame == 180 then
    return "ChangeLevel,title,0.5"
  end
  return ""
end
