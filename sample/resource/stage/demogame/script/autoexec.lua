-- The scripted demonstration level. Load it from the console with
-- "ChangeLevel,demogame": the demo controller draws its letterbox bars and,
-- a second after it was selected, hands every new button press to
-- OnButtonPressed below, whose text runs as commands. X (button 1) goes
-- back to the title.

function OnLoad()
  return "GC.Setup, Demo;" ..
         "Renderer.SetBackColor,0.1,0.1,0.15,1;" ..
         "System.SetWindowText,Kelvo Engine - demo game;" ..
         "ConsoleText.Add,demo game: press a button,32,120,600"
end

function OnButtonPressed(button)
  -- The engine hands the number over as text.
  button = tonumber(button)
  if button == 0 then
    return "Caption.Setup,Button 0: the demo goes on,120,beep"
  end
  if button == 1 then
    return "ChangeLevel,title,0.3"
  end
  -- Each button types its line on a row of its own below the first line,
  -- and the whole line stays two seconds once typed.
  return "ConsoleText.Add,button " .. button .. " pressed,32," .. (144 + 16 * button) .. ",120"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
