-- The sample game's start-up script: the engine calls OnLoad once every
-- primary resource is loaded. What it returns runs as commands.
function OnLoad()
  ExecuteKASM("Audio.SE.Play,beep")
  return "Audio.BGM.Play,theme"
end
