-- The demo level's script. Load it from the console with "ChangeLevel,demo";
-- "ResetLevel" loads it again. What each event returns runs as commands.

function OnLoad()
  return "System.SetWindowText,Kelvo Engine - demo level;" ..
         "ConsoleText.Add,demo level loaded,32,32,2"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
