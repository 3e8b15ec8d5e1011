-- A script for the command menu: type "Selector.Add,Say hello,menu_demo"
-- and "Selector.Show" into the console (Esc), close the console, move with
-- the arrow keys and press Enter. Selecting the entry makes this the level
-- script; what OnLoad returns runs as commands.
function OnLoad()
  return "ConsoleText.Add,menu entry selected,32,64,2"
end
