-- The "Back to the title" entry of the demonstration levels' one-row menu
-- (see BackMenu in their scripts): changes to the title after a short fade.
function OnLoad()
  return "ChangeLevel,title,0.3"
end
