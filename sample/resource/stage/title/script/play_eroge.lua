-- The title menu's entry "Message game": changes to the level "eroge".
function OnLoad()
  return "ChangeLevel,eroge,0.3"
end
