-- The title menu's entry "Demo game": changes to the level "demogame".
function OnLoad()
  return "ChangeLevel,demogame,0.3"
end
