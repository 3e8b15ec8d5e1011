-- The title menu's entry "100 m run": changes to the level "run".
function OnLoad()
  return "ChangeLevel,run,0.3"
end
