-- The demonstration levels' one-row menu in the corner: "Exec,back_menu"
-- from a level's OnLoad shows it; its row runs back_to_title.
-- It is as wide as its cursor line (which reaches 240 units in).
function OnLoad()
  return "Selector.Clear;" ..
         "Selector.SetPosition,8,8;" ..
         "Selector.SetSize,256,80;" ..
         "Selector.Add,Back to the title,back_to_title;" ..
         "Selector.Show"
end
