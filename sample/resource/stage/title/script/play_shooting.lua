-- The title menu's entry "2D shooter": changes to the level "shooting".
function OnLoad()
  return "ChangeLevel,shooting,0.3"
end
