-- The title menu's entry "Phase game": changes to the level "phase".
function OnLoad()
  return "ChangeLevel,phase,0.3"
end
