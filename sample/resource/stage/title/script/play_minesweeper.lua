-- The title menu's entry "Mine sweeper": changes to the level "minesweeper".
function OnLoad()
  return "ChangeLevel,minesweeper,0.3"
end
