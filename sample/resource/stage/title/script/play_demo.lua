-- The title menu's entry "Demo level": changes to the level "demo".
function OnLoad()
  return "ChangeLevel,demo,0.3"
end
