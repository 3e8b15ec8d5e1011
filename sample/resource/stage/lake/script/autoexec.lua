-- The lake level: the sky box around the viewer, the bump-mapped water that
-- mirrors the scene above it, and the sun with its lens flare. Load it from
-- the console with "ChangeLevel,lake". The water's bump map (texture/embm.dds
-- here) and the sky pictures are written by tools/make_sky_water.py; the
-- level's bump map stands in for the engine's own "embm" once the textures
-- are loaded again.
-- A one-row menu in the corner (Enter) goes back to the title.

function OnLoad()
  return "Exec,back_menu;" ..
         "Renderer.SetBackColor,0.3,0.5,0.8,1;" ..
         "Camera.SetPosition,0,3,-12,0;" ..
         "Camera.SetFrontByTarget,0,1.5,0,0;" ..
         "Camera.SetAngleOfView,0.3;" ..
         "Renderer.Texture.Reset;" ..
         "SkyBox.Show;" ..
         "Water.Show;" ..
         "DynamicReflection.Enable;" ..
         "Light.SetPosition,-14,9,40,0;" ..
         "Light.SetFrontByTarget,0,0,0;" ..
         "LensFlare.SetLightSourceWidth,6;" ..
         "LensFlare.Show;" ..
         "Actor.Add,lake_arm,arm,0,0.5,0,0,0,1,0;" ..
         "Actor.SetShader,lake_arm,Normal;" ..
         "Actor.SetMotion,lake_arm,swing,0;" ..
         "System.SetWindowText,Kelvo Engine - lake level"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
