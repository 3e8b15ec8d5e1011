-- The title menu's entry "Third-person game": changes to the level "yard".
function OnLoad()
  return "ChangeLevel,yard,0.3"
end
