-- The title menu's entry "First-person mode": changes to the level "fps".
function OnLoad()
  return "ChangeLevel,fps,0.3"
end
