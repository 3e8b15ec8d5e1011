-- The title menu's entry "Dungeon": changes to the level "dungeon".
function OnLoad()
  return "ChangeLevel,dungeon,0.3"
end
