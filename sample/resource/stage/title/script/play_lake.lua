-- The title menu's entry "Lake": changes to the level "lake".
function OnLoad()
  return "ChangeLevel,lake,0.3"
end
